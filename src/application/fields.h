#pragma once
// The entry controls of the main window and the one table of their facts: where a value is
// stored (section and key, or list and column), its page, label, limit, mask, initial required
// marking, hint, key filter and code list. The record, the window, the checks, the file format
// and the printing all read this table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "application/codelists.h"
#include "application/pages.h"
#include "application/rules.h"
#include "application/scheme.h"

namespace zuli::application {

// Named as their controls; grouped by page in form order.
enum class Control : std::uint8_t {
    // "一、申請類別"
    MaskEdit1,
    HiComboBox1,
    MaskEdit2,
    // "二、申請人"
    Edit1,
    Edit2,
    Edit41,
    Edit3,
    Edit4,
    Edit5,
    Edit6,
    Edit7,
    Edit_c_email,
    Edit_companyeng,
    // "生產廠場": the production-site entry
    Edit42,
    HCodeBox3,
    Edit8,
    Edit9,
    HCodeBox2,
    HCodeBox_Orgcountry,
    Edit10,
    MaskEdit5,
    Edit_factoryename,
    Edit_facaddename,
    HCodeBox6,
    // "產品資料" and its sub-pages
    Edit11,
    EDIT12,
    Edit13,
    MaskEdit12,
    HCodeBox5,
    Edit14,
    Edit15,
    Edit16,
    HCodeBox1,
    Edit17,
    MaskEdit6,
    MaskEdit4,
    // "四、證書資料變更"
    HCodeBox4,
    Edit19,
    Edit20,
    Edit31,
    Edit39,
    Edit40,
    // "四、核備申請資料"
    Memo1,
    Edit21,
    Edit22,
    Edit30,
    // "四、被授權人資料"
    Edit43,
    Edit23,
    Edit24,
    Edit25,
    Edit28,
    Edit26,
    Edit27,
    Edit29,
    MaskEdit8,
    Edit45,
    // "三、證書轉換資料"
    MaskEdit10,
    Edit44,
    Edit32,
    Edit33,
    Edit34,
    Edit37,
    Edit35,
    Edit36,
    Edit38,
    MaskEdit3,
};
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(Control::MaskEdit3) + 1;

constexpr std::size_t controlIndex(Control c) { return static_cast<std::size_t>(c); }

enum class ControlKind : std::uint8_t {
    Edit,      // plain edit: the walks of the completeness check look at these
    MaskEdit,  // masked edit: the value excludes the mask's literals unless the mask says "1"
    Memo,      // several lines
    CodeBox,   // the value is the code; the shown name comes from the code list
    ComboBox,  // the value is the item text
};

// The row lists, named by their grids.
enum class ListId : std::uint8_t {
    AdvSG1,
    AdvSG2,
    AdvSG2_1,
    AdvSG3,
    AdvSG4,
    AdvSG5,
    AdvSG6,
    AdvSG7
};
inline constexpr std::size_t kListCount = 8;

struct FieldInfo {
    Control control;
    std::string_view name;  // object name, "Edit41"
    ControlKind kind;
    Page page;
    // Stored scalar fields: section and key of the application file. `TO_ORG` has no section
    // of its own (it goes into the last section a save writes); entry controls of a list
    // have neither.
    std::string_view section = {};
    std::string_view key = {};
    // Entry controls of a list: the list and the grid column (1-based) they fill.
    std::optional<ListId> list = {};
    std::size_t column = 0;
    std::string_view label = {};
    std::string_view note = {};  // second label beside the field, "（共五碼）"
    std::size_t limit = 0;       // Big5 bytes; 0 for none. See fieldLimit for the scheme's value.
    std::string_view mask = {};  // "" for none
    bool required = false;       // initial marking (aqua)
    std::string_view hint = {};  // shown by the completeness check when required and empty
    std::optional<KeyFilterType> keyFilter = {};
    std::string_view keyFilterMessage = {};   // status-line text of a refused key
    bool upperCase = false;                   // typed letters become capitals
    std::optional<CodeListId> codeList = {};  // code boxes
    bool readOnly = false;                    // never typed into (HCodeBox_Orgcountry)
};

std::span<const FieldInfo> fields();  // indexed by controlIndex
const FieldInfo& fieldInfo(Control control);
std::optional<Control> controlByName(std::string_view name);

// A stored scalar field of the record (section and key, or TO_ORG).
bool isRecordField(Control control);
// The control of a section's key; TO_ORG is found with an empty section.
std::optional<Control> fieldByKey(std::string_view section, std::string_view key);
// The scalar fields of a section in file order.
std::span<const Control> sectionFields(std::string_view section);

// The limit in the given scheme (only `MaskEdit2` differs).
std::size_t fieldLimit(Control control, Scheme scheme);

// The plain edits of a page (or group) in the form's order, the order the completeness
// walks follow: TabSheet14, TabSheet6, TabSheet12, TabSheet13; other pages give none.
std::span<const Control> formOrder(Page page);

// A ROC date typed through the date mask (099/12/31).
bool isDateField(Control control);

// Number of Big5 bytes the text may take in the field; a 0 limit admits everything.
bool withinLimit(Control control, Scheme scheme, std::string_view text);

}  // namespace zuli::application
