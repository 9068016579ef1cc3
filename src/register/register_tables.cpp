/*
 * Keeps the register's fixed vocabulary in constexpr arrays and answers lookups in them: states,
 * roles, audit actions, detail tables and column headings. The spans, pointers and references
 * handed out refer to those arrays and stay valid for the whole run, while kinds and
 * columnCaptions build a new vector on each call. A detail column's heading is either the caption
 * stored here or, where that is empty, the one the application's list gives for its key stem. Only
 * kinds and detailList depend on the scheme. Nothing here changes at run time, so the functions
 * need no order of calls.
 */
#include "register/register_tables.h"

#include <algorithm>

#include "application/apply_record.h"
#include "application/codelists.h"
#include "application/lists.h"
#include "components/navigator_types.h"

namespace zuli::reg {

namespace {

using application::ListId;
namespace c = components;

// Rows keep the code, so renaming one here would leave stored rows unknown to findState, and
// stateName would show their bare code.
constexpr StateInfo kStates[] = {
    {kStateReceived, "已收件"}, {kStateIncomplete, "待補件"}, {"REVIEW", "審查中"},
    {"APPROVED", "已核准"},     {"REJECTED", "已駁回"},       {"WITHDRAWN", "已撤件"},
};

constexpr AuditActionInfo kAuditActions[] = {
    {kAuditLogon, "登入"},           {kAuditRemarks, "備註"},
    {kAuditState, "變更狀態"},       {kAuditDelete, "刪除"},
    {kAuditOnline, "線上收件"},      {kAuditSupplement, "線上補件"},
    {kAuditNoteShown, "申請人可見"}, {kAuditNoteHidden, "取消申請人可見"},
    {kAuditLock, "鎖定帳號"},        {kAuditUnlock, "解除鎖定帳號"}};

// The order must follow the Role enum, because roleInfo uses the role's value as an index. The
// supervisor's rights double as the mask that mayManageUsers tests against.
constexpr RoleInfo kRoles[] = {
    {Role::Viewer, "viewer", c::kRightQuery},
    {Role::Clerk, "clerk", c::kRightQuery | c::kRightAdd | c::kRightModify},
    {Role::Supervisor, "supervisor",
     c::kRightQuery | c::kRightAdd | c::kRightModify | c::kRightDelete},
};

// Columns 5 and 6 of the production sites are headed by scheme and mode in the application.
constexpr DetailColumn kSite[] = {
    {"tax_no", "FACTORY_U"},
    {"country", "FACTORY_D"},
    {"name", "FACTORY_N"},
    {"address", "FACTORY_A"},
    {"qm_issuer", "FACTORY_O", "品管/檢查機構"},
    {"qm_cert_no", "FACTORY_R", "證書/報告編號"},
    {"qm_valid_to", "FACTORY_C"},
    {"name_en", "FACTORY_E"},
    {"address_en", "FACTORY_P"},
};
// The product list's one column, whichever list the scheme uses (no stem).
constexpr DetailColumn kProductCode[] = {{"code", "", "商品號列/產品類別"}};
constexpr DetailColumn kSeries[] = {{"model", "SERIAL_S"}};
constexpr DetailColumn kReport[] = {{"lab_no", "REPORT_L"}, {"report_no", "REPORT_R"}};
constexpr DetailColumn kCertificate[] = {{"cert_type", "CERT_T"},
                                         {"cert_no", "CERT_N"},
                                         {"registered", "CERT_D"},
                                         {"valid_to", "CERT_E"}};
constexpr DetailColumn kCaseChange[] = {
    {"item", "CASECHANGE_C"}, {"before_text", "CASECHANGE_B"}, {"after_text", "CASECHANGE_A"}};

// For product_code, AdvSG2 is the mark by which detailList knows to ask the scheme for its product
// list. Its single column has a caption of its own, so columnCaptions never looks up a heading in
// that list.
constexpr DetailTable kDetails[] = {
    {"site", ListId::AdvSG1, kSite, "生產廠場"},
    {"product_code", ListId::AdvSG2, kProductCode, "商品號列/產品類別"},
    {"series", ListId::AdvSG3, kSeries, "系列型號"},
    {"test_report", ListId::AdvSG4, kReport, "試驗報告"},
    {"certificate", ListId::AdvSG5, kCertificate, "相關證書"},
    {"case_change", ListId::AdvSG6, kCaseChange, "證書資料變更"},
};

constexpr std::string_view kKindFresh = "新申請案", kKindChange = "變更申請案",
                           kKindConversion = "證書轉換申請案";

// A code and its name share one heading (kind and kind_name, state and state_name), so a heading
// does not identify a column; only the first field does.
constexpr ColumnCaption kReceiptCaptions[] = {
    {"receipt_no", "收件編號"},    {"scheme", "方案"},
    {"kind", "申請類別"},          {"apply_no", "原證書號碼"},
    {"tax_no", "統一編號"},        {"company", "公司名稱"},
    {"product", "產品名稱"},       {"institution", "受理機構"},
    {"received_date", "收件日期"}, {"state", "狀態"},
    {"clerk", "承辦人"},           {"remarks", "備註"},
    {"check_failure", "檢查結果"}, {"file_name", "檔案名稱"},
    {"file_size", "檔案大小"},     {"file_sha256", "檔案 SHA-256"},
    {"file_data", "檔案內容"},     {"row_version", "版本"},
    {"kind_name", "申請類別"},     {"institution_name", "受理機構"},
    {"state_name", "狀態"},        {"online_account", "線上送件"},
};
constexpr ColumnCaption kHistoryCaptions[] = {
    {"id", "序號"},
    {"receipt_no", "收件編號"},
    {"changed_by", "異動人員"},
    {"changed_at", "異動時間"},
    {"from_state", "原狀態"},
    {"to_state", "新狀態"},
    {"note", "說明"},
    {"changed_at_roc", "異動時間"},
    {"from_name", "原狀態"},
    {"to_name", "新狀態"},
    {"applicant_visible", "申請人可見"},
    {"applicant_mark", "申請人可見"},
};
constexpr ColumnCaption kAuditCaptions[] = {
    {"id", "序號"},
    {"at", "時間"},
    {"at_roc", "時間"},
    {"actor", "使用者"},
    {"action", "動作"},
    {"action_name", "動作"},
    {"receipt_no", "收件編號"},
    {"file_sha256", "檔案 SHA-256"},
    {"before_value", "異動前"},
    {"after_value", "異動後"},
};
// Each field needs an entry in kReceiptCaptions, or columnCaption gives it an empty heading.
constexpr std::string_view kDayListFields[] = {"receipt_no", "received_date", "company",
                                               "product",    "kind_name",     "institution_name",
                                               "state_name"};
// The first seven are the day list's fields in the same order.
constexpr std::string_view kExportFields[] = {
    "receipt_no",       "received_date", "company",   "product",  "kind_name",
    "institution_name", "state_name",    "tax_no",    "apply_no", "clerk",
    "remarks",          "check_failure", "file_name", "file_size"};

// A detail row's link to its receipt and its place in the list.
constexpr ColumnCaption kDetailKeyCaptions[] = {{"receipt_no", "收件編號"}, {"line_no", "項次"}};

// The heading the application gives the list column of a key stem (QMR1121's).
std::string_view listHeading(ListId list, std::string_view keyStem) {
    const auto columns = application::listInfo(list).columns;
    // The first column with the stem wins. No match, as with an empty stem, falls through to the
    // list's first column.
    for (const application::ListColumn& c : columns)
        if (c.keyStem == keyStem) return c.heading;
    // The emptiness check comes first because front() on an empty span is undefined.
    return columns.empty() ? std::string_view{} : columns.front().heading;
}

// Strips trailing ASCII spaces only; a full-width space stays. The result is a view into the
// caller's text, not a copy.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::span<const StateInfo> states() { return kStates; }

const StateInfo* findState(std::string_view code) {
    for (const StateInfo& s : kStates)
        if (s.code == code) return &s;
    return nullptr;
}

std::string_view stateName(std::string_view code) {
    const StateInfo* s = findState(code);
    // For an unknown code the result views the caller's own text, so it is valid only as long as
    // that text is.
    return s ? s->name : code;
}

std::vector<KindInfo> kinds(application::Scheme scheme) {
    // These three have fixed names; the loop below takes the others from the scheme's sub-kind
    // items.
    std::vector<KindInfo> out{{0, kKindChange}, {1, kKindFresh}, {5, kKindConversion}};
    const auto items = application::schemeTexts(scheme).subKindItems;
    for (int kind = 2; kind <= 7; ++kind) {
        if (kind == 5) continue;
        const auto choice = application::choiceOfKind(kind);
        // A kind without a sub-kind, or whose index lies past the scheme's items, is left out
        // rather than read out of range: with four items, index 4 is dropped. The result can
        // therefore be shorter than eight.
        if (choice && choice->subKind && *choice->subKind < static_cast<int>(items.size()))
            out.push_back({kind, items[static_cast<std::size_t>(*choice->subKind)]});
    }
    // Kind 5 went in ahead of the loop's kinds, so the codes stand as 0, 1, 5, 2, 3 and so on
    // until sorted.
    std::sort(out.begin(), out.end(),
              [](const KindInfo& a, const KindInfo& b) { return a.code < b.code; });
    return out;
}

std::span<const AuditActionInfo> auditActions() { return kAuditActions; }

std::span<const RoleInfo> roles() { return kRoles; }

const RoleInfo& roleInfo(Role role) { return kRoles[static_cast<std::size_t>(role)]; }

// The match is exact, case included: "Clerk" finds nothing.
std::optional<Role> roleByName(std::string_view name) {
    for (const RoleInfo& r : kRoles)
        if (r.name == name) return r.role;
    return std::nullopt;
}

bool mayManageUsers(std::uint8_t rights) {
    // Every supervisor bit must be present. With add 1, modify 2, delete 4 and query 8 the mask is
    // 15: a clerk's 11 leaves 11 and fails, and further bits beyond the mask do no harm.
    return (rights & roleInfo(Role::Supervisor).rights) == roleInfo(Role::Supervisor).rights;
}

std::span<const DetailTable> detailTables() { return kDetails; }

ListId detailList(const DetailTable& table, application::Scheme scheme) {
    return table.list == ListId::AdvSG2 ? application::productList(scheme) : table.list;
}

std::vector<ColumnCaption> columnCaptions(std::string_view table) {
    if (table == "receipt") return {std::begin(kReceiptCaptions), std::end(kReceiptCaptions)};
    if (table == kHistoryTable) return {std::begin(kHistoryCaptions), std::end(kHistoryCaptions)};
    if (table == kAuditTable) return {std::begin(kAuditCaptions), std::end(kAuditCaptions)};
    for (const DetailTable& t : kDetails) {
        if (t.table != table) continue;
        // The link to the receipt and the line number come first, ahead of the table's own
        // columns.
        std::vector<ColumnCaption> out(std::begin(kDetailKeyCaptions),
                                       std::end(kDetailKeyCaptions));
        // A stored caption wins over the list's heading, which is trimmed of its trailing spaces.
        for (const DetailColumn& c : t.columns)
            out.push_back({c.column, c.caption.empty() ? trimmed(listHeading(t.list, c.keyStem))
                                                       : c.caption});
        return out;
    }
    return {};
}

std::string_view columnCaption(std::string_view table, std::string_view column) {
    // The vector is a temporary that lives until the loop ends. The returned caption outlasts it,
    // since it is a view of text the vector does not own.
    for (const ColumnCaption& c : columnCaptions(table))
        if (c.column == column) return c.caption;
    return {};
}

std::span<const std::string_view> dayListFields() { return kDayListFields; }
std::span<const std::string_view> exportFields() { return kExportFields; }

std::optional<int> institutionCode(std::string_view name) {
    const auto item = application::selHiComboBox(name);
    // Item 0 counts as no institution, just like a name that is not found.
    if (!item || *item == 0) return std::nullopt;
    return static_cast<int>(*item);
}

}  // namespace zuli::reg
