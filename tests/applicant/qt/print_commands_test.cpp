// The window's two print commands: F5 opens the application-form job and F6 the attachments
// job in the print preview, after the completeness check; the preview offers PDF export; a
// failed check opens nothing, yet the letters already carry the blank recipient.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "../../window/window_fixture.h"
#include "application/codelists.h"
#include "printing/job_assembly.h"

using zuli::testing::WindowFixture;

namespace {

struct Preview {
    bool opened = false;
    int pages = -1;
    bool exportOffered = false;
    QSize size;
    bool fitsWidth = false;
};

// Runs the command and reads the preview it opens, then closes it and gives the window back
// its activation, as the desktop does when a dialog closes.
Preview previewOf(WindowFixture& f, const std::function<void()>& command,
                  const std::function<void(QPrintPreviewDialog&)>& inside = {}) {
    Preview seen;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* view = dialog->findChild<QPrintPreviewWidget*>();
        // The preview lays its pages out once shown; an empty job stays at none.
        if (view && view->pageCount() == 0 && ++ticks < 10) return;
        seen.opened = true;
        seen.pages = view ? view->pageCount() : -1;
        const auto* exportPdf = dialog->findChild<QAction*>(QStringLiteral("exportPdf"));
        seen.exportOffered = exportPdf && exportPdf->isEnabled();
        seen.size = dialog->size();
        seen.fitsWidth = view && view->zoomMode() == QPrintPreviewWidget::FitToWidth;
        if (inside) inside(*dialog);
        dialog->reject();
    });
    timer.start();
    command();
    timer.stop();
    QApplication::setActiveWindow(f.window.get());
    WindowFixture::settle();
    return seen;
}

QString fixture(const char* name) {
    return QStringLiteral(ZULI_TEST_DATA "/printing/") + QString::fromLatin1(name);
}

}  // namespace

class PrintCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void keysOpenTheirJobs() {
        WindowFixture f(QStringLiteral("QMR1121"));
        zuli::printing::ReportTemplates templates;
        f.window->setTemplates(&templates);
        f.window->openFile(fixture("kind1_lists.QMR"));
        QCOMPARE(f.state().ApplyKind(), 1);

