// The intake register on SQLite and PostgreSQL: what an import leaves in the database, what it
// refuses, the stored file coming back byte for byte, rights per role, the schema's upgrade and
// two users editing one record.

#include "register/register.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../data_access/backends.h"
#include "components/big5.h"
#include "data/messages.h"
#include "data/user.h"
#include "files/platform_file.h"
#include "register/csv.h"
#include "register/database.h"
#include "register/import.h"
#include "register/register_messages.h"
#include "register/register_tables.h"
#include "register/schema.h"
#include "register/search_text.h"

namespace fs = std::filesystem;
using namespace zuli;
using data::Value;

namespace {

// The named fixture has to exist under the test data, because the result of reading it is
// dereferenced at once. The bytes come back undecoded, so Big5 text and line ends stay as they are
// on disk.
std::string fixtureBytes(const char* name) {
    return *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files" / name);
}

// A complete application that differs from the fixture in its type: a file of its own.
std::string variant(int n) {
    // Only the first TYPE=ZL-100 is changed, and the 11 is the length of that text. variant(1)
    // holds TYPE=ZL-101, variant(2) holds TYPE=ZL-102, and variant(0) would be the fixture itself.
    // Up to n = 899 the number keeps three digits, so the file's size does not change either. The
    // changed bytes are what lets the register take each variant as a file it has not yet
    // received.
    std::string bytes = fixtureBytes("complete.QMR");
    const auto at = bytes.find("TYPE=ZL-100");
    bytes.replace(at, 11, "TYPE=ZL-" + std::to_string(100 + n));
    return bytes;
}

// A file of its own with the given company and product names.
std::string named(int n, const std::string& company, const std::string& product) {
    std::string bytes = variant(n);
    // Each key begins with the line feed before it, so it matches at the start of a line and not
    // inside a longer key that ends in the same letters. Both keys must be in the fixture, as the
    // position found is used unchecked.
    for (const auto& [key, value] : {std::pair{std::string("\nNAMECHINESE="), company},
                                     std::pair{std::string("\nCNAME="), product}}) {
        // The old value runs from just after the equals sign to the carriage return, so the CR LF
        // pair stays and the next line is untouched. The new value goes in as Big5, the encoding
        // of the file around it, and may be longer or shorter than the old one.
        const auto at = bytes.find(key) + key.size();
        bytes.replace(at, bytes.find('\r', at) - at, big5::fromUtf8(value));
    }
    return bytes;
}

// Gives each test a fresh database, a folder for its files and one open register. Tests write
// files into the folder, import them through the register, and then look at the outcome with SQL
// on the base's own db, so what is checked is what was stored and not what the register says of
// itself. A test that needs a second user calls open() again for another register on the same
// database. The messages of all these registers gather in one list, so a test clears it before the
// step whose message it wants.
class RegisterTest : public data::testing::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The base may skip the test, or fail, and then there is nothing to open a register on.
        // Leaving here keeps folder empty and reg null, which TearDown has to cope with because it
        // runs all the same.
        if (IsSkipped() || HasFatalFailure()) return;
        folder = fs::temp_directory_path() / data::testing::uniqueName("zuli_reg_files_");
        fs::create_directories(folder);
        reg = open();
    }
    void TearDown() override {
        // The register goes before the base is torn down, since its connections were made by the
        // base's connect(). The folder is empty when SetUp left early, and then nothing is
        // removed.
        reg.reset();
        if (!folder.empty()) fs::remove_all(folder);
        BackendTest::TearDown();
    }

    // Makes a register with a connection source of its own, as a second window would have. The
    // lambdas hold the fixture's this, so a register made here must not outlive the test. Opening
    // also brings the schema up to date, which the upgrade test depends on.
    std::unique_ptr<reg::Register> open() {
        auto r = std::make_unique<reg::Register>(
            std::make_unique<data::THRemoteServer>([this] { return connect(); }));
        // What would be shown to the user is collected instead, so a test can compare the words
        // and nothing waits for an answer.
        r->ShowMessage = [this](const std::string& m) { messages.push_back(m); };
        return r;
    }

    // Writes in binary, so the carriage returns and Big5 bytes reach the disk unchanged. An
    // existing file of that name is replaced, and tests use this to give new contents an old name.
    // The stream is a temporary, closed at the end of its statement, so the file is complete when
    // the path is returned.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path p = folder / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    // Imports on the fixture's fixed day, which makes the receipt numbers predictable. With the
    // default batch of 100, all files of a test go in one batch; a test passes 1 to have each file
    // written by itself.
    std::vector<reg::ImportOutcome> import(reg::Register& r, const std::vector<fs::path>& files,
                                           std::size_t batch = 100) {
        reg::ImportOptions o;
        o.clock = &clock;
        o.batch = batch;
        return reg::importFiles(r, files, o);
    }

    // Reads all rows through db, past the register and anything it may hold in memory.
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
    // The receipt as a window shows it now.
    reg::ReceiptRef shown(reg::Register& r, const std::string& no) {
        // The version is read at the moment of the call. Passing the result straight on gives an
        // up-to-date change, while keeping it through someone else's change gives an outdated one.
        // A receipt that is not there gets -1.
        return {no, r.version(no).value_or(-1)};
    }

    // 2026 less 1911 is ROC year 115, so this day appears as 115/12/22 in received_date and as the
    // prefix 1151222 in receipt numbers. The expected values in the tests below rest on it.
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
    // An assertion rather than an expectation, because the receipt numbers used from here on exist
    // only for accepted files. The incomplete file is accepted too: a failed check is noted in
    // checkFailure and does not refuse it.
    for (const auto& o : out) ASSERT_TRUE(o.accepted()) << o.file << ": " << o.refusal;
    EXPECT_EQ(out[0].receiptNo, "1151222-0001");
    EXPECT_EQ(out[2].receiptNo, "1151222-0003");
    EXPECT_FALSE(out[0].checkFailure);
    ASSERT_TRUE(out[1].checkFailure);

    // The export is compared with the file read back from disk, for all three files, so a change
    // of encoding or line ends on the way into or out of the database would show.
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(reg->exportFile(out[i].receiptNo), *files::readWholeFile(files[i])) << files[i];

    const auto a = rows(
        "SELECT scheme, kind, tax_no, company, product, institution, received_date, state, "
        "check_failure, file_name, file_size FROM receipt WHERE receipt_no = ?",
        {out[0].receiptNo});
    ASSERT_EQ(a.size(), 1u);
    // In the order of the SELECT's columns. Every value is compared as text, numbers included, so
    // kind 1 is "1" and the size 926 is "926". The empty string stands where check_failure is, as
    // this file passed its check.
    const std::vector<std::string> expected = {
        "QMR1121", "1",     "12345675",  "佐立電機股份有限公司",
        "電容器",  "1",     "115/12/22", "RECEIVED",
        "",        "a.QMR", "926"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(data::toText(a[0][i]), expected[i]) << i;
    // The failed check decides the first state: this file starts in INCOMPLETE where the complete
    // one starts in RECEIVED, and the receipt keeps the same words the import reported.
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
    // The import itself writes the first history line. No state came before it, so from_state is
    // null and not an empty string.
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
    // The same contents are refused under another name and under the old one, while the new file
    // between them goes in. So a file is known by its bytes, not by its name, and a refusal does
    // not stop the rest of the import.
    const auto again = import(*reg, {copy, write("b.QMR", variant(1)), a});
    EXPECT_FALSE(again[0].accepted());
    EXPECT_EQ(again[0].refusal,
              std::string(reg::texts::kAlreadyReceived) + first[0].receiptNo + ")");
    EXPECT_TRUE(again[1].accepted());
    // The refused copies leave no record behind. The count at the end is three: the fixture,
    // variant(1) and the first variant(2).
    EXPECT_FALSE(again[2].accepted());
    // A second copy inside one import is the same file too.
    const auto batch = import(*reg, {write("c.QMR", variant(2)), write("c2.QMR", variant(2))});
    EXPECT_TRUE(batch[0].accepted());
    EXPECT_EQ(batch[1].refusal,
              std::string(reg::texts::kAlreadyReceived) + batch[0].receiptNo + ")");
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "3");
}

