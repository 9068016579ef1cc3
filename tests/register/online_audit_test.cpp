// The audit trail of online work on both backends: a receipt handed in online, a supplement to
// a 待補件 receipt, a clerk's mark on a note for the applicant and a supervisor's lock of an
// account each leave exactly their line, written in the transaction of the change; a change
// refused (a locked account's among them) leaves none.

#include <gtest/gtest.h>

#include <filesystem>

#include "../data_access/backends.h"
#include "data/user.h"
#include "files/platform_file.h"
#include "register/accounts.h"
#include "register/file_digest.h"
#include "register/import.h"
#include "register/online.h"
#include "register/register.h"
#include "register/register_tables.h"
#include "register/schema.h"

namespace fs = std::filesystem;
using namespace zuli;
using data::Value;

namespace {

constexpr const char* kTax = "12345675";  // the fixture's 統一編號
constexpr const char* kOtherTax = "04595257";
const std::string kOnline = std::string(kTax) + "（線上）";

// A complete application of `taxNo`, made distinct by `n`.
std::string variant(int n, const std::string& taxNo = kTax) {
    std::string bytes = *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files" / "complete.QMR");
    bytes.replace(bytes.find("COMPANYID=12345675") + 10, 8, taxNo);
    bytes.replace(bytes.find("TYPE=ZL-100"), 11, "TYPE=ZL-" + std::to_string(100 + n));
    return bytes;
}

using Line = std::vector<std::string>;  // actor, action, receipt, SHA-256, before, after

class OnlineAuditBase : public data::testing::BackendTest {
  protected:
    // The register opened (made or upgraded), an activated account, a receipt handed in.
    void start() {
        reg = std::make_unique<reg::Register>(
            std::make_unique<data::THRemoteServer>([this] { return connect(); }));
        reg->ShowMessage = [](const std::string&) {};
        const std::string code = reg::addApplicant(*db, kTax, reg::unixNow());
        ASSERT_EQ(reg::activateApplicant(*db, kTax, code, "a-good-password", reg::unixNow()),
                  reg::LogonResult::Ok);
        onlineNo = handIn(variant(1)).receiptNo;
        ASSERT_FALSE(onlineNo.empty());
        newLines();
    }
    void TearDown() override {
        reg.reset();
        BackendTest::TearDown();
    }

    reg::ImportOutcome handIn(const std::string& bytes) {
        reg::ImportOptions o;
        o.clock = &clock;
        o.account = kTax;
        return reg::importFiles(*reg, std::vector<reg::ReceivedFile>{{"a.QMR", bytes}}, o).at(0);
    }
    void as(reg::Role role) {
        user.SetID("u1");
        user.SetRights(reg::roleInfo(role).rights);
        reg->setUser(&user);
    }
    std::string one(const std::string& sql, const std::vector<Value>& params = {}) {
        auto rows = db->query(sql, params);
        std::vector<Value> row;
        return rows->next(row) ? data::toText(row[0]) : "<none>";
    }
    // The lines written since the last call.
    std::vector<Line> newLines() {
        std::vector<Line> out;
        auto rows = db->query(
            "SELECT id, actor, action, receipt_no, file_sha256, before_value, after_value FROM "
            "audit_trail WHERE id > ? ORDER BY id",
            {seen});
        std::vector<Value> row;
        while (rows->next(row)) {
            seen = std::get<std::int64_t>(row[0]);
            Line line;
            for (std::size_t c = 1; c < row.size(); ++c) line.push_back(data::toText(row[c]));
            out.push_back(std::move(line));
        }
        return out;
    }
    std::int64_t lastHistoryId() {
        return std::stoll(
            one("SELECT MAX(id) FROM state_history WHERE receipt_no = ?", {onlineNo}));
    }
    // The receipt waits for more, with a note of the clerk's; the clerk's own line read.
    void askForMore() {
        as(reg::Role::Clerk);
        reg->changeState({onlineNo, *reg->version(onlineNo)}, "INCOMPLETE", "請補測試報告");
        ASSERT_EQ(newLines().size(), 1u);
    }

