/*
 * Fills the long-lived templates from a record and collects them into one of two jobs. Each part
 * takes its own copy of the template, so the template can be filled again for the next part
 * without changing earlier ones. The print commands check the form first, then pass the record and
 * the pages in use to the matching add-reports function. Letters need their recipient before they
 * are appended, because the English addressee line is looked up from it.
 */
#include "printing/job_assembly.h"

#include <charconv>

#include "application/check_data.h"
#include "printing/letters.h"
#include "printing/list_fill.h"

namespace zuli::printing {

using application::ApplyRecord;
using application::ListId;
using application::Scheme;

namespace {

class JobBuilder {
  public:
    void append(const Report& report) { job_.parts.push_back({report}); }
    // Letters decide their English addressee line as they print.
    void appendLetter(Report& letter) {
        // Must come before append: the part is a copy, so a line set later would reach only the
        // template.
        setAddresseeLine(letter);
        append(letter);
    }
    PrintJob take() { return std::move(job_); }

  private:
    PrintJob job_;
};

// More than one row, read as the grid's count cell compares: as text.
bool severalRows(const ApplyRecord& record, ListId list) {
    // Compared character by character, "2" and "10" come after "1", while "0", "1" and an empty
    // cell do not.
    return record.list(list).countCell() > "1";
}

// The whole cell must be a number: "3" gives 3, while an empty cell, "3x" or a value too large
// gives 0, and so no agreements.
std::size_t countNumber(const ApplyRecord& record, ListId list) {
    const std::string text = record.list(list).countCell();
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return (ec == std::errc() && end == text.data() + text.size()) ? n : 0;
}

// The RadioGroup1 item "授權申請案" ("重新申請" in the voluntary scheme). The group keeps it
// while disabled, whichever kind button is chosen.
constexpr int kAuthorisationItem = 4;

}  // namespace

PagesInUse pagesInUse(const application::FormState& state) {
    using application::Page;
    // Filled by position: the order must follow the fields data, authorisation, conversion, and a
    // swap of these bools would still compile.
    return {state.pageShown(Page::TabSheet2), state.pageShown(Page::TabSheet12),
            state.pageShown(Page::TabSheet13)};
}

std::vector<std::string_view> PrintJob::templateNames() const {
    std::vector<std::string_view> names;
    names.reserve(parts.size());
    for (const JobPart& p : parts) names.push_back(p.templateName());
    return names;
}

PrintJob QRCompositeReport2AddReports(const ApplyRecord& record, const PagesInUse& pages,
                                      ReportTemplates& t, const calendar::Clock& clock) {
    JobBuilder job;
    // The form itself, headed by the accepting institution in the commodity scheme.
    if (const Report* form = fillApplicationForm(record, t)) job.append(*form);

    struct ListPart {
        ListId list;
        void (*fill)(const ApplyRecord&, Report&);
        Report& report;
    };
    const ListPart lists[] = {{ListId::AdvSG1, PrepareAP02_2, t.r02_2},
                              {ListId::AdvSG2, PrepareAP02_3, t.r02_3},
                              {ListId::AdvSG4, PrepareAP02_5, t.r02_5},
                              {ListId::AdvSG5, PrepareAP02_6, t.r02_6},
                              {ListId::AdvSG3, PrepareAP02_4, t.r02_4}};
    for (const ListPart& l : lists) {
        if (!severalRows(record, l.list)) continue;
        l.fill(record, l.report);
        job.append(l.report);
    }

    // Transfer agreements of a conversion, one per converted certificate. They print here,
    // with the form they belong to, so their recipient is set here too.
    if (pages.conversion && record.scheme() == Scheme::QMR1121) {
        // Once is enough for all certificates, as PrepareAP06 leaves QRLabel26 alone.
        setRecipient(t.r06, recipientName(record));
        const std::size_t n = countNumber(record, ListId::AdvSG7);
        // Rows are 1-based: a count of 3 fills and copies the same template for rows 1, 2 and 3.
        for (std::size_t row = 1; row <= n; ++row) {
            PrepareAP06(record, row, t.r06, clock);
            job.appendLetter(t.r06);
        }
    }

    if (hasApprovalReason(record)) {
        PrepareApproval(record, t.approval);
        job.append(t.approval);
    }
    return job.take();
}

PrintJob QRCompositeReport1AddReports(const ApplyRecord& record, const PagesInUse& pages,
                                      ReportTemplates& t, const calendar::Clock& clock) {
    JobBuilder job;
    if (record.selection.subKind == kAuthorisationItem) {
        // The item alone does not prove the section is in use, since the group keeps it while
        // disabled, so the page must be shown too.
        if (pages.authorisation) {
            PrepareAP05(record, t.r05, clock);
            job.appendLetter(t.r05);
        }
        return job.take();
    }
    if (!pages.data) return job.take();
    if (record.scheme() == Scheme::QMR1121) {
        job.append(t.r01);
        if (record.module() == 1) {
            PrepareAP03(record, t.r03, clock);
            job.appendLetter(t.r03);
        }
        PrepareAP04(record, t.r04);
        job.appendLetter(t.r04);
    } else {
        job.append(t.rV1);
        PrepareAPV4(record, t.rV4, clock);
        // Plain append: setLetterRecipients does not cover rV4, so there is no recipient to look
        // an English line up from.
        job.append(t.rV4);
    }
    return job.take();
}

void setLetterRecipients(const ApplyRecord& record, ReportTemplates& t) {
    const std::string name = recipientName(record);
    // In the voluntary scheme the name is empty, which clears one left by an earlier commodity
    // record.
    for (Report* letter : {&t.r03, &t.r04, &t.r05, &t.r06}) setRecipient(*letter, name);
}

std::optional<PrintJob> printApplicationForm(application::FormState& state, ReportTemplates& t,
                                             const calendar::Clock& clock,
                                             application::CheckResult* check) {
    const application::CheckResult result = application::checkData(state, clock);
    if (check) *check = result;
    if (!result.passed()) return std::nullopt;
    return QRCompositeReport2AddReports(state.record(), pagesInUse(state), t, clock);
}

std::optional<PrintJob> printAttachments(application::FormState& state, ReportTemplates& t,
                                         const calendar::Clock& clock,
                                         application::CheckResult* check) {
    // The add-reports function sets no recipient itself; without this call r03, r04 and r05 would
    // print the one left from before.
    setLetterRecipients(state.record(), t);
    const application::CheckResult result = application::checkData(state, clock);
    if (check) *check = result;
    if (!result.passed()) return std::nullopt;
    return QRCompositeReport1AddReports(state.record(), pagesInUse(state), t, clock);
}

}  // namespace zuli::printing
