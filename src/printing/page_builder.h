#pragma once
// Lays a filled template out into pages: the title band once at the top, the page header on
// every page, the detail band, one list band per entry (never split across pages) and the
// summary band. Disabled items are left out; each data label prints its caption after the
// template's print rule.

#include <functional>
#include <vector>

#include "printing/page_model.h"
#include "printing/report.h"

namespace zuli::printing {

// Each page goes to the sink as soon as it is complete, in order.
using PageSink = std::function<void(Page&&)>;
void buildPages(const Report& report, const PageSink& sink);

std::vector<Page> buildPages(const Report& report);

}  // namespace zuli::printing
