#include "printing/print_job.h"

#include "printing/application_form.h"
#include "printing/page_builder.h"

namespace zuli::printing {

std::vector<Page> applicationFormJob(const application::ApplyRecord& record,
                                     PrintTemplates& templates) {
    std::vector<Page> pages;
    auto append = [&pages](const Report& report) {
        for (Page& p : buildPages(report)) pages.push_back(std::move(p));
    };
    if (record.scheme() == application::Scheme::QMR1121) {
        PrepareAP12_1(record, templates.r12);
        if (setInstitutionHeader(templates.r12, record.value("", "TO_ORG").value_or("")))
            append(templates.r12);
    } else {
        PrepareAPV2(record, templates.rV2);
        append(templates.rV2);
    }
    return pages;
}

}  // namespace zuli::printing
