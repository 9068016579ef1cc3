/*
 * Checks logon, granted rights and user administration against a live PostgreSQL server, and skips
 * when none is configured. The fixture opens an administrator's connection and makes a table whose
 * name carries the process id. The tests create users through users(), log them on through a
 * PgUserLogon, and read the outcome from the result and from the role of the TCustomUSER. Users
 * and tables are real objects on the server, so TearDown has to remove whatever a test leaves
 * behind.
 */
#include <gtest/gtest.h>

#include "data/errors.h"
#include "data/postgres/pg_users.h"
#include "data/user.h"
#include "data/user_logon.h"
#include "data/user_messages.h"
#include "user_pg_server.h"

namespace zuli::data {
namespace {

using postgres::PgConnection;
using postgres::PgUserAdmin;
using postgres::PgUserLogon;
using testing::unique;

class UserPgTest : public ::testing::Test {
  protected:
    // Without a server the macro returns from SetUp, so admin stays null and the test body does
    // not run.
    void SetUp() override {
        server = testing::testServer();
        ZULI_NEED_PG_SERVER(server);
        admin = PgConnection::connect(*server);
        admin->execute("CREATE TABLE " + table + " (id int PRIMARY KEY, name text)");
    }
    // GoogleTest calls TearDown even after a skipped or failed SetUp, hence the check on admin.
    // The names are looked up first because Remove throws for an unknown user, and a test need not
    // have created both.
    void TearDown() override {
        if (!admin) return;
        const auto listed = users().List({});
        for (const UserEntry& u : listed)
            if (u.name == amy || u.name == hostile) users().Remove(u.name);
        admin->execute("DROP TABLE " + table);
    }
    // Built on the first call and kept for the rest of the test. It dereferences admin, so it
    // needs a SetUp that got its connection.
    PgUserAdmin& users() {
        return admin_users ? *admin_users : *(admin_users = std::make_unique<PgUserAdmin>(*admin));
    }
    // A server that trusts every connection cannot show a refused password.
    bool ServerTrusts() {
        // Tries the administrator's own name with a wrong password. If that connects, the server
        // does not check passwords and a refusal cannot be tested; a DbError counts as a server
        // that does check.
        ServerParams wrong = *server;
        wrong.user = admin->userName();
        wrong.password = "surely not the password";
        try {
            PgConnection::connect(wrong);
            return true;
        } catch (const DbError&) {
            return false;
        }
    }
    // With no hosts given, the logon goes to the server in the parameters. The table named here is
    // the one whose grants become the user's rights.
    PgUserLogon logon(std::vector<std::string> hosts = {}) {
        return PgUserLogon(*server, std::move(hosts), {table}, "USER_ID");
    }

    std::optional<ServerParams> server;
    std::unique_ptr<PgConnection> admin;
    // Declared after admin, so it is destroyed before the connection it was built on.
    std::unique_ptr<PgUserAdmin> admin_users;
    const std::string table = unique("apply");
    const std::string amy = unique("amy");
    // A quote, a bracket and a comment mark would end a string literal and start a second
    // statement if the name were pasted into SQL as it is.
    const std::string hostile = unique("x'); DROP TABLE t; --");
};

// Follows the rights from the grant to the role and on to the server, which must enforce the same
// grants on the user's own connection.
TEST_F(UserPgTest, GrantsMakeTheRightsAndTheServerHoldsToThem) {
    users().Add(amy, "Pw-密1", components::kRightQuery | components::kRightModify, {table});
    PgUserLogon db = logon();
    TCustomUSER user;
    std::vector<std::string> events;
    user.OnUserData = [&](TCustomUSER&, const UserRecord& r) {
        events.push_back(*r.columns.at(0).second);
    };

    std::string typed = "";
    EXPECT_EQ(Logon(user, db, amy, typed).message, kLogonRefused);  // never the account's own
    // Set again before each attempt, so the test does not depend on what Logon leaves in the
    // variable.
    typed = "Pw-密1";
    ASSERT_TRUE(Logon(user, db, amy, typed).ok);
    EXPECT_EQ(user.Role().Rights(), components::kRightQuery | components::kRightModify);
    // One event for two attempts: the refused logon handed over no user data.
    EXPECT_EQ(events, std::vector<std::string>{amy});

    // The server holds to the same grants: this role may not insert.
    auto component = db.TakeConnection();
    ASSERT_TRUE(component);
    Connection* mine = component->GetDataBase();
    EXPECT_EQ(mine->userName(), amy);
    // Caught by hand rather than with EXPECT_THROW, because the kind and the SQLSTATE are checked
    // too; 42501 is PostgreSQL's code for insufficient privilege.
    try {
        mine->execute("INSERT INTO " + table + " VALUES (1, 'a')");
        ADD_FAILURE() << "insert without the grant";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Permission);
        EXPECT_EQ(e.code(), "42501");
    }
    // The table is empty, so no row changes, but the server still checks the privilege: returning
    // 0 instead of throwing shows that the modify right is there.
    EXPECT_EQ(mine->execute("UPDATE " + table + " SET name = 'b'"), 0);

