/*
 * Checks the logon and password change steps against a user store held in memory, without a dialog
 * or server. Logon() asks the store, sets the rights on the user object and raises its events;
 * ChangePassword() checks the old password before it stores a new one. The fake store records the
 * passwords it receives and can be told to fail, while an event log keeps the order of what the
 * user object reports. Both functions empty the password strings they are given, so the tests fill
 * them anew for every call.
 */
#include "data/user_logon.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/user.h"
#include "data/user_messages.h"

namespace zuli::data {
namespace {

// Users held in memory, as a database would check them.
struct FakeDatabase : UserAuthenticator {
    // Maps the user id to password and rights. The transparent comparison lets find() take a
    // string_view without building a string.
    std::map<std::string, std::pair<std::string, std::uint8_t>, std::less<>> users;
    // Makes Authenticate() throw, as a lost connection would, before it records or compares
    // anything.
    bool broken = false;
    std::vector<std::string> passwordsSeen;

    // An unknown id and a wrong password give the same empty result, so the caller cannot tell
    // them apart.
    std::optional<AcceptedUser> Authenticate(std::string_view id,
                                             std::string_view password) override {
        if (broken) throw std::runtime_error("connection refused");
        passwordsSeen.emplace_back(password);
        const auto it = users.find(id);
        if (it == users.end() || it->second.first != password) return std::nullopt;
        return AcceptedUser{it->second.second,
                            UserRecord{{{"USER_ID", std::string(id)}, {"NAME", "王小明"}}}};
    }
    // The id must be one of the stored users, because the result of find() is used directly.
    void SetPassword(std::string_view id, std::string_view password) override {
        users.find(id)->second.first = std::string(password);
    }
};

struct EventLog {
    std::vector<std::string> events;
    // The handlers capture this log, so it has to be alive whenever the user raises an event.
    void attach(TCustomUSER& user) {
        user.OnLogon = [this](TCustomUSER& u) { events.push_back("logon:" + u.ID()); };
        user.OnLogonSuccess = [this](TCustomUSER& u) {
            events.push_back("success:" + std::to_string(u.Role().Rights()));
        };
        user.OnUserData = [this](TCustomUSER&, const UserRecord& r) {
            // Takes the second column, which is NAME in the record the fake store builds.
            events.push_back("data:" + *r.columns.at(1).second);
        };
    }
};

class UserLogonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db.users["amy"] = {"Pw-密1", 9};
        log.attach(user);
    }
    FakeDatabase db;
    TCustomUSER user;
    EventLog log;
};

TEST_F(UserLogonTest, AcceptedLogonSetsRightsThenRaisesTheEventsInOrder) {
    std::string typed = "Pw-密1";
    // Fills the user object's own password too, so that the last check shows the logon clearing
    // it.
    user.SetPassword("Pw-密1");
    const LogonResult r = Logon(user, db, "amy", typed);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.halt);
    EXPECT_EQ(r.message, "");
    // The success event already reports 9, which proves the rights are set before it is raised.
    // The user data comes last.
    EXPECT_EQ(log.events, (std::vector<std::string>{"logon:amy", "success:9", "data:王小明"}));
    EXPECT_EQ(user.Role().Rights(), 9);
    // The database got the text as typed, not the upper-cased form; the caller's copy is gone.
    EXPECT_EQ(db.passwordsSeen, std::vector<std::string>{"Pw-密1"});
    EXPECT_TRUE(typed.empty());
    EXPECT_EQ(user.Password(), "");
}

// Covers a wrong password, an unknown user and a failing store. Only the last one adds a reason to
// its message.
TEST_F(UserLogonTest, RefusedOrFailedLogonLeavesNoRightsAndHaltsWhenAsked) {
    struct Case {
        const char* id;
        const char* password;
        bool broken;
        bool errorHalt;
        std::string message;
    };
    const std::vector<Case> cases{
        {"amy", "PW-密1", false, true, kLogonRefused},   // a case change is another password
        {"bob", "Pw-密1", false, false, kLogonRefused},  // unknown user: the same message
        {"amy", "Pw-密1", true, true, std::string(kLogonFailed) + "connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + c.id);
        // A new user and log for every case keep events from one case out of the next.
        TCustomUSER fresh;
        EventLog events;
        events.attach(fresh);
        fresh.SetErrorHalt(c.errorHalt);
        db.broken = c.broken;
        std::string typed = c.password;
        const LogonResult r = Logon(fresh, db, c.id, typed);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.halt, c.errorHalt);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(fresh.Role().Rights(), 0);
        // The logon event comes before the check, so it is seen even on failure, but neither
        // success nor data follows.
        EXPECT_EQ(events.events, std::vector<std::string>{std::string("logon:") + c.id});
        EXPECT_TRUE(typed.empty());
    }
}

// The cases share one store and run in order. The three refused ones must leave the password as it
// was, so that the fourth can still use it.
TEST_F(UserLogonTest, PasswordChangeNeedsTheOldPasswordAndTwoEqualNewOnes) {
    struct Case {
        const char* old;
        const char* fresh;
        const char* confirm;
        bool ok;
        std::string message;
    };
    const std::vector<Case> cases{
        {"Pw-密1", "", "", false, kPasswordEmpty},
        {"Pw-密1", "new1", "new2", false, kPasswordMismatch},
        {"wrong", "new1", "new1", false, kLogonRefused},
        {"Pw-密1", "new1", "new1", true, kPasswordChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string old = c.old, fresh = c.fresh, confirm = c.confirm;
        const PasswordChangeResult r = ChangePassword(user, db, "amy", old, fresh, confirm);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(db.users["amy"].first, c.ok ? "new1" : "Pw-密1");
        EXPECT_TRUE(old.empty() && fresh.empty() && confirm.empty());
    }
    db.broken = true;
    // The change above has gone through, so "new1" is now the right old password and the broken
    // store is the only cause of failure.
    std::string old = "new1", fresh = "x", confirm = "x";
    EXPECT_EQ(ChangePassword(user, db, "amy", old, fresh, confirm).message,
              std::string(kPasswordNotChanged) + "connection refused");
}

}  // namespace
}  // namespace zuli::data
