#include "printing/qt/job_output.h"

#include "printing/qt/print_output.h"

namespace zuli::printing {

namespace {

QString titleOf(const PrintJob& job) {
    if (job.parts.empty()) return {};
    const std::string_view name = job.parts.front().templateName;
    for (const auto& group : {allTemplates(), letterTemplates()})
        for (const TemplateDef* t : group)
            if (t->name == name)
                return QString::fromUtf8(t->title.data(), qsizetype(t->title.size()));
    return {};
}

}  // namespace

bool writeJobPdf(const PrintJob& job, const QString& path, QString* error) {
    if (job.empty()) {
        if (error) *error = QStringLiteral("the job has no page; nothing was written");
        return false;
    }
    return writePdf(job.pages, path, error, titleOf(job));
}

}  // namespace zuli::printing
