#pragma once
// Report templates as data: bands of items at fixed grid positions. One constant definition per
// template; the fill procedures, the page builder and the painter all read the same tables.

#include <span>
#include <string_view>

#include "printing/page_model.h"

namespace zuli::printing {

struct ItemDef {
    ItemKind kind = ItemKind::Text;
    std::string_view name;     // data label name; empty for fixed texts, rules and frames
    std::string_view caption;  // printed text, or the label's template caption
    int left = 0, top = 0, width = 0, height = 0;  // grid points from the band's top left
    FontSpec font;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    Fit fit = Fit::Free;
    bool framed = false;
    bool enabled = true;  // disabled items exist but never print

    constexpr bool isLabel() const { return !name.empty(); }
};

enum class BandKind { Title, PageHeader, List, Detail, Summary };

struct BandDef {
    BandKind kind = BandKind::Title;
    int height = 0;
    std::span<const ItemDef> items;
};

struct TemplateDef {
    std::string_view name;  // "Tqmr1121_r12"
    std::string_view title;
    std::span<const BandDef> bands;
    std::string_view listLabel;  // list templates: the label that takes each item of the list
    // Decided each time a data label prints: may change the label's font (the rule of a
    // template, e.g. the site address that prints smaller when long).
    void (*printRule)(PlacedItem& label) = nullptr;

    const ItemDef* find(std::string_view labelName) const;
    const BandDef* band(BandKind kind) const;
};

extern const TemplateDef Tqmr1121_r12;
extern const TemplateDef Tqmr1121_rV2;
extern const TemplateDef Tqmr1121_r02_2;
extern const TemplateDef Tqmr1121_r02_3;
extern const TemplateDef Tqmr1121_r02_4;
extern const TemplateDef Tqmr1121_r02_5;
extern const TemplateDef Tqmr1121_r02_6;
extern const TemplateDef continuationTemplate;  // the rest of values too long for their boxes

// Every template defined so far.
std::span<const TemplateDef* const> allTemplates();

}  // namespace zuli::printing
