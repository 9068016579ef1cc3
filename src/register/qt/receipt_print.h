#pragma once
// The print jobs of a received file: the stored bytes read as the program reads a file, then
// the application-form job or the attachments job. A received file is printed as it came in,
// so the completeness check does not stop the job (its failure is kept with the receipt).

#include <memory>
#include <optional>
#include <string>

#include "application/form_state.h"
#include "application/form_ui.h"
#include "application/scheme.h"
#include "components/calendar.h"
#include "printing/job_assembly.h"

namespace zuli::reg {

enum class ReceiptJob { Form, Attachments };

// The reader's boxes have nobody to show them to: the reason comes back in the message.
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

// The job prints from the record it was made from, so the two are kept together.
struct ReceiptPrint {
    QuietUi ui;
    application::FormState state;
    std::optional<printing::PrintJob> job;  // none when the bytes could not be read
    std::string message;                    // the reader's reason when they could not

    explicit ReceiptPrint(application::Scheme scheme) : state(scheme, ui) {}
};

// The form's 受理編號 box carries `receiptNo`.
inline constexpr std::string_view kReceiptNoLabel = "lblReceiptNo";
std::unique_ptr<ReceiptPrint> receiptJob(const std::string& bytes, application::Scheme scheme,
                                         ReceiptJob which, printing::ReportTemplates& templates,
                                         const calendar::Clock& clock,
                                         const std::string& receiptNo);

}  // namespace zuli::reg
