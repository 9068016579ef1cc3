/*
 * Picks the form by the record's scheme, fills it inside the caller's `templates` and builds its
 * pages; the pointer handed back aims into that object.
 */
#include "printing/print_job.h"

#include "printing/application_form.h"
#include "printing/page_builder.h"

namespace zuli::printing {

Report* fillApplicationForm(const application::ApplyRecord& record, PrintTemplates& templates) {
    if (record.scheme() == application::Scheme::QMR1121) {
        PrepareAP12_1(record, templates.r12);
        // A record without TO_ORG is passed on as an empty name; when no header results, the form
        // is withheld although already filled.
        if (!setInstitutionHeader(templates.r12, record.value("", "TO_ORG").value_or("")))
            return nullptr;
        return &templates.r12;
    }
    PrepareAPV2(record, templates.rV2);
    return &templates.rV2;
}

std::vector<Page> applicationFormJob(const application::ApplyRecord& record,
                                     PrintTemplates& templates) {
    const Report* form = fillApplicationForm(record, templates);
    return form ? buildPages(*form) : std::vector<Page>{};
}

}  // namespace zuli::printing
