#pragma once
// Applicants' accounts for online submission. The institution issues an account for a
// 統一編號 with a one-time activation code; the applicant sets a password with it; a logon
// gives a token. Only hashes are kept: Argon2id for passwords, SHA-256 for the code and the
// tokens (both random and long, so a fast hash is enough). Failures are counted by the name
// given, known or not, so neither the answer nor a lock tells whether an account exists.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/connection.h"

namespace zuli::reg {

// A refused account operation; the text is what the applicant or the clerk is shown.
class AccountError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
// The account was locked by a supervisor (or is gone): nothing it hands in is taken.
class AccountLocked : public AccountError {
  public:
    using AccountError::AccountError;
};

struct AccountPolicy {
    int maxFailures = 5;                        // in a row, then locked for lockSeconds
    std::int64_t lockSeconds = 15 * 60;         //
    std::int64_t tokenSeconds = 8 * 3600;       // a logon's lifetime
    std::int64_t codeSeconds = 14 * 24 * 3600;  // an activation code's
};

inline constexpr std::size_t kMinPassword = 8;  // bytes of UTF-8

// Seconds since the epoch: the clock every expiry is measured on.
std::int64_t unixNow();

// A new account for the 統一編號 (or a new code for one not yet activated); the code, shown
// once. AccountError for a number that is no 統一編號 or an account already activated.
std::string addApplicant(data::Connection& db, const std::string& taxNo, std::int64_t now,
                         const AccountPolicy& policy = {});

enum class LogonResult {
    Ok,
    Refused,   // unknown account, wrong password or code: one answer for all
    Locked,    // too many failures in a row: try again later
    Disabled,  // the right password, but a supervisor locked the account
};

// Sets the password with the activation code, which then no longer works. AccountError for a
// password too short; Refused and Locked as for a logon.
LogonResult activateApplicant(data::Connection& db, const std::string& account,
                              const std::string& code, const std::string& password,
                              std::int64_t now, const AccountPolicy& policy = {});

struct Logon {
    LogonResult result = LogonResult::Refused;
    std::string token;  // Ok: 256 random bits, base64url
};

// Takes the same time for an unknown account as for a wrong password.
Logon logOn(data::Connection& db, const std::string& account, const std::string& password,
            std::int64_t now, const AccountPolicy& policy = {});

// The account of a live token; none for an unknown, expired or revoked one, or a locked account.
std::optional<std::string> tokenAccount(data::Connection& db, const std::string& token,
                                        std::int64_t now);
void revokeToken(data::Connection& db, const std::string& token);

struct AccountInfo {
    std::string account;
    bool activated = false;
    bool locked = false;  // by a supervisor
    std::string createdAt;
};

std::vector<AccountInfo> listApplicants(data::Connection& db);
// A supervisor's lock (every token of the account ends with it) or unlock, with its line in
// the audit trail for `actor`. AccountError for an unknown account.
void setApplicantLocked(data::Connection& db, const std::string& account, bool locked,
                        const std::string& actor);
// In the caller's transaction, before what the account hands in is written: AccountLocked
// unless it is there and not locked. On a server its row is held until the transaction ends,
// so a lock that comes at the same moment waits for it or is seen by it.
void requireOpenAccount(data::Connection& db, const std::string& account);

inline constexpr const char* kAccountNotTaxNo = "帳號必須是有效的統一編號";
inline constexpr const char* kAccountActive = "此帳號已啟用";
inline constexpr const char* kNoSuchAccount = "查無此帳號: ";
inline constexpr const char* kAccountLocked = "此帳號已停用，請洽受理機構";
inline constexpr const char* kPasswordTooShort = "密碼至少需要 8 個字元";

}  // namespace zuli::reg
