#pragma once
// Built pages: positioned texts, boxes, rules and frames with their final texts and fonts, in
// the 96-per-inch grid of the report templates. The painter draws these; tests read them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::printing {

// A4 portrait with 10 mm margins on every side; positions are grid points (96 per inch) from
// the top left corner of the content area.
inline constexpr double kGridPerInch = 96.0;
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kPaperWidthMm = 210.0;
inline constexpr double kPaperHeightMm = 297.0;
inline constexpr double kMarginMm = 10.0;
inline constexpr int kContentWidth = 718;
inline constexpr int kContentHeight = 1047;

constexpr double gridToMm(double grid) { return grid * kMmPerInch / kGridPerInch; }
constexpr double mmToGrid(double mm) { return mm * kGridPerInch / kMmPerInch; }
// Distance of a content-area position from the top (or left) edge of the paper.
constexpr double paperMm(double grid) { return kMarginMm + gridToMm(grid); }

// Typeface roles; the painter maps them to installed families.
enum class Typeface { Kai, Arial, TimesNewRoman };

struct FontSpec {
    Typeface face = Typeface::Kai;
    double points = 11.0;
    bool bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class Align { Left, Centre };
enum class VAlign { Top, Centre, Bottom };

// How a text meets the width of its item.
enum class Fit {
    Free,    // one line from its left edge (or centred on its box), never narrowed
    Shrink,  // one line, narrowed to the box width when it is wider
    Wrap,    // wraps inside the box width; lines close up to fit the box height
    Placed,  // its lines as they stand, at its size: blanks and breaks place them in the box
};

enum class ItemKind { Text, HRule, VRule, Rect };

// One printed line of a text item, where the layout put it.
struct FittedLine {
    std::string text;
    double x = 0;         // grid points from the item's left edge
    double baseline = 0;  // grid points from the item's top edge
    double scaleX = 1;    // horizontal narrowing
};

struct FittedText {
    double points = 0;  // the size every line prints at
    std::vector<FittedLine> lines;
    bool fits = true;  // false: even at the smallest readable size the text leaves its box
};

struct PlacedItem {
    ItemKind kind = ItemKind::Text;
    std::string name;  // data label name; empty for fixed items
    double left = 0, top = 0, width = 0, height = 0;
    std::string text;  // line breaks as "\r\n" or "\n"
    FontSpec font;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    Fit fit = Fit::Free;
    bool framed = false;  // boxes: the item's rectangle is drawn around the text
    // Set once the page is laid out (layOutPage); the painter lays out what has none.
    std::optional<FittedText> layout;
};

struct Page {
    std::vector<PlacedItem> items;

    // The data label of that name on this page, or nullptr.
    const PlacedItem* label(std::string_view name) const;
};

}  // namespace zuli::printing
