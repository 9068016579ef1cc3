// The intake register on SQLite and PostgreSQL: what an import leaves in the database, what it
// refuses, the stored file coming back byte for byte, rights per role, the schema's upgrade and
// two users editing one record.

#include "register/register.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../data_access/backends.h"
#include "data/messages.h"
#include "data/user.h"
#include "files/platform_file.h"
#include "register/database.h"
#include "register/import.h"
#include "register/register_messages.h"
#include "register/register_tables.h"
#include "register/schema.h"

namespace fs = std::filesystem;
using namespace zuli;
using data::Value;

namespace {

std::string fixtureBytes(const char* name) {
    return *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files" / name);
}

// A complete application that differs from the fixture in its type: a file of its own.
std::string variant(int n) {
    std::string bytes = fixtureBytes("complete.QMR");
    const auto at = bytes.find("TYPE=ZL-100");
    bytes.replace(at, 11, "TYPE=ZL-" + std::to_string(100 + n));
    return bytes;
}

class RegisterTest : public data::testing::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder = fs::temp_directory_path() / data::testing::uniqueName("zuli_reg_files_");
        fs::create_directories(folder);
        reg = open();
    }
    void TearDown() override {
        reg.reset();
        if (!folder.empty()) fs::remove_all(folder);
        BackendTest::TearDown();
    }

    std::unique_ptr<reg::Register> open() {
        auto r = std::make_unique<reg::Register>(
            std::make_unique<data::THRemoteServer>([this] { return connect(); }));
        r->ShowMessage = [this](const std::string& m) { messages.push_back(m); };
        return r;
    }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path p = folder / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    std::vector<reg::ImportOutcome> import(reg::Register& r, const std::vector<fs::path>& files,
                                           std::size_t batch = 100) {
        reg::ImportOptions o;
        o.clock = &clock;
        o.batch = batch;
        return reg::importFiles(r, files, o);
    }

    std::vector<std::vector<Value>> rows(const std::string& sql,
                                         const std::vector<Value>& params = {}) {
        std::vector<std::vector<Value>> all;
        auto s = db->query(sql, params);
        std::vector<Value> row;
        while (s->next(row)) all.push_back(row);
        return all;
    }
    std::string one(const std::string& sql, const std::vector<Value>& params = {}) {
        const auto r = rows(sql, params);
        return r.empty() ? "<none>" : data::toText(r[0][0]);
    }

    calendar::FixedClock clock{{2026, 12, 22}};
    fs::path folder;
    std::unique_ptr<reg::Register> reg;
    std::vector<std::string> messages;
};

