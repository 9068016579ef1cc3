// A file handed over by the desktop is read as the open command reads it, once the recovery
// offer is answered; restored work is never read over.

#include <QFile>

#include "../../window/extras_fixture.h"
#include "applicant/open_request.h"
#include "files/recovery.h"

using zuli::testing::extras;
using zuli::testing::WindowFixture;

namespace {

// Leaves unsaved work in the recovery file and destroys the window without closing it.
void crashWithUnsavedWork(WindowFixture& f) {
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit1", QStringLiteral("尚未存檔的公司"));
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(f.window.get(), &deactivate);
    QVERIFY(std::filesystem::exists(zuli::files::recoveryFile(zuli::application::Scheme::QMR1121)));
    f.window.reset();
}

// The program started again with one file to open, as main() starts it.
void startWithFile(WindowFixture& f, const QString& file) {
    f.window = std::make_unique<zuli::applicant::TfmBase1>(zuli::frame::ProgramParams(
        {(f.programFolder() + QStringLiteral("/QMR1121")).toStdString()}));
    zuli::applicant::OpenAtStart(*f.window, file);
    f.window->show();
    for (int i = 0; i < 5; ++i) WindowFixture::settle();
}

}  // namespace

class OpenAtStartTest : public QObject {
    Q_OBJECT
  private slots:
    void readsTheFile();
    void restoredWorkWinsOverTheFile();
    void declinedRecoveryThenReadsTheFile();

  private:
    QString copyFixture(WindowFixture& f) {
        const QString file = f.path(QStringLiteral("A.QMR"));
        QFile::copy(QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR"), file);
        return file;
    }
};

void OpenAtStartTest::readsTheFile() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const QString file = copyFixture(f);
    f.window.reset();
    startWithFile(f, file);
    QCOMPARE(f.status(), QStringLiteral("讀取完畢!"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器股份有限公司"));
    QVERIFY(f.boxes.empty());
}

void OpenAtStartTest::restoredWorkWinsOverTheFile() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const QString file = copyFixture(f);
    crashWithUnsavedWork(f);
    f.boxes.clear();
    f.answers.push_back(QStringLiteral("是"));
    startWithFile(f, file);
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("尚未存檔的公司"));
    QCOMPARE(f.boxes.size(), std::size_t{2});  // the offer, then why the file was not read
    QVERIFY(f.boxes.back().text.contains(file));
}

void OpenAtStartTest::declinedRecoveryThenReadsTheFile() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const QString file = copyFixture(f);
    crashWithUnsavedWork(f);
    f.boxes.clear();
    f.answers.push_back(QStringLiteral("否"));
    startWithFile(f, file);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器股份有限公司"));
    QVERIFY(
        !std::filesystem::exists(zuli::files::recoveryFile(zuli::application::Scheme::QMR1121)));
}

QTEST_MAIN(OpenAtStartTest)
#include "open_at_start_test.moc"
