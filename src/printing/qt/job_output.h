#pragma once
// A print job to a PDF file or to the print preview from which the user prints.

#include <QString>
#include <functional>

#include "printing/job_assembly.h"
#include "printing/page_layout.h"

class QWidget;

namespace zuli::printing {

// The job's pages as one PDF file with every font embedded, titled after the job's first
// template. A job without pages writes nothing (PDF has no empty document): false, with
// `error` saying so, and a file already at `path` stays as it was; so does one when writing
// fails. Values continued on a continuation page go to `overflow`.
bool writeJobPdf(const PrintJob& job, const QString& path, QString* error = nullptr,
                 std::vector<Overflow>* overflow = nullptr);

// The values of the job that continue on a continuation page, as it prints on this system's
// fonts (laid out, not painted).
std::vector<Overflow> jobOverflow(const PrintJob& job);

// Where the preview's "匯出 PDF" writes the job; empty for not at all. By default a save
// dialog asks.
using PdfPathChooser = std::function<QString(QWidget* parent)>;

// Opens the preview (modal) with the job's settings, from which the user prints or exports
// the job as PDF; an empty job shows no page and offers no export.
void previewJob(const PrintJob& job, QWidget* parent = nullptr, PdfPathChooser choosePdf = {});

}  // namespace zuli::printing
