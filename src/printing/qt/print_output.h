#pragma once
// Built pages to paper, preview or PDF, with the print jobs' settings: A4, portrait, one copy,
// all pages, automatic paper source, no duplex.

#include <QString>
#include <vector>

#include "printing/page_model.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace zuli::printing {

void configurePrinter(QPrinter& printer);

// Each page on a new sheet of the device. False when the device cannot be painted on.
bool paintPages(const std::vector<Page>& pages, QPagedPaintDevice& device);

// Writes the pages to a PDF file through a temporary file beside it, every font embedded; an
// old file stays untouched when writing fails. On failure `error` says why.
bool writePdf(const std::vector<Page>& pages, const QString& path, QString* error = nullptr,
              const QString& title = {});

// Opens the print preview (modal) from which the user prints.
void showPrintPreview(const std::vector<Page>& pages, QWidget* parent = nullptr);

}  // namespace zuli::printing
