/*
 * Keeps the users of a local database as rows of one table, each with a name, a password hash and
 * a rights byte. The SQL is put together from identifiers quoted once in the constructor, while
 * names, hashes and rights travel as bound parameters. A logon reads the whole row, splits the
 * hash from the columns handed on, and checks the password in code rather than in SQL. The
 * administrative calls check their input first, then run a single statement whose row count or key
 * error shows whether the user existed.
 */
#include "data/user_table.h"

#include <cstring>

#include "data/connection.h"
#include "data/errors.h"
#include "data/password_hash.h"
#include "data/user.h"
#include "data/user_role.h"

namespace zuli::data {

namespace {

// Identifiers cannot be bound as parameters, so they are quoted and inner quotes doubled: a"b
// becomes "a""b".
std::string quoted(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// Ignores ASCII case, since a result column may be spelled as the table declares it: "password"
// must still match PASSWORD, or the hash would land in the record.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Integers are masked to the four rights, so 19 gives 3. Text goes through ParseRights; unreadable
// text, null and other types give no rights.
std::uint8_t rightsOf(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<std::uint8_t>(*i & kAllRights);
    if (const auto* s = std::get_if<std::string>(&v)) {
        const auto parsed = ParseRights(*s);
        return parsed ? *parsed : 0;
    }
    return 0;
}

// A hash to check against when the user does not exist, so that an unknown name takes as long
// to refuse as a wrong password; making it costs nothing, so the first refusal is no slower.
const std::string& absentUserHash() {
    static const std::string hash = UnmatchableHash();
    return hash;
}

void checkPassword(std::string_view password) {
    if (password.empty()) throw UserAdminError("a password cannot be empty");
}

void noTables(const std::vector<std::string>& tables) {
    if (!tables.empty())
        throw UserAdminError(
            "a local database keeps the rights in its user table; tables are for a server");
}

}  // namespace

// The quoted names are built here once, so a later SetTableName or similar on the user manager has
// no effect on this object. The password and rights names are also kept unquoted, to compare with
// result columns.
UserTable::UserTable(Connection& connection, const TCustomUSER& names)
    : db_(connection),
      table_(quoted(names.TableName())),
      id_(quoted(names.ID_FIELD())),
      password_(quoted(names.PASSWORD_FIELD())),
      rights_(quoted(names.RIGHTS_FIELD())),
      passwordName_(names.PASSWORD_FIELD()),
      rightsName_(names.RIGHTS_FIELD()) {}

// An existing table is left as it is, whatever its columns. NOT NULL is spelled out because SQLite
// otherwise allows nulls in a text primary key.
void UserTable::Create() {
    db_.execute("CREATE TABLE IF NOT EXISTS " + table_ + " (" + id_ +
                " TEXT PRIMARY KEY NOT NULL, " + password_ + " TEXT NOT NULL, " + rights_ +
                " INTEGER NOT NULL DEFAULT 0)");
}

std::optional<AcceptedUser> UserTable::Authenticate(std::string_view id,
                                                    std::string_view password) {
    std::optional<std::string> hash;
    AcceptedUser user;
    {
        // The inner block releases the rows before a rehash writes to the same table.
        auto rows =
            db_.query("SELECT * FROM " + table_ + " WHERE " + id_ + " = ?", {std::string(id)});
        std::vector<Value> row;
        if (rows->next(row)) {
            const auto& columns = rows->columns();
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (sameName(columns[i].name, passwordName_)) {
                    if (const auto* s = std::get_if<std::string>(&row[i])) hash = *s;
                    continue;  // the hash never leaves this function
                }
                // No continue here: the rights column also goes into the record.
                if (sameName(columns[i].name, rightsName_)) user.rights = rightsOf(row[i]);
                user.record.columns.emplace_back(
                    columns[i].name,
                    isNull(row[i]) ? std::nullopt : std::optional<std::string>(toText(row[i])));
            }
            while (rows->next(row)) {
            }
        }
    }
    // Also reached when the stored password is null or not text. The result of the check is
    // dropped; the logon is refused either way.
    if (!hash) {
        VerifyPassword(absentUserHash(), password);
        return std::nullopt;
    }
    if (!VerifyPassword(*hash, password)) return std::nullopt;
    // The hash can be renewed only here, where the plain password is at hand and known to be
    // right.
    if (NeedsRehash(*hash)) {
        try {
            ReplaceHash(id, HashPassword(password));
        } catch (const DbError&) {
            // A read-only database keeps the old hash; the logon stands.
        }
    }
    return user;
}

void UserTable::ReplaceHash(std::string_view id, const std::string& hash) {
    db_.execute("UPDATE " + table_ + " SET " + password_ + " = ? WHERE " + id_ + " = ?",
                {hash, std::string(id)});
}

// Does not ask for the old password; the caller must have checked it through Authenticate.
void UserTable::SetPassword(std::string_view id, std::string_view newPassword) {
    checkPassword(newPassword);
    const std::string hash = HashPassword(newPassword);
    if (db_.execute("UPDATE " + table_ + " SET " + password_ + " = ? WHERE " + id_ + " = ?",
                    {hash, std::string(id)}) == 0)
        throw UserAdminError("no user " + std::string(id));
}

void UserTable::Add(std::string_view name, std::string_view password, std::uint8_t rights,
                    const std::vector<std::string>& tables) {
    CheckUserName(name);
    checkPassword(password);
    noTables(tables);
    // Comes after the checks, so refused input creates no table, and lets the first user be added
    // to a new database.
    Create();
    try {
        db_.execute("INSERT INTO " + table_ + " (" + id_ + ", " + password_ + ", " + rights_ +
                        ") VALUES (?, ?, ?)",
                    {std::string(name), HashPassword(password),
                     static_cast<std::int64_t>(rights & kAllRights)});
    } catch (const DbError& e) {
        // The primary key detects the duplicate, so no lookup is needed beforehand; other database
        // errors pass through unchanged.
        if (e.kind() == ErrorKind::DuplicateKey)
            throw UserAdminError("user " + std::string(name) + " exists already");
        throw;
    }
}

void UserTable::Remove(std::string_view name) {
    if (db_.execute("DELETE FROM " + table_ + " WHERE " + id_ + " = ?", {std::string(name)}) == 0)
        throw UserAdminError("no user " + std::string(name));
}

// Replaces the rights rather than adding to them: granting 4 to a user who holds 3 leaves 4, not
// 7.
void UserTable::Grant(std::string_view name, std::uint8_t rights,
                      const std::vector<std::string>& tables) {
    noTables(tables);
    if (db_.execute("UPDATE " + table_ + " SET " + rights_ + " = ? WHERE " + id_ + " = ?",
                    {static_cast<std::int64_t>(rights & kAllRights), std::string(name)}) == 0)
        throw UserAdminError("no user " + std::string(name));
}

std::vector<UserEntry> UserTable::List(const std::vector<std::string>& tables) {
    noTables(tables);
    std::vector<UserEntry> users;
    auto rows =
        db_.query("SELECT " + id_ + ", " + rights_ + " FROM " + table_ + " ORDER BY " + id_);
    std::vector<Value> row;
    while (rows->next(row)) users.push_back({toText(row[0]), rightsOf(row[1])});
    return users;
}

}  // namespace zuli::data
