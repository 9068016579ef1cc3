#include "register/register_tables.h"

#include "application/codelists.h"
#include "application/lists.h"
#include "components/navigator_types.h"

namespace zuli::reg {

namespace {

using application::ListId;
namespace c = components;

constexpr StateInfo kStates[] = {
    {kStateReceived, "已收件"}, {kStateIncomplete, "待補件"}, {"REVIEW", "審查中"},
    {"APPROVED", "已核准"},     {"REJECTED", "已駁回"},       {"WITHDRAWN", "已撤件"},
};

constexpr RoleInfo kRoles[] = {
    {Role::Viewer, "viewer", c::kRightQuery},
    {Role::Clerk, "clerk", c::kRightQuery | c::kRightAdd | c::kRightModify},
    {Role::Supervisor, "supervisor",
     c::kRightQuery | c::kRightAdd | c::kRightModify | c::kRightDelete},
};

constexpr DetailColumn kSite[] = {
    {"tax_no", "FACTORY_U"},      {"country", "FACTORY_D"},   {"name", "FACTORY_N"},
    {"address", "FACTORY_A"},     {"qm_issuer", "FACTORY_O"}, {"qm_cert_no", "FACTORY_R"},
    {"qm_valid_to", "FACTORY_C"}, {"name_en", "FACTORY_E"},   {"address_en", "FACTORY_P"},
};
// The product list's one column, whichever list the scheme uses (no stem).
constexpr DetailColumn kProductCode[] = {{"code", ""}};
constexpr DetailColumn kSeries[] = {{"model", "SERIAL_S"}};
constexpr DetailColumn kReport[] = {{"lab_no", "REPORT_L"}, {"report_no", "REPORT_R"}};
constexpr DetailColumn kCertificate[] = {{"cert_type", "CERT_T"},
                                         {"cert_no", "CERT_N"},
                                         {"registered", "CERT_D"},
                                         {"valid_to", "CERT_E"}};
constexpr DetailColumn kCaseChange[] = {
    {"item", "CASECHANGE_C"}, {"before_text", "CASECHANGE_B"}, {"after_text", "CASECHANGE_A"}};

constexpr DetailTable kDetails[] = {
    {"site", ListId::AdvSG1, kSite},
    {"product_code", ListId::AdvSG2, kProductCode},
    {"series", ListId::AdvSG3, kSeries},
    {"test_report", ListId::AdvSG4, kReport},
    {"certificate", ListId::AdvSG5, kCertificate},
    {"case_change", ListId::AdvSG6, kCaseChange},
};

}  // namespace

std::span<const StateInfo> states() { return kStates; }

const StateInfo* findState(std::string_view code) {
    for (const StateInfo& s : kStates)
        if (s.code == code) return &s;
    return nullptr;
}

std::span<const RoleInfo> roles() { return kRoles; }

const RoleInfo& roleInfo(Role role) { return kRoles[static_cast<std::size_t>(role)]; }

std::optional<Role> roleByName(std::string_view name) {
    for (const RoleInfo& r : kRoles)
        if (r.name == name) return r.role;
    return std::nullopt;
}

bool mayManageUsers(std::uint8_t rights) {
    return (rights & roleInfo(Role::Supervisor).rights) == roleInfo(Role::Supervisor).rights;
}

std::span<const DetailTable> detailTables() { return kDetails; }

ListId detailList(const DetailTable& table, application::Scheme scheme) {
    return table.list == ListId::AdvSG2 ? application::productList(scheme) : table.list;
}

std::optional<int> institutionCode(std::string_view name) {
    const auto item = application::selHiComboBox(name);
    if (!item || *item == 0) return std::nullopt;
    return static_cast<int>(*item);
}

}  // namespace zuli::reg
