/*
 * Maps a control type to the style slot it is shown with, through a constant table.
 */
#include "components/style_tables.h"

namespace zuli::components {

namespace {

struct ControlTypeRow {
    TControlType type;
    StyleSlot style;
};

// Indexed by the control type's value.
constexpr std::array<ControlTypeRow, kStyleCount> kControlTypes = {{
    {ctNone, StyleSlot::None},
    {ctDisplay, StyleSlot::Display},
    {ctMustKeyin, StyleSlot::MustKeyin},
    {ctCode, StyleSlot::Code},
    {ctIgnore, StyleSlot::Ignore},
    {ctInQuery, StyleSlot::InQuery},
}};

}  // namespace

// The row's position decides, not its type field: 3 reads the fourth row and gives Code, while -1
// or 6 gives nullopt.
std::optional<StyleSlot> styleForControlType(int controlType) {
    if (controlType < 0 || controlType >= static_cast<int>(kControlTypes.size())) {
        return std::nullopt;
    }
    return kControlTypes[static_cast<std::size_t>(controlType)].style;
}

}  // namespace zuli::components