        // F5: the form, two pages of commodity codes, the test reports, the series models.
        const Preview form = previewOf(f, [&] { f.key(Qt::Key_F5); });
        QVERIFY(form.opened);
        QCOMPARE(form.pages, 5);
        QVERIFY(form.exportOffered);
        // F6: the checklist and the two declarations of mode 1.
        const Preview attachments = previewOf(f, [&] { f.key(Qt::Key_F6); });
        QVERIFY(attachments.opened);
        QCOMPARE(attachments.pages, 3);
        QCOMPARE(templates.r03.caption("QRLabel26"), "國立成功大學防火安全研究中心");
        // The buttons run the same commands.
        QCOMPARE(previewOf(f, [&] { f.click("SpeedButton60"); }).pages, 5);
        QCOMPARE(previewOf(f, [&] { f.click("SpeedButton0"); }).pages, 3);
        QVERIFY(f.boxes.empty());
    }

    void thePreviewOpensReadableAndExportsWhereTheApplicationsAre() {
        WindowFixture f(QStringLiteral("QMR1121"));
        zuli::printing::ReportTemplates templates;
        f.window->setTemplates(&templates);
        f.window->openFile(fixture("kind1_lists.QMR"));
        const QString pdf = f.path(QStringLiteral("zuli/form.pdf"));
        f.chosenFiles.push_back(f.path(QStringLiteral("zuli/form")));
        const Preview form = previewOf(
            f, [&] { f.key(Qt::Key_F5); },
            [](QPrintPreviewDialog& d) {
                d.findChild<QAction*>(QStringLiteral("exportPdf"))->trigger();
            });
        QVERIFY(form.fitsWidth);
        QVERIFY(form.size.width() >= f.window->width() * 8 / 10);
        QVERIFY(form.size.height() >= f.window->height() * 8 / 10);
        // The dialog starts in the applications' folder with a name after the file read.
        QCOMPARE(f.requests.size(), std::size_t{1});
        QCOMPARE(f.requests[0].folder, f.path(QStringLiteral("zuli")));
        QCOMPARE(f.requests[0].fileName, f.path(QStringLiteral("zuli/kind1_lists-申請書.pdf")));
        QVERIFY(QFile::exists(pdf));
        // The status line says where it went.
        QCOMPARE(f.status(), QStringLiteral("PDF 已存至 ") + QDir::toNativeSeparators(pdf));
        // Its creator is the program that wrote it, not the command-line tool.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Creator:\\s+") +
                                                  QRegularExpression::escape(program))),
                 qPrintable(text));
    }

    void aFailedExportSaysWhyInChinese() {
        WindowFixture f(QStringLiteral("QMR1121"));
        zuli::printing::ReportTemplates templates;
        f.window->setTemplates(&templates);
        f.window->openFile(fixture("kind1_lists.QMR"));
        const QString pdf = f.path(QStringLiteral("missing/form.pdf"));
        f.chosenFiles.push_back(pdf);
        f.boxes.clear();
        (void)previewOf(
            f, [&] { f.key(Qt::Key_F5); },
            [](QPrintPreviewDialog& d) {
                d.findChild<QAction*>(QStringLiteral("exportPdf"))->trigger();
            });
        QCOMPARE(f.boxes.size(), std::size_t{1});
        QCOMPARE(f.boxes[0].icon, QMessageBox::Critical);
        QVERIFY2(f.boxes[0].text.startsWith(QStringLiteral("無法寫入 ") +
                                            QDir::toNativeSeparators(pdf) + QStringLiteral(": ")),
                 qPrintable(f.boxes[0].text));
        QCOMPARE(f.boxTitles[0], QStringLiteral("錯誤"));
        QVERIFY(!QFile::exists(pdf));
    }

    void failedCheckOpensNoPreview() {
        WindowFixture f(QStringLiteral("QMR1121"));
        zuli::printing::ReportTemplates templates;
        f.window->setTemplates(&templates);
        f.window->openFile(fixture("kind1_lists.QMR"));
        QVERIFY(previewOf(f, [&] { f.key(Qt::Key_F6); }).opened);

        (void)f.state().setText(zuli::application::Control::HiComboBox1, "");
        const Preview none = previewOf(f, [&] { f.key(Qt::Key_F6); });
        QVERIFY(!none.opened);
        QCOMPARE(f.boxes.size(), std::size_t(1));
        // The recipient was set before the check stopped the command.
        for (const auto* letter : {&templates.r03, &templates.r04, &templates.r05, &templates.r06})
            QCOMPARE(letter->caption("QRLabel26"), "");
        QVERIFY(!previewOf(f, [&] { f.key(Qt::Key_F5); }).opened);
    }

    // A company name at its limit: the preview shows the form and its continuation page, and
    // the status line names the field that continues there.
    void tooLongValueIsNamedInTheStatusLine() {
        WindowFixture f(QStringLiteral("QMR1121"));
        zuli::printing::ReportTemplates templates;
        f.window->setTemplates(&templates);
        f.window->openFile(fixture("kind1_lists.QMR"));
        std::string name;
        for (int i = 0; i < 75; ++i) name += "佐";
        QCOMPARE(f.state().setText(zuli::application::Control::Edit1, name),
                 zuli::application::Flow::Go);
        const Preview form = previewOf(f, [&] { f.key(Qt::Key_F5); });
        QCOMPARE(form.pages, 6);
        QVERIFY2(f.status().contains(QStringLiteral("公司或營業所名稱")), qPrintable(f.status()));
        QVERIFY2(f.status().contains(QStringLiteral("續頁")), qPrintable(f.status()));
        QVERIFY(f.boxes.empty());
    }

    // A conversion has no attachments: the preview opens and shows no page.
    void emptyJobOpensAnEmptyPreview() {
        WindowFixture f(QStringLiteral("QMR1121"));
        zuli::printing::ReportTemplates templates;
        f.window->setTemplates(&templates);
        f.window->openFile(fixture("conversion.QMR"));
        QCOMPARE(f.state().ApplyKind(), 5);
        const Preview attachments = previewOf(f, [&] { f.key(Qt::Key_F6); });
        QVERIFY(attachments.opened);
        QCOMPARE(attachments.pages, 0);
        QVERIFY(!attachments.exportOffered);
        // The form and one transfer agreement per converted certificate.
        QCOMPARE(previewOf(f, [&] { f.key(Qt::Key_F5); }).pages, 3);
    }
};

QTEST_MAIN(PrintCommandsTest)
#include "print_commands_test.moc"