    // Grant replaces the rights and does not add to them: query and modify are gone at the next
    // logon, leaving add and delete.
    users().Grant(amy, components::kRightAdd | components::kRightDelete, {table});
    typed = "Pw-密1";
    ASSERT_TRUE(Logon(user, db, amy, typed).ok);
    EXPECT_EQ(user.Role().Rights(), components::kRightAdd | components::kRightDelete);
    const auto listed = users().List({table});
    // The list can hold other users of the server, so amy is searched for and not expected at a
    // fixed place.
    const auto it = std::find_if(listed.begin(), listed.end(),
                                 [&](const UserEntry& u) { return u.name == amy; });
    ASSERT_NE(it, listed.end());
    EXPECT_EQ(it->rights, components::kRightAdd | components::kRightDelete);
}

TEST_F(UserPgTest, ServerChecksThePasswordAndItsChange) {
    if (ServerTrusts()) GTEST_SKIP() << "the test server accepts any password (trust)";
    users().Add(amy, "old", components::kRightQuery, {table});
    PgUserLogon db = logon();
    TCustomUSER user;
    // Differs from the password in case alone, so the text has to reach the server as typed, not
    // upper-cased.
    std::string typed = "OLD";
    EXPECT_EQ(Logon(user, db, amy, typed).message, kLogonRefused);
    // A fresh role holds all the rights, so the refused logon must have taken them away.
    EXPECT_EQ(user.Role().Rights(), 0);

    // The new password and its confirmation agree here, which leaves the wrong old password as the
    // reason for the refusal.
    std::string old = "wrong", fresh = "new pw", confirm = "new pw";
    EXPECT_EQ(ChangePassword(user, db, amy, old, fresh, confirm).message, kLogonRefused);
    old = "old", fresh = "new pw", confirm = "new pw";
    const PasswordChangeResult r = ChangePassword(user, db, amy, old, fresh, confirm);
    EXPECT_TRUE(r.ok) << r.message;
    typed = "old";
    EXPECT_FALSE(Logon(user, db, amy, typed).ok);
    typed = "new pw";
    EXPECT_TRUE(Logon(user, db, amy, typed).ok);

    // Set by the administrator as well.
    users().SetPassword(amy, "third");
    typed = "new pw";
    EXPECT_FALSE(Logon(user, db, amy, typed).ok);
    typed = "third";
    EXPECT_TRUE(Logon(user, db, amy, typed).ok);
}

TEST_F(UserPgTest, HostileNamesAreQuotedAndBadStepsRefused) {
    users().Add(hostile, "pw", components::kRightQuery, {table});
    PgUserLogon db = logon();
    TCustomUSER user;
    std::string typed = "pw";
    ASSERT_TRUE(Logon(user, db, hostile, typed).ok);
    EXPECT_EQ(user.Role().Rights(), components::kRightQuery);
    EXPECT_EQ(admin->execute("SELECT 1 FROM " + table), 0);  // the table is still there

    // The order matters: amy is never created in this test, so if the refused Add had left her
    // behind, the later Grant and Remove would succeed and fail the test.
    const std::vector<std::pair<const char*, std::function<void()>>> refused{
        {"exists already", [&] { users().Add(hostile, "pw", 0, {}); }},
        {"rights without tables", [&] { users().Add(amy, "pw", 1, {}); }},
        {"no such table", [&] { users().Grant(hostile, 1, {unique("missing")}); }},
        {"table name as SQL",
         [&] { users().Grant(hostile, 1, {table + "; DROP TABLE " + table}); }},
        {"grant unknown", [&] { users().Grant(amy, 1, {table}); }},
        {"remove unknown", [&] { users().Remove(amy); }},
        {"remove oneself", [&] { users().Remove(admin->userName()); }},
    };
    for (const auto& [what, step] : refused) {
        SCOPED_TRACE(what);
        EXPECT_THROW(step(), UserAdminError);
    }
    users().Remove(hostile);
    typed = "pw";
    EXPECT_FALSE(Logon(user, db, hostile, typed).ok);
    EXPECT_EQ(user.Role().Rights(), 0);
}

TEST_F(UserPgTest, LogonWalksTheServerListAndNamesTheHostThatAnswered) {
    users().Add(amy, "pw", components::kRightQuery, {table});
    // Written as host:port, or as the host alone when PGPORT is empty.
    const std::string live = server->host + (server->port.empty() ? "" : ":" + server->port);
    // The first entry must fail to connect for the walk to reach the live server.
    PgUserLogon db = logon({"127.0.0.1:1", live});
    std::vector<std::string> tried;
    db.OnConnecting = [&](const std::string& host) { tried.push_back(host); };
    TCustomUSER user;
    std::string typed = "pw";
    ASSERT_TRUE(Logon(user, db, amy, typed).ok);
    EXPECT_EQ(db.Host(), live);
    EXPECT_EQ(tried, (std::vector<std::string>{"127.0.0.1:1", live}));

    // A rights table that is not there: the logon fails with the server's reason.
    PgUserLogon missing(*server, {}, {unique("missing")}, "USER_ID");
    typed = "pw";
    const LogonResult r = Logon(user, missing, amy, typed);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.starts_with(kLogonFailed)) << r.message;
    // The same user object held the query right after the logon above; the failed one clears it.
    EXPECT_EQ(user.Role().Rights(), 0);
}

