/*
 * Maps the program's rights byte to PostgreSQL grants and back, and keeps each user as a login
 * role. A logon opens a connection as the user, reads the rights that connection's role holds on
 * the configured tables, and keeps the connection until it is taken over. Administration runs on a
 * borrowed connection: names are checked and quoted first, then role and grant changes run inside
 * one transaction. Both sides share the privilege table and the rights query, so what a grant
 * writes is what a logon or a listing reads.
 */
#include "data/postgres/pg_users.h"

#include "components/navigator_types.h"
#include "data/errors.h"
#include "data/password_hash.h"
#include "data/user_role.h"

namespace zuli::data::postgres {

namespace {

// Each right and the table privilege that carries it on the server.
constexpr struct {
    // The position in this array matters too: RightsOnTables builds one result column for each
    // entry and reads them back by the same index.
    std::uint8_t bit;
    const char* privilege;
} kPrivileges[] = {
    {components::kRightQuery, "SELECT"},
    {components::kRightAdd, "INSERT"},
    {components::kRightModify, "UPDATE"},
    {components::kRightDelete, "DELETE"},
};

// The table's name as the server writes it (quoted where needed), so that it can stand in a
// statement that takes no parameters; an administrator's text is never used as it is.
std::string tableName(PgConnection& db, const std::string& table) {
    // to_regclass answers null for a name it does not find, but raises an error for a malformed
    // one, so both ways end in the same UserAdminError.
    std::vector<Value> row;
    try {
        auto rows = db.query("SELECT to_regclass(?)::text", {table});
        if (!rows->next(row)) row.clear();
    } catch (const DbError& e) {
        throw UserAdminError("no table " + table + " (" + e.message() + ")");
    }
    if (row.empty() || isNull(row[0])) throw UserAdminError("no table " + table);
    return std::get<std::string>(row[0]);
}

void checkPassword(std::string_view password) {
    if (password.empty()) throw UserAdminError("a password cannot be empty");
}

}  // namespace

std::uint8_t RightsOnTables(Connection& connection, const std::string& role,
                            const std::vector<std::string>& tables) {
    // The loop below starts from all rights and takes away, so an empty list would otherwise grant
    // everything.
    if (tables.empty()) return 0;
    // A privilege granted on some columns only (UPDATE of what a clerk may change) counts.
    std::string sql = "SELECT ";
    // Gives one boolean column for each privilege, such as has_any_column_privilege(r, t,
    // 'SELECT'). DELETE has no column-level form in PostgreSQL and needs the table function. The
    // address comparison leaves out the comma before the first entry.
    for (const auto& p : kPrivileges)
        sql += std::string(&p == kPrivileges ? "" : ", ") +
               (std::string_view(p.privilege) == "DELETE" ? "has_table_privilege"
                                                          : "has_any_column_privilege") +
               "(r, t, '" + p.privilege + "')";
    // The subselect names the two parameters once, so all four calls can use them. The casts
    // settle which overload of the privilege functions is meant.
    sql += " FROM (SELECT ?::name AS r, ?::text AS t) AS a";
    auto statement = connection.prepare(sql);
    // Each table can only remove bits: query and add on one table with query alone on the next
    // leaves query.
    std::uint8_t rights = kAllRights;
    for (const std::string& table : tables) {
        auto rows = statement->query({role, table});
        std::vector<Value> row;
        if (!rows->next(row)) return 0;
        std::uint8_t held = 0;
        // A null or non-boolean column counts as a right not held.
        for (std::size_t i = 0; i < std::size(kPrivileges); ++i)
            if (std::get_if<bool>(&row[i]) && std::get<bool>(row[i])) held |= kPrivileges[i].bit;
        rights &= held;
    }
    return rights;
}

PgUserLogon::PgUserLogon(ServerParams server, std::vector<std::string> hosts,
                         std::vector<std::string> tables, std::string idColumn)
    : server_(std::move(server)),
      hosts_(std::move(hosts)),
      tables_(std::move(tables)),
      idColumn_(std::move(idColumn)) {
    // Authenticate puts the typed password into a copy for each attempt, so the stored settings
    // need none.
    WipeSecret(server_.password);
}

// Returns nothing for a refused logon and throws when the failure has another cause. The kept
// connection and host change only after the rights were read, so a failed attempt leaves those of
// the previous logon in place.
std::optional<AcceptedUser> PgUserLogon::Authenticate(std::string_view id,
                                                      std::string_view password) {
    // Without a user or a password libpq would take the account's own (PGUSER, ~/.pgpass).
    if (id.empty() || password.empty()) return std::nullopt;
    ServerParams p = server_;
    p.user = std::string(id);
    p.password = std::string(password);
    std::unique_ptr<ConnectionComponent> component;
    std::string host = p.host;
    if (hosts_.empty()) {
        // The lambda holds its own copy of the settings with the password, because it must be able
        // to connect again later.
        component = std::make_unique<THRemoteServer>([p] { return PgConnection::connect(p); });
    } else {
        auto list = std::make_unique<THMIDASConnection>(hosts_, hostConnector(p));
        list->PreferWritable = !p.readOnly;
        list->OnConnecting = OnConnecting;
        component = std::move(list);
    }
    // Clears this function's copy only; the one captured above stays.
    WipeSecret(p.password);
    try {
        component->Connect();
    } catch (const DbError& e) {
        if (e.kind() == ErrorKind::AuthFailed) return std::nullopt;
        throw;
    }
    // With a server list the host in the settings is not necessarily the one that answered, so the
    // name comes from the list.
    if (const auto* list = dynamic_cast<const THMIDASConnection*>(component.get()))
        host = list->ComputerName();
    Connection& db = *component->GetDataBase();
    AcceptedUser user;
    user.rights = RightsOnTables(db, db.userName(), tables_);
    user.record.columns.emplace_back(idColumn_, db.userName());
    connection_ = std::move(component);
    host_ = host;
    return user;
}

// Works only while this object still holds the connection: after TakeConnection the pointer is
// null and the call is refused.
void PgUserLogon::SetPassword(std::string_view id, std::string_view newPassword) {
    checkPassword(newPassword);
    auto* handle =
        connection_ ? dynamic_cast<ConnectionHandle*>(connection_->GetDataBase()) : nullptr;
    auto* db =
        handle && handle->connected() ? dynamic_cast<PgConnection*>(&handle->current()) : nullptr;
    if (!db || db->userName() != id) throw UserAdminError("not logged on as " + std::string(id));
    const std::string verifier = db->encryptPassword(std::string(id), std::string(newPassword));
    // CURRENT_USER names the role without quoting the id; the check above has tied the two
    // together.
    db->execute("ALTER ROLE CURRENT_USER PASSWORD " + db->quoteLiteral(verifier));
}

// Finds roles without login too, so Add refuses a name that List does not show.
bool PgUserAdmin::Exists(std::string_view name) {
    auto rows = db_.query("SELECT 1 FROM pg_roles WHERE rolname = ?", {std::string(name)});
    std::vector<Value> row;
    return rows->next(row);
}

// Expects a role name already quoted and a transaction opened by the caller, which hides the
// moment between REVOKE and GRANT. Query and modify give "SELECT, UPDATE"; rights of zero leave
// just the REVOKE.
void PgUserAdmin::GrantOn(const std::string& role, std::uint8_t rights,
                          const std::vector<std::string>& tables) {
    std::string privileges;
    for (const auto& p : kPrivileges)
        if (rights & p.bit) privileges += std::string(privileges.empty() ? "" : ", ") + p.privilege;
    for (const std::string& table : tables) {
        const std::string t = tableName(db_, table);
        db_.execute("REVOKE SELECT, INSERT, UPDATE, DELETE ON " + t + " FROM " + role);
        if (!privileges.empty()) db_.execute("GRANT " + privileges + " ON " + t + " TO " + role);
    }
}

void PgUserAdmin::Add(std::string_view name, std::string_view password, std::uint8_t rights,
                      const std::vector<std::string>& tables) {
    CheckUserName(name);
    checkPassword(password);
    // A user without any rights may be added with no tables.
    if ((rights & kAllRights) && tables.empty())
        throw UserAdminError("rights on a server are grants on tables: name at least one table");
    if (Exists(name)) throw UserAdminError("user " + std::string(name) + " exists already");
    const std::string role = db_.quoteIdentifier(std::string(name));
    // An unknown table throws in GrantOn before the commit, so the new role does not stay behind
    // without its grants.
    Transaction t(db_);
    db_.execute("CREATE ROLE " + role + " LOGIN PASSWORD " +
                db_.quoteLiteral(db_.encryptPassword(std::string(name), std::string(password))));
    GrantOn(role, rights, tables);
    t.commit();
}

void PgUserAdmin::Remove(std::string_view name) {
    const std::string n(name);
    auto rows = db_.query(
        "SELECT r.rolsuper, r.rolname = current_user, "
        "(SELECT count(*) FROM pg_class c WHERE c.relowner = r.oid) FROM pg_roles r WHERE "
        "r.rolname = ?",
        {n});
    std::vector<Value> row;
    if (!rows->next(row)) throw UserAdminError("no user " + n);
    // Ends the result before other statements use the connection; the values stay in row.
    rows.reset();
    if (std::get<bool>(row[0]))
        throw UserAdminError(n + " is a superuser; remove it with the server's own tools");
    if (std::get<bool>(row[1]))
        throw UserAdminError("cannot remove the role this command connected as");
    // DROP OWNED BY drops the objects a role owns as well as its grants, so an owner has to be
    // refused before it runs.
    if (std::get<std::int64_t>(row[2]) > 0)
        throw UserAdminError(n + " owns tables; remove it with the server's own tools");
    const std::string role = db_.quoteIdentifier(n);
    Transaction t(db_);
    // Its grants in this database go first, else the role cannot be dropped.
    db_.execute("DROP OWNED BY " + role);
    // Fails while the role still has grants in another database; the transaction then also keeps
    // the grants removed above from being lost.
    db_.execute("DROP ROLE " + role);
    t.commit();
}

// Rights of zero are allowed and take all four privileges away. Tables not named keep their
// grants, and an error at one table undoes the changes to those before it.
void PgUserAdmin::Grant(std::string_view name, std::uint8_t rights,
                        const std::vector<std::string>& tables) {
    if (tables.empty())
        throw UserAdminError("rights on a server are grants on tables: name at least one table");
    if (!Exists(name)) throw UserAdminError("no user " + std::string(name));
    Transaction t(db_);
    GrantOn(db_.quoteIdentifier(std::string(name)), rights, tables);
    t.commit();
}

void PgUserAdmin::SetPassword(std::string_view name, std::string_view password) {
    checkPassword(password);
    if (!Exists(name)) throw UserAdminError("no user " + std::string(name));
    const std::string n(name);
    db_.execute("ALTER ROLE " + db_.quoteIdentifier(n) + " PASSWORD " +
                db_.quoteLiteral(db_.encryptPassword(n, std::string(password))));
}

std::vector<UserEntry> PgUserAdmin::List(const std::vector<std::string>& tables) {
    std::vector<UserEntry> users;
    {
        // The block ends this result before RightsOnTables runs its own queries on the same
        // connection.
        auto rows = db_.query(
            "SELECT rolname::text FROM pg_roles WHERE rolcanlogin AND NOT rolsuper ORDER BY 1");
        std::vector<Value> row;
        while (rows->next(row)) users.push_back({std::get<std::string>(row[0]), 0});
    }
    // A role that another administrator drops meanwhile is gone, not an error of the list.
    std::vector<UserEntry> present;
    for (UserEntry& u : users) {
        try {
            u.rights = RightsOnTables(db_, u.name, tables);
        } catch (const DbError& e) {
            // Other errors, such as a missing table, would hit each user alike and end the
            // listing.
            if (e.code() != "42704") throw;  // undefined_object
            continue;
        }
        present.push_back(std::move(u));
    }
    return present;
}

}  // namespace zuli::data::postgres