// Files checked ahead, imported a few at a time on statements kept from one import to the
// next (as the submission service does): each import still numbers, refuses and writes its
// own files only, also after a reconnect.
TEST_P(RegisterTest, CheckedFilesOnKeptStatementsGoInImportAfterImport) {
    // Has to outlive both imports, as the options only point to it.
    reg::ImportStatements kept;
    reg::ImportOptions o;
    o.clock = &clock;
    o.statements = &kept;
    const auto a = reg::checkReceived({"a.QMR", variant(1)}, o);
    // 0x81 followed by 0x30 is no Big5 character, because 0x30 is not a possible second byte. The
    // check takes place without the register, and the bad file still travels to the import, which
    // reports it in its own place in the results.
    const auto bad = reg::checkReceived({"bad.QMR", "[VERSION]\nVer=1.0\n\x81\x30\n"}, o);
    const auto first = reg::importFiles(*reg, std::vector{a, bad}, o);
    ASSERT_TRUE(first[0].accepted());
    EXPECT_EQ(first[1].refused, reg::ImportOutcome::Refusal::Unreadable);
    // A reconnect in between (a window's idle drop, a standby's switch) leaves the kept
    // statements on the closed connection.
    reg->component().Disconnect();
    reg->component().Connect();
    // The very object already imported goes in once more beside a new file. Its check was made
    // before it was received, so the refusal has to come from a look at the database during this
    // import, not from the earlier check.
    const auto again =
        reg::importFiles(*reg, std::vector{a, reg::checkReceived({"b.QMR", variant(2)}, o)}, o);
    EXPECT_EQ(again[0].refused, reg::ImportOutcome::Refusal::AlreadyReceived);
    EXPECT_EQ(again[0].earlierReceipt, first[0].receiptNo);
    ASSERT_TRUE(again[1].accepted());
    EXPECT_NE(again[1].receiptNo, first[0].receiptNo);
    // Two files went in over both imports, so two receipts and two first history lines. More would
    // mean that rows of the first import were written again by the kept statements.
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "2");
    EXPECT_EQ(one("SELECT COUNT(*) FROM state_history"), "2");
    const std::string series = "SELECT COUNT(*) FROM series WHERE receipt_no = ?";
    EXPECT_NE(one(series, {first[0].receiptNo}), "0");
    // Both files come from one fixture and so hold equally many series. An equal count under the
    // second number shows that the second import wrote its own details and did not put them under
    // the first receipt.
    EXPECT_EQ(one(series, {again[1].receiptNo}), one(series, {first[0].receiptNo}));
    EXPECT_EQ(one("SELECT file_name FROM receipt WHERE receipt_no = ?", {again[1].receiptNo}),
              "b.QMR");
}

TEST_P(RegisterTest, FilesThatCannotBeReadAreNamedAndTheOthersGoIn) {
    // The escapes are 佐立 in UTF-8, three bytes for each character. The file is otherwise laid out
    // like an application, so the encoding is what it is refused for.
    std::string utf8 = "[VERSION]\nVer=1.0\n[APPLY_DATA]\nNAMECHINESE=\xe4\xbd\x90\xe7\xab\x8b\n";
    const std::vector<fs::path> files = {write("good1.QMR", variant(1)),
                                         folder / "missing.QMR",
                                         write("utf8.QMR", utf8),
                                         write("old.QMR", fixtureBytes("old_version.QMR")),
                                         write("bad_big5.QMR", "[VERSION]\nVer=1.0\n\x81\x30\n"),
                                         write("good2.QMR", variant(2))};
    // Collects the numbers progress is called with. They count from one, hence files[n - 1] for
    // the path, and refused files are counted as well: six files give 1 to 6 in order, with the
    // same total each time.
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
    // The four between the good ones. Each needs a reason in words, and the three checks after the
    // loop make sure that the reason fits the file: its name, its encoding or its old version.
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_FALSE(out[i].accepted()) << files[i];
        EXPECT_FALSE(out[i].refusal.empty()) << files[i];
    }
    EXPECT_NE(out[1].refusal.find("missing.QMR"), std::string::npos) << out[1].refusal;
    EXPECT_NE(out[2].refusal.find("UTF-8"), std::string::npos) << out[2].refusal;
    EXPECT_NE(out[3].refusal.find("版本不符"), std::string::npos) << out[3].refusal;
    // Only the two good files leave anything, in the history as in the receipts.
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "2");
    EXPECT_EQ(one("SELECT COUNT(*) FROM state_history"), "2");
}

