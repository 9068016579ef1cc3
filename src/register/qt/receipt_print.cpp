#include "register/qt/receipt_print.h"

#include <string_view>

#include "application/form_state.h"
#include "application/form_ui.h"
#include "files/application_file_reader.h"

namespace zuli::reg {

namespace {

// The reader's boxes have nobody to show them to: the reason comes back in the outcome.
class QuietUi final : public application::FormUi {
  public:
    void showStatus(std::string_view) override {}
    void errorBox(std::string_view) override {}
    void infoBox(std::string_view) override {}
    void plainBox(std::string_view) override {}
    bool askYesNo(std::string_view) override { return false; }
    void turnTo(application::Page) override {}
    void focus(application::Control) override {}
};

}  // namespace

ReceiptPrint receiptJob(const std::string& bytes, application::Scheme scheme, ReceiptJob which,
                        printing::ReportTemplates& templates, const calendar::Clock& clock) {
    QuietUi ui;
    application::FormState state(scheme, ui);
    const files::ReadOutcome read = files::readApplicationBytes(state, bytes, "");
    if (read.result != files::ReadResult::Read) return {std::nullopt, read.message};
    const printing::PagesInUse pages = printing::pagesInUse(state);
    if (which == ReceiptJob::Form)
        return {printing::QRCompositeReport2AddReports(state.record(), pages, templates, clock),
                {}};
    printing::setLetterRecipients(state.record(), templates);
    return {printing::QRCompositeReport1AddReports(state.record(), pages, templates, clock), {}};
}

}  // namespace zuli::reg
