// The register's search by tax-number prefix: Latin letters in any case on every backend, and on
// PostgreSQL through the index made for it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data_access/backends.h"
#include "data/condition.h"
#include "register/schema.h"

using namespace zuli;
using data::Value;

namespace {

class RegisterSearchTest : public data::testing::BackendTest {};

TEST_P(RegisterSearchTest, ATaxNumberPrefixFindsAnyCaseThroughItsIndex) {
    reg::upgradeSchema(*db);
    const char* taxNumbers[] = {"AB123", "ab456", "Ab789", "12345", "XAB1", "a_b"};
    int n = 0;
    for (const char* tax : taxNumbers) {
        const std::string no = "1151222-000" + std::to_string(++n);
        db->execute(
            "INSERT INTO receipt (receipt_no, scheme, kind, tax_no, received_date, state, "
            "file_size, file_sha256, file_data) VALUES (?, 'QMR1121', 1, ?, '115/12/22', "
            "'RECEIVED', 0, ?, '')",
            {no, std::string(tax), no});
    }
    // The condition the register window binds for what was typed.
    auto search = [&](const std::string& typed, bool explain = false) {
        const data::Condition c = data::compare(data::Join::And, "tax_no", data::TSQLComm::scLIKE,
                                                Value{typed}, data::LikeMode::Prefix);
        auto rows =
            db->query(std::string(explain ? "EXPLAIN " : "") +
                          "SELECT receipt_no FROM receipt WHERE " + c.text + " ORDER BY receipt_no",
                      c.values);
        std::vector<std::string> out;
        std::vector<Value> row;
        while (rows->next(row)) out.push_back(data::toText(row[0]));
        return out;
    };
    using Nos = std::vector<std::string>;
    for (const char* typed : {"ab", "AB", "aB"})
        EXPECT_EQ(search(typed), (Nos{"1151222-0001", "1151222-0002", "1151222-0003"})) << typed;
    EXPECT_EQ(search("a_"), Nos{"1151222-0006"});
    EXPECT_EQ(search("1"), Nos{"1151222-0004"});

    if (!isPostgres()) return;
    db->execute("SET enable_seqscan = off");  // a few rows: only a usable index beats the scan
    std::string plan;
    for (const std::string& line : search("Ab", true)) plan += line + "\n";
    EXPECT_NE(plan.find("receipt_tax_no_fold"), std::string::npos) << plan;
}

ZULI_ON_EVERY_BACKEND(RegisterSearchTest);

}  // namespace
