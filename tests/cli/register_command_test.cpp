// qmrtool import and export on a local register file: the lines, the exit codes, the bytes.

#include "cli/register_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../files/file_fixture.h"
#include "cli/qmrtool.h"
#include "data/sqlite/sqlite_connection.h"
#include "files/platform_file.h"

namespace zuli::cli {
namespace fs = std::filesystem;
namespace {

// Keeps the lines per file on standard output apart from the messages on standard error; several
// tests require one of them to be empty.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// The command as the tool's data module runs it: its name, then its arguments.
Result tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    // The first element is taken without a check, so args must not be empty. Every name other than
    // "import" is run as export.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const int code =
        args[0] == "import" ? importCommand(rest, out, err) : exportCommand(rest, out, err);
    return {code, out.str(), err.str()};
}

std::string fixture(const char* name) {
    return (fs::path(ZULI_TEST_DATA) / "files" / name).string();
}

// Each test gets its own register below the temporary dir_, so receipts of one test are unknown to
// the next.
class RegisterCommandTest : public files::testing::TempDirTest {
  protected:
    // Only the name is built here; the first import that uses it creates the database.
    std::string db() const { return (dir_ / "register.db").string(); }
};

TEST_F(RegisterCommandTest, ImportPrintsALinePerFileAndExportGivesTheBytesBack) {
    const std::string missing = (dir_ / "missing.QMR").string();
    // The missing file stands in the middle on purpose: the import must report it and still go on
    // to the third file. One refused file is enough to make the exit code 1.
    const Result in =
        tool({"import", fixture("complete.QMR"), missing, fixture("incomplete.QMR"), "--db", db()});
    EXPECT_EQ(in.code, 1) << in.err;
    std::istringstream lines(in.out);
    std::string l1, l2, l3, extra;
    std::getline(lines, l1);
    std::getline(lines, l2);
    std::getline(lines, l3);
    // A fourth read must fail, which proves exactly one line per file.
    EXPECT_FALSE(std::getline(lines, extra));
    // The receipt number is what follows the last blank, so blanks in the file's path do no harm.
    // It has 12 characters: seven digits, a hyphen and four digits, as in 1010101-0001.
    const std::string receipt = l1.substr(l1.rfind(' ') + 1);
    EXPECT_EQ(l1, fixture("complete.QMR") + ": " + receipt);
    EXPECT_EQ(receipt.size(), 12u) << l1;
    EXPECT_EQ(l2.rfind(missing + ": refused: ", 0), 0u) << l2;
    // An incomplete application is not refused; its line carries a note of what is still to be
    // supplied.
    EXPECT_NE(l3.find("(待補件: "), std::string::npos) << l3;

    // The same file a second time is refused, and the line names the receipt it already has, so
    // the user can find the first entry.
    const Result again = tool({"import", fixture("complete.QMR"), "--db", db()});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.out.find("已收件 (收件編號 " + receipt + ")"), std::string::npos) << again.out;

    const std::string target = (dir_ / "out.QMR").string();
    const Result ex = tool({"export", receipt, "-o", target, "--db", db()});
    EXPECT_EQ(ex.code, 0) << ex.err;
    // The register must give back the very bytes it received, not a newly written form of the
    // application. The export to "-" below has to match as well, with nothing added to the stream.
    EXPECT_EQ(*files::readWholeFile(target), *files::readWholeFile(fixture("complete.QMR")));
    const Result stdoutExport = tool({"export", receipt, "-o", "-", "--db", db()});
    EXPECT_EQ(stdoutExport.out, *files::readWholeFile(fixture("complete.QMR")));

    EXPECT_EQ(tool({"import", fixture("conversion.WLD"), "--db", db()}).code, 0);
    // An unknown receipt number is exit code 1, not the 2 of a bad command line or database.
    EXPECT_EQ(tool({"export", "1010101-0001", "-o", target, "--db", db()}).code, 1);
}

