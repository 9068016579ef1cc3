#pragma once
// The look every window of the program starts with: one Ming face in size 14 for all six styles
// and a colour per style.

#include <QColor>
#include <QFont>
#include <array>

#include "components/style_tables.h"

namespace zuli::components {
class TStyleSet;
}

namespace zuli::frame {

inline constexpr const char* kDefaultFontFamily = "細明體";
// The free Ming face that stands in where 細明體 is not installed (and is then named alone).
inline constexpr const char* kFallbackFontFamily = "AR PL UMing TW";
inline constexpr int kDefaultFontPointSize = 14;

QFont DefaultStyleFont();
// The frame around the fields (tool bar, status line, grid headings, message boxes): the same
// face, a little smaller than the fields, never the desktop's small default.
inline constexpr int kFrameFontPointSize = 10;
QFont DefaultFrameFont();
// The colour of a style, taken from the desktop's palette where the style names a system colour.
QColor DefaultStyleColor(components::StyleSlot slot);

// Gives every style of the set the default font and colour.
void ApplyDefaultStyles(components::TStyleSet& set);

}  // namespace zuli::frame
