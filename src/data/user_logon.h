#pragma once
// The logon of a data window and the change of one's own password. The database that keeps the
// users checks the password (a salted hash in a local user table, or the server's own logon);
// this side only raises the events, sets the role's rights and says what to show.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/user_record.h"

namespace zuli::data {

class TCustomUSER;

// What the database told of a user it accepted.
struct AcceptedUser {
    std::uint8_t rights = 0;
    UserRecord record;  // never holds the password or its hash
};

class UserAuthenticator {
  public:
    virtual ~UserAuthenticator() = default;
    // The user's rights and record when the name and password are right; none when either is
    // wrong. Throws DbError (or another std::exception) when the database cannot be asked.
    virtual std::optional<AcceptedUser> Authenticate(std::string_view id,
                                                     std::string_view password) = 0;
    // The new password of the user who has just logged on through Authenticate.
    virtual void SetPassword(std::string_view id, std::string_view newPassword) = 0;
};

struct LogonResult {
    bool ok = false;
    std::string message;  // to show; empty on success
    bool halt = false;    // failed with ErrorHalt set: the program ends after the message
};

// Raises OnLogon, asks the database, and on success sets the rights, then raises OnLogonSuccess
// and OnUserData. A refused logon leaves the role without rights. `password` and the user
// manager's Password are wiped.
LogonResult Logon(TCustomUSER& user, UserAuthenticator& db, std::string_view id,
                  std::string& password);

struct PasswordChangeResult {
    bool ok = false;
    std::string message;  // the outcome to show, success included
};

// The logon dialog's "變更密碼": the old password must be right, the new one given twice alike
// and not empty. Every password text is wiped.
PasswordChangeResult ChangePassword(TCustomUSER& user, UserAuthenticator& db, std::string_view id,
                                    std::string& oldPassword, std::string& newPassword,
                                    std::string& confirm);

}  // namespace zuli::data
