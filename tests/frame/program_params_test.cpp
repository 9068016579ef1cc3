// The scheme from the executable's name, the launcher's parameters, the caption and the start
// line of the log.

#include "frame/program_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/scheme.h"

using namespace zuli;
using frame::ProgramParams;

namespace {

// Puts the program's path in front as argument 0, so p[0] becomes parameter 1. The list may have
// any length; the start line test passes nine.
ProgramParams eight(std::vector<std::string> p) {
    std::vector<std::string> args{"/opt/zuli/QMR1121"};
    args.insert(args.end(), p.begin(), p.end());
    return ProgramParams(args);
}

// Positions count from 0 and parameters from 1: p[5] in the tests below is parameter 6, p[6] is
// parameter 7 and p[7] is parameter 8.
const std::vector<std::string> kEight{"TEST01", "secret",   "王小明", "p4",
                                      "p5",     "TESTRP01", "*系統",  "QR"};

}  // namespace

// Only the text after the last slash or backslash counts, and QMR1122 may stand anywhere in it.
// Everything else falls back to QMR1121, including "QMR1122/", whose file name part is empty, and
// the lower-case spelling.
TEST(SchemeSelection, FileNamePartDecidesCaseSensitively) {
    struct Case {
        const char* path;
        application::Scheme scheme;
    } cases[] = {
        {"QMR1122.exe", application::Scheme::QMR1122},
        {"setupQMR1122b.exe", application::Scheme::QMR1122},
        {"QMR1122", application::Scheme::QMR1122},
        {"/usr/local/bin/QMR1122", application::Scheme::QMR1122},
        {"C:\\zuli\\QMR1122.exe", application::Scheme::QMR1122},
        {"qmr1122.exe", application::Scheme::QMR1121},
        {"QMR1121.exe", application::Scheme::QMR1121},
        {"/home/QMR1122/QMR1121", application::Scheme::QMR1121},
        {"C:\\QMR1122\\QMR1121.exe", application::Scheme::QMR1121},
        {"QMR1122/", application::Scheme::QMR1121},
        {"", application::Scheme::QMR1121},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(application::schemeFromExecutable(c.path), c.scheme) << c.path;
    }
    EXPECT_EQ(application::ProgID(application::Scheme::QMR1121), "QMR1121");
    EXPECT_EQ(application::ProgID(application::Scheme::QMR1122), "QMR1122");
    EXPECT_EQ(application::CertPrefix(application::Scheme::QMR1121), "CI");
    EXPECT_EQ(application::CertPrefix(application::Scheme::QMR1122), "V");
}

TEST(ProgramParams, MissingParametersAreEmpty) {
    const ProgramParams p({"/x/QMR1121", "one", "two"});
    // Three arguments count as 2 because the program's path is left out. Numbers outside the given
    // range, 0 included, read as empty instead of failing.
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Param(2), "two");
    EXPECT_EQ(p.Param(3), "");
    EXPECT_EQ(p.Param(8), "");
    EXPECT_EQ(p.Param(0), "");  // the program is not a parameter
    EXPECT_EQ(p.Param(9), "");
    EXPECT_FALSE(p.Launched());
    EXPECT_EQ(ProgramParams().Count(), 0);
}

// Either parameter is enough alone. TEST may have other text around it in parameter 1, but lower
// case does not count.
TEST(ProgramParams, TestModeFromParameterOneOrThree) {
    struct Case {
        std::string p1, p3;
        bool test;
    } cases[] = {
        {"TEST", "", true},     {"xxTESTyy", "", true}, {"test", "", false},
        {"", "測試人員", true}, {"", "王小明", false},  {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eight({c.p1, "", c.p3, "", "", "", "", ""}).TestMode(), c.test)
            << c.p1 << "|" << c.p3;
    }
}

// The last character decides, and it must be a capital R: "QR" is read-only, while "RQ" and "R "
// with a trailing space are not.
TEST(ProgramParams, ReadOnlyOnlyWithRAtTheEnd) {
    struct Case {
        const char* p8;
        bool readOnly;
    } cases[] = {{"R", true}, {"QR", true},  {"RQ", false},  {"r", false},
                 {"", false}, {"R ", false}, {"唯讀R", true}};
    for (const Case& c : cases) {
        std::vector<std::string> p(kEight);
        p[7] = c.p8;
        EXPECT_EQ(eight(p).ReadOnly(), c.readOnly) << c.p8;
    }
}

