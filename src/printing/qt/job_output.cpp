#include "printing/qt/job_output.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include "printing/qt/print_output.h"

namespace zuli::printing {

namespace {

QString titleOf(const PrintJob& job) {
    if (job.parts.empty()) return {};
    const std::string_view name = job.parts.front().templateName;
    for (const auto& group : {allTemplates(), letterTemplates()})
        for (const TemplateDef* t : group)
            if (t->name == name)
                return QString::fromUtf8(t->title.data(), qsizetype(t->title.size()));
    return {};
}

QString askPdfPath(QWidget* parent) {
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("匯出 PDF"), QString(),
                                                QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

}  // namespace

bool writeJobPdf(const PrintJob& job, const QString& path, QString* error) {
    if (job.empty()) {
        if (error) *error = QStringLiteral("the job has no page; nothing was written");
        return false;
    }
    return writePdf(job.pages, path, error, titleOf(job));
}

void previewJob(const PrintJob& job, QWidget* parent, PdfPathChooser choosePdf) {
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&job](QPrinter* p) {
        if (!job.empty()) paintPages(job.pages, *p);
    });
    if (QToolBar* tools = dialog.findChild<QToolBar*>()) {
        tools->addSeparator();
        QAction* exportPdf = tools->addAction(QStringLiteral("匯出 PDF"));
        exportPdf->setObjectName(QStringLiteral("exportPdf"));
        exportPdf->setEnabled(!job.empty());
        QObject::connect(exportPdf, &QAction::triggered, &dialog, [&] {
            const QString path = choosePdf ? choosePdf(&dialog) : askPdfPath(&dialog);
            if (path.isEmpty()) return;
            QString error;
            if (!writeJobPdf(job, path, &error))
                QMessageBox::critical(&dialog, QStringLiteral("匯出 PDF"),
                                      QStringLiteral("Unable to write to ") + path + ": " + error);
        });
    }
    // Large enough to read a page, the page as wide as the preview.
    if (parent) dialog.resize(parent->window()->size() * 9 / 10);
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    dialog.exec();
}

}  // namespace zuli::printing
