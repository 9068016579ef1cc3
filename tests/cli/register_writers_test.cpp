// Several qmrtool imports into one register at once, as clerks at their desks start them: on a
// SQLite file and on a PostgreSQL database, into a register that exists and into an empty one
// that the first of them creates. Every run waits its turn and every file goes in once.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>

#include "../support/tool_processes.h"
#include "data/sqlite/sqlite_connection.h"
#include "register_fixture.h"

namespace zuli::cli {
namespace {

using namespace testing;
using data::Value;

constexpr int kRuns = 8;
constexpr int kFilesPerRun = 3;

struct Case {
    const char* backend;
    bool fresh;  // the register does not exist yet
};

std::string name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.backend) + (info.param.fresh ? "_new" : "_existing");
}
void PrintTo(const Case& c, std::ostream* os) { *os << c.backend << (c.fresh ? " new" : ""); }

class RegisterWritersTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / uniqueName("zuli_writers_");
        fs::create_directories(dir_);
        if (postgres()) {
            server_ = std::make_unique<ServerDatabase>();
            ZULI_NEED_SERVER_DATABASE(*server_);
        }
    }
    void TearDown() override {
        server_.reset();
        fs::remove_all(dir_);
    }

    bool postgres() const { return std::string(GetParam().backend) == "postgres"; }
    std::string db() const { return postgres() ? server_->url() : (dir_ / "register.db").string(); }

    fs::path write(int n) {
        const fs::path p = dir_ / ("f" + std::to_string(n) + ".QMR");
        std::ofstream(p, std::ios::binary) << variant(n);
        return p;
    }

    // Every receipt number the register holds.
    std::vector<std::string> receipts() {
        std::unique_ptr<data::Connection> c;
        if (postgres())
            c = server_->connect();
        else
            c = data::sqlite::SqliteConnection::open(dir_ / "register.db");
        std::vector<std::string> out;
        auto rows = c->query("SELECT receipt_no FROM receipt ORDER BY receipt_no");
        std::vector<Value> row;
        while (rows->next(row)) out.push_back(data::toText(row[0]));
        return out;
    }

    fs::path dir_;
    std::unique_ptr<ServerDatabase> server_;
};

TEST_P(RegisterWritersTest, EightImportsAtOnceAllGoInEachInItsTurn) {
    int before = 0;
    if (!GetParam().fresh) {
        ToolProcesses first(dir_);
        first.start(kTool, {"import", write(0).string(), "--db", db()});
        const auto& r = first.wait(std::chrono::seconds(60));
        ASSERT_EQ(r[0].code, 0) << r[0].out << r[0].err;
        before = 1;
    }
    ToolProcesses runs(dir_);
    for (int i = 0; i < kRuns; ++i) {
        std::vector<std::string> args{"import"};
        for (int f = 0; f < kFilesPerRun; ++f) args.push_back(write(1 + i * kFilesPerRun + f));
        args.insert(args.end(), {"--db", db()});
        runs.start(kTool, args);
    }
    std::set<std::string> numbers;
    for (const auto& r : runs.wait(std::chrono::seconds(120))) {
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        std::istringstream lines(r.out);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            numbers.insert(line.substr(line.rfind(' ') + 1));
        EXPECT_EQ(count, kFilesPerRun) << r.out;
    }
    const std::vector<std::string> held = receipts();
    EXPECT_EQ(held.size(), static_cast<std::size_t>(before + kRuns * kFilesPerRun));
    for (const std::string& n : numbers) EXPECT_TRUE(std::count(held.begin(), held.end(), n)) << n;
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kRuns * kFilesPerRun));
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterWritersTest,
                         ::testing::Values(Case{"sqlite_file", false}, Case{"sqlite_file", true},
                                           Case{"postgres", false}, Case{"postgres", true}),
                         name);

}  // namespace
}  // namespace zuli::cli
