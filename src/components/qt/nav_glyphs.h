#pragma once
// The navigator's own glyphs, drawn in code: two images per button, normal and disabled.

#include <QIcon>
#include <QPixmap>

#include "components/navigator_types.h"

namespace zuli::components {

// One image of a button's glyph, size × size pixels.
QPixmap NavGlyphImage(TButtonID id, bool enabled, int size = 16);

// Both images as an icon (normal and disabled), at 16 and 32 pixels, drawn when first used.
QIcon NavGlyph(TButtonID id);

}  // namespace zuli::components
