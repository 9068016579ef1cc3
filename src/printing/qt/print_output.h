#pragma once
// Built pages onto a paged device (printer, PDF writer), and to a PDF file: A4, portrait,
// placed from the paper's corner.

#include <QString>
#include <functional>
#include <vector>

#include "printing/page_model.h"

class QPagedPaintDevice;

namespace zuli::printing {

// Pages handed on one at a time: the source calls `paint` for each page in order.
using PageSource = std::function<void(const std::function<void(const Page&)>& paint)>;

// Each page on a new sheet of the device, whose page layout the caller has set, painted as the
// source hands it on. False when the device cannot be painted on.
[[nodiscard]] bool paintPages(const PageSource& pages, QPagedPaintDevice& device);
[[nodiscard]] bool paintPages(const std::vector<Page>& pages, QPagedPaintDevice& device);

// Writes the pages to a PDF file through a temporary file beside it, every font embedded; an
// old file stays untouched when writing fails. On failure `error` says why.
[[nodiscard]] bool writePdf(const PageSource& pages, const QString& path, QString* error = nullptr,
                            const QString& title = {});
[[nodiscard]] bool writePdf(const std::vector<Page>& pages, const QString& path,
                            QString* error = nullptr, const QString& title = {});

}  // namespace zuli::printing
