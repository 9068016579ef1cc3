#pragma once
// Every text of a built page laid out in its box. A value that would have to print smaller than
// is readable keeps the front that fits, marked as continued, and the rest goes on a
// continuation page after the pages of its template.

#include <string>
#include <string_view>
#include <vector>

#include "printing/page_model.h"
#include "printing/text_metrics.h"

namespace zuli::printing {

// Follows what fits of a value in its box, the way the form refers to its attached lists.
inline constexpr std::string_view kContinuedMarker = "（續如附表）";

// A value that did not fit: the caption it prints beside (the template's title where there is
// none) and what is left of it after the front printed in the box.
struct Overflow {
    std::string field;
    std::string rest;
};

// Lays out each text item (PlacedItem::layout); cut values go to `overflow` in page order.
void layOutPage(Page& page, std::string_view title, const TextMetrics& metrics,
                std::vector<Overflow>& overflow);

// The entries of the continuation page for these values: the field's caption marked as
// continued on the first line, its rest below; a long rest takes several entries.
std::vector<std::string> continuationEntries(const std::vector<Overflow>& overflow);

}  // namespace zuli::printing
