#pragma once
// Where each line of a text item goes and at which size: the one layout that the painter draws
// and the job assembly checks. A value keeps its template size when it fits its box; else it
// gets smaller, down to kSmallestPoints; below that it does not fit (see cutToFit).

#include <string>
#include <string_view>
#include <vector>

#include "printing/page_model.h"
#include "printing/text_metrics.h"

namespace zuli::printing {

// Smaller than this a printed value is no longer readable.
inline constexpr double kSmallestPoints = 6.0;
// One-line texts may be narrowed to this share of their letters' width before they get smaller.
inline constexpr double kNarrowest = 0.75;
// Wrapped lines may close up to this share of the font size before the text gets smaller.
inline constexpr double kTightestPitch = 0.92;

// The item's text laid out in its box after its fit: Free prints as it stands; Shrink narrows
// and then shrinks each line; Wrap breaks the text into lines within the width (at blanks and
// between Chinese characters, anywhere within a longer word) and shrinks until they fit the
// height; Placed prints its lines as they stand and fits only when they fit as they are.
FittedText fitText(const PlacedItem& item, const TextMetrics& metrics);

// Lines of a paragraph broken within `width` grid points at that font, as fitText breaks them.
std::vector<std::string> breakLines(std::string_view paragraph, double width, const FontSpec& font,
                                    const TextMetrics& metrics);

// The longest front of the item's text that, followed by `marker`, fits its box at
// kSmallestPoints; the cut falls on a character boundary.
std::string cutToFit(const PlacedItem& item, std::string_view marker, const TextMetrics& metrics);

// Width of a text in grid points.
double textWidth(std::string_view utf8, const FontSpec& font, const TextMetrics& metrics);

}  // namespace zuli::printing
