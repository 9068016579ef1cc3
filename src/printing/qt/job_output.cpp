#include "printing/qt/job_output.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "printing/job_pages.h"
#include "printing/qt/page_painter.h"
#include "printing/qt/print_output.h"

namespace zuli::printing {

namespace {

QString titleOf(const PrintJob& job) {
    if (job.parts.empty()) return {};
    const std::string_view name = job.parts.front().templateName();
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

PageSource pagesOf(const PrintJob& job, std::vector<Overflow>* overflow) {
    return [&job, overflow](const std::function<void(const Page&)>& paint) {
        JobPrinted printed = forEachPage(job, qtTextMetrics(), paint);
        if (overflow) *overflow = std::move(printed.overflow);
    };
}

}  // namespace

bool writeJobPdf(const PrintJob& job, const QString& path, QString* error,
                 std::vector<Overflow>* overflow) {
    if (job.empty()) {
        if (error) *error = QStringLiteral("the job has no page; nothing was written");
        return false;
    }
    return writePdf(pagesOf(job, overflow), path, error, titleOf(job));
}

std::vector<Overflow> jobOverflow(const PrintJob& job) {
    return forEachPage(job, qtTextMetrics(), [](const Page&) {}).overflow;
}

void previewJob(const PrintJob& job, QWidget* parent, PdfPathChooser choosePdf) {
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&job](QPrinter* p) {
        if (!job.empty()) paintPages(pagesOf(job, nullptr), *p);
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
    dialog.exec();
}

}  // namespace zuli::printing
