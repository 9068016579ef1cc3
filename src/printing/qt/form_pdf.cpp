/*
 * Takes a record to a PDF in one call: templates made for this call are filled, built into pages
 * and written under the form's title.
 */
#include "printing/qt/form_pdf.h"

#include "printing/print_job.h"
#include "printing/qt/print_output.h"

namespace zuli::printing {

bool writeApplicationFormPdf(const application::ApplyRecord& record, const QString& path,
                             QString* error) {
    PrintTemplates templates;
    const std::vector<Page> pages = applicationFormJob(record, templates);
    // Building a form hands on at least one page, so no pages means no form came back.
    if (pages.empty()) {
        if (error) *error = QStringLiteral("the application names no accepting institution");
        return false;
    }
    const TemplateDef& form =
        record.scheme() == application::Scheme::QMR1121 ? Tqmr1121_r12 : Tqmr1121_rV2;
    return writePdf(pages, path, error,
                    QString::fromUtf8(form.title.data(), qsizetype(form.title.size())));
}

}  // namespace zuli::printing
