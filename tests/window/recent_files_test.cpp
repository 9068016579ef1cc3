// Recent files in the real window: files opened and saved are listed most recent first, the
// list survives a restart, a file that is gone is dropped with a status-line message; a
// dropped .QMR file opens as the open command does.

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "extras_fixture.h"

using zuli::testing::extras;
using zuli::testing::restart;
using zuli::testing::WindowFixture;

namespace {

const QString kFixture = QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR");

QStringList menuFiles(const WindowFixture& f) {
    QStringList out;
    for (QAction* a : extras(f).Recent()->actions())
        if (a->data().isValid()) out << a->data().toString();
    return out;
}

void open(WindowFixture& f, const QString& file) {
    f.chosenFiles.push_back(file);
    f.key(Qt::Key_F4);
}

void drop(QWidget* on, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    mime.setText(urls.front().toString());
    const QPoint at = on->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &dropped);
    WindowFixture::settle();
}

}  // namespace

class RecentFilesTest : public QObject {
    Q_OBJECT
  private slots:
    void openedAndSavedFilesSurviveARestart();
    void aMissingFileIsDroppedWithAMessage();
    void aDroppedApplicationFileOpens();
};

void RecentFilesTest::openedAndSavedFilesSurviveARestart() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const zuli::calendar::FixedClock clock({2024, 5, 1});
    const QString a = f.path(QStringLiteral("zuli/A.QMR"));
    const QString b = f.path(QStringLiteral("zuli/B.QMR"));
    QVERIFY(QFile::copy(kFixture, a));
    QVERIFY(QFile::copy(kFixture, b));
    QVERIFY(menuFiles(f).isEmpty());

    open(f, a);
    open(f, b);
    open(f, a);
    QCOMPARE(menuFiles(f), (QStringList{a, b}));
    // A file that does not read is not listed.
    open(f, f.path(QStringLiteral("zuli/none.QMR")));
    QCOMPARE(menuFiles(f), (QStringList{a, b}));
    // Saved under a name without extension: listed as written.
    f.chosenFiles.push_back(f.path(QStringLiteral("zuli/C")));
    f.key(Qt::Key_F3);
    QCOMPARE(f.boxes.back().text, QStringLiteral("儲存完畢!"));
    const QString c = f.path(QStringLiteral("zuli/C.QMR"));
    QCOMPARE(menuFiles(f), (QStringList{c, a, b}));
    QCOMPARE(extras(f).Recent()->actions().front()->text(), QStringLiteral("&1 ") + c);

    restart(f, QStringLiteral("QMR1121"), clock);
    QCOMPARE(menuFiles(f), (QStringList{c, a, b}));
    // The other scheme keeps a list of its own.
    restart(f, QStringLiteral("QMR1122"), clock);
    QVERIFY(menuFiles(f).isEmpty());
}

void RecentFilesTest::aMissingFileIsDroppedWithAMessage() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const zuli::calendar::FixedClock clock({2024, 5, 1});
    const QString a = f.path(QStringLiteral("zuli/A.QMR"));
    const QString b = f.path(QStringLiteral("zuli/B.QMR"));
    QVERIFY(QFile::copy(kFixture, a));
    QVERIFY(QFile::copy(kFixture, b));
    open(f, a);
    open(f, b);
    f.key(Qt::Key_F2);
    QVERIFY(QFile::remove(a));

    restart(f, QStringLiteral("QMR1121"), clock);
    f.requests.clear();
    QCOMPARE(menuFiles(f), (QStringList{b, a}));
    extras(f).Recent()->actions().at(1)->trigger();
    f.settle();
    QCOMPARE(f.status(), QStringLiteral("檔案不存在，已自最近使用的檔案中移除：") + a);
    QCOMPARE(menuFiles(f), QStringList{b});
    QCOMPARE(f.edit("Edit1")->text(), QString());  // nothing was read

    // A listed file that is there opens as the open command opens it.
    extras(f).Recent()->actions().at(0)->trigger();
    f.settle();
    QCOMPARE(f.status(), QStringLiteral("讀取完畢!"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器股份有限公司"));
    QVERIFY(f.requests.empty());  // without the dialog

    restart(f, QStringLiteral("QMR1121"), clock);
    QCOMPARE(menuFiles(f), QStringList{b});
}

void RecentFilesTest::aDroppedApplicationFileOpens() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const QString a = f.path(QStringLiteral("zuli/dropped.qmr"));
    QVERIFY(QFile::copy(kFixture, a));
    const QString text = f.path(QStringLiteral("zuli/notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);

    // Something else dropped is left to the field it lands on.
    drop(f.edit("Edit1"), {QUrl::fromLocalFile(text)});
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("0"));

    f.tab("PageControl1", QStringLiteral("二、申請人"));
    // The path that went into the field is typed work: opening asks before it goes.
    f.answers.push_back(QStringLiteral("是"));
    drop(f.edit("Edit2"), {QUrl::fromLocalFile(text), QUrl::fromLocalFile(a)});
    QCOMPARE(f.status(), QStringLiteral("讀取完畢!"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器股份有限公司"));
    QCOMPARE(f.edit("Edit2")->text(),
             QStringLiteral("台北市中正區濟南路一段1號"));  // not the dropped path
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("1"));
    QCOMPARE(menuFiles(f), QStringList{a});
}

QTEST_MAIN(RecentFilesTest)
#include "recent_files_test.moc"