TEST_P(RegisterTest, ImportKeepsTheFileAndItsDetailsAndExportGivesTheSameBytes) {
    const std::vector<fs::path> files = {write("a.QMR", fixtureBytes("complete.QMR")),
                                         write("b.QMR", fixtureBytes("incomplete.QMR")),
                                         write("c.WLD", fixtureBytes("conversion.WLD"))};
    const auto out = import(*reg, files);
    ASSERT_EQ(out.size(), 3u);
    for (const auto& o : out) ASSERT_TRUE(o.accepted()) << o.file << ": " << o.refusal;
    EXPECT_EQ(out[0].receiptNo, "1151222-0001");
    EXPECT_EQ(out[2].receiptNo, "1151222-0003");
    EXPECT_FALSE(out[0].checkFailure);
    ASSERT_TRUE(out[1].checkFailure);

    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(reg->exportFile(out[i].receiptNo), *files::readWholeFile(files[i])) << files[i];

    const auto a = rows(
        "SELECT scheme, kind, tax_no, company, product, institution, received_date, state, "
        "check_failure, file_name, file_size FROM receipt WHERE receipt_no = ?",
        {out[0].receiptNo});
    ASSERT_EQ(a.size(), 1u);
    const std::vector<std::string> expected = {
        "QMR1121", "1",     "12345675",  "佐立電機股份有限公司",
        "電容器",  "1",     "115/12/22", "RECEIVED",
        "",        "a.QMR", "926"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(data::toText(a[0][i]), expected[i]) << i;
    EXPECT_EQ(one("SELECT state FROM receipt WHERE receipt_no = ?", {out[1].receiptNo}),
              "INCOMPLETE");
    EXPECT_EQ(one("SELECT check_failure FROM receipt WHERE receipt_no = ?", {out[1].receiptNo}),
              *out[1].checkFailure);
    EXPECT_EQ(one("SELECT scheme FROM receipt WHERE receipt_no = ?", {out[2].receiptNo}),
              "QMR1122");

    // Details as the file holds them, each under its receipt.
    EXPECT_EQ(one("SELECT name FROM site WHERE receipt_no = ? AND line_no = 1", {out[0].receiptNo}),
              "一廠");
    EXPECT_EQ(one("SELECT qm_issuer FROM site WHERE receipt_no = ?", {out[0].receiptNo}), "TW-SGS");
    EXPECT_EQ(one("SELECT code FROM product_code WHERE receipt_no = ?", {out[0].receiptNo}),
              "1234.56.78.90.1-A");
    EXPECT_EQ(one("SELECT model FROM series WHERE receipt_no = ?", {out[0].receiptNo}), "ZL-101");
    EXPECT_EQ(one("SELECT report_no FROM test_report WHERE receipt_no = ?", {out[0].receiptNo}),
              "R-2024-01");
    EXPECT_EQ(one("SELECT cert_no FROM certificate WHERE receipt_no = ?", {out[0].receiptNo}),
              "CI000000000001");
    EXPECT_EQ(one("SELECT COUNT(*) FROM case_change WHERE receipt_no = ?", {out[0].receiptNo}),
              "0");
    const auto h = rows("SELECT from_state, to_state FROM state_history WHERE receipt_no = ?",
                        {out[0].receiptNo});
    ASSERT_EQ(h.size(), 1u);
    EXPECT_TRUE(data::isNull(h[0][0]));
    EXPECT_EQ(data::toText(h[0][1]), "RECEIVED");
}

TEST_P(RegisterTest, AFileReceivedBeforeIsRefusedWithItsReceiptNumber) {
    const fs::path a = write("a.QMR", fixtureBytes("complete.QMR"));
    const fs::path copy = write("copy.QMR", fixtureBytes("complete.QMR"));
    const auto first = import(*reg, {a});
    ASSERT_TRUE(first[0].accepted());
    const auto again = import(*reg, {copy, write("b.QMR", variant(1)), a});
    EXPECT_FALSE(again[0].accepted());
    EXPECT_EQ(again[0].refusal,
              std::string(reg::texts::kAlreadyReceived) + first[0].receiptNo + ")");
    EXPECT_TRUE(again[1].accepted());
    EXPECT_FALSE(again[2].accepted());
    // A second copy inside one import is the same file too.
    const auto batch = import(*reg, {write("c.QMR", variant(2)), write("c2.QMR", variant(2))});
    EXPECT_TRUE(batch[0].accepted());
    EXPECT_EQ(batch[1].refusal,
              std::string(reg::texts::kAlreadyReceived) + batch[0].receiptNo + ")");
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "3");
}

TEST_P(RegisterTest, FilesThatCannotBeReadAreNamedAndTheOthersGoIn) {
    std::string utf8 = "[VERSION]\nVer=1.0\n[APPLY_DATA]\nNAMECHINESE=\xe4\xbd\x90\xe7\xab\x8b\n";
    const std::vector<fs::path> files = {write("good1.QMR", variant(1)),
                                         folder / "missing.QMR",
                                         write("utf8.QMR", utf8),
                                         write("old.QMR", fixtureBytes("old_version.QMR")),
                                         write("bad_big5.QMR", "[VERSION]\nVer=1.0\n\x81\x30\n"),
                                         write("good2.QMR", variant(2))};
    std::vector<std::size_t> done;
    reg::ImportOptions o;
    o.clock = &clock;
    o.progress = [&](std::size_t n, std::size_t total, const fs::path& f) {
        EXPECT_EQ(total, files.size());
        EXPECT_EQ(f, files[n - 1]);
        done.push_back(n);
    };
    const auto out = reg::importFiles(*reg, files, o);
    EXPECT_EQ(done, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(out[0].accepted());
    EXPECT_TRUE(out[5].accepted());
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_FALSE(out[i].accepted()) << files[i];
        EXPECT_FALSE(out[i].refusal.empty()) << files[i];
    }
    EXPECT_NE(out[1].refusal.find("missing.QMR"), std::string::npos) << out[1].refusal;
    EXPECT_NE(out[2].refusal.find("UTF-8"), std::string::npos) << out[2].refusal;
    EXPECT_NE(out[3].refusal.find("版本不符"), std::string::npos) << out[3].refusal;
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "2");
    EXPECT_EQ(one("SELECT COUNT(*) FROM state_history"), "2");
}