TEST_F(UserPgTest, ADatabaseThatIsNotThereIsSaidSoNotTakenForAWrongPassword) {
    users().Add(amy, "pw", components::kRightQuery, {table});
    ServerParams elsewhere = *server;
    elsewhere.dbname = unique("no_such_db");
    const std::string live = server->host + (server->port.empty() ? "" : ":" + server->port);
    // One server, and a list whose first host answers: neither goes on to another host.
    for (const std::vector<std::string>& hosts :
         {std::vector<std::string>{}, std::vector<std::string>{live, "127.0.0.1:1"}}) {
        PgUserLogon db(elsewhere, hosts, {table}, "USER_ID");
        std::vector<std::string> tried;
        db.OnConnecting = [&](const std::string& host) { tried.push_back(host); };
        TCustomUSER user;
        std::string typed = "pw";
        const LogonResult r = Logon(user, db, amy, typed);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.starts_with(kLogonFailed)) << r.message;
        // The quote in the search text closes the quoted database name in the server's message, so
        // this expects the server's English wording.
        EXPECT_NE(r.message.find(elsewhere.dbname + "\" does not exist"), std::string::npos)
            << r.message;
        // With an empty list no call is required. With two hosts the first one answers, and its
        // refusal of the database must end the walk.
        EXPECT_LE(tried.size(), 1u);
    }
}

}  // namespace
}  // namespace zuli::data
