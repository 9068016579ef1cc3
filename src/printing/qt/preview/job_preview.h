#pragma once
// The print preview and the printer: the window's way to paper. PDF files need none of this
// (printing/qt/job_output.h), so the command-line tool stays free of widgets.

#include <QString>
#include <functional>

#include "printing/job_assembly.h"

class QPrinter;
class QWidget;

namespace zuli::printing {

// The print jobs' settings: A4, portrait, one copy, all pages, automatic paper source, no
// duplex, placed from the paper's corner.
void configurePrinter(QPrinter& printer);

// Where the preview's "匯出 PDF" writes the job; empty for not at all. By default a save
// dialog asks.
using PdfPathChooser = std::function<QString(QWidget* parent)>;
// What became of an export: the file, and why it could not be written (empty when it was).
// By default a failure is shown in a box over the preview.
using PdfExported = std::function<void(QWidget* parent, const QString& path, const QString& error)>;

// Opens the preview (modal) with the job's settings, from which the user prints or exports
// the job as PDF; an empty job shows no page and offers no export.
void previewJob(const PrintJob& job, QWidget* parent = nullptr, PdfPathChooser choosePdf = {},
                PdfExported exported = {});

}  // namespace zuli::printing
