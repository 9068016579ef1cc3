/*
 * Holds the constant table that ties each row list to its grid, page, file keys, columns and
 * buttons, and answers questions about it. The column arrays come first because the table's spans
 * point into them. listInfo finds an entry by its enum position, and columnHeading and shownCell
 * go through it to a column, counting grid columns from 1. The table never changes at run time;
 * what depends on the scheme is worked out on request.
 */
#include "application/lists.h"

#include "components/calendar.h"

namespace zuli::application {

namespace {

using enum Control;
using P = Page;

// An entry's index plus one is its grid column, so the order matters: columnHeading and
// FormState::setRules address FACTORY_O and FACTORY_R as columns 5 and 6. An entry inserted before
// them would put the QMR1122 headings on the wrong columns.
constexpr ListColumn kFactory[] = {
    {"FACTORY_U", "統一編號", Edit42},
    {"FACTORY_D", "國別代碼", HCodeBox3},
    {"FACTORY_N", "廠場名稱", Edit8},
    {"FACTORY_A", "廠址", Edit9},
    {"FACTORY_O", "品管證書核發機構", HCodeBox2},
    {"FACTORY_R", "品管系統驗證證書編號", Edit10},
    {"FACTORY_C", "有效期限", MaskEdit5},
    {"FACTORY_E", "廠商名稱(英)", Edit_factoryename},
    {"FACTORY_P", "廠商地址(英)", Edit_facaddename},
};
constexpr ListColumn kCommodity[] = {{"CCC_CODE", "商品號列", MaskEdit12}};
constexpr ListColumn kCategory[] = {{"PROD_KIND", "產品類別", HCodeBox5}};
constexpr ListColumn kSerial[] = {{"SERIAL_S", "系列型號", Edit14}};
// The list table names column 2, REPORT_R, as the one compared for duplicates; reordering these
// entries means changing that number too.
constexpr ListColumn kReport[] = {{"REPORT_L", "認可試驗室編號", Edit15},
                                  {"REPORT_R", "試驗報告編號", Edit16}};
constexpr ListColumn kCert[] = {
    {"CERT_T", "證書類別", HCodeBox1},
    {"CERT_N", "証書號碼", Edit17},
    {"CERT_D", "登錄日期", MaskEdit6},
    {"CERT_E", "證書期限", MaskEdit4},
};
constexpr ListColumn kCaseChange[] = {
    {"CASECHANGE_C", "變更項目 ", HCodeBox4},
    {"CASECHANGE_B", "變更前", Edit19},
    {"CASECHANGE_A", "變更後", Edit20},
};
constexpr ListColumn kTransfer[] = {{"TRANS_N", "原證書號碼", MaskEdit3}};

// clang-format off
constexpr ListInfo kLists[] = {
    {ListId::AdvSG1, "AdvSG1", 1, P::TabSheet5, "FACTORY_DATA", "FACTORY_COUNT", kFactory, 0, "", Edit42,
     "SpeedButton30", "SpeedButton31", "SpeedButton32",
     {"SpeedButton15", "SpeedButton16", "SpeedButton17", "SpeedButton18", "SpeedButton19"}, std::nullopt},
    {ListId::AdvSG2, "AdvSG2", 2, P::TabSheet7, "CCC_CODE", "CCC_COUNT", kCommodity, 1, "商品號列", MaskEdit12,
     "SpeedButton9", "SpeedButton10", "SpeedButton11",
     {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton7", "SpeedButton8"}, Scheme::QMR1121},
    {ListId::AdvSG2_1, "AdvSG2_1", 2, P::TabSheet4, "PROD_KIND", "PROD_COUNT", kCategory, 1, "產品類別", HCodeBox5,
     "SpeedButton66", "SpeedButton67", "SpeedButton68",
     {"SpeedButton65", "SpeedButton64", "SpeedButton63", "SpeedButton62", "SpeedButton61"}, Scheme::QMR1122},
    {ListId::AdvSG3, "AdvSG3", 3, P::TabSheet8, "SERIAL_DATA", "SERIAL_COUNT", kSerial, 1, "系列型號", Edit14,
     "SpeedButton22", "SpeedButton23", "SpeedButton24",
     {"SpeedButton12", "SpeedButton13", "SpeedButton14", "SpeedButton20", "SpeedButton21"}, std::nullopt},
    {ListId::AdvSG4, "AdvSG4", 4, P::TabSheet9, "REPORT_DATA", "REPORT_COUNT", kReport, 2, "試驗報告", Edit15,
     "SpeedButton33", "SpeedButton34", "SpeedButton35",
     {"SpeedButton25", "SpeedButton26", "SpeedButton27", "SpeedButton28", "SpeedButton29"}, std::nullopt},
    {ListId::AdvSG5, "AdvSG5", 5, P::TabSheet10, "CERT_DATA", "CERT_COUNT", kCert, 2, "相關證書", HCodeBox1,
     "SpeedButton41", "SpeedButton42", "SpeedButton43",
     {"SpeedButton36", "SpeedButton37", "SpeedButton38", "SpeedButton39", "SpeedButton40"}, std::nullopt},
    {ListId::AdvSG6, "AdvSG6", 6, P::TabSheet3, "CASECHANGE_DATA", "CASECHANGE_COUNT", kCaseChange, 0, "", HCodeBox4,
     "SpeedButton49", "SpeedButton51", "SpeedButton50",
     {"SpeedButton44", "SpeedButton45", "SpeedButton46", "SpeedButton47", "SpeedButton48"}, std::nullopt},
    {ListId::AdvSG7, "AdvSG7", 7, P::TabSheet13, "TRANS_DATA_D", "TRANS_COUNT", kTransfer, 0, "", MaskEdit3,
     "SpeedButton57", "SpeedButton58", "SpeedButton59",
     {"SpeedButton52", "SpeedButton53", "SpeedButton54", "SpeedButton55", "SpeedButton56"}, std::nullopt},
};
// clang-format on

constexpr bool listsInEnumOrder() {
    // listInfo indexes by enum value without searching, so an entry out of place would silently
    // give another list's data. Checking at compile time turns that into a build error.
    for (std::size_t i = 0; i < std::size(kLists); ++i)
        if (static_cast<std::size_t>(kLists[i].id) != i) return false;
    // The loop alone would accept a table that is missing its last entries.
    return std::size(kLists) == kListCount;
}
static_assert(listsInEnumOrder(), "the list table follows the order of ListId");

}  // namespace

std::span<const ListInfo> lists() { return kLists; }

// There is no range check: the id must be one of the real lists.
const ListInfo& listInfo(ListId id) { return kLists[static_cast<std::size_t>(id)]; }

ListId productList(Scheme scheme) {
    return scheme == Scheme::QMR1122 ? ListId::AdvSG2_1 : ListId::AdvSG2;
}

std::string_view columnHeading(ListId id, std::size_t column, Scheme scheme) {
    // These cases must come before the table lookup, which holds only the QMR1121 headings.
    if (scheme == Scheme::QMR1122) {
        if (id == ListId::AdvSG1 && column == 5) return schemeTexts(scheme).label15;
        if (id == ListId::AdvSG1 && column == 6) return schemeTexts(scheme).label16;
        if (id == ListId::AdvSG2_1 && column == 1) return schemeTexts(scheme).productPageCaption;
    }
    // Column 0 and columns past the last give an empty heading; testing for 0 also keeps column -
    // 1 from wrapping around.
    const auto& cols = listInfo(id).columns;
    return column >= 1 && column <= cols.size() ? cols[column - 1].heading : std::string_view{};
}

std::string shownCell(ListId id, std::size_t column, std::string_view text) {
    const auto& columns = listInfo(id).columns;
    // Only columns whose entry control is a date field are reformatted. The range tests stand
    // first so that columns[column - 1] is reached only with a valid index.
    if (column == 0 || column > columns.size() || !isDateField(columns[column - 1].entry))
        return std::string(text);
    // A date already written as YYY/MM/DD has nine characters, so it fails this test and is
    // returned as it is.
    const bool digits =
        text.size() == 7 && text.find_first_not_of("0123456789") == std::string_view::npos;
    // Seven digits that are no valid date stay as typed, so the user sees the actual value.
    if (!digits || !calendar::IsRocDate(text)) return std::string(text);
    // Three digits of year, two of month, two of day: "1130520" becomes "113/05/20".
    std::string out(text.substr(0, 3));
    return out.append("/").append(text.substr(3, 2)).append("/").append(text.substr(5, 2));
}

}  // namespace zuli::application
