/*
 * Runs a print job through `forEachPage` with the Qt font metrics, to paint a PDF, to paint a
 * given device, or only to collect the values that overflow. Both painting paths share one page
 * source, which does its work when it is called.
 */
#include "printing/qt/job_output.h"

#include "printing/job_pages.h"
#include "printing/qt/page_painter.h"
#include "printing/qt/print_output.h"

namespace zuli::printing {

namespace {

// Empty when the job has no parts or neither template group holds the first part's name.
QString titleOf(const PrintJob& job) {
    if (job.parts.empty()) return {};
    const std::string_view name = job.parts.front().templateName();
    for (const auto& group : {allTemplates(), letterTemplates()})
        for (const TemplateDef* t : group)
            if (t->name == name)
                return QString::fromUtf8(t->title.data(), qsizetype(t->title.size()));
    return {};
}

// The source refers to the job without copying it, so the job must outlive every run. `overflow`
// is replaced, not appended to, once `forEachPage` returns.
PageSource pagesOf(const PrintJob& job, std::vector<Overflow>* overflow) {
    return [&job, overflow](const std::function<void(const Page&)>& paint) {
        JobPrinted printed = forEachPage(job, qtTextMetrics(), paint);
        if (overflow) *overflow = std::move(printed.overflow);
    };
}

}  // namespace

bool writeJobPdf(const PrintJob& job, const QString& path, QString* error,
                 std::vector<Overflow>* overflow) {
    // Returning here leaves `overflow` as the caller passed it.
    if (job.empty()) {
        if (error) *error = QStringLiteral("沒有任何頁面,未寫入檔案");
        return false;
    }
    return writePdf(pagesOf(job, overflow), path, error, titleOf(job));
}

bool paintJob(const PrintJob& job, QPagedPaintDevice& device) {
    return paintPages(pagesOf(job, nullptr), device);
}

std::vector<Overflow> jobOverflow(const PrintJob& job) {
    return forEachPage(job, qtTextMetrics(), [](const Page&) {}).overflow;
}

}  // namespace zuli::printing
