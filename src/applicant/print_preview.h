#pragma once
// The window's print preview, in the preview module (window/window_modules.h): QtPrintSupport
// is loaded with it on the first print command, not at the window's start.

#include <QString>

#include "printing/qt/preview/job_preview.h"

namespace zuli::applicant {

// printing::previewJob, as the module exports it.
using PreviewEntry = void(const printing::PrintJob& job, QWidget* parent,
                          printing::PdfPathChooser choosePdf, printing::PdfExported exported);

// Opens the preview (modal) through the module; false with the reason in `why` when the module
// cannot be loaded.
bool previewJob(const printing::PrintJob& job, QWidget* parent, printing::PdfPathChooser choosePdf,
                printing::PdfExported exported, QString* why);

}  // namespace zuli::applicant
