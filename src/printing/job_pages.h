#pragma once
// A print job's pages in print order, built and laid out one at a time as they print, so a
// long list never has to be held whole. After the pages of a template whose values did not all
// fit their boxes comes its continuation page with the rest of them.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "printing/job_assembly.h"
#include "printing/page_layout.h"
#include "printing/text_metrics.h"

namespace zuli::printing {

using PageVisitor = std::function<void(const Page&)>;

struct JobPrinted {
    std::size_t pages = 0;
    std::vector<Overflow> overflow;  // every value continued on a continuation page
};

JobPrinted forEachPage(const PrintJob& job, const TextMetrics& metrics, const PageVisitor& visit);

// All pages at once, for a preview that pages back and forth and for tests.
std::vector<Page> jobPages(const PrintJob& job, const TextMetrics& metrics,
                           std::vector<Overflow>* overflow = nullptr);

// What the user is told when values continue on a continuation page: the fields, by their
// captions. Empty when none did.
std::string overflowNote(const std::vector<Overflow>& overflow);

}  // namespace zuli::printing
