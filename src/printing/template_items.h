#pragma once
// Shorthands for writing the template tables: one call per printed item.

#include <string_view>

#include "printing/template_def.h"

namespace zuli::printing::items {

constexpr FontSpec kai(double pt) { return {Typeface::Kai, pt, false}; }
constexpr FontSpec kaiBold(double pt) { return {Typeface::Kai, pt, true}; }
constexpr FontSpec times(double pt) { return {Typeface::TimesNewRoman, pt, false}; }
constexpr FontSpec arial(double pt) { return {Typeface::Arial, pt, false}; }

// Grid top of a line that prints `mm` from the top edge of the paper.
constexpr int row(double mm) {
    return static_cast<int>((mm - kMarginMm) * kGridPerInch / kMmPerInch + 0.5);
}

// Height of one line of text at this size, rounded up to whole grid points.
constexpr int lineHeight(const FontSpec& f) {
    const double h = f.points * kGridPerInch / 72.0 * 1.1;
    const int whole = static_cast<int>(h);
    return whole < h ? whole + 1 : whole;
}

// Every item starts from this and sets what it needs (designated initialisers would have to
// name every member).
constexpr ItemDef item(ItemKind kind, int left, int top, int width, int height) {
    ItemDef d{};
    d.kind = kind;
    d.left = left;
    d.top = top;
    d.width = width;
    d.height = height;
    return d;
}

constexpr ItemDef textItem(std::string_view name, std::string_view caption, int left, int top,
                           int width, int height, FontSpec f, Align a, VAlign v, Fit fit) {
    ItemDef d = item(ItemKind::Text, left, top, width, height);
    d.name = name;
    d.caption = caption;
    d.font = f;
    d.align = a;
    d.valign = v;
    d.fit = fit;
    return d;
}

// A fixed text, one line from its left edge.
constexpr ItemDef text(int left, int top, std::string_view caption, FontSpec f) {
    return textItem({}, caption, left, top, 0, lineHeight(f), f, Align::Left, VAlign::Top,
                    Fit::Free);
}

// A fixed text narrowed when wider than `width`.
constexpr ItemDef fitted(int left, int top, int width, std::string_view caption, FontSpec f) {
    return textItem({}, caption, left, top, width, lineHeight(f), f, Align::Left, VAlign::Top,
                    Fit::Shrink);
}

// A fixed text centred on a box of `width`.
constexpr ItemDef centred(int left, int top, int width, std::string_view caption, FontSpec f) {
    return textItem({}, caption, left, top, width, lineHeight(f), f, Align::Centre, VAlign::Top,
                    Fit::Free);
}

// A fixed text that wraps inside its box.
constexpr ItemDef wrapped(int left, int top, int width, int height, std::string_view caption,
                          FontSpec f) {
    return textItem({}, caption, left, top, width, height, f, Align::Left, VAlign::Top, Fit::Wrap);
}

// A data label that takes the width of its text, narrowed beyond the room it has (`width`).
constexpr ItemDef label(std::string_view name, int left, int top, int width, FontSpec f,
                        std::string_view caption = "空白") {
    return textItem(name, caption, left, top, width, lineHeight(f), f, Align::Left, VAlign::Top,
                    Fit::Shrink);
}

// A data label of fixed size in which the text wraps.
constexpr ItemDef labelBox(std::string_view name, int left, int top, int width, int height,
                           FontSpec f, VAlign v = VAlign::Top) {
    return textItem(name, "空白", left, top, width, height, f, Align::Left, v, Fit::Wrap);
}

// A data label of fixed size whose blanks and line breaks place its parts.
constexpr ItemDef labelPlaced(std::string_view name, int left, int top, int width, int height,
                              FontSpec f) {
    return textItem(name, "空白", left, top, width, height, f, Align::Left, VAlign::Top,
                    Fit::Placed);
}

// A data label of fixed size holding one line, centred unless told, narrowed when wider.
constexpr ItemDef labelLine(std::string_view name, int left, int top, int width, int height,
                            FontSpec f, Align a = Align::Centre,
                            std::string_view caption = "空白") {
    return textItem(name, caption, left, top, width, height, f, a, VAlign::Top, Fit::Shrink);
}

// A centred heading label that may run wider than its box, evenly on both sides.
constexpr ItemDef heading(std::string_view name, int left, int top, int width, int height,
                          FontSpec f, std::string_view caption) {
    return textItem(name, caption, left, top, width, height, f, Align::Centre, VAlign::Top,
                    Fit::Free);
}

// Box side lengths by font size: 19 × 17 at 12 points (the mode boxes), smaller below.
constexpr int boxWidth(const FontSpec& f) { return f.points >= 12 ? 19 : f.points >= 11 ? 17 : 14; }
constexpr int boxHeight(const FontSpec& f) {
    return f.points >= 12 ? 17 : f.points >= 11 ? 16 : 13;
}

// A framed "　"; named when the program ticks it.
constexpr ItemDef box(int left, int top, FontSpec f, std::string_view name = {}) {
    ItemDef d = textItem(name, "　", left, top, boxWidth(f), boxHeight(f), f, Align::Centre,
                         VAlign::Centre, Fit::Free);
    d.framed = true;
    return d;
}

constexpr ItemDef hrule(int left, int top, int width) {
    return item(ItemKind::HRule, left, top, width, 0);
}
constexpr ItemDef vrule(int left, int top, int height) {
    return item(ItemKind::VRule, left, top, 0, height);
}
constexpr ItemDef rect(int left, int top, int width, int height) {
    return item(ItemKind::Rect, left, top, width, height);
}

constexpr ItemDef disabled(ItemDef d) {
    d.enabled = false;
    return d;
}

}  // namespace zuli::printing::items