TEST_P(RegisterTest, AFileTheDatabaseRefusesIsNamedAndTheOthersGoIn) {
    // The database refuses the second file's record (as it would a file another clerk received
    // a moment after our look-up): that file leaves nothing, the others go in, numbers in order.
    if (isPostgres()) {
        // PostgreSQL needs a function for the trigger to call, while SQLite can raise the error
        // within the trigger. Both look at file_name, so any later file called b.QMR is refused
        // too, whatever it contains.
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
    // The refused file uses up no number: a.QMR gets 0001, c.QMR gets 0002, and the counter stands
    // at 2. A number taken for b.QMR and not given back would leave a gap here.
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
    // Numbering goes on from the counter's 2, so the two accepted files get 0003 and 0004. With
    // two files from each import, every count below is four.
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
    // The import above ran before any user was set. From here on the changes are made in the name
    // of clerk1, which is what changed_by has to show.
    data::TCustomUSER clerk;
    clerk.SetID("clerk1");
    clerk.SetRights(reg::roleInfo(reg::Role::Clerk).rights);
    reg->setUser(&clerk);
    reg->changeState(shown(*reg, no), "REVIEW", "送審");
    reg->setRemarks(shown(*reg, no), "缺樣品照片");
    // A code that is not among the states is refused by the register. Like the refused move below,
    // it must leave no history line, which the count of two further down confirms.
    EXPECT_THROW(reg->changeState(shown(*reg, no), "NO_SUCH", ""), reg::RegisterError);
    // The state is named as the clerk knows it.
    try {
        reg->changeState(shown(*reg, no), "REVIEW", "");
        ADD_FAILURE() << "moved to the state it is in";
    } catch (const reg::RegisterError& e) {
        // The code passed in is REVIEW, but the message carries the state's name. This is why the
        // exception is caught and read instead of only being expected.
        EXPECT_EQ(e.what(), std::string(reg::texts::kSameState) + "審查中");
    }
    EXPECT_EQ(one("SELECT state FROM receipt WHERE receipt_no = ?", {no}), "REVIEW");
    EXPECT_EQ(one("SELECT remarks FROM receipt WHERE receipt_no = ?", {no}), "缺樣品照片");
    const auto h = rows(
        "SELECT changed_by, from_state, to_state, note, changed_at FROM state_history "
        "WHERE receipt_no = ? ORDER BY id",
        {no});
    // One line from the import and one from the move to REVIEW. The remark is not a state change
    // and adds none.
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(data::toText(h[1][0]), "clerk1");
    EXPECT_EQ(data::toText(h[1][1]), "RECEIVED");
    EXPECT_EQ(data::toText(h[1][2]), "REVIEW");
    EXPECT_EQ(data::toText(h[1][3]), "送審");
    // The length of a time written as "2026-12-22 14:34:19": ten characters of date, a blank and
    // eight of time.
    EXPECT_EQ(data::toText(h[1][4]).size(), 19u);

    // The history core, read again as the window does, shows the new line complete: the id the
    // database gave it, names for the states and the time as an ROC date.
    ASSERT_TRUE(reg->select(no));
    data::THrQuery& lines = *reg->history().DataSet();
    // Asserted first, as the cells below are read from row 1, the second line counting from zero.
    ASSERT_EQ(lines.RecordCount(), 2);
    const auto ids = rows("SELECT id FROM state_history WHERE receipt_no = ? ORDER BY id", {no});
    const auto cell = [&](const char* field) {
        return data::toText(lines.RowValue(1, lines.FieldIndex(field)));
    };
    EXPECT_EQ(cell("id"), data::toText(ids[1][0]));
    EXPECT_EQ(cell("changed_by"), "clerk1");
    EXPECT_EQ(cell("from_name"), "已收件");
    EXPECT_EQ(cell("to_name"), "審查中");
    EXPECT_EQ(cell("note"), "送審");
    const std::string stored = data::toText(h[1][4]);  // "2026-12-22 14:34:19"
    // Works out the expected text from the stored one: "2026-12-22 14:34:19" gives 2026 - 1911 =
    // 115, then month and day with slashes, then all from position 11, so "115/12/22 14:34:19".
    EXPECT_EQ(cell("changed_at_roc"), std::to_string(std::stoi(stored.substr(0, 4)) - 1911) + "/" +
                                          stored.substr(5, 2) + "/" + stored.substr(8, 2) + " " +
                                          stored.substr(11));
    // And the grid's names beside the codes.
    data::THrQuery& r = *reg->receipts().DataSet();
    EXPECT_EQ(data::toText(r.FieldValue("state_name")), "審查中");
    EXPECT_EQ(data::toText(r.FieldValue("kind_name")), "新申請案");
    EXPECT_EQ(data::toText(r.FieldValue("institution_name")), "財團法人台灣電子檢驗中心");
}

TEST_P(RegisterTest, EveryColumnTheCoresShowHasTheClerksHeading) {
    import(*reg, {write("a.QMR", variant(1))});
    // Opening the receipts has to be enough for every core of the register: none of the others is
    // opened here, yet each must be active in the loop.
    reg->receipts().Open();
    for (data::THCustomCore* core : reg->cores()) {
        auto* q = dynamic_cast<data::THrCore&>(*core).DataSet();
        ASSERT_TRUE(q->Active()) << core->Name();
        for (const data::FieldDef& f : q->Fields()) {
            // A column added to a core without a heading fails here, named by core and field. The
            // second check ties the field's label to the one table of headings, so the two cannot
            // drift apart.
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
    // Unknown names give an empty answer and no exception, for a column as for a whole table.
    EXPECT_EQ(reg::columnCaption("receipt", "no_such"), "");
    EXPECT_TRUE(reg::columnCaptions("no_such").empty());
}

TEST_P(RegisterTest, EachRoleHasItsRights) {
    const auto out = import(*reg, {write("a.QMR", variant(1))});
    const std::string no = out[0].receiptNo;
    data::TCustomUSER user;
    user.SetID("u");
    // The register is given the user once. The rights are then changed on this same object, so
    // each step below shows that they are looked up when something is done, not when the user was
    // set.
    reg->setUser(&user);

    user.SetRights(reg::roleInfo(reg::Role::Viewer).rights);
    // Reading is within a viewer's rights, and the export still gives the imported bytes.
    EXPECT_EQ(reg->exportFile(no), variant(1));
    try {
        import(*reg, {write("b.QMR", variant(2))});
        ADD_FAILURE() << "a viewer imported";
    } catch (const data::EUserRole& e) {
        EXPECT_STREQ(e.what(), data::texts::kNoAddRight);
    }
    // A viewer's new record is never posted, nor is an edit begun.
    ASSERT_TRUE(reg->select(no));
    // A new record may be begun without the right to add; the refusal comes when it is posted.
    // Cancel then clears the unposted record away, so that Edit is tried on the selected receipt.
    reg->receipts().Insert();
    EXPECT_THROW(reg->receipts().PostRecord(), data::EUserRole);
    reg->receipts().Cancel();
    EXPECT_THROW(reg->receipts().Edit(), data::EUserRole);
    EXPECT_THROW(reg->changeState(shown(*reg, no), "REVIEW", ""), data::EUserRole);
    EXPECT_THROW(reg->setRemarks(shown(*reg, no), "x"), data::EUserRole);

    user.SetRights(reg::roleInfo(reg::Role::Clerk).rights);
    try {
        reg->remove(shown(*reg, no));
        ADD_FAILURE() << "a clerk deleted";
    } catch (const data::EUserRole& e) {
        EXPECT_STREQ(e.what(), data::texts::kNoDeleteRight);
    }
    // The refused deletion must not have got half way: the receipt and its detail row are both
    // still there.
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "1");
    EXPECT_EQ(one("SELECT COUNT(*) FROM site"), "1");
    reg->changeState(shown(*reg, no), "REVIEW", "");
    EXPECT_TRUE(import(*reg, {write("b.QMR", variant(2))})[0].accepted());
    EXPECT_FALSE(reg::mayManageUsers(user.Role().Rights()));

    user.SetRights(reg::roleInfo(reg::Role::Supervisor).rights);
    EXPECT_TRUE(reg::mayManageUsers(user.Role().Rights()));
    // Read before the deletion, because afterwards the receipt it comes from is gone and the audit
    // trail is compared with it.
    const std::string sha = one("SELECT file_sha256 FROM receipt WHERE receipt_no = ?", {no});
    reg->remove(shown(*reg, no));
    // The details and the history go with the receipt. The other receipt stays, so the total is
    // one.
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt WHERE receipt_no = ?", {no}), "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM site WHERE receipt_no = ?", {no}), "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM state_history WHERE receipt_no = ?", {no}), "0");
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt"), "1");
    // The deletion stays in the audit trail with the number and the checksum.
    const auto trail = rows(
        "SELECT actor, file_sha256 FROM audit_trail WHERE action = 'DELETE' AND receipt_no = ?",
        {no});
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(data::toText(trail[0][0]), "u");
    EXPECT_EQ(data::toText(trail[0][1]), sha);

    user.SetRights(0);
    // This receipt was deleted above. That the exception is the one about rights shows that they
    // are checked before the receipt is looked for.
    EXPECT_THROW(reg->exportFile(out[0].receiptNo), data::EUserRole);
}

TEST_P(RegisterTest, AnOlderSchemaIsUpgradedAndANewerOneRefused) {
    // The register must let go of the database before its tables are dropped under it. The list
    // then names the detail tables before receipt, and receipt before the tables listed after it,
    // so that rows referring to others go first.
    reg.reset();
    for (const char* t : {"applicant_token", "applicant_account", "applicant_logon",
                          "receipt_file",    "receipt_search",    "audit_trail",
                          "audit_action",    "receipt_kind",      "state_history",
                          "case_change",     "certificate",       "test_report",
                          "series",          "product_code",      "site",
                          "receipt",         "receipt_counter",   "institution",
                          "receipt_state",   "register_meta"})
        db->execute(std::string("DROP TABLE IF EXISTS ") + t);
    // Stops at schema version 1, which gives an old database to put a receipt into. That receipt
    // has no columns from later versions, so the upgrade has to fill them.
    reg::upgradeSchema(*db, 1);
    ASSERT_EQ(reg::schemaVersion(*db), 1);
    db->execute(
        "INSERT INTO receipt (receipt_no, scheme, kind, received_date, state, company, "
        "file_size, file_sha256, file_data) VALUES ('1150101-0001', 'QMR1121', 1, '115/01/01', "
        "'RECEIVED', 'ACME Ｔｒａｄｉｎｇ', 0, 'x', '')");

    reg = open();
    // Nothing but opening the register was done, so opening is what upgrades.
    EXPECT_EQ(reg::schemaVersion(*db), reg::kSchemaVersion);
    EXPECT_EQ(one("SELECT receipt_no FROM receipt"), "1150101-0001");
    // A receipt from before the versions starts at one, and its name is found as a new one's.
    EXPECT_EQ(one("SELECT row_version FROM receipt"), "1");
    // The stored name has full-width letters and the search is typed in plain lower case. It is
    // found only if the upgrade also prepared the old receipts' names for searching, and did not
    // leave that to new ones.
    EXPECT_EQ(reg->count(reg->condition({.company = "acme trad"})).total, 1);
    EXPECT_EQ(one("SELECT name FROM receipt_kind WHERE scheme = 'QMR1122' AND code = 4"),
              "重新申請");
    // As many rows as there are states in the program. Repeated after the second opening, the same
    // count shows that the states are not inserted twice.
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt_state"), std::to_string(reg::states().size()));
    EXPECT_EQ(one("SELECT name FROM receipt_state WHERE code = 'INCOMPLETE'"), "待補件");
    EXPECT_EQ(one("SELECT name FROM institution WHERE code = 7"), "財團法人工業技術研究院");
    // Opening again changes nothing.
    reg = open();
    EXPECT_EQ(one("SELECT COUNT(*) FROM receipt_state"), std::to_string(reg::states().size()));

    reg.reset();
    // 99 stands for a database already upgraded by a newer program. Opening it must throw rather
    // than work on tables it does not know.
    db->execute("UPDATE register_meta SET value = '99' WHERE name = 'schema_version'");
    EXPECT_THROW(open(), reg::SchemaError);
}

TEST_P(RegisterTest, TwoUsersEditingOneRecordTheSecondGetsTheLostUpdateMessage) {
    const std::string no = import(*reg, {write("a.QMR", variant(1))})[0].receiptNo;
    auto other = open();
    ASSERT_TRUE(reg->select(no));
    // Both registers read the receipt before either edits it, so both start from the same version.
    ASSERT_TRUE(other->select(no));

    // Both see each other's imports after a query.
    const std::string second = import(*other, {write("b.QMR", variant(2))})[0].receiptNo;
    // The empty query lifts the restriction to one receipt that select put on the core. Without it
    // the second import would not be among the rows.
    reg->receipts().SetQuery({});
    reg->receipts().Open();
    reg->receipts().DataSet()->Last();
    EXPECT_EQ(reg->receipts().DataSet()->RecordCount(), 2);
    ASSERT_TRUE(reg->select(no));

    // Both edits are posted before either is saved. PostRecord keeps a change within its own
    // register and TransactSave writes it, so the two do not meet until the saves below, where the
    // first one wins.
    reg->receipts().Edit();
    reg->receipts().DataSet()->SetFieldValue("remarks", std::string("first"));
    reg->receipts().PostRecord();
    other->receipts().Edit();
    other->receipts().DataSet()->SetFieldValue("remarks", std::string("second"));
    other->receipts().PostRecord();

    reg->receipts().TransactSave();
    // Cleared after the first save, so that messages[0] is what the second save said.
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

// Two windows show one receipt; the first changes it. Whatever the second then does from the
// version it showed is refused with the lost-update message, and the first's change stands.
TEST_P(RegisterTest, AChangeFromAVersionNoLongerThereIsRefusedAndOverwritesNothing) {
    const std::string no = import(*reg, {write("a.QMR", variant(1))})[0].receiptNo;
    const std::string other = import(*reg, {write("b.QMR", variant(2))})[0].receiptNo;
    auto second = open();
    data::TCustomUSER boss;
    // A supervisor, because the cases include a deletion. A lesser role would be refused for its
    // rights and the version would never be compared.
    boss.SetID("boss");
    boss.SetRights(reg::roleInfo(reg::Role::Supervisor).rights);
    second->setUser(&boss);
    const struct {
        const char* what;
        std::function<void(reg::Register&, const reg::ReceiptRef&)> change;
    } changes[] = {
        {"remarks", [](reg::Register& r, const reg::ReceiptRef& x) { r.setRemarks(x, "B's"); }},
        {"state",
         [](reg::Register& r, const reg::ReceiptRef& x) { r.changeState(x, "REVIEW", "B"); }},
        {"delete", [](reg::Register& r, const reg::ReceiptRef& x) { r.remove(x); }},
        {"bulk",
         [this, &other](reg::Register& r, const reg::ReceiptRef& x) {
             // The up-to-date receipt is put first and the outdated one second. The first could be
             // changed before the second is refused, so the case passes only if the whole bulk
             // change is undone.
             r.changeStates({shown(r, other), x}, "REVIEW", "B");
         }},
    };
    for (const auto& c : changes) {
        // Taken before the first window's two changes, so it is two versions behind when used. In
        // the first round it holds 1 while the receipt goes to 2 and 3; the return to RECEIVED
        // makes 4, which the second round starts from. That return is needed, since a move to the
        // state a receipt is already in is refused.
        const reg::ReceiptRef seen = shown(*second, no);
        // The first window moves the receipt to 待補件 and writes a remark.
        reg->changeState(shown(*reg, no), "INCOMPLETE", "A");
        reg->setRemarks(shown(*reg, no), std::string("A's ") + c.what);
        EXPECT_EQ(shown(*reg, no).version, seen.version + 2) << c.what;
        // Counted after the first window's changes and before the outdated one, so any line added
        // in between belongs to the change that should have failed.
        const std::string history = one("SELECT COUNT(*) FROM state_history");
        const std::string trail = one("SELECT COUNT(*) FROM audit_trail");
        try {
            c.change(*second, seen);
            ADD_FAILURE() << c.what << " went through";
        } catch (const reg::ReceiptChanged& e) {
            EXPECT_STREQ(e.what(), data::texts::kChangedByOther) << c.what;
            // The exception names the receipt that was out of date. In the bulk case this is the
            // second of the two, not the first in the list.
            EXPECT_EQ(e.receiptNo(), no) << c.what;
        }
        EXPECT_EQ(one("SELECT state FROM receipt WHERE receipt_no = ?", {no}), "INCOMPLETE")
            << c.what;
        EXPECT_EQ(one("SELECT remarks FROM receipt WHERE receipt_no = ?", {no}),
                  std::string("A's ") + c.what);
        // Nothing of a refused bulk change stays, not even its receipts that were current.
        EXPECT_EQ(one("SELECT state FROM receipt WHERE receipt_no = ?", {other}), "RECEIVED");
        EXPECT_EQ(one("SELECT COUNT(*) FROM state_history"), history) << c.what;
        EXPECT_EQ(one("SELECT COUNT(*) FROM audit_trail"), trail) << c.what;
        // Back to where the next case starts.
        reg->changeState(shown(*reg, no), "RECEIVED", "A");
    }
    // A receipt deleted meanwhile is refused the same way.
    const reg::ReceiptRef seen = shown(*second, other);
    // The version seen was still right when the receipt was deleted. There is no row left to
    // compare it with, and this too counts as changed.
    second->remove(shown(*second, other));
    EXPECT_THROW(reg->setRemarks(seen, "late"), reg::ReceiptChanged);
}

TEST_P(RegisterTest, EveryChangeMovesTheVersionOnWhoeverMakesIt) {
    const std::string no = import(*reg, {write("a.QMR", variant(1))})[0].receiptNo;
    const std::string other = import(*reg, {write("b.QMR", variant(2))})[0].receiptNo;
    // A new receipt starts at 1 and each change adds one: the remark makes 2, the new state 3.
    ASSERT_EQ(reg->version(no), 1);
    reg->setRemarks(shown(*reg, no), "x");
    EXPECT_EQ(reg->version(no), 2);
    reg->changeState(shown(*reg, no), "REVIEW", "");
    EXPECT_EQ(reg->version(no), 3);
    // One receipt is already in REVIEW and the other is not, so one is counted as changed. Unlike
    // the single change, the bulk change does not treat the same state as an error.
    EXPECT_EQ(reg->changeStates({shown(*reg, no), shown(*reg, other)}, "REVIEW", ""), 1u);
    EXPECT_EQ(reg->version(no), 3);  // already there: left as it was
    EXPECT_EQ(reg->version(other), 2);
    // Another program's UPDATE, even one that sets the version itself.
    db->execute("UPDATE receipt SET remarks = 'by hand' WHERE receipt_no = ?", {no});
    EXPECT_EQ(reg->version(no), 4);
    db->execute("UPDATE receipt SET row_version = 1 WHERE receipt_no = ?", {no});
    EXPECT_EQ(reg->version(no), 5);
    EXPECT_EQ(reg->version("no such"), std::nullopt);
}

// A remark or note holds 2,000 characters on both backends; a longer one is refused whole,
// in words, before it reaches the database, and the database refuses it too.
TEST_P(RegisterTest, RemarksAndNotesHoldTwoThousandCharactersOnBothBackends) {
    const std::string no = import(*reg, {write("a.QMR", variant(1))})[0].receiptNo;
    std::string longest;
    // Each of these characters takes three bytes in UTF-8, so the text is 2000 characters but 6000
    // bytes. A limit counted in bytes would refuse it.
    for (int i = 0; i < 2000; ++i) longest += i % 2 ? "備" : "註";
    reg->setRemarks(shown(*reg, no), longest);
    EXPECT_EQ(one("SELECT remarks FROM receipt WHERE receipt_no = ?", {no}), longest);
    // One character over the limit, so the message has to say 2001.
    const std::string tooLong = longest + "x";
    try {
        reg->setRemarks(shown(*reg, no), tooLong);
        ADD_FAILURE() << "a remark of 2001 characters went in";
    } catch (const reg::RegisterError& e) {
        EXPECT_EQ(std::string(e.what()), "備註超過 2000 字 (目前 2001 字)");
    }
    // The note is refused together with the change it belongs to: the state stays RECEIVED, and
    // the same move with the longest allowed note then goes through.
    EXPECT_THROW(reg->changeState(shown(*reg, no), "REVIEW", tooLong), reg::RegisterError);
    EXPECT_EQ(one("SELECT state FROM receipt WHERE receipt_no = ?", {no}), "RECEIVED");
    reg->changeState(shown(*reg, no), "REVIEW", longest);
    // Past the register, the database itself.
    EXPECT_THROW(db->execute("UPDATE receipt SET remarks = ? WHERE receipt_no = ?", {tooLong, no}),
                 data::DbError);
    // A history line written straight to the database, with a valid receipt and state, so that the
    // length of the note is what it fails on.
    EXPECT_THROW(db->execute("INSERT INTO state_history (receipt_no, changed_at, to_state, note) "
                             "VALUES (?, 'x', 'REVIEW', ?)",
                             {no, tooLong}),
                 data::DbError);
    EXPECT_EQ(one("SELECT remarks FROM receipt WHERE receipt_no = ?", {no}), longest);
}

TEST_P(RegisterTest, SearchesByNumberNamesInAnyCaseAndTheCountsPerState) {
    // Two spellings of one company, in plain and full-width letters, then two products that hold a
    // percent sign and an underscore, which are wildcards in LIKE. The fifth file fails its check
    // and so starts as INCOMPLETE.
    const auto out = import(*reg, {write("a.QMR", named(1, "ACME Trading 有限公司", "電容器")),
                                   write("b.QMR", named(2, "Acme Ｔｒａｄｉｎｇ", "Resistor R-9")),
                                   write("c.QMR", named(3, "佐立電機股份有限公司", "50% 電阻")),
                                   write("d.QMR", named(4, "佐立電機股份有限公司", "電_阻")),
                                   write("e.QMR", fixtureBytes("incomplete.QMR"))});
    for (const auto& o : out) ASSERT_TRUE(o.accepted()) << o.refusal;
    reg->changeState(shown(*reg, out[2].receiptNo), "REVIEW", "");
    const auto numbers = [&](const reg::ReceiptQuery& q) {
        std::string found;
        for (const auto& row :
             reg->list(reg->condition(q), std::vector<std::string_view>{"receipt_no"}))
            found += row[0].substr(row[0].size() - 1);
        return found;
    };
    // An empty field does not restrict the search, and several filled ones must all hold. "ｅ t"
    // folds to "e t", which is inside "acme trading". Were the underscore of "電_" a wildcard,
    // receipts 1 and 3 would be found beside 4; in "1151222_" it would match the hyphen and find
    // all five. The quoted SQL is text to look for and finds nothing.
    const struct {
        reg::ReceiptQuery query;
        const char* found;  // the last digits of the numbers
    } cases[] = {
        {{}, "12345"},
        {{.company = "acme"}, "12"},
        {{.company = "TRADING"}, "12"},  // the full-width name too
        {{.company = "電機"}, "34"},
        {{.company = "ｅ t"}, "12"},  // full-width letters, a blank inside
        {{.product = "r-9"}, "2"},
        {{.product = "50%"}, "3"},  // what was typed, not a pattern
        {{.product = "電_"}, "4"},
        {{.product = "%"}, "3"},
        {{.receiptNo = out[3].receiptNo}, "4"},
        {{.receiptNo = "1151222-000"}, "12345"},
        {{.receiptNo = "1151222_"}, ""},
        {{.company = "電機", .state = "REVIEW"}, "3"},
        {{.from = "115/12/22", .to = "115/12/22", .product = "阻"}, "34"},
        {{.to = "115/12/21"}, ""},
        {{.company = "'; DROP TABLE receipt; --"}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers(c.query), c.found)
            << c.query.company << "|" << c.query.product << "|" << c.query.receiptNo;
        // The expected string has one digit for each receipt, so its length is the expected total.
        // Count and list are given the same condition and must agree on every case.
        EXPECT_EQ(reg->count(reg->condition(c.query)).total,
                  static_cast<std::int64_t>(std::string(c.found).size()));
    }
    // On a server the searches inside the names have their trigram indexes.
    if (isPostgres()) {
        EXPECT_EQ(one("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                      "indexname IN ('receipt_company_fold_trgm', 'receipt_product_fold_trgm')"),
                  "2");
    }
    // The count per state, in the states' order.
    const reg::QueryCounts all = reg->count(reg->condition({}));
    EXPECT_EQ(all.total, 5);
    using Counts = std::vector<std::pair<std::string, std::int64_t>>;
    // Three and one and one make the total of five. The order is that of the states, not of the
    // letters: INCOMPLETE stands after RECEIVED here. States without a receipt do not appear.
    EXPECT_EQ(all.byState, (Counts{{"RECEIVED", 3}, {"INCOMPLETE", 1}, {"REVIEW", 1}}));
    // The list of the day's receipts, names for codes.
    const auto day =
        reg->list(reg->condition({.from = "115/12/22", .to = "115/12/22"}), reg::dayListFields());
    ASSERT_EQ(day.size(), 5u);
    EXPECT_EQ(day[2], (std::vector<std::string>{out[2].receiptNo, "115/12/22",
                                                "佐立電機股份有限公司", "50% 電阻", "新申請案",
                                                "財團法人台灣電子檢驗中心", "審查中"}));
}

TEST_P(RegisterTest, SortingByAColumnIsTheDatabasesAndOnlyByColumnsTheCoreHas) {
    const auto out = import(
        *reg, {write("a.QMR", named(1, "丙公司", "x")), write("b.QMR", named(2, "甲公司", "x")),
               write("c.QMR", named(3, "乙公司", "x"))});
    // Runs the query again under the order set before, then joins the last digits of the receipt
    // numbers as the rows come.
    const auto order = [&] {
        reg->receipts().SetQuery({});
        reg->receipts().Open();
        data::THrQuery& q = *reg->receipts().DataSet();
        std::string got;
        for (q.First(); !q.Eof(); q.Next()) got += data::toText(q.FieldValue("receipt_no")).back();
        return got;
    };
    ASSERT_TRUE(reg->setOrder("company", false));
    const std::string ascending = order();
    ASSERT_TRUE(reg->setOrder("company", true));
    // How the three names sort depends on the database's collation, so no fixed order is expected.
    // The descending run only has to be the exact reverse of the ascending one.
    EXPECT_EQ(order(), std::string(ascending.rbegin(), ascending.rend()));
    ASSERT_TRUE(reg->setOrder("receipt_no", true));
    EXPECT_EQ(order(), "321");
    // The column name becomes part of the query's text, so anything that is not a column of the
    // core is turned down with false. An empty name is no error: it brings back the usual order by
    // receipt number.
    EXPECT_FALSE(reg->setOrder("company; DROP TABLE receipt", false));
    ASSERT_TRUE(reg->setOrder("", false));
    EXPECT_EQ(order(), "123");
}

TEST_P(RegisterTest, TheAuditTrailTakesNewLinesOnly) {
    const std::string no = import(*reg, {write("a.QMR", variant(1))})[0].receiptNo;
    data::TCustomUSER clerk;
    clerk.SetID("clerk1");
    reg->setUser(&clerk);
    reg->recordLogon();
    reg->setRemarks(shown(*reg, no), "缺照片");
    reg->changeState(shown(*reg, no), "REVIEW", "");
    const auto trail = rows(
        "SELECT actor, action, receipt_no, before_value, after_value FROM audit_trail "
        "ORDER BY id");
    // Three lines for the three actions after the user was set. The import before them wrote none
    // to this trail.
    ASSERT_EQ(trail.size(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"clerk1", "LOGON", "", "", ""},
        {"clerk1", "REMARKS", no, "", "缺照片"},
        {"clerk1", "STATE", no, "RECEIVED", "REVIEW"},
    };
    for (std::size_t i = 0; i < trail.size(); ++i)
        for (std::size_t c = 0; c < expected[i].size(); ++c)
            EXPECT_EQ(data::toText(trail[i][c]), expected[i][c]) << i << "," << c;
    // The database itself must refuse these, as they do not pass through the register.
    for (const char* sql : {"UPDATE audit_trail SET actor = 'nobody'", "DELETE FROM audit_trail"})
        EXPECT_THROW(db->execute(sql), data::DbError) << sql;
    if (isPostgres()) {
        // In PostgreSQL a TRUNCATE removes rows without firing the triggers for DELETE, so it has
        // to be refused separately. SQLite has no such statement.
        EXPECT_THROW(db->execute("TRUNCATE audit_trail"), data::DbError);
    }
    // After all refused attempts the lines are still three, and still under the same actor.
    EXPECT_EQ(one("SELECT COUNT(*) FROM audit_trail WHERE actor = 'clerk1'"), "3");
    // The supervisors' tab: newest first, actions by name.
    reg->auditTrail().Open();
    // The newest line is the first row, so the cells below belong to the state change, and Next
    // moves back in time to the remark.
    data::THrQuery& q = *reg->auditTrail().DataSet();
    ASSERT_GE(q.RecordCount(), 1);
    EXPECT_EQ(data::toText(q.FieldValue("action_name")), "變更狀態");
    EXPECT_EQ(data::toText(q.FieldValue("at_roc")).substr(0, 1), "1");  // ROC year 1xx
    // A state change by the states' names; other lines as written.
    EXPECT_EQ(data::toText(q.FieldValue("before_value")), reg::stateName("RECEIVED"));
    EXPECT_EQ(data::toText(q.FieldValue("after_value")), reg::stateName("REVIEW"));
    q.Next();
    EXPECT_EQ(data::toText(q.FieldValue("after_value")), "缺照片");
}

// On a server the register hears of changes other sessions commit; on a file it does not.
TEST_P(RegisterTest, ChangesByOthersAreAnnouncedOnAServer) {
    const std::string no = import(*reg, {write("a.QMR", variant(1))})[0].receiptNo;
    // This call has to come before the other register's change, or there would be no one listening
    // when it is made.
    EXPECT_TRUE(reg->announcedChanges().empty());  // starts listening
    auto other = open();
    other->setRemarks(shown(*other, no), "elsewhere");
    reg->setRemarks(shown(*reg, no), "here");  // its own: not announced to itself
    std::vector<std::string> heard;
    // The news from another session may take a moment to arrive. It is asked for up to 50 times
    // with 20 ms between, about a second at most, and the loop ends as soon as something is heard.
    // On SQLite it is not entered.
    for (int i = 0; i < 50 && heard.empty() && isPostgres(); ++i) {
        heard = reg->announcedChanges();
        if (heard.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (isPostgres())
        EXPECT_EQ(heard, std::vector<std::string>{no});
    else
        EXPECT_TRUE(heard.empty());
}

// Fields with a comma, a quote or a line break are put in quotes, and a quote inside is doubled.
// Text starting with an equals sign also gets an apostrophe in front, so a spreadsheet shows it
// and does not calculate it. Rows end in CR LF, while the line feed inside a field stays as it
// was. The three leading bytes mark the text as UTF-8.
TEST(RegisterCsv, QuotesWhatSpreadsheetsWouldMisreadAndStartsWithAByteOrderMark) {
    const std::string text = reg::csvText(
        {"收件編號", "備註"},
        {{"1151222-0001", "a,b"}, {"1151222-0002", "say \"hi\"\nnext"}, {"x", "=SUM(A1)"}});
    EXPECT_EQ(text,
              "\xEF\xBB\xBF收件編號,備註\r\n1151222-0001,\"a,b\"\r\n"
              "1151222-0002,\"say \"\"hi\"\"\nnext\"\r\nx,\"'=SUM(A1)\"\r\n");
}

TEST(RegisterSearchText, FoldsCaseAndWidthAndLeavesBrokenTextAlone) {
    EXPECT_EQ(reg::searchFold("ＡＣＭＥ Trading"), "acme trading");
    EXPECT_EQ(reg::searchFold("佐立電機"), "佐立電機");
    // Folding may lengthen a text: the one letter ß becomes two.
    EXPECT_EQ(reg::searchFold("Straße"), "strasse");
    // Neither byte can occur in UTF-8, so there is nothing to fold and the text comes back as it
    // went in.
    EXPECT_EQ(reg::searchFold("\xff\xfe"), "\xff\xfe");
    // One, three and four bytes, counted as three characters. The last lies outside the basic
    // plane and would count as two in UTF-16, so neither bytes nor UTF-16 units are what the
    // length limits use.
    EXPECT_EQ(reg::characterCount("a備𠀀"), 3u);
}

// The parameter is also the end of the test's name, where GoogleTest allows letters, digits and
// underscores. The tests open several connections to one database, so a backend listed here has to
// let them share it.
INSTANTIATE_TEST_SUITE_P(Backends, RegisterTest, ::testing::Values("sqlite_file", "postgres"),
                         [](const auto& info) { return info.param; });

TEST(RegisterTarget, UrlsAndFiles) {
    struct Case {
        std::string text;
        std::string host, port, user, dbname;
    };
    // Parts that are not given stay empty, except the database, which becomes zuli. Percent
    // escapes are decoded, so %2Ftmp%2Fpg is the host /tmp/pg, which libpq takes as a socket's
    // directory. The brackets around an IPv6 address are dropped from the host.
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
    // Text that does not begin with one of the two URL schemes is a file. The second path has
    // "postgresql" inside it and is a file as well.
    EXPECT_EQ(reg::parseTarget("register.db").kind, reg::DatabaseTarget::Kind::SQLiteFile);
    EXPECT_EQ(reg::parseTarget("/var/x/postgresql.db").file, "/var/x/postgresql.db");
    // A primary and its standby: a server list, the user and database for each host.
    const reg::DatabaseTarget list =
        reg::parseTarget("postgresql://clerk@db1:5432,[::1]:5433,db3/intake");
    EXPECT_EQ(list.kind, reg::DatabaseTarget::Kind::ServerList);
    // Each host keeps its own port in its text, and here the brackets stay, as they separate the
    // address from the port. A host without a port is left without one.
    EXPECT_EQ(list.hosts, (std::vector<std::string>{"db1:5432", "[::1]:5433", "db3"}));
    EXPECT_EQ(list.server.user, "clerk");
    EXPECT_EQ(list.server.dbname, "intake");
    // In turn: a password in the URL, a port that is no number, parameters, a broken percent
    // escape, empty text, an empty host between two commas, a bad port on the second host, and an
    // empty host after the last comma.
    for (const char* bad :
         {"postgresql://u:secret@h/db", "postgresql://h:port/db", "postgresql://h/db?sslmode=x",
          "postgresql://h/%zz", "", "postgresql://db1,,db2/x", "postgresql://db1,db2:x/r",
          "postgresql://db1,/r"})
        EXPECT_THROW(reg::parseTarget(bad), reg::TargetError) << bad;
}

TEST(RegisterTarget, DefaultIsTheServerListElseTheSettingsFoldersFile) {
    const fs::path dir = fs::temp_directory_path() / data::testing::uniqueName("zuli_reg_default_");
    fs::create_directories(dir);
    const char* saved = std::getenv("ZULI_WINDIR");
    // Copied because the pointer from getenv may no longer be good once setenv has changed the
    // variable. Afterwards saved only tells whether there was a value at all.
    const std::string before = saved ? saved : "";
    setenv("ZULI_WINDIR", dir.c_str(), 1);
    // The folder is still empty, so there is no server list and the answer is the file in that
    // folder. The environment variable is read on each call, as are the settings written below.
    const reg::DatabaseTarget local = reg::defaultTarget();
    EXPECT_EQ(local.kind, reg::DatabaseTarget::Kind::SQLiteFile);
    EXPECT_EQ(local.file, dir / "zuli.db");
    std::ofstream(dir / "ZULICFG.ini")
        << "[APServer]\r\napserver1=db1.example:5433\r\napserver2=db2.example\r\n";
    // The presence of servers in the settings is enough to turn from the file to the server list.
    // They keep their numbered order, and without a database entry the default name is used.
    const reg::DatabaseTarget servers = reg::defaultTarget();
    EXPECT_EQ(servers.kind, reg::DatabaseTarget::Kind::ServerList);
    EXPECT_EQ(servers.hosts, (std::vector<std::string>{"db1.example:5433", "db2.example"}));
    EXPECT_EQ(servers.server.dbname, reg::kDefaultDatabase);
    // Replaces the whole settings file, so the second server of the first list is gone too.
    std::ofstream(dir / "ZULICFG.ini")
        << "[APServer]\r\napserver1=db1.example\r\ndatabase=intake\r\n";
    EXPECT_EQ(reg::defaultTarget().server.dbname, "intake");
    // The environment belongs to the whole process, so later tests would otherwise look for their
    // settings in a folder that is removed below. A variable that was not set is unset again, not
    // left empty.
    if (saved)
        setenv("ZULI_WINDIR", before.c_str(), 1);
    else
        unsetenv("ZULI_WINDIR");
    fs::remove_all(dir);
}

}  // namespace
