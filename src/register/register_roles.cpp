#include "register/register_roles.h"

#include <optional>

#include "data/connection.h"
#include "data/errors.h"
#include "data/postgres/pg_connection.h"

namespace zuli::reg {

namespace {

using data::Value;

constexpr std::uint8_t S = kSelect, I = kInsert, U = kUpdate, D = kDelete;

// What identifies a received file: the stored bytes, their checksum, size and name, the number.
constexpr std::string_view kReceivedFile[] = {"receipt_no", "file_name", "file_size", "file_sha256",
                                              "file_data"};

// The history is insert-only for every role: only the tables' owner changes a line.
constexpr TableGrant kGrants[] = {
    // table            viewer clerk      supervisor
    {"register_meta", S, S, S},
    {"institution", S, S, S},
    {"receipt_state", S, S, S},
    {"receipt_counter", 0, S | I | U, S | I | U},
    {"receipt", S, S | I | U, S | I | U | D, kReceivedFile},
    {kEveryDetailTable, S, S | I, S | I | D},
    {kHistoryTable, S, S | I, S | I},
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

void grantRole(data::Connection& admin, const std::string& name, Role role) {
    auto& pg = dynamic_cast<data::postgres::PgConnection&>(admin);
    const std::string who = pg.quoteIdentifier(name);
    {
        auto rows = pg.query("SELECT current_schema()::text");
        std::vector<Value> row;
        if (!rows->next(row) || data::isNull(row[0]))
            throw data::DbError(data::ErrorKind::Other, "the connection has no current schema");
        rows.reset();
        pg.execute("GRANT USAGE ON SCHEMA " + pg.quoteIdentifier(data::toText(row[0])) + " TO " +
                   who);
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
                columns += (columns.empty() ? "" : ", ") + pg.quoteIdentifier(c);
            if (!columns.empty())
                pg.execute("GRANT UPDATE (" + columns + ") ON " + table + " TO " + who);
        });
    }
}

std::vector<MissingGrant> missingGrants(data::Connection& db) {
    if (db.backend() != data::Backend::PostgreSQL) return {};
    // UPDATE granted by column counts for the tables that grant it so; the rest need the table.
    auto held = db.prepare(
        "SELECT has_table_privilege(c, 'SELECT'), has_table_privilege(c, 'INSERT'), "
        "has_table_privilege(c, 'UPDATE'), has_table_privilege(c, 'DELETE'), "
        "has_any_column_privilege(c, 'UPDATE') FROM (SELECT to_regclass(?) AS c) AS t "
        "WHERE c IS NOT NULL");
    // None for a table that is not there (the schema's version decides which ones must be).
    const auto privilegesOn = [&](const std::string& table,
                                  bool byColumn) -> std::optional<std::uint8_t> {
        auto rows = held->query({table});
        std::vector<Value> row;
        if (!rows->next(row)) return std::nullopt;
        const auto yes = [&](std::size_t i) {
            return std::get_if<bool>(&row[i]) && std::get<bool>(row[i]);
        };
        return static_cast<std::uint8_t>((yes(0) ? S : 0) | (yes(1) ? I : 0) |
                                         (yes(byColumn ? 4 : 2) ? U : 0) | (yes(3) ? D : 0));
    };
    const Role role = roleOf(privilegesOn("receipt", true).value_or(0));
    std::vector<MissingGrant> missing;
    for (const TableGrant& g : kGrants) {
        forEachTable(g, [&](const std::string& table) {
            const auto has = privilegesOn(table, !g.fixedColumns.empty());
            const auto lacking = static_cast<std::uint8_t>(has ? g.of(role) & ~*has : 0);
            if (lacking) missing.push_back({table, lacking});
        });
    }
    return missing;
}

}  // namespace zuli::reg
