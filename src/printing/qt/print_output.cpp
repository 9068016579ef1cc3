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

}  // namespace

bool paintPages(const std::vector<Page>& pages, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    PagePainter pagePainter(painter, device);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage()) return false;
        pagePainter.paint(pages[i]);
    }
    return painter.end();
}

bool writePdf(const std::vector<Page>& pages, const QString& path, QString* error,
              const QString& title) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setPageLayout(a4Layout());
        // The program that wrote it: the window's executable or the command-line tool.
        writer.setCreator(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        if (!title.isEmpty()) writer.setTitle(title);
        if (!paintPages(pages, writer)) {
            file.cancelWriting();
            if (error) *error = QStringLiteral("cannot paint the PDF");
            return false;
        }
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace zuli::printing
