#include "components/style_tables.h"

namespace zuli::components {

namespace {

struct ControlTypeRow {
    TControlType type;
    TStyleSlot style;
};

// Indexed by the control type's value.
constexpr std::array<ControlTypeRow, kStyleCount> kControlTypes = {{
    {ctNone, TStyleSlot::None},
    {ctDisplay, TStyleSlot::Display},
    {ctMustKeyin, TStyleSlot::MustKeyin},
    {ctCode, TStyleSlot::Code},
    {ctIgnore, TStyleSlot::Ignore},
    {ctInQuery, TStyleSlot::InQuery},
}};

}  // namespace

std::optional<TStyleSlot> styleForControlType(int controlType) {
    if (controlType < 0 || controlType >= static_cast<int>(kControlTypes.size())) {
        return std::nullopt;
    }
    return kControlTypes[static_cast<std::size_t>(controlType)].style;
}

}  // namespace zuli::components