TEST_P(RegisterTest, AFileTheDatabaseRefusesIsNamedAndTheOthersGoIn) {
    // The database refuses the second file's record (as it would a file another clerk received
    // a moment after our look-up): that file leaves nothing, the others go in, numbers in order.
    if (isPostgres()) {
        db->execute(
            "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.file_name = 'b.QMR' THEN "
            "RAISE EXCEPTION 'refused by test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        db->execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON receipt FOR EACH ROW EXECUTE FUNCTION "
            "refuse()");
    } else {
        db->execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON receipt WHEN NEW.file_name = 'b.QMR' "
            "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    }
    const auto out = import(
        *reg, {write("a.QMR", variant(1)), write("b.QMR", variant(2)), write("c.QMR", variant(3))});
    EXPECT_EQ(out[0].receiptNo, "1151222-0001");
    EXPECT_FALSE(out[1].accepted());
    EXPECT_NE(out[1].refusal.find("refused by test"), std::string::npos) << out[1].refusal;
    EXPECT_EQ(out[2].receiptNo, "1151222-0002");
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "2");
    EXPECT_EQ(one("SELECT COUNT(*) FROM site"), "2");
    EXPECT_EQ(one("SELECT COUNT(*) FROM state_history"), "2");
    EXPECT_EQ(one("SELECT last_no FROM receipt_counter"), "2");

    // One file a batch: the first file was written before the refusal and is not there twice.
    const auto one_by_one = import(
        *reg, {write("a.QMR", variant(4)), write("b.QMR", variant(5)), write("c.QMR", variant(6))},
        1);
    EXPECT_EQ(one_by_one[0].receiptNo, "1151222-0003");
    EXPECT_NE(one_by_one[1].refusal.find("refused by test"), std::string::npos);
    EXPECT_EQ(one_by_one[2].receiptNo, "1151222-0004");
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "4");
    EXPECT_EQ(one("SELECT COUNT(*) FROM site"), "4");
    EXPECT_EQ(one("SELECT COUNT(*) FROM state_history"), "4");
    EXPECT_EQ(one("SELECT last_no FROM receipt_counter"), "4");
}

