/*
 * Runs a logon or a password change against the authenticator and reports the outcome as a result
 * with a message. Exceptions from the database become messages, while those from event handlers
 * pass to the caller. Both functions wipe the caller's password strings on every way out.
 */
#include "data/user_logon.h"

#include <exception>

#include "data/password_hash.h"
#include "data/user.h"
#include "data/user_messages.h"

namespace zuli::data {

namespace {

// Wipes the texts whichever way the function leaves.
struct Wipe {
    std::string* a;
    std::string* b = nullptr;
    std::string* c = nullptr;
    ~Wipe() {
        for (std::string* s : {a, b, c})
            if (s) WipeSecret(*s);
    }
};

}  // namespace

LogonResult Logon(TCustomUSER& user, UserAuthenticator& db, std::string_view id,
                  std::string& password) {
    // Declared first, so the password is wiped even if an event handler throws.
    const Wipe wipe{&password};
    user.ClearPassword();
    user.SetID(std::string(id));
    // The ID is already set when OnLogon handlers run, but the rights are still those from before.
    user.DoLogon();
    LogonResult result;
    std::optional<AcceptedUser> accepted;
    try {
        accepted = db.Authenticate(id, password);
        if (!accepted) result.message = kLogonRefused;
    } catch (const std::exception& e) {
        result.message = std::string(kLogonFailed) + e.what();
    }
    // Refusal and exception both leave accepted empty, so they share this path and differ only in
    // the message.
    if (!accepted) {
        // Nobody is logged on: the cores that follow the role may change nothing.
        user.SetRights(0);
        result.halt = user.ErrorHalt();
        return result;
    }
    // Set before the events, so their handlers already see the new rights.
    user.SetRights(accepted->rights);
    user.DoLogonSuccess();
    user.DoUserData(accepted->record);
    result.ok = true;
    return result;
}

PasswordChangeResult ChangePassword(TCustomUSER& user, UserAuthenticator& db, std::string_view id,
                                    std::string& oldPassword, std::string& newPassword,
                                    std::string& confirm) {
    const Wipe wipe{&oldPassword, &newPassword, &confirm};
    PasswordChangeResult result;
    // Both checks on the new password come before the database is asked.
    if (newPassword.empty()) {
        result.message = kPasswordEmpty;
        return result;
    }
    if (newPassword != confirm) {
        result.message = kPasswordMismatch;
        return result;
    }
    try {
        // SetPassword expects a user who has just passed Authenticate, so this order must stay.
        const std::optional<AcceptedUser> accepted = db.Authenticate(id, oldPassword);
        if (!accepted) {
            result.message = kLogonRefused;
            return result;
        }
        db.SetPassword(id, newPassword);
    } catch (const std::exception& e) {
        result.message = std::string(kPasswordNotChanged) + e.what();
        return result;
    }
    // Only the ID is taken over: the rights stay as they were and no logon event is raised.
    user.SetID(std::string(id));
    result.ok = true;
    result.message = kPasswordChanged;
    return result;
}

}  // namespace zuli::data
