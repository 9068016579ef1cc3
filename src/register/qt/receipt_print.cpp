/*
 * Builds the print job of one receipt: the stored bytes are read into a form state, and the pages
 * that state has in use become either the form or the attachments.
 */
#include "register/qt/receipt_print.h"

#include "files/application_file_reader.h"

namespace zuli::reg {

std::unique_ptr<ReceiptPrint> receiptJob(const std::string& bytes, application::Scheme scheme,
                                         ReceiptJob which, printing::ReportTemplates& templates,
                                         const calendar::Clock& clock) {
    auto print = std::make_unique<ReceiptPrint>(scheme);
    const files::ReadOutcome read = files::readApplicationBytes(print->state, bytes, "");
    // A failed read leaves job without a value, which callers test before printing.
    if (read.result != files::ReadResult::Read) {
        print->message = read.message;
        return print;
    }
    const application::ApplyRecord& record = print->state.record();
    const printing::PagesInUse pages = printing::pagesInUse(print->state);
    if (which == ReceiptJob::Form) {
        print->job = printing::QRCompositeReport2AddReports(record, pages, templates, clock);
    } else {
        // The recipients are put into the templates before the attachments are assembled with
        // those same templates.
        printing::setLetterRecipients(record, templates);
        print->job = printing::QRCompositeReport1AddReports(record, pages, templates, clock);
    }
    return print;
}

}  // namespace zuli::reg
