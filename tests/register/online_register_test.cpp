// Online receipts in the register: marked with their account, a clerk's mark on a note for the
// applicant, a supervisor's lock of an account (SQLite file).

#include <gtest/gtest.h>

#include <filesystem>

#include "../data_access/backends.h"
#include "components/calendar.h"
#include "data/user.h"
#include "files/platform_file.h"
#include "register/accounts.h"
#include "register/import.h"
#include "register/online.h"
#include "register/register.h"
#include "register/register_tables.h"

namespace fs = std::filesystem;
using namespace zuli;

namespace {

// The online import below runs under this account, so the number has to be the one inside
// complete.QMR: a file of another tax number is refused for the account.
constexpr const char* kTax = "12345675";  // the fixture's 統一編號
constexpr const char* kPassword = "a-good-password";

// The text replaced is 11 characters long, so variant(1) carries TYPE=ZL-101 and variant(2)
// TYPE=ZL-102. The register refuses bytes it has already received, hence a different file for each
// import. If the fixture lost that text, find would give npos and replace would throw.
std::string variant(int n) {
    std::string bytes = *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files" / "complete.QMR");
    bytes.replace(bytes.find("TYPE=ZL-100"), 11, "TYPE=ZL-" + std::to_string(100 + n));
    return bytes;
}

class OnlineRegisterTest : public ::testing::Test {
  protected:
    // Each test gets a new folder and database holding two receipts, one online and one imported.
    // The code returned by addApplicant is what activates the account, and the password set here
    // is the one the logon checks use later.
    void SetUp() override {
        fs::create_directories(folder);
        reg = reg::openRegister((folder / "register.db").string());
        const std::string code = reg::addApplicant(reg->db(), kTax, reg::unixNow());
        ASSERT_EQ(reg::activateApplicant(reg->db(), kTax, code, kPassword, reg::unixNow()),
                  reg::LogonResult::Ok);
        reg::ImportOptions online;
        online.clock = &clock;
        online.account = kTax;
        onlineNo =
            reg::importFiles(*reg, std::vector<reg::ReceivedFile>{{"a.QMR", variant(1)}}, online)
                .at(0)
                .receiptNo;
        // No account is set in these options; that alone makes this receipt an imported one.
        reg::ImportOptions imported;
        imported.clock = &clock;
        importedNo =
            reg::importFiles(*reg, std::vector<reg::ReceivedFile>{{"b.QMR", variant(2)}}, imported)
                .at(0)
                .receiptNo;
        // A fatal failure here keeps GoogleTest from running the test body, so the tests can rely
        // on both numbers.
        ASSERT_FALSE(onlineNo.empty());
        ASSERT_FALSE(importedNo.empty());
    }
    void TearDown() override {
        // The register goes first: it has the database open in the folder, and it was given a
        // pointer to user, which is declared later and would otherwise be destroyed before it.
        reg.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // The register gets the address of the one member object, so a second call changes the role of
    // the same user.
    void as(reg::Role role) {
        user.SetID("u");
        user.SetRights(reg::roleInfo(role).rights);
        reg->setUser(&user);
    }
    // MAX gives a row even when the receipt has no history; the value is then NULL and std::get
    // throws.
    std::int64_t lastHistoryId(const std::string& no) {
        auto rows = reg->db().query("SELECT MAX(id) FROM state_history WHERE receipt_no = ?", {no});
        std::vector<data::Value> row;
        EXPECT_TRUE(rows->next(row));
        return std::get<std::int64_t>(row[0]);
    }
    // Reads the receipt through the applicant's own query, so a note the clerk has not marked is
    // missing from the result.
    std::vector<std::string> applicantNotes() {
        std::vector<std::string> notes;
        const auto detail = reg::applicantReceiptDetail(reg->db(), kTax, onlineNo);
        EXPECT_TRUE(detail);
        if (detail)
            for (const auto& line : detail->history)
                if (line.note) notes.push_back(*line.note);
        return notes;
    }

    fs::path folder = fs::temp_directory_path() / data::testing::uniqueName("zuli_online_");
    calendar::FixedClock clock{{2026, 12, 22}};
    std::unique_ptr<reg::Register> reg;
    data::TCustomUSER user;
    std::string onlineNo, importedNo;
};

TEST_F(OnlineRegisterTest, OnlineReceiptsShowTheirAccountImportedOnesNothing) {
    EXPECT_EQ(reg::columnCaption("receipt", "online_account"), "線上送件");
    const std::string_view fields[] = {"receipt_no", "online_account"};
    const auto rows = reg->list(reg->condition({}), fields);
    ASSERT_EQ(rows.size(), 2u);
    // The cells follow the order of fields: row[0] is the number, row[1] the account.
    for (const auto& row : rows) EXPECT_EQ(row[1], row[0] == onlineNo ? kTax : "") << row[0];
}

TEST_F(OnlineRegisterTest, AClerkMarksANoteForTheApplicantAndTakesTheMarkBack) {
    as(reg::Role::Clerk);
    // The version is read just before the change, because a change made from an older one is
    // refused.
    reg->changeState({onlineNo, *reg->version(onlineNo)}, "INCOMPLETE", "請補測試報告");
    const std::int64_t id = lastHistoryId(onlineNo);
    EXPECT_TRUE(applicantNotes().empty());

    EXPECT_TRUE(reg->setNoteVisible(id, true));
    EXPECT_EQ(applicantNotes(), std::vector<std::string>{"請補測試報告"});
    // The history grid shows the mark on that line only.
    ASSERT_TRUE(reg->select(onlineNo));
    data::THrQuery* h = reg->history().DataSet();
    ASSERT_TRUE(h->Active());
    int marked = 0;
    for (int i = 0; i < h->RecordCount(); ++i) {
        h->MoveToRow(i);
        if (!data::toText(h->FieldValue("applicant_mark")).empty()) {
            ++marked;
            EXPECT_EQ(std::get<std::int64_t>(h->FieldValue("id")), id);
        }
    }
    EXPECT_EQ(marked, 1);

    EXPECT_TRUE(reg->setNoteVisible(id, false));
    EXPECT_TRUE(applicantNotes().empty());
    // No history line has this id: the answer is false, not an exception as for the viewer below.
    EXPECT_FALSE(reg->setNoteVisible(id + 1000, true));

    as(reg::Role::Viewer);
    EXPECT_THROW(reg->setNoteVisible(id, true), data::EUserRole);
    EXPECT_TRUE(applicantNotes().empty());
}

TEST_F(OnlineRegisterTest, OnlyASupervisorLocksAndUnlocksAnAccount) {
    as(reg::Role::Clerk);
    EXPECT_THROW(reg->setApplicantLocked(kTax, true), data::EUserRole);
    // The logon still works, so the clerk's refused lock changed nothing.
    EXPECT_EQ(reg::logOn(reg->db(), kTax, kPassword, reg::unixNow()).result, reg::LogonResult::Ok);

    as(reg::Role::Supervisor);
    reg->setApplicantLocked(kTax, true);
    EXPECT_EQ(reg::logOn(reg->db(), kTax, kPassword, reg::unixNow()).result,
              reg::LogonResult::Disabled);
    reg->setApplicantLocked(kTax, false);
    EXPECT_EQ(reg::logOn(reg->db(), kTax, kPassword, reg::unixNow()).result, reg::LogonResult::Ok);
    // The supervisor may lock, so what fails here is the missing account and not the role.
    EXPECT_THROW(reg->setApplicantLocked("04595257", true), reg::AccountError);
}

}  // namespace
