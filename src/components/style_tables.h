#pragma once
// The six control types of a style link and the six styles of a style set. The set publishes
// its styles in an order of its own, so a control type is never an index into the styles.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zuli::components {

// Stored as one byte; values outside 0-5 may arrive from stored windows and style nothing.
enum TControlType : std::uint8_t {
    ctNone = 0,       // ordinary input field
    ctDisplay = 1,    // shown for reading
    ctMustKeyin = 2,  // must not be left empty
    ctCode = 3,       // code field
    ctIgnore = 4,     // outside the current task
    ctInQuery = 5,    // takes a query condition
};

// The styles of a set, in the order the set publishes them.
enum class StyleSlot : std::uint8_t { Display, MustKeyin, None, InQuery, Code, Ignore };

inline constexpr std::size_t kStyleCount = 6;

inline constexpr std::array<StyleSlot, kStyleCount> kStyleSlots = {
    StyleSlot::Display, StyleSlot::MustKeyin, StyleSlot::None,
    StyleSlot::InQuery, StyleSlot::Code,      StyleSlot::Ignore};

// The style a control type uses; none for a value outside the six types.
std::optional<StyleSlot> styleForControlType(int controlType);

}  // namespace zuli::components