TEST_P(RegisterTest, AStateChangeIsRecordedWithWhoWhenAndNote) {
    const auto out = import(*reg, {write("a.QMR", variant(1))});
    const std::string no = out[0].receiptNo;
    data::TCustomUSER clerk;
    clerk.SetID("clerk1");
    clerk.SetRights(reg::roleInfo(reg::Role::Clerk).rights);
    reg->setUser(&clerk);
    reg->changeState(no, "REVIEW", "送審");
    reg->setRemarks(no, "缺樣品照片");
    EXPECT_THROW(reg->changeState(no, "NO_SUCH", ""), reg::RegisterError);
    EXPECT_THROW(reg->changeState(no, "REVIEW", ""), reg::RegisterError);
    EXPECT_EQ(one("SELECT state FROM receipt WHERE receipt_no = ?", {no}), "REVIEW");
    EXPECT_EQ(one("SELECT remarks FROM receipt WHERE receipt_no = ?", {no}), "缺樣品照片");
    const auto h = rows(
        "SELECT changed_by, from_state, to_state, note, changed_at FROM state_history "
        "WHERE receipt_no = ? ORDER BY id",
        {no});
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(data::toText(h[1][0]), "clerk1");
    EXPECT_EQ(data::toText(h[1][1]), "RECEIVED");
    EXPECT_EQ(data::toText(h[1][2]), "REVIEW");
    EXPECT_EQ(data::toText(h[1][3]), "送審");
    EXPECT_EQ(data::toText(h[1][4]).size(), 19u);

    // The history core shows the new line complete at once, with the id the database gave it.
    data::THrQuery& lines = *reg->history().DataSet();
    ASSERT_EQ(lines.RecordCount(), 2);
    const auto ids = rows("SELECT id FROM state_history WHERE receipt_no = ? ORDER BY id", {no});
    bool found = false;
    for (int i = 0; i < lines.RecordCount(); ++i) {
        if (data::toText(lines.RowValue(i, lines.FieldIndex("to_state"))) != "REVIEW") continue;
        found = true;
        EXPECT_EQ(data::toText(lines.RowValue(i, lines.FieldIndex("id"))), data::toText(ids[1][0]));
        EXPECT_EQ(data::toText(lines.RowValue(i, lines.FieldIndex("changed_by"))), "clerk1");
        EXPECT_EQ(data::toText(lines.RowValue(i, lines.FieldIndex("from_state"))), "RECEIVED");
        EXPECT_EQ(data::toText(lines.RowValue(i, lines.FieldIndex("note"))), "送審");
        EXPECT_EQ(data::toText(lines.RowValue(i, lines.FieldIndex("changed_at"))),
                  data::toText(h[1][4]));
    }
    EXPECT_TRUE(found);
}

TEST_P(RegisterTest, EveryColumnTheCoresShowHasTheClerksHeading) {
    import(*reg, {write("a.QMR", variant(1))});
    reg->receipts().Open();
    for (data::THCustomCore* core : reg->cores()) {
        auto* q = dynamic_cast<data::THrCore&>(*core).DataSet();
        ASSERT_TRUE(q->Active()) << core->Name();
        for (const data::FieldDef& f : q->Fields()) {
            EXPECT_FALSE(f.displayLabel.empty()) << core->Name() << "." << f.name;
            EXPECT_EQ(f.DisplayLabel(), reg::columnCaption(core->Name(), f.name));
        }
    }
    // The receipt's own, the application's list headings, and where the schemes differ.
    const struct {
        const char* table;
        const char* column;
        const char* heading;
    } cases[] = {
        {"receipt", "receipt_no", "收件編號"},
        {"receipt", "clerk", "承辦人"},
        {"site", "name", "廠場名稱"},
        {"site", "qm_issuer", "品管/檢查機構"},
        {"case_change", "item", "變更項目"},
        {"product_code", "code", "商品號列/產品類別"},
        {"state_history", "changed_by", "異動人員"},
        {"series", "line_no", "項次"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reg::columnCaption(c.table, c.column), c.heading) << c.table << "." << c.column;
    EXPECT_EQ(reg::columnCaption("receipt", "no_such"), "");
    EXPECT_TRUE(reg::columnCaptions("no_such").empty());
}

TEST_P(RegisterTest, EachRoleHasItsRights) {
    const auto out = import(*reg, {write("a.QMR", variant(1))});
    const std::string no = out[0].receiptNo;
    data::TCustomUSER user;
    user.SetID("u");
    reg->setUser(&user);

    user.SetRights(reg::roleInfo(reg::Role::Viewer).rights);
    EXPECT_EQ(reg->exportFile(no), variant(1));
    try {
        import(*reg, {write("b.QMR", variant(2))});
        ADD_FAILURE() << "a viewer imported";
    } catch (const data::EUserRole& e) {
        EXPECT_STREQ(e.what(), data::texts::kNoAddRight);
    }
    // A viewer's new record is never posted, nor is an edit begun.
    ASSERT_TRUE(reg->select(no));
    reg->receipts().Insert();
    EXPECT_THROW(reg->receipts().PostRecord(), data::EUserRole);
    reg->receipts().Cancel();
    EXPECT_THROW(reg->receipts().Edit(), data::EUserRole);
    EXPECT_THROW(reg->changeState(no, "REVIEW", ""), data::EUserRole);

    user.SetRights(reg::roleInfo(reg::Role::Clerk).rights);
    try {
        reg->remove(no);
        ADD_FAILURE() << "a clerk deleted";
    } catch (const data::EUserRole& e) {
        EXPECT_STREQ(e.what(), data::texts::kNoDeleteRight);
    }
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "1");
    EXPECT_EQ(one("SELECT COUNT(*) FROM site"), "1");
    reg->changeState(no, "REVIEW", "");
    EXPECT_TRUE(import(*reg, {write("b.QMR", variant(2))})[0].accepted());
    EXPECT_FALSE(reg::mayManageUsers(user.Role().Rights()));

    user.SetRights(reg::roleInfo(reg::Role::Supervisor).rights);
    EXPECT_TRUE(reg::mayManageUsers(user.Role().Rights()));
    reg->remove(no);
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt WHERE receipt_no = ?", {no}), "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM site WHERE receipt_no = ?", {no}), "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM state_history WHERE receipt_no = ?", {no}), "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "1");

    user.SetRights(0);
    EXPECT_THROW(reg->exportFile(out[0].receiptNo), data::EUserRole);
}