TEST_F(RegisterCommandTest, WithoutDbTheSettingsFoldersFileIsUsed) {
    // An unset variable and an empty one both become the empty string here, and both are restored
    // as unset at the end.
    const std::string saved = getenv("ZULI_WINDIR") ? getenv("ZULI_WINDIR") : "";
    setenv("ZULI_WINDIR", dir_.c_str(), 1);
    const Result in = tool({"import", fixture("complete.QMR")});
    EXPECT_EQ(in.code, 0) << in.err;
    EXPECT_TRUE(fs::exists(dir_ / "zuli.db"));
    // The output ends with a line break after the number, so exactly 12 characters are taken.
    const std::string receipt = in.out.substr(in.out.rfind(' ') + 1, 12);
    EXPECT_EQ(tool({"export", receipt, "-o", (dir_ / "x.QMR").string()}).code, 0);
    // The environment belongs to the whole process, so later tests would otherwise use this test's
    // folder. The test uses only EXPECT checks above, because a failing ASSERT would return before
    // this restore.
    if (saved.empty())
        unsetenv("ZULI_WINDIR");
    else
        setenv("ZULI_WINDIR", saved.c_str(), 1);
}

TEST_F(RegisterCommandTest, BadCommandLinesAndDatabasesExitTwo) {
    // Each line has one defect: no file, an option without its value, an unknown option, a --db
    // that is refused, an export without a target or a receipt, or with two receipts.
    const std::vector<std::vector<std::string>> bad = {
        {"import"},
        {"import", fixture("complete.QMR"), "--db"},
        {"import", fixture("complete.QMR"), "--frob"},
        {"import", fixture("complete.QMR"), "--db", "postgresql://u:pw@h/db"},
        {"export", "1151222-0001", "--db", db()},
        {"export", "-o", "x", "--db", db()},
        {"export", "a", "b", "-o", "x", "--db", db()},
    };
    for (const auto& args : bad) {
        const Result r = tool(args);
        EXPECT_EQ(r.code, 2) << args.size() << " " << r.out;
        EXPECT_FALSE(r.err.empty());
    }
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // tool opens the file.
    std::ofstream(dir_ / "not.db")
        << "this is no database, only text that is long enough for a header";
    EXPECT_EQ(tool({"import", fixture("complete.QMR"), "--db", (dir_ / "not.db").string()}).code,
              2);
    // A file where the database's folder should be.
    EXPECT_EQ(
        tool({"import", fixture("complete.QMR"), "--db", (dir_ / "not.db" / "r.db").string()}).code,
        2);
}

// A final line break adds no empty element: "a\nb\n" gives two lines. That makes the size usable
// as a count of printed lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(RegisterCommandTest, ABadLinePrintsTheWholeUsage) {
    const std::vector<std::vector<std::string>> bad = {
        {"import"},
        {"import", "--frob", fixture("complete.QMR")},
        {"import", fixture("complete.QMR"), "--db"},
        {"export", "1151222-0001", "--db", db()},
        {"export", "1151222-0001", "-o"},
    };
    // The message starts with the command it concerns, and the complete usage text follows it.
    // Standard output stays empty, so a script reading the result lines sees none.
    for (const auto& args : bad) {
        const Result r = tool(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("qmrtool " + args[0] + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(usageText()), std::string::npos) << r.err;
    }
}

