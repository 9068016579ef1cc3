#pragma once
// The application-form job of a record, straight to a PDF file (what `qmrtool print` does
// after reading and checking the file).

#include <QString>

#include "application/apply_record.h"

namespace zuli::printing {

// False, with `error` set and no file written, when the job has no page (no accepting
// institution in the commodity scheme) or the file cannot be written.
bool writeApplicationFormPdf(const application::ApplyRecord& record, const QString& path,
                             QString* error = nullptr);

}  // namespace zuli::printing