TEST_P(RegisterTest, AnOlderSchemaIsUpgradedAndANewerOneRefused) {
    reg.reset();
    for (const char* t :
         {"state_history", "case_change", "certificate", "test_report", "series", "product_code",
          "site", "receipt", "receipt_counter", "institution", "receipt_state", "register_meta"})
        db->execute(std::string("DROP TABLE IF EXISTS ") + t);
    reg::upgradeSchema(*db, 1);
    ASSERT_EQ(reg::schemaVersion(*db), 1);
    db->execute(
        "INSERT INTO receipt (receipt_no, scheme, kind, received_date, state, file_size, "
        "file_sha256, "
        "file_data) VALUES ('1150101-0001', 'QMR1121', 1, '115/01/01', 'RECEIVED', 0, 'x', '')");

    reg = open();
    EXPECT_EQ(reg::schemaVersion(*db), reg::kSchemaVersion);
    EXPECT_EQ(one("SELECT receipt_no FROM receipt"), "1150101-0001");
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt_state"), std::to_string(reg::states().size()));
    EXPECT_EQ(one("SELECT name FROM receipt_state WHERE code = 'INCOMPLETE'"), "待補件");
    EXPECT_EQ(one("SELECT name FROM institution WHERE code = 7"), "財團法人工業技術研究院");
    // Opening again changes nothing.
    reg = open();
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt_state"), std::to_string(reg::states().size()));

    reg.reset();
    db->execute("UPDATE register_meta SET value = '99' WHERE name = 'schema_version'");
    EXPECT_THROW(open(), reg::SchemaError);
}

TEST_P(RegisterTest, TwoUsersEditingOneRecordTheSecondGetsTheLostUpdateMessage) {
    const std::string no = import(*reg, {write("a.QMR", variant(1))})[0].receiptNo;
    auto other = open();
    ASSERT_TRUE(reg->select(no));
    ASSERT_TRUE(other->select(no));

    // Both see each other's imports after a query.
    const std::string second = import(*other, {write("b.QMR", variant(2))})[0].receiptNo;
    reg->receipts().SetQuery({});
    reg->receipts().Open();
    reg->receipts().DataSet()->Last();
    EXPECT_EQ(reg->receipts().DataSet()->RecordCount(), 2);
    ASSERT_TRUE(reg->select(no));

    reg->receipts().Edit();
    reg->receipts().DataSet()->SetFieldValue("remarks", std::string("first"));
    reg->receipts().PostRecord();
    other->receipts().Edit();
    other->receipts().DataSet()->SetFieldValue("remarks", std::string("second"));
    other->receipts().PostRecord();

    reg->receipts().TransactSave();
    messages.clear();
    EXPECT_THROW(other->receipts().TransactSave(), data::ApplyError);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], data::texts::kChangedByOther);
    EXPECT_EQ(one("SELECT remarks FROM receipt WHERE receipt_no = ?", {no}), "first");
    // The refused edit is still there to be looked at, not dropped.
    EXPECT_TRUE(other->receipts().UpdatesPending());
    EXPECT_EQ(data::toText(other->receipts().DataSet()->FieldValue("remarks")), "second");
    EXPECT_FALSE(second.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterTest, ::testing::Values("sqlite_file", "postgres"),
                         [](const auto& info) { return info.param; });

