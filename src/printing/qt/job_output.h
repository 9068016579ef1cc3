#pragma once
// A print job to a PDF file (QtGui only; the preview and the printer are in preview/).

#include <QString>

#include "printing/job_assembly.h"

namespace zuli::printing {

// The job's pages as one PDF file with every font embedded, titled after the job's first
// template. A job without pages writes nothing (PDF has no empty document): false, with
// `error` saying so, and a file already at `path` stays as it was; so does one when writing
// fails.
[[nodiscard]] bool writeJobPdf(const PrintJob& job, const QString& path, QString* error = nullptr);

}  // namespace zuli::printing
