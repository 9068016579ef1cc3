#pragma once
// A print job to a PDF file (QtGui only; the preview and the printer are in preview/).

#include <QString>
#include <vector>

#include "printing/job_assembly.h"
#include "printing/page_layout.h"

class QPagedPaintDevice;

namespace zuli::printing {

// The job's pages as one PDF file with every font embedded, titled after the job's first
// template. A job without pages writes nothing (PDF has no empty document): false, with
// `error` saying so, and a file already at `path` stays as it was; so does one when writing
// fails. Values continued on a continuation page go to `overflow`.
[[nodiscard]] bool writeJobPdf(const PrintJob& job, const QString& path, QString* error = nullptr,
                               std::vector<Overflow>* overflow = nullptr);

// The job's pages on a device whose page layout the caller has set (the preview's printer),
// built and painted one at a time. False when the device cannot be painted on.
[[nodiscard]] bool paintJob(const PrintJob& job, QPagedPaintDevice& device);

// The values of the job that continue on a continuation page, as it prints on this system's
// fonts (laid out, not painted).
std::vector<Overflow> jobOverflow(const PrintJob& job);

}  // namespace zuli::printing