TEST(RegisterTarget, UrlsAndFiles) {
    struct Case {
        std::string text;
        std::string host, port, user, dbname;
    };
    const Case cases[] = {
        {"postgresql://db.example:5433/intake", "db.example", "5433", "", "intake"},
        {"postgres://clerk@localhost/zuli", "localhost", "", "clerk", "zuli"},
        {"postgresql://%2Ftmp%2Fpg/zuli", "/tmp/pg", "", "", "zuli"},
        {"postgresql://[::1]:6000/r", "::1", "6000", "", "r"},
        // No database named: the register's own, never libpq's default (the user's name).
        {"postgresql://", "", "", "", "zuli"},
        {"postgresql://clerk@h/", "h", "", "clerk", "zuli"},
    };
    for (const Case& c : cases) {
        const reg::DatabaseTarget t = reg::parseTarget(c.text);
        EXPECT_EQ(t.kind, reg::DatabaseTarget::Kind::Server) << c.text;
        EXPECT_EQ(t.server.host, c.host) << c.text;
        EXPECT_EQ(t.server.port, c.port) << c.text;
        EXPECT_EQ(t.server.user, c.user) << c.text;
        EXPECT_EQ(t.server.dbname, c.dbname) << c.text;
    }
    EXPECT_EQ(reg::parseTarget("register.db").kind, reg::DatabaseTarget::Kind::SQLiteFile);
    EXPECT_EQ(reg::parseTarget("/var/x/postgresql.db").file, "/var/x/postgresql.db");
    for (const char* bad : {"postgresql://u:secret@h/db", "postgresql://h:port/db",
                            "postgresql://h/db?sslmode=x", "postgresql://h/%zz", ""})
        EXPECT_THROW(reg::parseTarget(bad), reg::TargetError) << bad;
}

TEST(RegisterTarget, DefaultIsTheServerListElseTheSettingsFoldersFile) {
    const fs::path dir = fs::temp_directory_path() / data::testing::uniqueName("zuli_reg_default_");
    fs::create_directories(dir);
    const char* saved = std::getenv("ZULI_WINDIR");
    const std::string before = saved ? saved : "";
    setenv("ZULI_WINDIR", dir.c_str(), 1);
    const reg::DatabaseTarget local = reg::defaultTarget();
    EXPECT_EQ(local.kind, reg::DatabaseTarget::Kind::SQLiteFile);
    EXPECT_EQ(local.file, dir / "zuli.db");
    std::ofstream(dir / "ZULICFG.ini")
        << "[APServer]\r\napserver1=db1.example:5433\r\napserver2=db2.example\r\n";
    const reg::DatabaseTarget servers = reg::defaultTarget();
    EXPECT_EQ(servers.kind, reg::DatabaseTarget::Kind::ServerList);
    EXPECT_EQ(servers.hosts, (std::vector<std::string>{"db1.example:5433", "db2.example"}));
    EXPECT_EQ(servers.server.dbname, reg::kDefaultDatabase);
    std::ofstream(dir / "ZULICFG.ini")
        << "[APServer]\r\napserver1=db1.example\r\ndatabase=intake\r\n";
    EXPECT_EQ(reg::defaultTarget().server.dbname, "intake");
    if (saved)
        setenv("ZULI_WINDIR", before.c_str(), 1);
    else
        unsetenv("ZULI_WINDIR");
    fs::remove_all(dir);
}

}  // namespace
