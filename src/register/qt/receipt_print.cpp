/*
 * Turns the stored bytes of a receipt into a print job. The bytes are read into a form state, the
 * pages in use are worked out from it, and one of two sets of reports is assembled. Bytes that
 * cannot be read give a result with a message and no job, so a caller has to look at `job` first.
 */
#include "register/qt/receipt_print.h"

#include "files/application_file_reader.h"

namespace zuli::reg {

std::unique_ptr<ReceiptPrint> receiptJob(const std::string& bytes, application::Scheme scheme,
                                         ReceiptJob which, printing::ReportTemplates& templates,
                                         const calendar::Clock& clock,
                                         const std::string& receiptNo) {
    // The object is made on the heap before reading because its state refers to its own `ui` and
    // the job to its record, so it must stay in one place.
    auto print = std::make_unique<ReceiptPrint>(scheme);
    const files::ReadOutcome read = files::readApplicationBytes(print->state, bytes, "");
    if (read.result != files::ReadResult::Read) {
        print->message = read.message;
        return print;
    }
    const application::ApplyRecord& record = print->state.record();
    const printing::PagesInUse pages = printing::pagesInUse(print->state);
    if (which == ReceiptJob::Form) {
        print->job = printing::QRCompositeReport2AddReports(record, pages, templates, clock);
        for (printing::JobPart& part : print->job->parts)
            if (part.report.definition().find(kReceiptNoLabel))
                part.report.setCaption(kReceiptNoLabel, receiptNo);
    } else {
        // The recipients are set from the record before the job is assembled from the same
        // templates.
        printing::setLetterRecipients(record, templates);
        print->job = printing::QRCompositeReport1AddReports(record, pages, templates, clock);
    }
    return print;
}

}  // namespace zuli::reg
