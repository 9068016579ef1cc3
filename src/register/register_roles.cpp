#include "register/register_roles.h"

#include <memory>
#include <optional>

#include "data/connection.h"
#include "data/errors.h"

namespace zuli::reg {

namespace {

using data::Value;

constexpr std::uint8_t S = kSelect, I = kInsert, U = kUpdate, D = kDelete;

// What identifies a received file: the stored bytes, their checksum, size and name, the number.
constexpr std::string_view kReceivedFile[] = {"receipt_no", "file_name", "file_size", "file_sha256",
                                              "file_data",  "online",    "account"};
// A clerk marks a history line's note for the applicant; nothing else of the line changes.
constexpr std::string_view kHistoryLine[] = {"id",         "receipt_no", "changed_by", "changed_at",
                                             "from_state", "to_state",   "note"};

// The history and the audit trail are insert-only for every role but the history's mark
// for the applicant: only the tables' owner changes a line of the history, and nobody one
// of the audit trail. The applicants' accounts, logons and tokens are the service's (the
// owner's); a supervisor locks an account, which ends its tokens.
constexpr TableGrant kGrants[] = {
    // table            viewer clerk      supervisor
    {"register_meta", S, S, S},
    {"institution", S, S, S},
    {"receipt_state", S, S, S},
    {"receipt_counter", 0, S | I | U, S | I | U},
    {"receipt", S, S | I | U, S | I | U | D, kReceivedFile},
    {kEveryDetailTable, S, S | I, S | I | D},
    {kHistoryTable, S, S | I | U, S | I | U, kHistoryLine},
    {"receipt_kind", S, S, S},
    {"audit_action", S, S, S},
    // Every logon is recorded, a viewer's too; only supervisors read the trail.
    {kAuditTable, I, I, S | I},
    {"receipt_file", S, S, S | D},
    {"applicant_account", 0, 0, S | U},
    {"applicant_token", 0, 0, D},
    {"applicant_logon", 0, 0, 0},
};

constexpr struct {
    std::uint8_t bit;
    const char* name;
} kNames[] = {{S, "SELECT"}, {I, "INSERT"}, {U, "UPDATE"}, {D, "DELETE"}};

// Each table of a line, as the program names it.
template <typename F>
void forEachTable(const TableGrant& g, F&& f) {
    if (g.table != kEveryDetailTable) {
        f(std::string(g.table));
        return;
    }
    for (const DetailTable& t : detailTables()) f(std::string(t.table));
}

// A name as SQL quotes it: in double quotes, each double quote doubled. Only names go this way
// into a statement that takes no parameters (GRANT); every value is bound.
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (const char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

bool exists(data::Connection& db, const std::string& table) {
    auto rows = db.query("SELECT to_regclass(?) IS NOT NULL", {table});
    std::vector<Value> row;
    return rows->next(row) && std::get_if<bool>(&row[0]) && std::get<bool>(row[0]);
}

std::vector<std::string> updatableColumns(data::Connection& db, const std::string& table,
                                          std::span<const std::string_view> fixed) {
    auto rows = db.query(
        "SELECT attname::text FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass(?) AND "
        "attnum > 0 AND NOT attisdropped ORDER BY attnum",
        {table});
    std::vector<std::string> out;
    std::vector<Value> row;
    while (rows->next(row)) {
        const std::string name = data::toText(row[0]);
        bool isFixed = false;
        for (const std::string_view f : fixed) isFixed = isFixed || f == name;
        if (!isFixed) out.push_back(name);
    }
    return out;
}

// What a role (null: the connection's user) holds on a table; none for a table that is not
// there. UPDATE granted by column counts where a table grants it so (`byColumn`).
class Privileges {
  public:
    explicit Privileges(data::Connection& db)
        : held_(db.prepare(
              "SELECT has_table_privilege(r, c, 'SELECT'), has_table_privilege(r, c, 'INSERT'), "
              "has_table_privilege(r, c, 'UPDATE'), has_table_privilege(r, c, 'DELETE'), "
              "has_any_column_privilege(r, c, 'UPDATE') FROM (SELECT COALESCE(?::name, "
              "current_user) AS r, to_regclass(?) AS c) AS t WHERE c IS NOT NULL")) {}

    std::optional<std::uint8_t> held(const Value& role, const std::string& table, bool byColumn) {
        auto rows = held_->query({role, table});
        std::vector<Value> row;
        if (!rows->next(row)) return std::nullopt;
        const auto yes = [&](std::size_t i) {
            return std::get_if<bool>(&row[i]) && std::get<bool>(row[i]);
        };
        return static_cast<std::uint8_t>((yes(0) ? S : 0) | (yes(1) ? I : 0) |
                                         (yes(byColumn ? 4 : 2) ? U : 0) | (yes(3) ? D : 0));
    }

  private:
    std::unique_ptr<data::PreparedStatement> held_;
};

Role roleOf(std::uint8_t onReceipts) {
    if (onReceipts & kDelete) return Role::Supervisor;
    if (onReceipts & (kInsert | kUpdate)) return Role::Clerk;
    return Role::Viewer;
}

}  // namespace

std::span<const TableGrant> tableGrants() { return kGrants; }

std::string privilegeNames(std::uint8_t privileges) {
    std::string out;
    for (const auto& n : kNames)
        if (privileges & n.bit) out += std::string(out.empty() ? "" : ", ") + n.name;
    return out;
}

void grantRole(data::Connection& pg, const std::string& name, Role role) {
    const std::string who = quoted(name);
    {
        auto rows = pg.query("SELECT current_schema()::text");
        std::vector<Value> row;
        if (!rows->next(row) || data::isNull(row[0]))
            throw data::DbError(data::ErrorKind::Other, "the connection has no current schema");
        rows.reset();
        pg.execute("GRANT USAGE ON SCHEMA " + quoted(data::toText(row[0])) + " TO " + who);
    }
    for (const TableGrant& g : kGrants) {
        forEachTable(g, [&](const std::string& table) {
            if (!exists(pg, table)) return;
            pg.execute("REVOKE ALL ON TABLE " + table + " FROM " + who);
            const std::uint8_t privileges = g.of(role);
            const bool byColumn = (privileges & kUpdate) && !g.fixedColumns.empty();
            const std::uint8_t whole = byColumn ? privileges & ~kUpdate : privileges;
            if (whole) pg.execute("GRANT " + privilegeNames(whole) + " ON " + table + " TO " + who);
            if (!byColumn) return;
            std::string columns;
            for (const std::string& c : updatableColumns(pg, table, g.fixedColumns))
                columns += (columns.empty() ? "" : ", ") + quoted(c);
            if (!columns.empty())
                pg.execute("GRANT UPDATE (" + columns + ") ON " + table + " TO " + who);
        });
    }
}

std::vector<MissingGrant> missingGrants(data::Connection& db) {
    if (db.backend() != data::Backend::PostgreSQL) return {};
    Privileges privileges(db);
    const Role role = roleOf(privileges.held({}, "receipt", true).value_or(0));
    std::vector<MissingGrant> missing;
    for (const TableGrant& g : kGrants) {
        forEachTable(g, [&](const std::string& table) {
            const auto has = privileges.held({}, table, !g.fixedColumns.empty());
            const auto lacking = static_cast<std::uint8_t>(has ? g.of(role) & ~*has : 0);
            if (lacking) missing.push_back({table, lacking});
        });
    }
    return missing;
}

int regrantRoles(data::Connection& admin) {
    if (admin.backend() != data::Backend::PostgreSQL) return 0;
    std::vector<std::string> names;
    {
        auto rows = admin.query(
            "SELECT r.rolname::text FROM pg_catalog.pg_roles r, (SELECT to_regclass('receipt') "
            "AS c) AS t WHERE t.c IS NOT NULL AND r.rolcanlogin AND NOT r.rolsuper AND r.oid <> "
            "(SELECT relowner FROM pg_catalog.pg_class WHERE oid = t.c) AND "
            "has_any_column_privilege(r.oid, t.c, 'SELECT') ORDER BY 1");
        std::vector<Value> row;
        while (rows->next(row)) names.push_back(data::toText(row[0]));
    }
    Privileges privileges(admin);
    for (const std::string& name : names)
        grantRole(admin, name, roleOf(privileges.held(name, "receipt", true).value_or(0)));
    return static_cast<int>(names.size());
}

}  // namespace zuli::reg
