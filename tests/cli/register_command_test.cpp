// qmrtool import and export on a local register file: the lines, the exit codes, the bytes.

#include "cli/register_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../files/file_fixture.h"
#include "files/platform_file.h"

namespace zuli::cli {
namespace fs = std::filesystem;
namespace {

struct Result {
    int code;
    std::string out;
    std::string err;
};

// The command as the tool's data module runs it: its name, then its arguments.
Result tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    // args needs at least the command name: begin() + 1 on an empty vector is undefined.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Any first word other than "import" runs the export, so a misspelt name does not fail by
    // itself.
    const int code =
        args[0] == "import" ? importCommand(rest, out, err) : exportCommand(rest, out, err);
    return {code, out.str(), err.str()};
}

std::string fixture(const char* name) {
    return (fs::path(ZULI_TEST_DATA) / "files" / name).string();
}

class RegisterCommandTest : public files::testing::TempDirTest {
  protected:
    // Calls within one test that pass db() work on the same register, so a receipt from an import
    // can be exported later.
    std::string db() const { return (dir_ / "register.db").string(); }
};

TEST_F(RegisterCommandTest, ImportPrintsALinePerFileAndExportGivesTheBytesBack) {
    const std::string missing = (dir_ / "missing.QMR").string();
    const Result in =
        tool({"import", fixture("complete.QMR"), missing, fixture("incomplete.QMR"), "--db", db()});
    // One refused file makes the exit code 1, yet the run goes on: the file after the missing one
    // still gets its line.
    EXPECT_EQ(in.code, 1) << in.err;
    std::istringstream lines(in.out);
    std::string l1, l2, l3, extra;
    std::getline(lines, l1);
    std::getline(lines, l2);
    std::getline(lines, l3);
    EXPECT_FALSE(std::getline(lines, extra));
    // The receipt is whatever follows the last space, so spaces in the path do no harm. Its 12
    // characters are seven digits, a hyphen and four digits, as in 1010101-0001.
    const std::string receipt = l1.substr(l1.rfind(' ') + 1);
    EXPECT_EQ(l1, fixture("complete.QMR") + ": " + receipt);
    EXPECT_EQ(receipt.size(), 12u) << l1;
    // rfind with start 0 can match only at the very beginning, which makes this a "starts with"
    // check.
    EXPECT_EQ(l2.rfind(missing + ": refused: ", 0), 0u) << l2;
    EXPECT_NE(l3.find("(待補件: "), std::string::npos) << l3;

    // The same file again is refused, and the message must name the receipt of the first import.
    const Result again = tool({"import", fixture("complete.QMR"), "--db", db()});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.out.find("已收件 (收件編號 " + receipt + ")"), std::string::npos) << again.out;

    const std::string target = (dir_ / "out.QMR").string();
    const Result ex = tool({"export", receipt, "-o", target, "--db", db()});
    EXPECT_EQ(ex.code, 0) << ex.err;
    EXPECT_EQ(*files::readWholeFile(target), *files::readWholeFile(fixture("complete.QMR")));
    // With "-" as the target the bytes go to the output stream, which tool() keeps as a string.
    const Result stdoutExport = tool({"export", receipt, "-o", "-", "--db", db()});
    EXPECT_EQ(stdoutExport.out, *files::readWholeFile(fixture("complete.QMR")));

    EXPECT_EQ(tool({"import", fixture("conversion.WLD"), "--db", db()}).code, 0);
    // A well-formed number that the register does not hold is a failed export, 1, and not a bad
    // command line, 2.
    EXPECT_EQ(tool({"export", "1010101-0001", "-o", target, "--db", db()}).code, 1);
}

TEST_F(RegisterCommandTest, WithoutDbTheSettingsFoldersFileIsUsed) {
    // Copied into a string because the later setenv may invalidate the pointer that getenv
    // returned.
    const std::string saved = getenv("ZULI_WINDIR") ? getenv("ZULI_WINDIR") : "";
    setenv("ZULI_WINDIR", dir_.c_str(), 1);
    const Result in = tool({"import", fixture("complete.QMR")});
    EXPECT_EQ(in.code, 0) << in.err;
    EXPECT_TRUE(fs::exists(dir_ / "zuli.db"));
    // The output still has its line end here, so the length 12 cuts it off.
    const std::string receipt = in.out.substr(in.out.rfind(' ') + 1, 12);
    EXPECT_EQ(tool({"export", receipt, "-o", (dir_ / "x.QMR").string()}).code, 0);
    // The environment belongs to the whole process, so later tests would otherwise look in this
    // test's folder. The checks above are EXPECT, not ASSERT, so that a failure still reaches this
    // point.
    if (saved.empty())
        unsetenv("ZULI_WINDIR");
    else
        setenv("ZULI_WINDIR", saved.c_str(), 1);
}

TEST_F(RegisterCommandTest, BadCommandLinesAndDatabasesExitTwo) {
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
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // import opens the file.
    std::ofstream(dir_ / "not.db")
        << "this is no database, only text that is long enough for a header";
    EXPECT_EQ(tool({"import", fixture("complete.QMR"), "--db", (dir_ / "not.db").string()}).code,
              2);
    // A file where the database's folder should be.
    EXPECT_EQ(
        tool({"import", fixture("complete.QMR"), "--db", (dir_ / "not.db" / "r.db").string()}).code,
        2);
}

}  // namespace
}  // namespace zuli::cli
