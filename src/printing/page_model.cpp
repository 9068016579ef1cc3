/*
 * Finds the first item on a page that carries a given name; an empty name finds nothing.
 */
#include "printing/page_model.h"

namespace zuli::printing {

const PlacedItem* Page::label(std::string_view name) const {
    for (const PlacedItem& item : items)
        if (!item.name.empty() && item.name == name) return &item;
    return nullptr;
}

}  // namespace zuli::printing
