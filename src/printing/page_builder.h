#pragma once
// Lays a filled template out into pages: the title band once at the top, the page header on
// every page, the detail band, one list band per entry (never split across pages) and the
// summary band. Disabled items are left out; each data label prints its caption after the
// template's print rule.

#include <vector>

#include "printing/page_model.h"
#include "printing/report.h"

namespace zuli::printing {

std::vector<Page> buildPages(const Report& report);

}  // namespace zuli::printing
