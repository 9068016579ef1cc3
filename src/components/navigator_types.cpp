/*
 * Holds the constant table of button captions, default hot keys and glyph names, and the texts of
 * the confirmation questions. navButtonInfo refers into that table, while THNavHotKey copies its
 * hot keys, so changing one set leaves the defaults alone.
 */
#include "components/navigator_types.h"

namespace zuli::components {

namespace {

// Virtual-key codes of the default hot keys.
constexpr std::uint8_t vkF(int n) { return static_cast<std::uint8_t>(0x70 + n - 1); }

// Rows must stand in TButtonID order, since the ID is the index. Shift+F7 for first is 0x76 |
// 0x2000 = 0x2076.
constexpr std::array<NavButtonInfo, kButtonCount> kButtons = {{
    {"輔助", MakeShortcut(vkF(1)), "BN_Help"},
    {"新增", MakeShortcut(vkF(9)), "BN_Add"},
    {"更正", MakeShortcut(vkF(10)), "BN_Modify"},
    {"刪除", MakeShortcut(vkF(11)), "BN_Delete"},
    {"複製", MakeShortcut(vkF(3)), "BN_CopyRecord"},
    {"確認", MakeShortcut(vkF(4)), "BN_OK"},
    {"查詢", MakeShortcut(vkF(5)), "BN_EnterQuery"},
    {"執行查詢", MakeShortcut(vkF(6)), "BN_ExecQuery"},
    {"上筆", MakeShortcut(vkF(7)), "BN_Prior"},
    {"下筆", MakeShortcut(vkF(8)), "BN_Next"},
    {"首筆", MakeShortcut(vkF(7), true), "BN_First"},
    {"尾筆", MakeShortcut(vkF(8), true), "BN_Last"},
    {"取消", MakeShortcut(vkF(2)), "BN_Cancel"},
    {"結束", MakeShortcut(vkF(12)), "BN_Close"},
}};

}  // namespace

// There is no range check: id must be below kButtonCount.
const NavButtonInfo& navButtonInfo(TButtonID id) { return kButtons[id]; }

THNavHotKey::THNavHotKey() {
    for (std::size_t i = 0; i < kButtonCount; ++i) keys_[i] = kButtons[i].hotKey;
}

std::string_view NavQuestionText(NavQuestion question) {
    switch (question) {
        case NavQuestion::ConfirmDelete:
            return "你確定要刪除資料?";
        case NavQuestion::DiscardEdits:
            return "資料尚未存檔,是否確定取消?";
    }
    return {};
}

}  // namespace zuli::components
