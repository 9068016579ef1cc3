// The action log: line format, Big5 bytes, trimming to the last 3000 lines, and a log that
// cannot be written.

#include "frame/action_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/without_dac_override.h"
#include "components/big5.h"

namespace fs = std::filesystem;
using zuli::frame::ActionLog;

namespace {

// Each test works in a temporary folder named after the process and the test, so tests running at
// the same time do not share a log. The file itself is not created here: a test that needs old
// content calls writeLines first, and the others start without a log.
class ActionLogTest : public ::testing::Test {
  protected:
    // Clearing the folder first matters because process numbers are reused, and a killed run may
    // have left a log under the same name.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("zuli_log_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "Action.Log";
    }
    // The Locate test takes write permission off the folder. It has to come back first, or an
    // ordinary user could not delete what is inside.
    void TearDown() override {
        ::chmod(dir.c_str(), 0700);
        fs::remove_all(dir);
    }

    // Binary mode keeps CR and LF as they are on disk. A missing file reads as an empty string.
    std::string read() const {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeLines(int n, const char* end = "\r\n") const {
        std::ofstream out(file, std::ios::binary);
        for (int i = 1; i <= n; ++i) out << "line " << i << end;
    }
    static std::string lines(int from, int to, const char* end = "\r\n") {
        std::string s;
        for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + end;
        return s;
    }

    fs::path dir;
    fs::path file;
};

// A fixed time makes the expected text exact. Months count from 0, so 4 prints as 05, and years
// count from 1900.
std::tm when() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
}

}  // namespace

TEST_F(ActionLogTest, LineFormatInBig5WithCrLf) {
    const ActionLog log(file, "QMR1121");
    log.Write(zuli::frame::kEndLogText, when());
    log.Write("第二行", when());
    // Decoding the file from Big5 before comparing proves the encoding, and two lines in the
    // result prove that the second Write appends.
    EXPECT_EQ(
        zuli::big5::toUtf8(read()),
        "2024/05/07 09:05:03 QMR1121 - 動作: 程式結束\r\n2024/05/07 09:05:03 QMR1121 - 第二行\r\n");
}

TEST_F(ActionLogTest, LineBreaksAndUnencodableCharactersDoNotCostTheLine) {
    const ActionLog log(file, "QMR1122");
    log.Write("a\r\nb 😀 c", when());
    // CR and LF each turn into one space, hence two between a and b. The emoji has no Big5 code
    // and becomes a single question mark.
    EXPECT_EQ(read(), "2024/05/07 09:05:03 QMR1122 - a  b ? c\r\n");
}

TEST_F(ActionLogTest, ErrorLineWithAndWithoutSenderName) {
    EXPECT_EQ(zuli::frame::ErrorLogText("THEdit", std::string("Edit41"), "runtime_error", "壞了"),
              "錯誤: 程式執行錯誤 (SenderClassName: \"THEdit\", SenderName: \"Edit41\", "
              "ExceptionClassName: \"runtime_error\", Message: \"壞了\")");
    EXPECT_EQ(zuli::frame::ErrorLogText("Worker", std::nullopt, "Big5Error", "x"),
              "錯誤: 程式執行錯誤 (SenderClassName: \"Worker\", ExceptionClassName: \"Big5Error\", "
              "Message: \"x\")");
}

TEST_F(ActionLogTest, TrimKeepsTheLastLines) {
    struct Case {
        int lines;
        const char* end;
    } cases[] = {{3500, "\r\n"}, {7000, "\r\n"}, {3001, "\n"}};
    // The first line kept is the total minus 2999: 3500 lines leave 501 to 3500, and 3001 leave 2
    // to 3001. The last case also shows that bare LF ends are counted and kept.
    for (const Case& c : cases) {
        writeLines(c.lines, c.end);
        ActionLog(file, "QMR1121").Trim();
        EXPECT_EQ(read(), lines(c.lines - 2999, c.lines, c.end)) << c.lines;
    }
}

TEST_F(ActionLogTest, TrimLeavesShortLogsAlone) {
    writeLines(3000);
    const auto before = fs::last_write_time(file);
    ActionLog(file, "QMR1121").Trim();
    EXPECT_EQ(read(), lines(1, 3000));
    // An unchanged time shows that a log of exactly 3000 lines is not even rewritten.
    EXPECT_EQ(fs::last_write_time(file), before);

    // A last line without a line end is a line.
    std::ofstream(file, std::ios::binary | std::ios::app) << "tail";
    ActionLog(file, "QMR1121").Trim();
    EXPECT_EQ(read(), lines(2, 3000) + "tail");

    fs::remove(file);
    ActionLog(file, "QMR1121").Trim();
    // Trimming a log that does not exist must not create it.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ActionLogTest, FailuresAreQuiet) {
    // A folder where the file should be: nothing can be written or trimmed, nothing is thrown.
    fs::create_directories(file);
    const ActionLog log(file, "QMR1121");
    log.Write("x", when());
    log.Trim(1);
    EXPECT_TRUE(fs::is_directory(file));
    // A default-constructed log has no path, and writing to it must do nothing.
    ActionLog().Write("no file at all");
}

TEST_F(ActionLogTest, LocateFallsBackWhenTheExecutablesFolderIsNotWritable) {
    const fs::path settings = dir / "settings";
    EXPECT_EQ(ActionLog::Locate(dir / "QMR1121", settings), dir / "Action.Log");
    EXPECT_EQ(ActionLog::Locate(dir / "missing" / "QMR1121", settings), settings / "Action.Log");
    ::chmod(dir.c_str(), 0500);
    // Root may write despite mode 0500, which would make the folder look writable and the fallback
    // go untested.
    const WithoutDacOverride asUser;
    ASSERT_TRUE(asUser.active()) << "cannot give up root's power over permissions";
    EXPECT_EQ(ActionLog::Locate(dir / "QMR1121", settings), settings / "Action.Log");
}

TEST_F(ActionLogTest, WriteCreatesTheSettingsFolder) {
    // Neither a nor b exists yet, so Write has to make the whole chain of folders.
    const fs::path nested = dir / "a" / "b" / "Action.Log";
    ActionLog(nested, "QMR1121").Write("x", when());
    EXPECT_TRUE(fs::exists(nested));
}
