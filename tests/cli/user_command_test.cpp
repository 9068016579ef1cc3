/*
 * Runs userCommand in process on string streams and checks its exit code, its printed text and
 * what it left stored. The file tests share one SQLite path per fixture and confirm passwords by
 * logging on through UserTable, apart from the command. The server test repeats the main actions
 * on PostgreSQL and confirms the password by connecting as the new role. Steps inside a test build
 * on each other, so their order matters.
 */
#include "cli/user_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "../data_access/user_pg_server.h"
#include "../files/file_fixture.h"
#include "data/postgres/pg_users.h"
#include "data/sqlite/sqlite_connection.h"
#include "data/user.h"
#include "data/user_table.h"

namespace zuli::cli {
namespace {

struct Result {
    int code;
    std::string out;
    std::string err;
};

// The command takes the password from the input stream; with the default empty input the stream
// ends at once, which gives the cases without a password.
Result user(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = userCommand(args, in, out, err);
    return {code, out.str(), err.str()};
}

class UserCommandTest : public files::testing::TempDirTest {
  protected:
    std::string db() const { return (dir_ / "users.db").string(); }
    // Uses its own connection, read-only and without creating the file, so the check cannot alter
    // what the command stored.
    bool logsOn(const std::string& name, const std::string& password) {
        auto c = data::sqlite::SqliteConnection::open(db(), {.readOnly = true, .create = false});
        const data::TCustomUSER names;
        return data::UserTable(*c, names).Authenticate(name, password).has_value();
    }
};

TEST_F(UserCommandTest, AdministratorAddsTheFirstUserAndManagesIt) {
    const Result added = user({"add", "amy", "--db", db(), "--rights", "qm"}, "s3cret 密\n");
    EXPECT_EQ(added.code, 0) << added.err;
    EXPECT_EQ(added.out + added.err, "");  // the password is never shown
    struct stat st {};
    // ASSERT ends the test if the file is missing, since st would still hold zeros and the mode
    // check below would mean nothing.
    ASSERT_EQ(stat(db().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_TRUE(logsOn("amy", "s3cret 密"));

    // A CR before the line feed is cut off too, so the stored password is "pw".
    EXPECT_EQ(user({"add", "bob", "--db", db()}, "pw\r\n").code, 0);
    EXPECT_TRUE(logsOn("bob", "pw"));
    // Rights print in the fixed places a, m, d, q with a dash for each missing one: "qm" comes
    // back as -m-q, and no --rights gives four dashes.
    EXPECT_EQ(user({"list", "--db", db()}).out, "amy\t-m-q\nbob\t----\n");

    // Rights may also be a number read as bits: 15 is 8+4+2+1, so the last listing shows amdq.
    EXPECT_EQ(user({"grant", "bob", "15", "--db", db()}).code, 0);
    EXPECT_EQ(user({"passwd", "amy", "--db", db()}, "other\n").code, 0);
    EXPECT_FALSE(logsOn("amy", "s3cret 密"));
    EXPECT_TRUE(logsOn("amy", "other"));
    EXPECT_EQ(user({"remove", "amy", "--db", db()}).code, 0);
    EXPECT_EQ(user({"list", "--db", db()}).out, "bob\tamdq\n");
}

TEST_F(UserCommandTest, BadCommandLinesAndRefusedStepsHaveTheirExitCodes) {
    ASSERT_EQ(user({"add", "amy", "--db", db()}, "pw\n").code, 0);
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int code;
        std::string err;  // a part of the message
    };
    // Code 2 goes with command lines refused as written, code 1 with steps refused on other
    // grounds, such as a duplicate name, an unknown user or an empty password, and also with
    // --table on a file. The cases share one database and rely on amy being in it.
    const std::vector<Case> cases{
        {{}, "", 2, "which action"},
        {{"delete", "amy", "--db", db()}, "", 2, "unknown action"},
        {{"add", "bob"}, "", 2, "either --db FILE or --server HOST"},
        {{"add", "bob", "--db", db(), "--server", "h"}, "", 2, "either"},
        {{"add", "bob", "--db", db(), "--rights", "x"}, "", 2, "bad rights"},
        {{"grant", "amy", "amdqz", "--db", db()}, "", 2, "bad rights"},
        {{"grant", "amy", "--db", db()}, "", 2, "wrong number"},
        {{"add", "bob", "--db", db(), "--table"}, "", 2, "needs a value"},
        {{"remove", "amy", "--db", db(), "--rights", "1"}, "", 2, "unknown option --rights"},
        {{"add", "bob", "--db", db(), "--admin", "root"}, "", 2, "go with --server"},
        {{"add", "amy", "--db", db()}, "pw\n", 1, "exists already"},
        {{"add", "bob", "--db", db()}, "", 1, "no password"},
        {{"add", "bob", "--db", db()}, "\n", 1, "no password"},
        {{"add", "bob", "--db", db(), "--table", "T"}, "pw\n", 1, "tables are for a server"},
        {{"remove", "bob", "--db", db()}, "", 1, "no user bob"},
        {{"list", "--db", (dir_ / "missing.db").string()}, "", 1, ""},
        {{"add", "bob", "--db", db(), "--role", "boss"}, "pw\n", 2, "supervisor, clerk or viewer"},
        {{"add", "bob", "--db", db(), "--role", "clerk", "--rights", "q"},
         "pw\n",
         2,
         "--role gives"},
        {{"add", "bob", "--server", "h", "--role", "clerk"}, "pw\n", 2, "--role goes with --db"},
        {{"grant", "amy", "--role", "clerk", "q", "--db", db()}, "", 2, "wrong number"},
        {{"add", "bob", "--db", "postgresql://u:pw@h/db"}, "pw\n", 2, "password in the URL"},
    };
    for (const Case& c : cases) {
        const Result r = user(c.args, c.input);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.err), std::string::npos);
    }
    // A failed list must not create the file it names. The listing then shows that no refused add,
    // grant or remove left a trace.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.db"));
    EXPECT_EQ(user({"list", "--db", db()}).out, "amy\t----\n");
}

TEST_F(UserCommandTest, ARoleOnAFileIsItsRightsByte) {
    EXPECT_EQ(user({"add", "boss", "--role", "supervisor", "--db", db()}, "pw\n").code, 0);
    EXPECT_EQ(user({"add", "chen", "--db", db(), "--role", "clerk"}, "pw\n").code, 0);
    EXPECT_EQ(user({"add", "guest", "--role", "viewer", "--db", db()}, "pw\n").code, 0);
    EXPECT_EQ(user({"list", "--db", db()}).out, "boss\tamdq\nchen\tam-q\nguest\t---q\n");
    // A role given to grant replaces the rights held before: ---q becomes am-q.
    EXPECT_EQ(user({"grant", "guest", "--role", "clerk", "--db", db()}).code, 0);
    EXPECT_EQ(user({"list", "--db", db()}).out, "boss\tamdq\nchen\tam-q\nguest\tam-q\n");
    EXPECT_TRUE(logsOn("chen", "pw"));
}

TEST(UserCommandServerTest, AddsALoginRoleWithGrants) {
    const auto server = data::testing::testServer();
    ZULI_NEED_PG_SERVER(server);
    auto admin = data::postgres::PgConnection::connect(*server);
    const std::string table = data::testing::unique("cli_apply"),
                      role = data::testing::unique("cli_amy");
    admin->execute("CREATE TABLE " + table + " (id int)");
    const std::string host = server->host + (server->port.empty() ? "" : ":" + server->port);
    std::vector<std::string> where{"--server", host};
    if (!server->dbname.empty()) where.insert(where.end(), {"--database", server->dbname});
    // Puts the connection options after the action's own arguments, so each call below reaches the
    // same server and database.
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), where.begin(), where.end());
        return args;
    };

    const Result added = user(with({"add", role, "--rights", "aq", "--table", table}), "pw\n");
    EXPECT_EQ(added.code, 0) << added.err;
    const Result listed = user(with({"list", "--table", table}));
    // Searches for the one line instead of comparing the whole output, so other roles in the
    // listing do not matter.
    EXPECT_NE(listed.out.find(role + "\ta--q\n"), std::string::npos) << listed.out;

    data::ServerParams asUser = *server;
    asUser.user = role;
    asUser.password = "pw";
    EXPECT_EQ(data::postgres::PgConnection::connect(asUser)->userName(), role);

    // PostgreSQL will not drop a role that still holds privileges. The table exists until the end,
    // so this removal has grants to clear; the second one finds no role and gives 1.
    EXPECT_EQ(user(with({"remove", role})).code, 0);
    EXPECT_EQ(user(with({"remove", role})).code, 1);
    admin->execute("DROP TABLE " + table);
}

}  // namespace
}  // namespace zuli::cli
