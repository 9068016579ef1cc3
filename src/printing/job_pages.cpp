/*
 * Walks a job part by part, laying out each page, handing it to the visitor and counting it.
 * Values that layout could not fit collect per part and become the entries of a continuation
 * report, printed right after that part's own pages. jobPages is the same walk with a visitor that
 * keeps every page, and overflowNote turns the collected values into one message.
 */
#include "printing/job_pages.h"

#include <algorithm>

#include "printing/page_builder.h"

namespace zuli::printing {

namespace {

void visitPages(const Report& report, const TextMetrics& metrics, const PageVisitor& visit,
                JobPrinted& printed, std::vector<Overflow>& overflow) {
    const std::string_view title = report.definition().title;
    buildPages(report, [&](Page&& page) {
        layOutPage(page, title, metrics, overflow);
        visit(page);
        ++printed.pages;
    });
}

}  // namespace

JobPrinted forEachPage(const PrintJob& job, const TextMetrics& metrics, const PageVisitor& visit) {
    JobPrinted printed;
    for (const JobPart& part : job.parts) {
        // Fresh for each part, so a part whose values all fit gets no continuation page.
        std::vector<Overflow> overflow;
        visitPages(part.report, metrics, visit, printed, overflow);
        if (overflow.empty()) continue;
        Report continued(continuationTemplate);
        continued.setListItems(continuationEntries(overflow));
        // Its entries are short enough to fit their boxes; nothing of them is cut again.
        std::vector<Overflow> none;
        visitPages(continued, metrics, visit, printed, none);
        // Moved out only now that the continuation pages made from these values have printed.
        for (Overflow& o : overflow) printed.overflow.push_back(std::move(o));
    }
    return printed;
}

std::vector<Page> jobPages(const PrintJob& job, const TextMetrics& metrics,
                           std::vector<Overflow>* overflow) {
    std::vector<Page> pages;
    // The visitor sees a page only by const reference, so keeping it takes a copy.
    JobPrinted printed = forEachPage(job, metrics, [&](const Page& p) { pages.push_back(p); });
    if (overflow) *overflow = std::move(printed.overflow);
    return pages;
}

std::string overflowNote(const std::vector<Overflow>& overflow) {
    if (overflow.empty()) return {};
    std::vector<std::string> fields;
    for (const Overflow& o : overflow) {
        // The full-width colon is tried first, then the ASCII one: "A:：" becomes "A", but "A：:"
        // only "A：".
        std::string f = o.field;
        for (std::string_view colon : {"：", ":"})
            if (f.size() >= colon.size() &&
                f.compare(f.size() - colon.size(), colon.size(), colon) == 0)
                f.resize(f.size() - colon.size());
        // Compared without the colon, so "A：" and "A:" are named once, where the first stood.
        if (std::find(fields.begin(), fields.end(), f) == fields.end()) fields.push_back(f);
    }
    std::string note = "內容過長，未印完部分續印於附表「續頁」：";
    for (std::size_t i = 0; i < fields.size(); ++i) note += (i ? "、" : "") + fields[i];
    return note;
}

}  // namespace zuli::printing
