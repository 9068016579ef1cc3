/*
 * Holds a compile-time table with one row per entry control and answers lookups on it: by control
 * through a direct index, by object name or by section and key through a linear search. The index
 * works because a static_assert keeps the rows in the order of Control. Beside the table stand two
 * sets of control lists, one for the order of a section's values in the file, the other for the
 * order in which a page's plain edits are walked; they name controls only, and the facts stay in
 * the rows. Nothing here changes at run time, so the returned spans and references stay valid and
 * the calls need no set order.
 */
#include "application/fields.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "components/text.h"

namespace zuli::application {

namespace {

using enum Control;
using K = ControlKind;
using P = Page;
using L = ListId;
using F = KeyFilterType;
using C = CodeListId;

// The 0 after the first semicolon keeps the slashes out of the value: 099/12/31 is held as
// 0991231, seven characters, which is why the rows with this mask have a limit of 7. isDateField
// recognises date fields by this text, so a row that spells its mask otherwise is not one of them.
constexpr std::string_view kDateMask = "!999/99/99;0;_";
// Shared by the four rows with the TaxNumber filter (Edit41, Edit42, Edit43, Edit44). The message
// quotes their common label, so a row whose label changes needs a message of its own.
constexpr std::string_view kTaxKey = "「統一編號」資料格式不符";

// clang-format off
constexpr FieldInfo kFields[] = {
    // "一、申請類別"
    {.control = MaskEdit1, .name = "MaskEdit1", .kind = K::MaskEdit, .page = P::TabSheet1, .section = "APPLY_KIND", .key = "FACTURE_CODE",
     .label = "申請人代碼", .note = "（共五碼）", .limit = 5, .mask = "!9aaaa;0;_", .hint = "「申請人代碼」至少輸入五碼!", .upperCase = true},
    {.control = HiComboBox1, .name = "HiComboBox1", .kind = K::ComboBox, .page = P::TabSheet1, .key = "TO_ORG",
     .label = "受理機構", .required = true, .hint = "「受理機構」為必輸欄位!"},
    {.control = MaskEdit2, .name = "MaskEdit2", .kind = K::MaskEdit, .page = P::TabSheet1, .section = "APPLY_KIND", .key = "APPLY_NO",
     .label = "原證書號碼", .note = "（共十四碼）", .limit = 14, .mask = "aaaa9aaaaaaaaa;0;_", .required = true,
     .hint = "「原證書號碼」為必輸欄位!", .upperCase = true},
    // "二、申請人"
    {.control = Edit1, .name = "Edit1", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "NAMECHINESE",
     .label = "公司或營業所名稱", .limit = 150, .required = true, .hint = "「公司或營業所名稱」為必輸入欄位!"},
    {.control = Edit2, .name = "Edit2", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "ADDRESSCHINESE",
     .label = "地址", .limit = 200, .required = true, .hint = "「地址」為必輸入欄位!"},
    {.control = Edit41, .name = "Edit41", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "COMPANYID",
     .label = "統一編號", .limit = 10, .required = true, .hint = "「統一編號」至少輸入8碼!", .keyFilter = F::TaxNumber, .keyFilterMessage = kTaxKey},
    {.control = Edit3, .name = "Edit3", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "NAMEOFMANAGER",
     .label = "負責人", .limit = 20, .required = true, .hint = "「負責人」為必輸入欄位!"},
    {.control = Edit4, .name = "Edit4", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "NAMEOFCONTACT",
     .label = "聯絡人", .limit = 20, .required = true, .hint = "「聯絡人」為必輸入欄位!"},
    {.control = Edit5, .name = "Edit5", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "TELOFCONTACT",
     .label = "電話號碼", .limit = 30, .required = true, .hint = "「電話號碼」為必輸入欄位!", .keyFilter = F::Telephone, .keyFilterMessage = "「電話號碼」資料格式不符"},
    {.control = Edit6, .name = "Edit6", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "FAXOFCONTACT",
     .label = "傳真號碼", .limit = 30, .keyFilter = F::Telephone, .keyFilterMessage = "「傳真號碼」資料格式不符"},
    {.control = Edit7, .name = "Edit7", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "EMAIL",
     .label = "電子郵件", .limit = 60},
    {.control = Edit_c_email, .name = "Edit_c_email", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "ContEMAIL",
     .label = "聯絡人:電子郵件", .limit = 60},
    {.control = Edit_companyeng, .name = "Edit_companyeng", .kind = K::Edit, .page = P::TabSheet14, .section = "APPLY_DATA", .key = "NAMEENGLISH",
     .label = "公司或營業所名稱(英)", .limit = 150, .hint = "英文「公司或營業所名稱」為必輸入欄位!"},
    // "生產廠場": entry controls of AdvSG1
    {.control = Edit42, .name = "Edit42", .kind = K::Edit, .page = P::TabSheet5, .list = L::AdvSG1, .column = 1,
     .label = "統一編號", .limit = 10, .keyFilter = F::TaxNumber, .keyFilterMessage = kTaxKey},
    {.control = HCodeBox3, .name = "HCodeBox3", .kind = K::CodeBox, .page = P::TabSheet5, .list = L::AdvSG1, .column = 2,
     .label = "國別代碼", .required = true, .hint = "「國別代碼」為必輸入欄位!", .upperCase = true, .codeList = C::Countries},
    {.control = Edit8, .name = "Edit8", .kind = K::Edit, .page = P::TabSheet5, .list = L::AdvSG1, .column = 3,
     .label = "廠場名稱(中)", .limit = 150, .required = true, .hint = "「廠場名稱」為必輸入欄位!"},
    {.control = Edit9, .name = "Edit9", .kind = K::Edit, .page = P::TabSheet5, .list = L::AdvSG1, .column = 4,
     .label = "廠址(中)", .limit = 200, .required = true, .hint = "「廠址」為必輸入欄位!"},
    {.control = HCodeBox2, .name = "HCodeBox2", .kind = K::CodeBox, .page = P::TabSheet5, .list = L::AdvSG1, .column = 5,
     .label = "品管證書核發機構", .upperCase = true, .codeList = C::Issuers},
    {.control = HCodeBox_Orgcountry, .name = "HCodeBox_Orgcountry", .kind = K::CodeBox, .page = P::TabSheet5,
     .label = "品管機構國別", .upperCase = true, .codeList = C::Countries, .readOnly = true},
    {.control = Edit10, .name = "Edit10", .kind = K::Edit, .page = P::TabSheet5, .list = L::AdvSG1, .column = 6,
     .label = "品管系統驗證證書編號", .limit = 20},
    {.control = MaskEdit5, .name = "MaskEdit5", .kind = K::MaskEdit, .page = P::TabSheet5, .list = L::AdvSG1, .column = 7,
     .label = "有效期限", .limit = 7, .mask = kDateMask},
    {.control = Edit_factoryename, .name = "Edit_factoryename", .kind = K::Edit, .page = P::TabSheet5, .list = L::AdvSG1, .column = 8,
     .label = "廠場名稱(英)", .limit = 150, .hint = "英文「廠場名稱」為必輸入欄位!"},
    {.control = Edit_facaddename, .name = "Edit_facaddename", .kind = K::Edit, .page = P::TabSheet5, .list = L::AdvSG1, .column = 9,
     .label = "廠址(英)", .limit = 200, .hint = "英文「廠址」為必輸入欄位!"},
    {.control = HCodeBox6, .name = "HCodeBox6", .kind = K::CodeBox, .page = P::TabSheet5,
     .label = "產品驗證申請模式", .upperCase = true, .codeList = C::SubModes},
    // "產品資料"
    {.control = Edit11, .name = "Edit11", .kind = K::Edit, .page = P::TabSheet6, .section = "PRODUCET_DATA", .key = "CNAME",
     .label = "中文名稱", .limit = 150, .required = true, .hint = "「中文名稱」為必輸入欄位!"},
    {.control = EDIT12, .name = "EDIT12", .kind = K::Edit, .page = P::TabSheet6, .section = "PRODUCET_DATA", .key = "ENAME",
     .label = "英文名稱", .limit = 150, .required = true, .hint = "「英文名稱」為必輸入欄位!"},
    {.control = Edit13, .name = "Edit13", .kind = K::Edit, .page = P::TabSheet6, .section = "PRODUCET_DATA", .key = "TYPE",
     .label = "主型式", .limit = 255, .required = true, .hint = "「主型式」為必輸入欄位!"},
    {.control = MaskEdit12, .name = "MaskEdit12", .kind = K::MaskEdit, .page = P::TabSheet7, .list = L::AdvSG2, .column = 1,
     .label = "商品號列", .limit = 12, .mask = "9999.99.99.99.9\\-a;0;_", .required = true, .hint = "「商品號列」為必輸入欄位!", .upperCase = true},
    {.control = HCodeBox5, .name = "HCodeBox5", .kind = K::CodeBox, .page = P::TabSheet4, .list = L::AdvSG2_1, .column = 1,
     .label = "產品類別", .required = true, .upperCase = true, .codeList = C::Categories},
    {.control = Edit14, .name = "Edit14", .kind = K::Edit, .page = P::TabSheet8, .list = L::AdvSG3, .column = 1,
     .label = "系列型號", .limit = 200},
    {.control = Edit15, .name = "Edit15", .kind = K::Edit, .page = P::TabSheet9, .list = L::AdvSG4, .column = 1,
     .label = "認可試驗室編號", .limit = 30},
    {.control = Edit16, .name = "Edit16", .kind = K::Edit, .page = P::TabSheet9, .list = L::AdvSG4, .column = 2,
     .label = "試驗報告編號", .limit = 30},
    {.control = HCodeBox1, .name = "HCodeBox1", .kind = K::CodeBox, .page = P::TabSheet10, .list = L::AdvSG5, .column = 1,
     .label = "證書類別", .upperCase = true, .codeList = C::CertTypes},
    {.control = Edit17, .name = "Edit17", .kind = K::Edit, .page = P::TabSheet10, .list = L::AdvSG5, .column = 2,
     .label = "証書號碼", .limit = 20},
    {.control = MaskEdit6, .name = "MaskEdit6", .kind = K::MaskEdit, .page = P::TabSheet10, .list = L::AdvSG5, .column = 3,
     .label = "登錄日期", .limit = 7, .mask = kDateMask},
    {.control = MaskEdit4, .name = "MaskEdit4", .kind = K::MaskEdit, .page = P::TabSheet10, .list = L::AdvSG5, .column = 4,
     .label = "證書期限", .limit = 7, .mask = kDateMask},
    // "四、證書資料變更"
    {.control = HCodeBox4, .name = "HCodeBox4", .kind = K::CodeBox, .page = P::TabSheet3, .list = L::AdvSG6, .column = 1,
     .label = "變更項目", .required = true, .upperCase = true, .codeList = C::ChangeItems},
    {.control = Edit19, .name = "Edit19", .kind = K::Edit, .page = P::TabSheet3, .list = L::AdvSG6, .column = 2,
     .label = "變更前", .limit = 200, .required = true},
    {.control = Edit20, .name = "Edit20", .kind = K::Edit, .page = P::TabSheet3, .list = L::AdvSG6, .column = 3,
     .label = "變更後", .limit = 200, .required = true},
    {.control = Edit31, .name = "Edit31", .kind = K::Edit, .page = P::TabSheet3, .section = "CASECHANGE", .key = "NAMEOFCONTACT",
     .label = "聯絡人"},
    {.control = Edit39, .name = "Edit39", .kind = K::Edit, .page = P::TabSheet3, .section = "CASECHANGE", .key = "TELOFCONTACT",
     .label = "聯絡電話", .keyFilter = F::Telephone, .keyFilterMessage = "「聯絡電話」資料格式不符"},
    {.control = Edit40, .name = "Edit40", .kind = K::Edit, .page = P::TabSheet3, .section = "CASECHANGE", .key = "FAXOFCONTACT",
     .label = "傳真", .keyFilter = F::Telephone, .keyFilterMessage = "「傳真」資料格式不符"},
    // "四、核備申請資料"
    {.control = Memo1, .name = "Memo1", .kind = K::Memo, .page = P::TabSheet11, .section = "APPROVE_CASE", .key = "APPRVRSP",
     .label = "核備原因", .limit = 2000, .required = true, .hint = "「核備原因」為必輸入欄位!"},
    {.control = Edit21, .name = "Edit21", .kind = K::Edit, .page = P::TabSheet11, .section = "APPROVE_CASE", .key = "CONTACT",
     .label = "聯絡人", .limit = 30, .required = true, .hint = "「聯絡人」為必輸入欄位!"},
    {.control = Edit22, .name = "Edit22", .kind = K::Edit, .page = P::TabSheet11, .section = "APPROVE_CASE", .key = "CONTACTTEL",
     .label = "聯絡電話", .limit = 30, .required = true, .hint = "「聯絡電話」為必輸入欄位!", .keyFilter = F::Telephone, .keyFilterMessage = "「聯絡電話」資料格式不符"},
    {.control = Edit30, .name = "Edit30", .kind = K::Edit, .page = P::TabSheet11, .section = "APPROVE_CASE", .key = "CONTACTFAX",
     .label = "傳真", .limit = 15, .keyFilter = F::Telephone, .keyFilterMessage = "「傳真」資料格式不符"},
    // "四、被授權人資料"
    {.control = Edit43, .name = "Edit43", .kind = K::Edit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "COMPANYUID",
     .label = "統一編號", .limit = 10, .required = true, .hint = "「統一編號」至少輸入八碼!", .keyFilter = F::TaxNumber, .keyFilterMessage = kTaxKey},
    {.control = Edit23, .name = "Edit23", .kind = K::Edit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "NAMECHINESE",
     .label = "公司或營業所名稱", .limit = 150, .required = true, .hint = "「公司或營業所名稱」為必輸入欄位!"},
    {.control = Edit24, .name = "Edit24", .kind = K::Edit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "ADDRESSCHINESE",
     .label = "公司或營業所地址", .limit = 200, .required = true, .hint = "「地址」為必輸入欄位!"},
    {.control = Edit25, .name = "Edit25", .kind = K::Edit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "NAMEOFMANAGER",
     .label = "負責人", .limit = 60, .required = true, .hint = "「負責人」為必輸入欄位!"},
    {.control = Edit28, .name = "Edit28", .kind = K::Edit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "NAMEOFCONTACT",
     .label = "聯絡人", .limit = 20, .required = true, .hint = "「聯絡人」為必輸入欄位!"},
    {.control = Edit26, .name = "Edit26", .kind = K::Edit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "TELOFCONTACT",
     .label = "聯絡電話", .limit = 30, .required = true, .hint = "「電話」為必輸入欄位!", .keyFilter = F::Telephone, .keyFilterMessage = "「電話」資料格式不符"},
    {.control = Edit27, .name = "Edit27", .kind = K::Edit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "FAXOFCONTACT",
     .label = "傳真號碼", .limit = 30, .required = true, .hint = "「傳真號碼」為必輸入欄位!", .keyFilter = F::Telephone, .keyFilterMessage = "「傳真號碼」資料格式不符"},
    {.control = Edit29, .name = "Edit29", .kind = K::Edit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "EMAIL",
     .label = "電子郵件", .limit = 60, .required = true, .hint = "「電子郵件」為必輸入欄位!"},
    {.control = MaskEdit8, .name = "MaskEdit8", .kind = K::MaskEdit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "CERTDATE",
     .label = "授權範圍：授權有效日期 至", .note = "(例：091年01月31日)", .limit = 7, .mask = "!999年99月9a日;0;_", .required = true,
     .hint = "「授權範圍」為必輸入欄位!"},
    {.control = Edit45, .name = "Edit45", .kind = K::Edit, .page = P::TabSheet12, .section = "DESIGNED_DATA", .key = "PRODNAME",
     .label = "商品名稱", .limit = 150, .required = true, .hint = "「商品名稱」為必輸入欄位!"},
    // "三、證書轉換資料"
    {.control = MaskEdit10, .name = "MaskEdit10", .kind = K::MaskEdit, .page = P::TabSheet13, .section = "TRANS_DATA_M", .key = "APPLYNO",
     .label = "申請代碼", .note = "(共五碼)", .limit = 5, .mask = "!AAAAA;1;_", .upperCase = true},
    {.control = Edit44, .name = "Edit44", .kind = K::Edit, .page = P::TabSheet13, .section = "TRANS_DATA_M", .key = "COMPANYUID",
     .label = "統一編號", .limit = 10, .required = true, .hint = "「統一編號」為必須輸入欄位!", .keyFilter = F::TaxNumber, .keyFilterMessage = kTaxKey},
    {.control = Edit32, .name = "Edit32", .kind = K::Edit, .page = P::TabSheet13, .section = "TRANS_DATA_M", .key = "NAMECHINESE",
     .label = "名稱", .limit = 150, .required = true, .hint = "「名稱」為必輸入欄位!"},
    {.control = Edit33, .name = "Edit33", .kind = K::Edit, .page = P::TabSheet13, .section = "TRANS_DATA_M", .key = "ADDRESSCHINESE",
     .label = "地址", .limit = 200, .required = true, .hint = "「地址」為必輸入欄位!"},
    {.control = Edit34, .name = "Edit34", .kind = K::Edit, .page = P::TabSheet13, .section = "TRANS_DATA_M", .key = "NAMEOFMANAGER",
     .label = "負責人", .limit = 60, .required = true, .hint = "「負責人」為必輸入欄位!"},
    {.control = Edit37, .name = "Edit37", .kind = K::Edit, .page = P::TabSheet13, .section = "TRANS_DATA_M", .key = "NAMEOFCONTACT",
     .label = "聯絡人", .limit = 20, .required = true, .hint = "「聯絡人」為必輸入欄位!"},
    {.control = Edit35, .name = "Edit35", .kind = K::Edit, .page = P::TabSheet13, .section = "TRANS_DATA_M", .key = "TELOFCONTACT",
     .label = "電話號碼", .limit = 30, .required = true, .hint = "「電話號碼」為必輸入欄位!", .keyFilter = F::Telephone, .keyFilterMessage = "「電話號碼」資料格式不符"},
    {.control = Edit36, .name = "Edit36", .kind = K::Edit, .page = P::TabSheet13, .section = "TRANS_DATA_M", .key = "FAXOFCONTACT",
     .label = "傳真號碼", .limit = 30, .required = true, .hint = "「傳真號碼」為必輸入欄位!", .keyFilter = F::Telephone, .keyFilterMessage = "「傳真號碼」資料格式不符"},
    {.control = Edit38, .name = "Edit38", .kind = K::Edit, .page = P::TabSheet13, .section = "TRANS_DATA_M", .key = "EMAIL",
     .label = "電子郵件", .limit = 60, .required = true, .hint = "「電子郵件」為必輸入欄位!"},
    {.control = MaskEdit3, .name = "MaskEdit3", .kind = K::MaskEdit, .page = P::TabSheet13, .list = L::AdvSG7, .column = 1,
     .label = "原證書號碼", .limit = 14, .mask = "!aa9a9999999999;0;_", .required = true, .hint = "「原證書號碼」為必輸入欄位!", .upperCase = true},
};
// clang-format on

constexpr bool tableInEnumOrder() {
    // A row left out or misplaced shows up as an index that differs from its position: without the
    // row of Edit1, Edit2 (index 4) would stand at position 3 and the check would fail.
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (controlIndex(kFields[i].control) != i) return false;
    // If only the last row were missing, the remaining ones would still stand at their own
    // indices, so the loop passes and the count alone reveals it.
    return std::size(kFields) == kControlCount;
}
// fieldInfo indexes the table without searching, so a wrong order would silently give one control
// the facts of another; here it stops the build instead. A new control needs its enumerator and
// its row at the same place. kControlCount is derived from MaskEdit3, so that enumerator has to
// stay last.
static_assert(tableInEnumOrder(), "the field table follows the order of Control");

// These arrays repeat the section membership given in the rows. A new row with a section must also
// be entered in that section's array, at its place in the file; otherwise fieldByKey finds the
// field but sectionFields leaves it out. HiComboBox1 stands between these two controls in the
// table but is absent here, because its key TO_ORG has no section.
constexpr Control kApplyKind[] = {MaskEdit1, MaskEdit2};
// The tax number, Edit41, comes third in the file, while the form order in kOrderApplicant has it
// eighth. The two lists hold the same ten controls, so a control added to one usually concerns the
// other.
constexpr Control kApplyData[] = {Edit1, Edit2, Edit41, Edit3,        Edit4,
                                  Edit5, Edit6, Edit7,  Edit_c_email, Edit_companyeng};
// Only the scalar product fields belong here. The other product controls, such as MaskEdit12 or
// Edit14, fill columns of row lists and have no section or key.
constexpr Control kProduct[] = {Edit11, EDIT12, Edit13};
// The keys of these three also occur in APPLY_DATA, DESIGNED_DATA and TRANS_DATA_M, so a key
// identifies a field only together with its section.
constexpr Control kCaseChange[] = {Edit31, Edit39, Edit40};
// Memo1 is the one field here that can hold several lines; the other three are plain edits.
constexpr Control kApprove[] = {Memo1, Edit21, Edit22, Edit30};
// The contact's name, Edit28, goes before the telephone and fax numbers, Edit26 and Edit27, so the
// numbers in the control names do not give the file order.
constexpr Control kDesigned[] = {Edit43, Edit23, Edit24, Edit25,    Edit28,
                                 Edit26, Edit27, Edit29, MaskEdit8, Edit45};
// MaskEdit3 is on the same page but is left out: it fills column 1 of AdvSG7 and is no scalar
// field of the section.
constexpr Control kTransM[] = {MaskEdit10, Edit44, Edit32, Edit33, Edit34,
                               Edit37,     Edit35, Edit36, Edit38};

// The span only refers to one of the arrays above and copies nothing. Those arrays have static
// storage, so sectionFields can hand the span out without any question of ownership.
struct SectionFields {
    std::string_view section;
    std::span<const Control> fields;
};
// The names are compared exactly, so each must be spelled as in the section member of its rows,
// PRODUCET_DATA included. They are all different, so the order of the entries does not affect a
// lookup.
constexpr SectionFields kSections[] = {
    {"APPLY_KIND", kApplyKind},  {"APPLY_DATA", kApplyData}, {"PRODUCET_DATA", kProduct},
    {"CASECHANGE", kCaseChange}, {"APPROVE_CASE", kApprove}, {"DESIGNED_DATA", kDesigned},
    {"TRANS_DATA_M", kTransM},
};

// Tab order of the plain edits on the form.
constexpr Control kOrderApplicant[] = {Edit1, Edit2, Edit3,  Edit4,        Edit5,
                                       Edit6, Edit7, Edit41, Edit_c_email, Edit_companyeng};
// The same three controls as kProduct in another order: a walk of the form meets EDIT12 first and
// Edit11 last, while the file order starts with Edit11.
constexpr Control kOrderProduct[] = {EDIT12, Edit13, Edit11};
// kDesigned without MaskEdit8, which is a masked edit and so no part of a walk over plain edits. A
// walk that uses this list has to deal with that field separately.
constexpr Control kOrderDesigned[] = {Edit23, Edit24, Edit25, Edit26, Edit27,
                                      Edit28, Edit29, Edit43, Edit45};
// kTransM without the masked edit MaskEdit10, again in form order: Edit44 comes last here but
// second in the file.
constexpr Control kOrderSurvivor[] = {Edit32, Edit33, Edit34, Edit35,
                                      Edit36, Edit37, Edit38, Edit44};

}  // namespace

// The position in the span equals controlIndex of the row's control, so a caller may use a loop
// counter as the index into its own per-control arrays.
std::span<const FieldInfo> fields() { return kFields; }

// There is no range check: the argument must be a real enumerator, not a number cast from input.
// Edit41, for example, has index 5 and gets the sixth row.
const FieldInfo& fieldInfo(Control control) { return kFields[controlIndex(control)]; }

// The match is exact, including case: "EDIT12" is found, "Edit12" is not. An empty name gives no
// control, since every row has a name.
std::optional<Control> controlByName(std::string_view name) {
    for (const auto& f : kFields)
        if (f.name == name) return f.control;
    return std::nullopt;
}

// The key is tested and not the section, because TO_ORG is stored without a section. List entry
// controls give false, and so do HCodeBox_Orgcountry and HCodeBox6, which have neither a key nor a
// list.
bool isRecordField(Control control) { return !fieldInfo(control).key.empty(); }

// Both parts have to match exactly. NAMEOFCONTACT shows why: it is Edit4 in APPLY_DATA, Edit31 in
// CASECHANGE, Edit28 in DESIGNED_DATA and Edit37 in TRANS_DATA_M.
std::optional<Control> fieldByKey(std::string_view section, std::string_view key) {
    // Rows without a key also have an empty section. Without the first test, a lookup with both
    // parts empty would match such a row and return Edit42, the first of them.
    for (const auto& f : kFields)
        if (!f.key.empty() && f.section == section && f.key == key) return f.control;
    return std::nullopt;
}

// Gives an empty span for an unknown name and for an empty one, so a loop over the result simply
// does nothing. TO_ORG is therefore not reachable this way; a caller that goes through the
// sections must handle it on its own.
std::span<const Control> sectionFields(std::string_view section) {
    for (const auto& s : kSections)
        if (s.section == section) return s.fields;
    return {};
}

std::size_t fieldLimit(Control control, Scheme scheme) {
    // The limit of 14 in the row of MaskEdit2 is bypassed here. Code that needs the limit in force
    // must call this function, since fieldInfo gives 14 whatever the scheme is.
    if (control == MaskEdit2) return certNumberLimit(scheme);
    return fieldInfo(control).limit;
}

// The lists are chosen by page and not collected from the table, because the rows follow the file
// order and also include masked edits.
std::span<const Control> formOrder(Page page) {
    switch (page) {
        case Page::TabSheet14:
            return kOrderApplicant;
        case Page::TabSheet6:
            return kOrderProduct;
        case Page::TabSheet12:
            return kOrderDesigned;
        case Page::TabSheet13:
            return kOrderSurvivor;
        // Pages such as TabSheet1, TabSheet3 and TabSheet11 have stored fields too, yet they give
        // an empty span; an empty result does not mean that a page has no fields.
        default:
            return {};
    }
}

// Compares the text of the masks, which holds for MaskEdit5, MaskEdit6 and MaskEdit4. MaskEdit8
// also takes a date, but through a mask of its own, so it gives false here.
bool isDateField(Control control) { return fieldInfo(control).mask == kDateMask; }

// The length is measured in Big5, not by the size of the string. A Chinese character takes two
// bytes there, so Edit3 with its limit of 20 accepts ten of them (20 bytes) and refuses eleven
// (22).
bool withinLimit(Control control, Scheme scheme, std::string_view text) {
    const std::size_t limit = fieldLimit(control, scheme);
    // The test for 0 comes first because 0 stands for no limit; without it, fields such as Edit31
    // or the code boxes would accept only empty text. A text of exactly the limit still fits.
    return limit == 0 || text::big5Length(text) <= limit;
}

}  // namespace zuli::application
