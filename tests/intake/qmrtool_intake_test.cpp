// qmrtool's side of online submission, run as the installed tool runs: applicant add prints
// the code alone on a line, activate sets the password through the service, submit and status
// report per file and per receipt with their exit codes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <regex>

#include "intake_fixture.h"
#include "register/import.h"
#include "register/register.h"

using namespace zuli;
using namespace zuli::intake::testing;

namespace {

// exit stays -1 when the shell did not end normally, which no expected exit code matches.
struct ToolRun {
    int exit = -1;
    std::string out, err;
};

// The server member is empty until the test starts it, and at() reads its URL, so commands that
// work on the database alone are run without at().
class QmrtoolIntakeTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(tls.ok);
    }

    // qmrtool with `input` as its standard input (never a terminal here).
    ToolRun tool(const std::vector<std::string>& args, const std::string& input = "") {
        // The same three files serve each call and are overwritten by the next, so calls must
        // follow one another; the results are copied into ToolRun before that.
        const fs::path in = folder.path() / "in", out = folder.path() / "out",
                       err = folder.path() / "err";
        std::ofstream(in, std::ios::binary) << input;
        std::string command = programPath("src/cli/qmrtool");
        // Single quotes let spaces and other shell characters through unchanged; an argument must
        // therefore contain no single quote.
        for (const auto& a : args) command += " '" + a + "'";
        command += " <" + in.string() + " >" + out.string() + " 2>" + err.string();
        const int status = shell(command);
        ToolRun r;
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = *files::readWholeFile(out);
        r.err = *files::readWholeFile(err);
        return r;
    }
    // Returns the full path, the text with which the tool's report line for the file begins.
    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path p = folder.path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::vector<std::string> at(std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--url", server->url(), "--account", kTaxA, "--cacert", tls.ca.string()});
        return args;
    }

    TlsFiles tls{folder.path()};
    std::unique_ptr<IntakeProcess> server;
};

TEST_P(QmrtoolIntakeTest, AnApplicantIsIssuedActivatesHandsInAndFollowsTheFiles) {
    const ToolRun added = tool({"applicant", "add", kTaxA, "--db", dbText});
    ASSERT_EQ(added.exit, 0) << added.err;
    // regex_match covers the whole output: four groups of five characters joined by hyphens, then
    // one newline and nothing else.
    EXPECT_TRUE(std::regex_match(added.out, std::regex("([A-Z2-9]{5}-){3}[A-Z2-9]{5}\n")))
        << added.out;
    // Cuts off the newline, since the code goes back to the tool as an argument.
    const std::string code = added.out.substr(0, added.out.size() - 1);
    // Differs from kTaxA in the last digit alone and must be refused, so the list further down
    // shows a single applicant.
    EXPECT_EQ(tool({"applicant", "add", "12345678", "--db", dbText}).exit, 1);

    server = std::make_unique<IntakeProcess>(dbText, tls, folder.path() / "log");
    ASSERT_TRUE(server->listening()) << server->logText();
    const std::string password = "a-password-1";
    // A wrong code must not use up the activation: the right one still works next, and works only
    // once, as the third call shows.
    EXPECT_EQ(tool(at({"applicant", "activate", "--code", "WRONG"}), password + "\n").exit, 1);
    const ToolRun activated = tool(at({"applicant", "activate", "--code", code}), password + "\n");
    ASSERT_EQ(activated.exit, 0) << activated.err;
    EXPECT_EQ(tool(at({"applicant", "activate", "--code", code}), password + "\n").exit, 1);
    const ToolRun listed = tool({"applicant", "list", "--db", dbText});
    EXPECT_EQ(listed.out, std::string(kTaxA) + "\tactivated\n");

    const std::string a = file("a.QMR", applicationOf(kTaxA)), b = file("b.QMR", incomplete()),
                      other = file("c.QMR", applicationOf(kTaxB)),
                      unreadable = file("d.QMR", "\xEF\xBB\xBFnot an application\n");
    // An incomplete application is received too: it gets a receipt with a note of what is lacking,
    // and the exit code stays 0.
    const ToolRun all = tool(at({"submit", a, b}), password + "\n");
    EXPECT_EQ(all.exit, 0) << all.err;
    // Groups 1 and 3 are the whole lines, 2 and 4 the receipt numbers in them: seven digits, a
    // hyphen, four digits.
    const std::regex lines(
        "(.*a\\.QMR: (\\d{7}-\\d{4})\n)(.*b\\.QMR: (\\d{7}-\\d{4}) \\(待補件: .+\\)\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(all.out, m, lines)) << all.out;
    const std::string first = m[2], second = m[4];

    // One refused file makes the exit code 1 but does not stop the others. The bytes of a were
    // handed in before, so its first receipt comes back.
    const ToolRun some = tool(at({"submit", a, other, unreadable}), password + "\n");
    EXPECT_EQ(some.exit, 1);
    EXPECT_NE(some.out.find(a + ": " + first + " (received before)\n"), std::string::npos)
        << some.out;
    EXPECT_NE(some.out.find(other + ": refused: " + reg::kOtherTaxNo + "\n"), std::string::npos);
    EXPECT_NE(some.out.find(unreadable + ": refused: "), std::string::npos);

    const ToolRun states = tool(at({"status"}), password + "\n");
    EXPECT_EQ(states.exit, 0) << states.err;
    EXPECT_NE(states.out.find(second + "\t待補件\t"), std::string::npos) << states.out;
    EXPECT_NE(states.out.find(first + "\t已收件\t"), std::string::npos) << states.out;
    const ToolRun one = tool(at({"status", second}), password + "\n");
    EXPECT_EQ(one.exit, 0);
    EXPECT_NE(one.out.find("  "), std::string::npos) << one.out;  // its history line
    // A well-formed number that belongs to neither file handed in: exit 1, as for a refused file,
    // while the failures below that keep the command from working give 2.
    EXPECT_EQ(tool(at({"status", "1150101-9999"}), password + "\n").exit, 1);

    // Errors: a wrong password, no password, a service not reached, a bad command line.
    EXPECT_EQ(tool(at({"submit", a}), "wrong-password\n").exit, 2);
    EXPECT_EQ(tool(at({"submit", a}), "").exit, 2);
    EXPECT_EQ(tool({"submit", a, "--account", kTaxA}).exit, 2);
    const ToolRun away =
        tool({"status", "--url", "https://localhost:1", "--account", kTaxA}, password + "\n");
    EXPECT_EQ(away.exit, 2);
    EXPECT_NE(away.err.find("無法連線到送件服務"), std::string::npos) << away.err;

    // The lock is written straight to the database while the service runs; the next status must
    // fail although the password is right and the service was not restarted.
    EXPECT_EQ(tool({"applicant", "lock", kTaxA, "--db", dbText}).exit, 0);
    EXPECT_EQ(tool(at({"status"}), password + "\n").exit, 2);
    {  // the tool's lock is in the audit trail as the window's is
        const auto r = reg::openRegister(dbText);
        auto rows = r->db().query("SELECT after_value FROM audit_trail WHERE action = 'LOCK'");
        std::vector<data::Value> row;
        ASSERT_TRUE(rows->next(row));
        EXPECT_EQ(data::toText(row[0]), kTaxA);
        // A second row would mean that one lock was recorded twice.
        EXPECT_FALSE(rows->next(row));
    }
    // This number was never added, so there is no applicant to unlock.
    EXPECT_EQ(tool({"applicant", "unlock", "53212539", "--db", dbText}).exit, 1);
}

ZULI_ON_INTAKE_BACKENDS(QmrtoolIntakeTest);

}  // namespace
