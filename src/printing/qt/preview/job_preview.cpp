/*
 * Sets up an A4 printer, lends it to Qt's preview dialog and paints the job whenever the dialog
 * asks, whether for the screen or for paper. An extra toolbar action takes another path: it hands
 * the job to writeJobPdf with a chosen file name and does not use the printer. The handlers borrow
 * the job and the callbacks from the running previewJob call, which works because that call stays
 * inside the dialog until it closes.
 */
#include "printing/qt/preview/job_preview.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include "printing/qt/job_output.h"
#include "printing/qt/print_output.h"

namespace zuli::printing {

namespace {

QString askPdfPath(QWidget* parent) {
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("匯出 PDF"), QString(),
                                                QStringLiteral("PDF (*.pdf)"));
    // "form" becomes "form.pdf" and "FORM.PDF" stays as it is; a cancelled dialog gives an empty
    // path, which must stay empty because previewJob reads it as no export.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

}  // namespace

void configurePrinter(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    // From 0 to 0 means no page limits, in keeping with AllPages.
    printer.setFromTo(0, 0);
    printer.setPaperSource(QPrinter::Auto);
    printer.setDuplex(QPrinter::DuplexNone);
    // The templates place everything from the paper's corner.
    printer.setFullPage(true);
}

void previewJob(const PrintJob& job, QWidget* parent, PdfPathChooser choosePdf,
                PdfExported exported) {
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&job](QPrinter* p) {
        // The preview itself always takes paint; a printer that cannot be painted on prints
        // nothing.
        if (!job.empty()) (void)paintJob(job, *p);
    });
    // The toolbar is looked up by type inside Qt's own dialog; if none is found, the preview opens
    // without the export action.
    if (QToolBar* tools = dialog.findChild<QToolBar*>()) {
        tools->addSeparator();
        QAction* exportPdf = tools->addAction(QStringLiteral("匯出 PDF"));
        exportPdf->setObjectName(QStringLiteral("exportPdf"));
        exportPdf->setEnabled(!job.empty());
        QObject::connect(exportPdf, &QAction::triggered, &dialog, [&] {
            // A caller's chooser replaces the save dialog entirely, so its path is used as given,
            // with no suffix added.
            const QString path = choosePdf ? choosePdf(&dialog) : askPdfPath(&dialog);
            if (path.isEmpty()) return;
            QString error;
            const bool written = writeJobPdf(job, path, &error);
            if (exported)
                exported(&dialog, path, written ? QString() : error);
            else if (!written)
                QMessageBox::critical(&dialog, QStringLiteral("匯出 PDF"), path + ": " + error);
        });
    }
    // Large enough to read a page, the page as wide as the preview.
    if (parent) dialog.resize(parent->window()->size() * 9 / 10);
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
        view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // Blocks until the dialog closes, which keeps the locals captured by reference above alive for
    // the handlers.
    dialog.exec();
}

}  // namespace zuli::printing
