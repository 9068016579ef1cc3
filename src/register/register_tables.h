#pragma once
// The register's fixed tables: the states a received file passes through, the roles and their
// rights, and the detail tables with the file's list columns they take.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "application/fields.h"
#include "application/scheme.h"

namespace zuli::reg {

struct StateInfo {
    std::string_view code;  // stored
    std::string_view name;  // shown
};

// In their usual order; the first two are where an import puts a file.
std::span<const StateInfo> states();
inline constexpr std::string_view kStateReceived = "RECEIVED";
inline constexpr std::string_view kStateIncomplete = "INCOMPLETE";
const StateInfo* findState(std::string_view code);

enum class Role { Viewer, Clerk, Supervisor };

struct RoleInfo {
    Role role;
    std::string_view name;
    std::uint8_t rights;  // the data framework's rights byte (add 1, modify 2, delete 4, query 8)
};

std::span<const RoleInfo> roles();
const RoleInfo& roleInfo(Role role);
std::optional<Role> roleByName(std::string_view name);
// Only a supervisor (every right) administers the users.
bool mayManageUsers(std::uint8_t rights);

// A column of a detail table and the key stem of the list column it is read from (empty: the
// list's first column).
struct DetailColumn {
    std::string_view column;
    std::string_view keyStem;
};

struct DetailTable {
    std::string_view table;
    // The list it is read from; for the product codes the scheme decides (see detailList).
    application::ListId list;
    std::span<const DetailColumn> columns;
};

// Production sites, product codes (commodity codes or product categories), series, test
// reports, certificates, case changes.
std::span<const DetailTable> detailTables();
// The list a detail table reads in the scheme: product_code takes the scheme's product list.
application::ListId detailList(const DetailTable& table, application::Scheme scheme);

// The accepting institution's code (its item 1..7) for a name; none for an empty or unknown one.
std::optional<int> institutionCode(std::string_view name);

}  // namespace zuli::reg
