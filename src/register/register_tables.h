#pragma once
// The register's fixed tables: the states a received file passes through, the roles and their
// rights, and the detail tables with the file's list columns they take.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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
// The state's name for a code; the code itself for one the register does not know.
std::string_view stateName(std::string_view code);

// The kinds of application (`ApplyKind` 0..7) by the names page 一、申請類別 gives them; kind 4
// is named differently by the two schemes.
struct KindInfo {
    int code;
    std::string_view name;
};
std::vector<KindInfo> kinds(application::Scheme scheme);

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
// list's first column). Its heading is the list column's unless it has a caption of its own
// (columns whose heading differs between the schemes).
struct DetailColumn {
    std::string_view column;
    std::string_view keyStem;
    std::string_view caption = {};
};

struct DetailTable {
    std::string_view table;
    // The list it is read from; for the product codes the scheme decides (see detailList).
    application::ListId list;
    std::span<const DetailColumn> columns;
    std::string_view caption;  // the tab the window shows it on
};

// Production sites, product codes (commodity codes or product categories), series, test
// reports, certificates, case changes.
std::span<const DetailTable> detailTables();
// The list a detail table reads in the scheme: product_code takes the scheme's product list.
application::ListId detailList(const DetailTable& table, application::Scheme scheme);

// The heading the clerk sees for a column of the receipts, a detail table or the history.
struct ColumnCaption {
    std::string_view column;
    std::string_view caption;
};
inline constexpr std::string_view kHistoryTable = "state_history";
inline constexpr std::string_view kHistoryCaption = "狀態紀錄";
inline constexpr std::string_view kAuditTable = "audit_trail";
inline constexpr std::string_view kAuditCaption = "稽核紀錄";

// What the audit trail records, by code and the name its tab shows.
struct AuditActionInfo {
    std::string_view code;
    std::string_view name;
};
inline constexpr std::string_view kAuditLogon = "LOGON", kAuditRemarks = "REMARKS",
                                  kAuditState = "STATE", kAuditDelete = "DELETE",
                                  kAuditOnline = "ONLINE", kAuditSupplement = "SUPPLEMENT",
                                  kAuditNoteShown = "NOTE_SHOWN", kAuditNoteHidden = "NOTE_HIDDEN",
                                  kAuditLock = "LOCK", kAuditUnlock = "UNLOCK";
std::span<const AuditActionInfo> auditActions();
// Every column of the table with its heading; none for a table the register does not have.
std::vector<ColumnCaption> columnCaptions(std::string_view table);
// Empty for a column the table does not have.
std::string_view columnCaption(std::string_view table, std::string_view column);

// The columns of the day's list 收件清冊 and of a query's CSV export: fields of the receipts'
// core, headed by columnCaption("receipt", field).
std::span<const std::string_view> dayListFields();
std::span<const std::string_view> exportFields();

// The accepting institution's code (its item 1..7) for a name; none for an empty or unknown one.
std::optional<int> institutionCode(std::string_view name);

}  // namespace zuli::reg
