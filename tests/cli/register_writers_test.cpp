// Several qmrtool imports into one register at once, as clerks at their desks start them: on a
// SQLite file and on a PostgreSQL database, into a register that exists and into an empty one
// that the first of them creates. Every run waits its turn and every file goes in once.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>

#include "../support/tool_processes.h"
#include "commit_cut_proxy.h"
#include "data/sqlite/sqlite_connection.h"
#include "register_fixture.h"

namespace zuli::cli {
namespace {

using namespace testing;
using data::Value;

// Eight runs of three files make 24 imports, numbered 1 to 24; number 0 is kept for the file that
// creates the register beforehand.
constexpr int kRuns = 8;
constexpr int kFilesPerRun = 3;

// Only the exact text "postgres" selects the server; other text means a SQLite file. The text also
// becomes part of the test's name, where GoogleTest takes only letters, digits and underscores.
struct Case {
    const char* backend;
    bool fresh;  // the register does not exist yet
};

// Case{"postgres", true} becomes "postgres_new". The names must differ within the suite, so a new
// field in Case has to show up here too.
std::string name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.backend) + (info.param.fresh ? "_new" : "_existing");
}
void PrintTo(const Case& c, std::ostream* os) { *os << c.backend << (c.fresh ? " new" : ""); }

class RegisterWritersTest : public ::testing::TestWithParam<Case> {
  protected:
    // The folder comes first because TearDown runs even after a skip and removes it. The macro
    // returns from the function it stands in, so it has to be expanded here and not in a helper.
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
    // For SQLite this only names a path. Nothing creates the file here, so in a fresh case the
    // first import to get its turn does.
    std::string db() const { return postgres() ? server_->url() : (dir_ / "register.db").string(); }

    fs::path write(int n) {
        const fs::path p = dir_ / ("f" + std::to_string(n) + ".QMR");
        // The number goes into the file's type: write(8) holds TYPE=ZL-108, so different numbers
        // give different files. The unnamed stream closes at the end of the statement, before a
        // tool can open the file.
        std::ofstream(p, std::ios::binary) << variant(n);
        return p;
    }

    // Every receipt number the register holds.
    std::vector<std::string> receipts() {
        // Read through a connection of the test's own, so the result doesn't rest on what the tool
        // printed. Declared before the rows, it outlives them.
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
    // The register must be complete before the race starts, hence the wait and the ASSERT;
    // otherwise this case would turn into the fresh one.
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
        // Run 2, file 1 is number 1 + 2 * 3 + 1 = 8, so no two runs share a file and none repeats
        // number 0.
        for (int f = 0; f < kFilesPerRun; ++f) args.push_back(write(1 + i * kFilesPerRun + f));
        args.insert(args.end(), {"--db", db()});
        runs.start(kTool, args);
    }
    std::set<std::string> numbers;
    // The only wait comes after every start, which lets the runs overlap. The limit is double that
    // of a single run because they queue for the register.
    for (const auto& r : runs.wait(std::chrono::seconds(120))) {
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        std::istringstream lines(r.out);
        int count = 0;
        // The receipt number is what follows the last space of a line. The set drops repeats, so a
        // number given out twice shows up as a size below 24.
        for (std::string line; std::getline(lines, line); ++count)
            numbers.insert(line.substr(line.rfind(' ') + 1));
        EXPECT_EQ(count, kFilesPerRun) << r.out;
    }
    const std::vector<std::string> held = receipts();
    // 25 receipts when the register existed before, 24 when it was fresh.
    EXPECT_EQ(held.size(), static_cast<std::size_t>(before + kRuns * kFilesPerRun));
    for (const std::string& n : numbers) EXPECT_TRUE(std::count(held.begin(), held.end(), n)) << n;
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kRuns * kFilesPerRun));
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisterWritersTest,
                         ::testing::Values(Case{"sqlite_file", false}, Case{"sqlite_file", true},
                                           Case{"postgres", false}, Case{"postgres", true}),
                         name);

// One run of the tool, its outcome.
ToolProcesses::Run runTool(const fs::path& dir, const std::vector<std::string>& args) {
    ToolProcesses one(dir);
    one.start(kTool, args);
    return one.wait(std::chrono::seconds(60))[0];
}