TEST(ProgramParams, WindowClassNameOnlyWhenLaunchedAndCut) {
    EXPECT_EQ(eight(kEight).WindowClassName(), "TESTRP01");
    // Five parameters: started by hand.
    EXPECT_EQ(ProgramParams({"/x/QMR1121", "1", "2", "3", "4", "5"}).WindowClassName(), "");
    // Six parameters are already enough, since the class name is the sixth.
    EXPECT_EQ(ProgramParams({"/x/QMR1121", "1", "2", "3", "4", "5", "CLS"}).WindowClassName(),
              "CLS");

    std::vector<std::string> p(kEight);
    p[5] = std::string(70, 'A');
    // The name is cut to 63 bytes, so 70 letters lose 7.
    EXPECT_EQ(eight(p).WindowClassName(), std::string(63, 'A'));
    // 62 ASCII bytes and a two-byte character: the character does not fit.
    p[5] = std::string(62, 'A') + "類";
    // 62 + 2 is 64, one over the limit. The character is dropped whole, leaving 62 bytes, because
    // half of it would be a broken byte.
    EXPECT_EQ(eight(p).WindowClassName(), std::string(62, 'A'));
}

TEST(ProgramParams, IdleTimerAndTestServers) {
    struct Case {
        const char* p6;
        bool idle;
    } cases[] = {{"TESTRP01", true}, {"MC02", true}, {"rp", false}, {"R P", false}, {"", false}};
    // Only parameter 6 changes between the cases. "TESTRP01" and "MC02" turn the timer on; lower
    // case, or a space between R and P, does not.
    for (const Case& c : cases) {
        std::vector<std::string> p(kEight);
        p[5] = c.p6;
        EXPECT_EQ(eight(p).IdleTimerWanted(), c.idle) << c.p6;
    }
    std::vector<std::string> p(kEight);
    EXPECT_TRUE(eight(p).TestServerSection());
    // The star selects the test section only at the start of parameter 7, so "*系統" does and "系統*"
    // does not.
    p[6] = "系統*";
    EXPECT_FALSE(eight(p).TestServerSection());
    p[6] = "";
    EXPECT_FALSE(eight(p).TestServerSection());
}

// Parameter 2 is replaced by three stars so that its text never reaches the log. Each argument is
// followed by a space, which explains the one before the closing bracket.
TEST(ProgramParams, StartLineHidesParameterTwo) {
    EXPECT_EQ(
        eight(kEight).StartLogText(),
        "動作: 程式執行 (ParamStr: /opt/zuli/QMR1121 TEST01 *** 王小明 p4 p5 TESTRP01 *系統 QR )");
    // Every parameter given is listed, also past the eighth.
    std::vector<std::string> p(kEight);
    p.push_back("extra");
    EXPECT_EQ(eight(p).StartLogText(),
              "動作: 程式執行 (ParamStr: /opt/zuli/QMR1121 TEST01 *** 王小明 p4 p5 TESTRP01 *系統 "
              "QR extra )");
}

TEST(ProgramParams, CaptionAndProgramDate) {
    EXPECT_EQ(frame::WindowCaption(eight(kEight), "113/05/07"),
              "TESTRP01 *系統      作業人員：王小明 程式日期版本：113/05/07");
    // With both names empty the separators remain: one space between parameters 6 and 7 plus six
    // before the label give the seven here.
    EXPECT_EQ(frame::WindowCaption(ProgramParams({"/x/QMR1121"}), ""),
              "       作業人員： 程式日期版本：");

    struct Case {
        int year, month, day;
        const char* roc;
    } cases[] = {{2024, 5, 7, "113/05/07"}, {2011, 12, 31, "100/12/31"}, {1915, 1, 1, "004/01/01"}};
    for (const Case& c : cases) {
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        // The year is counted from 1911 and padded to three digits: 2024 gives 113, 2011 gives 100
        // and 1915 gives 004.
        EXPECT_EQ(frame::RocProgramDate(t), c.roc);
    }
}