TEST_F(RegisterCommandTest, OneLinePerFileWhateverItsNameOrTheDatabasesRefusal) {
    // A name with a line break, one with a byte that is no UTF-8, one that looks like an option.
    const fs::path newline = dir_ / "two\nlines.QMR", latin1 = dir_ / "caf\xe9.QMR";
    fs::copy_file(fixture("complete.QMR"), newline);
    fs::copy_file(fixture("incomplete.QMR"), latin1);
    {
        std::ofstream(dir_ / "-x.QMR", std::ios::binary)
            << files::testing::slurp(fixture("conversion.WLD"));
        // The database's refusal of a record comes with a line break inside.
        ASSERT_EQ(tool({"import", "--db", db(), "--", fixture("conversion.WLD")}).code, 0);
        // The import before this line created the tables that are changed here. The connection is
        // closed at the end of the block, before the tool opens the same file.
        auto c = data::sqlite::SqliteConnection::open(db());
        // Without this, conversion.WLD would count as already received, and the copy named -x.QMR
        // could be refused for that reason instead of by the trigger.
        c->execute("DELETE FROM receipt");
        // The trigger fires only for the one file name, so the two other files still go in and the
        // refusal has to show up on its own line.
        c->execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON receipt WHEN NEW.file_name = '-x.QMR' "
            "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    }
    const fs::path saved = fs::current_path();
    // Only a relative name can begin with a hyphen, so the tool has to run inside the folder. The
    // "--" ends the options and makes -x.QMR a file name.
    fs::current_path(dir_);
    const Result r =
        tool({"import", "--db", db(), "--", newline.string(), latin1.string(), "-x.QMR"});
    // Goes back before the first assertion, so a failing one cannot leave the process in the
    // temporary folder.
    fs::current_path(saved);
    EXPECT_EQ(r.code, 1) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    // The line break in the name is printed as a backslash and an n, and the byte E9 on the next
    // line as \xE9. Printed raw, the first would split the line and the second would make the
    // output invalid UTF-8. The 1 after the colon begins the receipt number, so both files were
    // accepted.
    EXPECT_EQ(lines[0].rfind((dir_ / "two\\nlines.QMR").string() + ": 1", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind((dir_ / "caf\\xE9.QMR").string() + ": 1", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("-x.QMR: refused: ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("refused by test"), std::string::npos) << lines[2];
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
}

TEST_F(RegisterCommandTest, ADbThatIsNoFileIsRefusedAndExportMakesNoDatabase) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string db, says;
    };
    // Each case must be refused by the kind of thing it is, in a single line without the usage
    // text, since the command line itself was well formed.
    for (const Case& c : {Case{fifo.string(), "is a FIFO"}, Case{"/dev/null", "is a device"},
                          Case{dir_.string(), "is a folder"}}) {
        const Result r = tool({"import", fixture("complete.QMR"), "--db", c.db});
        EXPECT_EQ(r.code, 2) << c.db;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
    }
    // The refused import must not have replaced the FIFO with a database file.
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // The folder does not exist either. Export only reads, so it must report the missing register
    // and create neither the folder nor a database nor the target file.
    const fs::path missing = dir_ / "no" / "register.db";
    const Result r =
        tool({"export", "1151222-0001", "-o", (dir_ / "x").string(), "--db", missing.string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot open the register database"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "no"));
    EXPECT_FALSE(fs::exists(dir_ / "x"));
}

TEST_F(RegisterCommandTest, ExportTellsAMissingReceiptFromAStoredFileThatNoLongerMatches) {
    const Result in = tool({"import", fixture("complete.QMR"), "--db", db()});
    ASSERT_EQ(in.code, 0) << in.err;
    const std::string receipt = in.out.substr(in.out.rfind(' ') + 1, 12);
    // Replaces the stored content but leaves the rest of the row alone, so the content no longer
    // agrees with the SHA-256 kept for it.
    data::sqlite::SqliteConnection::open(db())->execute(
        "UPDATE receipt SET file_data = 'eA==' WHERE receipt_no = ?", {receipt});
    const Result damaged = tool({"export", receipt, "-o", (dir_ / "out").string(), "--db", db()});
    // Damage has an exit code of its own, apart from the 1 of an unknown receipt below, so a
    // caller can tell a mistyped number from a register that has lost data. The damaged content
    // must not reach the target file.
    EXPECT_EQ(damaged.code, kExitDamaged);
    EXPECT_NE(damaged.err.find("SHA-256"), std::string::npos) << damaged.err;
    EXPECT_FALSE(fs::exists(dir_ / "out"));
    const Result none =
        tool({"export", "1010101-0001", "-o", (dir_ / "out").string(), "--db", db()});
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("查無此收件編號"), std::string::npos) << none.err;
}

TEST_F(RegisterCommandTest, AFailedWriteToStandardOutputIsAnError) {
    // A stream without a buffer is in the bad state from the start, so the failure needs no full
    // disk.
    std::ostream broken(nullptr);  // every write fails
    std::ostringstream err;
    const std::vector<std::string> args{fixture("complete.QMR"), "--db", db()};
    // The code is 2 although the record was stored: only its line was lost. The second import
    // below confirms this by being refused as already received.
    EXPECT_EQ(importCommand(args, broken, err), 2);
    EXPECT_NE(err.str().find("could not be written to standard output"), std::string::npos)
        << err.str();
    const Result in = tool({"import", fixture("complete.QMR"), "--db", db()});
    EXPECT_EQ(in.code, 1);  // the first import did go in
    std::ostringstream exportErr;
    // This line is the refusal, which ends with the receipt number and a closing bracket. The 12
    // characters after the last blank are the number without the bracket.
    const std::string receipt = in.out.substr(in.out.rfind(' ') + 1, 12);
    EXPECT_EQ(exportCommand({receipt.substr(0, 12), "-o", "-", "--db", db()}, broken, exportErr),
              2);
    EXPECT_NE(exportErr.str().find("cannot write to standard output"), std::string::npos)
        << exportErr.str();
}

}  // namespace
}  // namespace zuli::cli
