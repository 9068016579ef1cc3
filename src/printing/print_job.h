#pragma once
// The application-form job: the scheme's form filled from the record, headed in the
// commodity scheme by the accepting institution. The templates live as long as the program,
// as the fills expect.

#include <vector>

#include "application/apply_record.h"
#include "printing/page_model.h"
#include "printing/report.h"

namespace zuli::printing {

struct PrintTemplates {
    Report r12{Tqmr1121_r12};
    Report rV2{Tqmr1121_rV2};
    Report r02_2{Tqmr1121_r02_2};
    Report r02_3{Tqmr1121_r02_3};
    Report r02_4{Tqmr1121_r02_4};
    Report r02_5{Tqmr1121_r02_5};
    Report r02_6{Tqmr1121_r02_6};
};

// The scheme's form filled from the record, headed in the commodity scheme by the accepting
// institution; none when a commodity record names no institution.
Report* fillApplicationForm(const application::ApplyRecord& record, PrintTemplates& templates);

// Pages of the job in print order. In the commodity scheme a record naming no accepting
// institution gets no form (the completeness check does not let such a record print).
std::vector<Page> applicationFormJob(const application::ApplyRecord& record,
                                     PrintTemplates& templates);

}  // namespace zuli::printing
