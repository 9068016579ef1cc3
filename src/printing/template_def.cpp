/*
 * Looks up labels and bands by walking a template's tables in order, and lists a fixed set of
 * templates.
 */
#include "printing/template_def.h"

#include <array>

namespace zuli::printing {

// The first match wins, disabled items included; an empty name would match the first unnamed item.
const ItemDef* TemplateDef::find(std::string_view labelName) const {
    for (const BandDef& b : bands)
        for (const ItemDef& item : b.items)
            if (item.name == labelName) return &item;
    return nullptr;
}

// Null when the template has no such band.
const BandDef* TemplateDef::band(BandKind kind) const {
    for (const BandDef& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

std::span<const TemplateDef* const> allTemplates() {
    static const std::array<const TemplateDef*, 8> all = {
        &Tqmr1121_r12,   &Tqmr1121_rV2,   &Tqmr1121_r02_2, &Tqmr1121_r02_3,
        &Tqmr1121_r02_4, &Tqmr1121_r02_5, &Tqmr1121_r02_6, &continuationTemplate};
    return all;
}

}  // namespace zuli::printing
