/*
 * Checks users kept in a database table: logon against a stored Argon2 hash, replacement of
 * outdated hashes, administration, and password changes through the user manager. UserTable works
 * on a connection it is given and takes the table and column names from a TCustomUSER. The tests
 * run on SQLite, in memory except where a read-only file is needed, and look behind the class with
 * plain SQL. Authenticate returns the rights and the user's row, or nothing when name or password
 * do not match.
 */
#include "data/user_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/connection.h"
#include "data/password_hash.h"
#include "data/sqlite/sqlite_connection.h"
#include "data/user.h"
#include "data/user_logon.h"
#include "data/user_messages.h"

namespace zuli::data {
namespace {

// Reads the hash directly, under the default table and column names. If there is no row, the
// expectation fails and at() then throws on the empty row.
std::string storedHash(Connection& db, const std::string& id) {
    auto rows = db.query("SELECT PASSWORD FROM USERS WHERE USER_ID = ?", {id});
    std::vector<Value> row;
    EXPECT_TRUE(rows->next(row));
    return std::get<std::string>(row.at(0));
}

class UserTableTest : public ::testing::Test {
  protected:
    // The order of these members matters: users is built from the connection and the names, so
    // both must come first and outlive it.
    std::unique_ptr<sqlite::SqliteConnection> db = sqlite::SqliteConnection::openMemory();
    TCustomUSER names;
    UserTable users{*db, names};
};

TEST_F(UserTableTest, LogonChecksTheHashAndHandsOverTheRowWithoutIt) {
    // No Create before it: Add makes the table when it is missing.
    users.Add("amy", "Pw-密1", 9, {});
    db->execute("ALTER TABLE USERS ADD COLUMN FULL_NAME TEXT");
    db->execute("UPDATE USERS SET FULL_NAME = '王小明'");
    EXPECT_TRUE(storedHash(*db, "amy").starts_with("$argon2id$"));

    const auto ok = users.Authenticate("amy", "Pw-密1");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->rights, 9);
    // Every column but PASSWORD comes back as text in table order, including one the class does
    // not know, such as FULL_NAME.
    const std::vector<std::pair<std::string, std::optional<std::string>>> expected{
        {"USER_ID", "amy"}, {"RIGHTS", "9"}, {"FULL_NAME", "王小明"}};
    EXPECT_EQ(ok->record.columns, expected);

