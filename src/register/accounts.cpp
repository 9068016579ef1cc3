/*
 * Keeps applicants' accounts in three tables, from invitation to logon and locking. An account row
 * starts with the hash of a one-time code, activation trades that code for a password hash, and
 * each logon then adds a token that later requests present instead of the password. Codes and
 * tokens are stored only as SHA-256 hashes, so the clear text exists just in the value handed
 * back. Failed activations and logons share one counter per name, which a success clears. Callers
 * pass the time in as seconds, and expiry and lock times are compared with it.
 */
#include "register/accounts.h"

#include <sodium.h>

#include <chrono>

#include "application/rules.h"
#include "data/password_hash.h"
#include "register/file_digest.h"
#include "register/register.h"

namespace zuli::reg {

namespace {

using data::Value;

// sodium_init returns 1 when the library is already set up, so repeated calls are harmless and
// only a negative result is an error.
void initSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

// The encoded length counts a closing NUL, which is dropped at the end: 32 bytes need 44 places
// and give a text of 43 characters.
std::string base64Url(const unsigned char* bytes, std::size_t size) {
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                    '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, size,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.pop_back();
    return out;
}

// Four groups of five from letters and digits that are not mistaken for one another (100 bits).
std::string newCode() {
    // 24 letters and 8 digits make 32 characters, 5 bits each. The array also holds a closing NUL
    // at index 32, which the bound of 32 below never picks.
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code;
    for (int i = 0; i < 20; ++i) {
        if (i > 0 && i % 5 == 0) code += '-';
        code += kAlphabet[randombytes_uniform(32)];
    }
    return code;
}

// A code as typed: case, blanks and dashes do not matter.
std::string normalisedCode(const std::string& code) {
    // Both the issued and the typed code pass through here before hashing; otherwise "abcde-fghjk"
    // and "ABCDEFGHJK" would give different hashes.
    std::string out;
    for (char c : code) {
        if (c == '-' || c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// No value means no row; a row that was found may still hold nulls, which callers test for
// themselves.
std::optional<std::vector<Value>> firstRow(data::Connection& db, std::string_view sql,
                                           const std::vector<Value>& params) {
    auto rows = db.query(sql, params);
    std::vector<Value> row;
    if (!rows->next(row)) return std::nullopt;
    return row;
}

// Null and other types read as 0, so a missing expiry counts as long past and a missing lock as
// not set.
std::int64_t integer(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    return 0;
}

// An unknown account is verified against this, so that it costs what a known one costs.
const std::string& dummyHash() {
    static const std::string hash = data::HashPassword("no account has this password");
    return hash;
}

// The lock ends at the very second stored in locked_until. A name without a row is not locked.
bool lockedOut(data::Connection& db, const std::string& account, std::int64_t now) {
    const auto row =
        firstRow(db, "SELECT locked_until FROM applicant_logon WHERE account = ?", {account});
    return row && integer((*row)[0]) > now;
}

// Another failure in a row for the name; the fifth locks it for a while.
void countFailure(data::Connection& db, const std::string& account, std::int64_t now,
                  const AccountPolicy& policy) {
    if (account.size() > 20) return;  // no account has such a name; nothing to keep
    data::Transaction t(db);
    // One statement inserts or adds, so failures arriving together are all counted. The row is
    // kept for unknown names too.
    db.execute(
        "INSERT INTO applicant_logon (account, failures, locked_until) VALUES (?, 1, 0) "
        "ON CONFLICT (account) DO UPDATE SET failures = applicant_logon.failures + 1",
        {account});
    const auto row =
        firstRow(db, "SELECT failures FROM applicant_logon WHERE account = ?", {account});
    // The count goes back to 0 with the lock, so once it has run out a full new series of failures
    // is needed to lock the name again.
    if (row && integer((*row)[0]) >= policy.maxFailures)
        db.execute("UPDATE applicant_logon SET failures = 0, locked_until = ? WHERE account = ?",
                   {now + policy.lockSeconds, account});
    t.commit();
}

// Other unexpired tokens of the account stay, so several logons can be open at once; only expired
// ones are cleared away here.
std::string newToken(data::Connection& db, const std::string& account, std::int64_t now,
                     const AccountPolicy& policy) {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    std::string token = base64Url(bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    data::Transaction t(db);
    db.execute("DELETE FROM applicant_logon WHERE account = ?", {account});
    db.execute("DELETE FROM applicant_token WHERE account = ? AND expires <= ?", {account, now});
    db.execute("INSERT INTO applicant_token (token_hash, account, expires) VALUES (?, ?, ?)",
               {sha256Hex(token), account, now + policy.tokenSeconds});
    t.commit();
    return token;
}

}  // namespace

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Calling this again before activation replaces the code, and the earlier one stops working. Once
// a password is set it throws instead.
std::string addApplicant(data::Connection& db, const std::string& taxNo, std::int64_t now,
                         const AccountPolicy& policy) {
    initSodium();
    if (!application::checkTaxNo(taxNo)) throw AccountError(kAccountNotTaxNo);
    const std::string code = newCode();
    const Value hash = sha256Hex(normalisedCode(code));
    data::Transaction t(db);
    const auto row =
        firstRow(db, "SELECT password_hash FROM applicant_account WHERE account = ?", {taxNo});
    if (row && !data::isNull((*row)[0])) throw AccountError(kAccountActive);
    if (row)
        db.execute("UPDATE applicant_account SET code_hash = ?, code_expires = ? WHERE account = ?",
                   {hash, now + policy.codeSeconds, taxNo});
    else
        db.execute(
            "INSERT INTO applicant_account (account, code_hash, code_expires, created_at) "
            "VALUES (?, ?, ?, ?)",
            {taxNo, hash, now + policy.codeSeconds, timestampNow()});
    t.commit();
    return code;
}

// A password that is too short throws before anything is looked up and does not count as a
// failure. Success gives no token; the applicant still has to call logOn.
LogonResult activateApplicant(data::Connection& db, const std::string& account,
                              const std::string& code, const std::string& password,
                              std::int64_t now, const AccountPolicy& policy) {
    initSodium();
    if (password.size() < kMinPassword) throw AccountError(kPasswordTooShort);
    if (lockedOut(db, account, now)) return LogonResult::Locked;
    // The new hash is made first, whatever the code: a wrong code costs as much as a right one.
    std::string hash = data::HashPassword(password);
    data::Transaction t(db);
    const auto row = firstRow(
        db, "SELECT code_hash, code_expires FROM applicant_account WHERE account = ?", {account});
    // The tests run left to right, so the row is known to exist before its columns are read. A
    // spent code is null and fails here.
    const bool valid = row && !data::isNull((*row)[0]) && integer((*row)[1]) > now &&
                       data::toText((*row)[0]) == sha256Hex(normalisedCode(code));
    if (!valid) {
        // countFailure opens a transaction of its own, so this one, which has only read, is closed
        // first.
        t.commit();
        countFailure(db, account, now, policy);
        return LogonResult::Refused;
    }
    // The code is spent in the same statement that checks it was not spent meanwhile.
    const std::int64_t changed = db.execute(
        "UPDATE applicant_account SET password_hash = ?, code_hash = NULL, code_expires = NULL "
        "WHERE account = ? AND code_hash = ?",
        {hash, account, (*row)[0]});
    t.commit();
    data::WipeSecret(hash);
    // Zero rows means that the code was spent or replaced after it was read; this is refused
    // without counting a failure.
    if (changed != 1) return LogonResult::Refused;
    db.execute("DELETE FROM applicant_logon WHERE account = ?", {account});
    return LogonResult::Ok;
}

Logon logOn(data::Connection& db, const std::string& account, const std::string& password,
            std::int64_t now, const AccountPolicy& policy) {
    initSodium();
    Logon out;
    if (lockedOut(db, account, now)) {
        out.result = LogonResult::Locked;
        return out;
    }
    const auto row = firstRow(
        db, "SELECT password_hash, locked FROM applicant_account WHERE account = ?", {account});
    // An account that was invited but not activated has no password hash and is treated like an
    // unknown name.
    const bool known = row && !data::isNull((*row)[0]);
    const bool right =
        data::VerifyPassword(known ? data::toText((*row)[0]) : dummyHash(), password);
    if (!known || !right) {
        countFailure(db, account, now, policy);
        return out;
    }
    // Checked after the password, so only someone who knows it learns that the account is
    // disabled.
    if (integer((*row)[1]) != 0) {
        out.result = LogonResult::Disabled;
        return out;
    }
    out.token = newToken(db, account, now, policy);
    out.result = LogonResult::Ok;
    return out;
}

// The join checks the account's lock on each call, so a lock takes effect at once even for a token
// that has not expired.
std::optional<std::string> tokenAccount(data::Connection& db, const std::string& token,
                                        std::int64_t now) {
    if (token.empty() || token.size() > 100) return std::nullopt;
    const auto row = firstRow(db,
                              "SELECT t.account FROM applicant_token t JOIN applicant_account a "
                              "ON a.account = t.account WHERE t.token_hash = ? AND t.expires > ? "
                              "AND a.locked = 0",
                              {sha256Hex(token), now});
    if (!row) return std::nullopt;
    return data::toText((*row)[0]);
}

void revokeToken(data::Connection& db, const std::string& token) {
    db.execute("DELETE FROM applicant_token WHERE token_hash = ?", {sha256Hex(token)});
}

std::vector<AccountInfo> listApplicants(data::Connection& db) {
    std::vector<AccountInfo> out;
    auto rows = db.query(
        "SELECT account, password_hash IS NOT NULL, locked, created_at FROM applicant_account "
        "ORDER BY account");
    std::vector<Value> row;
    while (rows->next(row)) {
        // The IS NOT NULL column can arrive as a bool or as an integer, depending on the database,
        // so both are read.
        const auto flag = [](const Value& v) {
            if (const auto* b = std::get_if<bool>(&v)) return *b;
            return integer(v) != 0;
        };
        out.push_back({data::toText(row[0]), flag(row[1]), flag(row[2]), data::toText(row[3])});
    }
    return out;
}

// On PostgreSQL the shared row lock makes a concurrent setApplicantLocked wait until the caller's
// transaction ends. Outside a transaction it would end with this query, so call this inside the
// one that does the work.
void requireOpenAccount(data::Connection& db, const std::string& account) {
    const std::string share = db.backend() == data::Backend::PostgreSQL ? " FOR SHARE" : "";
    const auto row =
        firstRow(db, "SELECT locked FROM applicant_account WHERE account = ?" + share, {account});
    if (!row || integer((*row)[0]) != 0) throw AccountLocked(kAccountLocked);
}

void setApplicantLocked(data::Connection& db, const std::string& account, bool locked,
                        const std::string& actor) {
    data::Transaction t(db);
    if (db.execute("UPDATE applicant_account SET locked = ? WHERE account = ?",
                   {std::int64_t{locked ? 1 : 0}, account}) != 1)
        throw AccountError(kNoSuchAccount + account);
    // Deleting the tokens means that unlocking the account later does not bring old logons back.
    if (locked) db.execute("DELETE FROM applicant_token WHERE account = ?", {account});
    // Written in the same transaction, so the change and its audit entry are committed together.
    recordAudit(db, actor, locked ? kAuditLock : kAuditUnlock, {}, Value{}, Value{},
                Value{account});
    t.commit();
}

}  // namespace zuli::reg