// A final newline adds no empty entry: "a\n" gives one line and "" gives none, so the size can be
// compared with the number of messages.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class RegisterFailuresTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / uniqueName("zuli_failures_");
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::vector<std::string> files(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            const fs::path p = dir_ / ("f" + std::to_string(i) + ".QMR");
            std::ofstream(p, std::ios::binary) << variant(i);
            out.push_back(p.string());
        }
        return out;
    }
    fs::path dir_;
};

TEST_F(RegisterFailuresTest, AWriterHoldingTheFileTooLongIsADatabaseErrorNotARefusal) {
    const std::string db = (dir_ / "register.db").string();
    const std::vector<std::string> f = files(2);
    ASSERT_EQ(runTool(dir_, {"import", f[0], "--db", db}).code, 0);
    {
        auto holder = data::sqlite::SqliteConnection::open(db);
        holder->begin();
        // The uncommitted UPDATE holds SQLite's write lock until the rollback below, so the tool,
        // a process of its own, can't write meanwhile.
        holder->execute("UPDATE receipt SET remarks = 'held'");
        // The tool waits its five seconds, then gives up on the whole import.
        const auto busy = runTool(dir_, {"import", f[1], "--db", db});
        EXPECT_EQ(busy.code, 2);
        EXPECT_EQ(busy.out, "");
        const auto lines = linesOf(busy.err);
        ASSERT_EQ(lines.size(), 1u) << busy.err;
        // rfind with position 0 can match only at the start, so 0 means the line begins with this
        // text.
        EXPECT_EQ(lines[0].rfind("qmrtool import: the register was busy", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("nothing was imported"), std::string::npos) << lines[0];
        holder->rollback();
    }
    // Success here also shows that the run that gave up left nothing behind: a file already
    // received is refused with code 1.
    const auto after = runTool(dir_, {"import", f[1], "--db", db});
    EXPECT_EQ(after.code, 0) << after.err;
}

TEST_F(RegisterFailuresTest, ACommitWhoseAnswerIsLostIsUnknownAndImportingAgainIsSafe) {
    ServerDatabase server;
    ZULI_NEED_SERVER_DATABASE(server);
    ASSERT_EQ(runTool(dir_, {"register", "init", "--db", server.url()}).code, 0);
    std::string port;
    {
        // The proxy needs a definite port to forward to, and PGPORT may be unset, so the server is
        // asked.
        const auto c = server.connect();
        auto rows = c->query("SHOW port");
        std::vector<Value> row;
        ASSERT_TRUE(rows->next(row));
        port = data::toText(row[0]);
    }
    // Plain text on the wire, so that the proxy sees the COMMIT.
    setenv("PGSSLMODE", "disable", 1);
    setenv("PGGSSENCMODE", "disable", 1);
    const std::vector<std::string> f = files(5);
    std::vector<std::string> args{"import"};
    args.insert(args.end(), f.begin(), f.end());
    ToolProcesses::Run cut;
    {
        CommitCutProxy proxy(envOr("PGHOST"), port);
        ASSERT_NE(proxy.port(), 0);
        std::vector<std::string> viaProxy = args;
        viaProxy.insert(viaProxy.end(),
                        {"--db", server.url("", "127.0.0.1", std::to_string(proxy.port()))});
        cut = runTool(dir_, viaProxy);
        EXPECT_EQ(proxy.cut(), 1);
    }
    unsetenv("PGSSLMODE");
    unsetenv("PGGSSENCMODE");
    EXPECT_EQ(cut.code, 2);
    EXPECT_EQ(cut.out, "");
    const auto lines = linesOf(cut.err);
    ASSERT_EQ(lines.size(), 1u) << cut.err;
    EXPECT_NE(lines[0].find("unknown"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("importing the same files again is safe"), std::string::npos);
    EXPECT_EQ(lines[0].find("nothing was imported"), std::string::npos) << lines[0];

    // The server did commit; the same files again are each refused with its receipt number.
    args.insert(args.end(), {"--db", server.url()});
    const auto again = runTool(dir_, args);
    // Code 1 is a refusal of files, unlike the 2 of a database error. Five refusals, in the order
    // of the arguments, prove that the cut import was committed whole.
    EXPECT_EQ(again.code, 1) << again.err;
    const auto refused = linesOf(again.out);
    ASSERT_EQ(refused.size(), f.size()) << again.out;
    for (std::size_t i = 0; i < f.size(); ++i)
        EXPECT_EQ(refused[i].rfind(f[i] + ": refused: 此檔案已收件 (收件編號 ", 0), 0u)
            << refused[i];
}

}  // namespace
}  // namespace zuli::cli
