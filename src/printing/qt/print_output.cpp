/*
 * Draws pages one after another on a paged device, and builds PDF files by pointing the same
 * drawing at a QPdfWriter. The vector overloads wrap their pages in a PageSource, so both forms
 * share one path. writePdf commits the file only after painting has succeeded.
 */
#include "printing/qt/print_output.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "printing/qt/page_painter.h"

namespace zuli::printing {

namespace {

QPageLayout a4Layout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

PageSource sourceOf(const std::vector<Page>& pages) {
    // Holds the vector by reference, so the source must be used while the caller's vector lives.
    return [&pages](const std::function<void(const Page&)>& paint) {
        for (const Page& p : pages) paint(p);
    };
}

}  // namespace

bool paintPages(const PageSource& pages, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    PagePainter pagePainter(painter, device);
    bool first = true, ok = true;
    pages([&](const Page& page) {
        // A source cannot be told to stop, so after a failed newPage the remaining pages are
        // passed over.
        if (!ok) return;
        // begin() already opened the first sheet; a break before page one would leave a blank
        // sheet.
        if (!first && !device.newPage()) {
            ok = false;
            return;
        }
        first = false;
        pagePainter.paint(page);
    });
    // end() comes first so that it runs even when ok is false.
    return painter.end() && ok;
}

bool paintPages(const std::vector<Page>& pages, QPagedPaintDevice& device) {
    return paintPages(sourceOf(pages), device);
}

bool writePdf(const PageSource& pages, const QString& path, QString* error, const QString& title) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        // The inner scope destroys the writer before commit() closes the file it writes to.
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setPageLayout(a4Layout());
        // The program that wrote it: the window's executable or the command-line tool.
        writer.setCreator(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        if (!title.isEmpty()) writer.setTitle(title);
        if (!paintPages(pages, writer)) {
            file.cancelWriting();
            if (error) *error = QStringLiteral("無法繪製 PDF");
            return false;
        }
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool writePdf(const std::vector<Page>& pages, const QString& path, QString* error,
              const QString& title) {
    return writePdf(sourceOf(pages), path, error, title);
}

}  // namespace zuli::printing
