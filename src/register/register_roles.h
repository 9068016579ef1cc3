#pragma once
// What each role of the register may do to each of its tables on a server: one line per table
// in register_roles.cpp. `qmrtool user add --role` grants a login role exactly its line's
// privileges on every table that exists, and opening the register names what a role lacks.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "register/register_tables.h"

namespace zuli::data {
class Connection;
}

namespace zuli::reg {

// Table privileges, as bits.
inline constexpr std::uint8_t kSelect = 1, kInsert = 2, kUpdate = 4, kDelete = 8;

struct TableGrant {
    std::string_view table;  // kEveryDetailTable: each of detailTables()
    std::uint8_t viewer, clerk, supervisor;
    // Columns that UPDATE never reaches (granted by column on the others); none: the whole row.
    std::span<const std::string_view> fixedColumns = {};

    std::uint8_t of(Role role) const {
        return role == Role::Viewer ? viewer : role == Role::Clerk ? clerk : supervisor;
    }
};
inline constexpr std::string_view kEveryDetailTable = "*";

std::span<const TableGrant> tableGrants();

// The privileges' names as SQL writes them ("SELECT, INSERT").
std::string privilegeNames(std::uint8_t privileges);

// Makes the login role `name` hold exactly what `role` holds on each register table that
// exists (what it held there before is revoked), and USAGE on the schema. Throws data::DbError.
void grantRole(data::Connection& admin, const std::string& name, Role role);

// On a server, each register table with the privileges the connection's user lacks of those
// its role needs (the role its rights on the receipts make it); none on SQLite, whose users
// are the program's own.
struct MissingGrant {
    std::string table;
    std::uint8_t privileges;
};
std::vector<MissingGrant> missingGrants(data::Connection& db);

// Grants every login role that holds a role of the register (as its rights on the receipts
// tell) that role's privileges again, so that the tables and columns an upgrade added are
// covered; the number of roles. Nothing on SQLite.
int regrantRoles(data::Connection& admin);

}  // namespace zuli::reg