    EXPECT_FALSE(users.Authenticate("amy", "PW-密1"));
    EXPECT_FALSE(users.Authenticate("amy", ""));
    EXPECT_FALSE(users.Authenticate("bob", "Pw-密1"));
    // User names are compared with case, like passwords.
    EXPECT_FALSE(users.Authenticate("AMY", "Pw-密1"));
}

TEST(UnmatchableHashTest, CostsWhatAStoredHashCostsAndMatchesNothing) {
    // What an unknown user is checked against: a hash of the interactive cost (so refusing the
    // name does the work a wrong password does), made without hashing, new each time.
    const std::string a = UnmatchableHash(), b = UnmatchableHash();
    EXPECT_TRUE(a.starts_with("$argon2id$")) << a;
    EXPECT_FALSE(NeedsRehash(a)) << a;
    EXPECT_NE(a, b);
    for (const char* password : {"", "pw", "absent user"})
        EXPECT_FALSE(VerifyPassword(a, password));
    EXPECT_EQ(a.size(), HashPassword("pw").size());
}

TEST_F(UserTableTest, OutdatedHashIsReplacedAtTheNextLogon) {
    users.Create();
    // Inserted with SQL because the cost can be chosen this way; Add takes no cost.
    db->execute("INSERT INTO USERS VALUES ('amy', ?, 15)", {HashPassword("pw", HashCost::Minimal)});
    const std::string before = storedHash(*db, "amy");
    // A logon is the moment when the plain password is at hand, so a hash of outdated cost is
    // renewed here, after the password has matched.
    ASSERT_TRUE(users.Authenticate("amy", "pw"));
    const std::string after = storedHash(*db, "amy");
    EXPECT_NE(after, before);
    EXPECT_FALSE(NeedsRehash(after));
    EXPECT_TRUE(VerifyPassword(after, "pw"));
    // A wrong password changes nothing.
    db->execute("UPDATE USERS SET PASSWORD = ?", {before});
    // The old hash was put back above. It must survive a failed check, or a wrong password would
    // replace the right one.
    EXPECT_FALSE(users.Authenticate("amy", "px"));
    EXPECT_EQ(storedHash(*db, "amy"), before);
}

TEST(UserTableFileTest, ReadOnlyDatabaseStillLogsOnWithTheOldHash) {
    // The process id keeps parallel runs apart, and the removal below clears a file left by an
    // earlier run with the same id.
    const auto file =
        std::filesystem::temp_directory_path() / ("users_ro_" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(file);
    TCustomUSER names;
    {
        auto db = sqlite::SqliteConnection::open(file);
        UserTable(*db, names).Create();
        db->execute("INSERT INTO USERS VALUES ('amy', ?, 8)",
                    {HashPassword("pw", HashCost::Minimal)});
    }
    // The writing connection was closed at the end of the scope above, before the file is opened
    // read-only.
    auto ro = sqlite::SqliteConnection::open(file, {.readOnly = true, .create = false});
    UserTable users(*ro, names);
    const std::string before = storedHash(*ro, "amy");
    // The cheap hash asks for renewal, but the write cannot succeed here. That must not turn a
    // correct password into a failed logon.
    const auto ok = users.Authenticate("amy", "pw");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->rights, 8);
    EXPECT_EQ(storedHash(*ro, "amy"), before);
    // Closes the database before its file is deleted. users still refers to the connection and
    // must not be used from here on.
    ro.reset();
    std::filesystem::remove(file);
}

TEST_F(UserTableTest, AdministrationRefusesWhatCannotBeDone) {
    users.Add("amy", "pw", 15, {});
    // bob must not exist at any point: if a refused Add had stored him, the later Remove, Grant
    // and SetPassword would succeed and fail the test.
    const std::vector<std::pair<const char*, std::function<void()>>> refused{
        {"exists already", [&] { users.Add("amy", "other", 1, {}); }},
        {"empty password", [&] { users.Add("bob", "", 1, {}); }},
        {"empty name", [&] { users.Add("", "pw", 1, {}); }},
        {"control character", [&] { users.Add("a\nb", "pw", 1, {}); }},
        {"tables on a local database", [&] { users.Add("bob", "pw", 1, {"APPLY"}); }},
        {"remove unknown", [&] { users.Remove("bob"); }},
        {"grant unknown", [&] { users.Grant("bob", 1, {}); }},
        {"password of unknown", [&] { users.SetPassword("bob", "pw"); }},
    };
    for (const auto& [what, step] : refused) {
        SCOPED_TRACE(what);
        EXPECT_THROW(step(), UserAdminError);
    }
    EXPECT_EQ(users.List({}).size(), 1U);
    // The refused second Add must not have changed amy's password to "other".
    EXPECT_TRUE(users.Authenticate("amy", "pw"));
}

TEST_F(UserTableTest, GrantRemoveAndListChangeOnlyTheNamedUser) {
    users.Add("amy", "pw", 15, {});
    users.Add("bob", "pw", 0, {});
    // The mask keeps the low four bits: 0xF6 becomes 6.
    users.Grant("bob", 0xF0 | 6, {});
    EXPECT_EQ(users.Authenticate("bob", "pw")->rights, 6);
    users.Remove("amy");
    const auto list = users.List({});
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0].name, "bob");
    EXPECT_EQ(list[0].rights, 6);
    EXPECT_FALSE(users.Authenticate("amy", "pw"));
}

TEST_F(UserTableTest, HostileNamesAreDataAndTableNamesAreQuoted) {
    TCustomUSER odd;
    // A space and double quotes in the table name, and a semicolon in the column name, work only
    // if identifiers are quoted and inner quotes doubled.
    odd.SetTableName("user \"list\"");
    odd.SetID_FIELD("id; x");
    UserTable oddUsers(*db, odd);
    // Names the odd table in its correctly quoted form, so the statement would really drop it if
    // the user name were run as SQL.
    const std::string hostile = "x'); DROP TABLE \"user \"\"list\"\"\"; --";
    oddUsers.Add(hostile, "pw", 2, {});
    oddUsers.Add("b'b", "pw", 4, {});
    EXPECT_EQ(oddUsers.Authenticate(hostile, "pw")->rights, 2);
    EXPECT_EQ(oddUsers.Authenticate("b'b", "pw")->rights, 4);
    EXPECT_EQ(oddUsers.List({}).size(), 2U);
}

TEST_F(UserTableTest, LogonAndPasswordChangeThroughTheUserManager) {
    users.Add("amy", "old", 3, {});
    TCustomUSER user;
    // Variables and not literals, each set again before it is used for another attempt.
    std::string old = "old", fresh = "new", confirm = "new";
    EXPECT_TRUE(ChangePassword(user, users, "amy", old, fresh, confirm).ok);
    std::string typed = "old";
    EXPECT_EQ(Logon(user, users, "amy", typed).message, kLogonRefused);
    typed = "new";
    EXPECT_TRUE(Logon(user, users, "amy", typed).ok);
    EXPECT_EQ(user.Role().Rights(), 3);
    EXPECT_EQ(user.ID(), "amy");

    // No user table yet: the logon fails with the database's reason and rights stay none.
    auto empty = sqlite::SqliteConnection::openMemory();
    UserTable none(*empty, names);
    TCustomUSER other;
    typed = "new";
    const LogonResult r = Logon(other, none, "amy", typed);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.starts_with(kLogonFailed)) << r.message;
    // A fresh role starts with 15, so the failed logon itself has to bring the rights down to
    // none.
    EXPECT_EQ(other.Role().Rights(), 0);
}

}  // namespace
}  // namespace zuli::data
