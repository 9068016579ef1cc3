#pragma once
// The print jobs of a received file: the stored bytes read as the program reads a file, then
// the application-form job or the attachments job. A received file is printed as it came in,
// so the completeness check does not stop the job (its failure is kept with the receipt).

#include <optional>
#include <string>

#include "application/scheme.h"
#include "components/calendar.h"
#include "printing/job_assembly.h"

namespace zuli::reg {

enum class ReceiptJob { Form, Attachments };

struct ReceiptPrint {
    std::optional<printing::PrintJob> job;  // none when the bytes could not be read
    std::string message;                    // the reader's reason when they could not
};

ReceiptPrint receiptJob(const std::string& bytes, application::Scheme scheme, ReceiptJob which,
                        printing::ReportTemplates& templates, const calendar::Clock& clock);

}  // namespace zuli::reg
