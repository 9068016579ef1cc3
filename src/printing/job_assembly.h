#pragma once
// The two print jobs. The application-form job: the scheme's form, the attached lists of
// every list with two or more rows (series models last), the transfer agreements of a
// conversion and the approval page. The attachments job: the authorisation letter, or the
// scheme's checklist and declarations. Each job is assembled from the long-lived templates,
// which are filled on the way, and comes out as pages in print order.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "application/apply_record.h"
#include "application/check_data.h"
#include "application/form_state.h"
#include "components/calendar.h"
#include "printing/letter_templates.h"
#include "printing/page_model.h"
#include "printing/print_job.h"
#include "printing/report.h"

namespace zuli::printing {

// Every template of both jobs, created once and kept for as long as the program runs.
struct ReportTemplates : PrintTemplates {
    Report r01{Tqmr1121_r01};
    Report r03{Tqmr1121_r03};
    Report r04{Tqmr1121_r04};
    Report r05{Tqmr1121_r05};
    Report r06{Tqmr1121_r06};
    Report rV1{Tqmr1121_rV1};
    Report rV4{Tqmr1121_rV4};
    Report approval{approvalTemplate};
};

// The pages of the window whose sections are in use; they decide parts of both jobs.
struct PagesInUse {
    bool data = true;            // "三、申請資料"
    bool authorisation = false;  // "四、被授權人資料"
    bool conversion = false;     // "三、證書轉換資料"
};
PagesInUse pagesInUse(const application::FormState& state);

// One template of a job, as it was filled for it (the long-lived template is filled again for
// the next part or job). Its pages are built when the job prints (job_pages.h).
struct JobPart {
    Report report;
    std::string_view templateName() const { return report.definition().name; }
};

// The attached lists of a job make their entries from the record as they print: print a job
// while the record it was made from lives unchanged.
struct PrintJob {
    std::vector<JobPart> parts;  // in print order; the transfer agreement once per certificate
    std::vector<std::string_view> templateNames() const;
    bool empty() const { return parts.empty(); }  // every part prints at least one page
};

// The add-reports handlers: fill and append the templates of the application-form job
// (QRCompositeReport2) and of the attachments job (QRCompositeReport1).
PrintJob QRCompositeReport2AddReports(const application::ApplyRecord& record,
                                      const PagesInUse& pages, ReportTemplates& templates,
                                      const calendar::Clock& clock);
PrintJob QRCompositeReport1AddReports(const application::ApplyRecord& record,
                                      const PagesInUse& pages, ReportTemplates& templates,
                                      const calendar::Clock& clock);

// Sets the recipient line of the four letters to the accepting institution's name.
void setLetterRecipients(const application::ApplyRecord& record, ReportTemplates& templates);

// The two print commands up to their preview. The completeness check runs first; when it
// stops, it has shown its message and no job is made (`check`, when given, says why). The
// attachments command sets the letters' recipient before the check, so even a failed run
// leaves it set.
std::optional<PrintJob> printApplicationForm(application::FormState& state,
                                             ReportTemplates& templates,
                                             const calendar::Clock& clock,
                                             application::CheckResult* check = nullptr);
std::optional<PrintJob> printAttachments(application::FormState& state, ReportTemplates& templates,
                                         const calendar::Clock& clock,
                                         application::CheckResult* check = nullptr);

}  // namespace zuli::printing
