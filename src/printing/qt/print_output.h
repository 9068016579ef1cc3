#pragma once
// Built pages to paper, preview or PDF, with the print jobs' settings: A4, portrait, one copy,
// all pages, automatic paper source, no duplex.

#include <QString>
#include <functional>
#include <vector>

#include "printing/page_model.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace zuli::printing {

void configurePrinter(QPrinter& printer);

// Pages handed on one at a time: the source calls `paint` for each page in order.
using PageSource = std::function<void(const std::function<void(const Page&)>& paint)>;

// Each page on a new sheet of the device, painted as the source hands it on. False when the
// device cannot be painted on.
bool paintPages(const PageSource& pages, QPagedPaintDevice& device);
bool paintPages(const std::vector<Page>& pages, QPagedPaintDevice& device);

// Writes the pages to a PDF file through a temporary file beside it, every font embedded; an
// old file stays untouched when writing fails. On failure `error` says why.
bool writePdf(const PageSource& pages, const QString& path, QString* error = nullptr,
              const QString& title = {});
bool writePdf(const std::vector<Page>& pages, const QString& path, QString* error = nullptr,
              const QString& title = {});

// Opens the print preview (modal) from which the user prints.
void showPrintPreview(const std::vector<Page>& pages, QWidget* parent = nullptr);

}  // namespace zuli::printing