    calendar::FixedClock clock{{2026, 12, 22}};
    std::unique_ptr<reg::Register> reg;
    data::TCustomUSER user;
    std::string onlineNo;
    std::int64_t seen = 0;
};

class OnlineAuditTest : public OnlineAuditBase {
  protected:
    void SetUp() override {
        OnlineAuditBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        start();
    }
};

// Starts from a database without the register.
class OlderRegisterTest : public OnlineAuditBase {};

TEST_P(OnlineAuditTest, EachOnlineActionLeavesExactlyItsLine) {
    const std::string first = variant(1);
    // The receipt of the fixture, as the service's import wrote it; an import by a clerk
    // leaves none (the clerk's changes are what the trail follows).
    EXPECT_EQ(one("SELECT COUNT(*) FROM audit_trail"), "1");
    EXPECT_EQ(one("SELECT actor FROM audit_trail"), kOnline);
    EXPECT_EQ(one("SELECT file_sha256 FROM audit_trail WHERE action = 'ONLINE' AND "
                  "receipt_no = ? AND after_value = 'RECEIVED'",
                  {onlineNo}),
              reg::sha256Hex(first));
    reg::ImportOptions byClerk;
    byClerk.clock = &clock;
    ASSERT_TRUE(
        reg::importFiles(*reg, std::vector<reg::ReceivedFile>{{"b.QMR", variant(2)}}, byClerk)
            .at(0)
            .accepted());
    EXPECT_TRUE(newLines().empty());

    askForMore();
    const std::int64_t note = lastHistoryId();
    const std::string extra = "補件內容";
    struct Step {
        const char* what;
        std::function<void()> act;
        Line line;
    };
    const Step steps[] = {
        {"mark",
         [&] { ASSERT_TRUE(reg->setNoteVisible(note, true)); },
         {"u1", "NOTE_SHOWN", onlineNo, "", "", "請補測試報告"}},
        {"unmark",
         [&] { ASSERT_TRUE(reg->setNoteVisible(note, false)); },
         {"u1", "NOTE_HIDDEN", onlineNo, "", "", "請補測試報告"}},
        {"supplement",
         [&] {
             ASSERT_EQ(reg::addSupplement(*db, kTax, onlineNo, "b.pdf", extra),
                       reg::SupplementResult::Added);
         },
         {kOnline, "SUPPLEMENT", onlineNo, reg::sha256Hex(extra), "INCOMPLETE", "REVIEW"}},
        {"lock",
         [&] {
             as(reg::Role::Supervisor);
             reg->setApplicantLocked(kTax, true);
         },
         {"u1", "LOCK", "", "", "", kTax}},
        {"unlock",
         [&] { reg->setApplicantLocked(kTax, false); },
         {"u1", "UNLOCK", "", "", "", kTax}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(newLines(), std::vector<Line>{s.line}) << s.what;
    }
    // The supervisors' tab names every action the trail holds.
    EXPECT_EQ(one("SELECT COUNT(*) FROM audit_trail t LEFT JOIN audit_action a ON a.code = "
                  "t.action WHERE a.name IS NULL"),
              "0");
    EXPECT_EQ(one("SELECT name FROM audit_action WHERE code = 'SUPPLEMENT'"), "線上補件");
}

TEST_P(OnlineAuditTest, ARefusedChangeLeavesNoLine) {
    askForMore();
    const std::int64_t note = lastHistoryId();
    const std::string extra = "補件內容";
    ASSERT_EQ(reg::addSupplement(*db, kTax, onlineNo, "b.pdf", extra),
              reg::SupplementResult::Added);
    ASSERT_EQ(newLines().size(), 1u);
    struct Refusal {
        const char* what;
        std::function<void()> act;
    };
    const Refusal refusals[] = {
        {"the same file again",
         [&] {
             EXPECT_EQ(handIn(variant(1)).refused, reg::ImportOutcome::Refusal::AlreadyReceived);
         }},
        {"another tax number's file",
         [&] {
             EXPECT_EQ(handIn(variant(3, kOtherTax)).refused,
                       reg::ImportOutcome::Refusal::OtherTaxNo);
         }},
        {"a supplement while under review",
         [&] {
             EXPECT_EQ(reg::addSupplement(*db, kTax, onlineNo, "c.pdf", "其他"),
                       reg::SupplementResult::NotIncomplete);
         }},
        {"a supplement to no receipt",
         [&] {
             EXPECT_EQ(reg::addSupplement(*db, kTax, "1151222-9999", "c.pdf", "其他"),
                       reg::SupplementResult::NoReceipt);
         }},
        {"a note line that is not there",
         [&] { EXPECT_FALSE(reg->setNoteVisible(note + 99, true)); }},
        {"a viewer's mark",
         [&] {
             as(reg::Role::Viewer);
             EXPECT_THROW(reg->setNoteVisible(note, true), data::EUserRole);
         }},
        {"a clerk's lock",
         [&] {
             as(reg::Role::Clerk);
             EXPECT_THROW(reg->setApplicantLocked(kTax, true), data::EUserRole);
         }},
        {"an unknown account's lock",
         [&] {
             as(reg::Role::Supervisor);
             EXPECT_THROW(reg->setApplicantLocked(kOtherTax, true), reg::AccountError);
         }},
        {"a stale version",
         [&] {
             as(reg::Role::Clerk);
             const reg::ReceiptRef stale{onlineNo, *reg->version(onlineNo) - 1};
             EXPECT_THROW(reg->changeState(stale, "APPROVED", ""), reg::ReceiptChanged);
         }},
    };
    for (const Refusal& r : refusals) {
        r.act();
        EXPECT_TRUE(newLines().empty()) << r.what;
    }
}

// An account locked after the service took its token hands in nothing more: the file and the
// supplement are refused in their own transactions, and leave no line.
TEST_P(OnlineAuditTest, ALockedAccountHandsInNothing) {
    askForMore();
    as(reg::Role::Supervisor);
    reg->setApplicantLocked(kTax, true);
    ASSERT_EQ(newLines().size(), 1u);
    EXPECT_THROW(handIn(variant(5)), reg::AccountLocked);
    EXPECT_THROW(reg::addSupplement(*db, kTax, onlineNo, "b.pdf", "補件內容"), reg::AccountLocked);
    EXPECT_TRUE(newLines().empty());
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "1");
    EXPECT_EQ(one("SELECT state FROM receipt"), "INCOMPLETE");
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt_file"), "0");
}

// The line and the change are one: when the trail refuses the line, the change is not made.
TEST_P(OnlineAuditTest, AChangeWhoseLineIsRefusedIsNotMade) {
    askForMore();
    const std::int64_t note = lastHistoryId();
    if (isPostgres()) {
        db->execute(
            "CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no line'; "
            "END $$ LANGUAGE plpgsql");
        db->execute(
            "CREATE TRIGGER refuse_line BEFORE INSERT ON audit_trail FOR EACH ROW EXECUTE "
            "FUNCTION refuse_line()");
    } else {
        db->execute(
            "CREATE TRIGGER refuse_line BEFORE INSERT ON audit_trail BEGIN SELECT RAISE(ABORT, "
            "'no line'); END");
    }
    EXPECT_FALSE(handIn(variant(4)).accepted());
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "1");
    EXPECT_THROW(reg::addSupplement(*db, kTax, onlineNo, "b.pdf", "補件內容"), data::DbError);
    EXPECT_EQ(one("SELECT state FROM receipt"), "INCOMPLETE");
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt_file"), "0");
    EXPECT_ANY_THROW(reg->setNoteVisible(note, true));
    EXPECT_EQ(one("SELECT applicant_visible FROM state_history WHERE id = ?", {note}), "0");
    as(reg::Role::Supervisor);
    EXPECT_ANY_THROW(reg->setApplicantLocked(kTax, true));
    EXPECT_EQ(one("SELECT locked FROM applicant_account"), "0");
}

// A register from before these actions gains them when it is opened.
TEST_P(OlderRegisterTest, GainsTheNewActionsWhenOpened) {
    reg::upgradeSchema(*db, 5);
    db->execute(
        "DELETE FROM audit_action WHERE code IN ('ONLINE', 'SUPPLEMENT', 'NOTE_SHOWN', "
        "'NOTE_HIDDEN', 'LOCK', 'UNLOCK')");
    ASSERT_NO_FATAL_FAILURE(start());  // the online receipt's line needs its action
    EXPECT_EQ(reg::schemaVersion(*db), reg::kSchemaVersion);
    for (const reg::AuditActionInfo& a : reg::auditActions())
        EXPECT_EQ(one("SELECT name FROM audit_action WHERE code = ?", {std::string(a.code)}),
                  a.name);
}

ZULI_ON_SHARED_BACKENDS(OnlineAuditTest);
ZULI_ON_SHARED_BACKENDS(OlderRegisterTest);

}  // namespace
