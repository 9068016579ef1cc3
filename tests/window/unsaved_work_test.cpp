// Work typed since the last save or open is never thrown away without a question: clearing
// (F2), opening (F4, the recent files, a dropped file) and closing (the close box, F12) ask,
// and "否" changes nothing. A window with nothing new asks nothing. The tool-bar buttons name
// the keys that really run them.

#include <QFile>
#include <QToolButton>

#include "extras_fixture.h"

using zuli::testing::extras;
using zuli::testing::WindowFixture;

namespace {

const QString kComplete = QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR");
const QString kCloseQuestion = QStringLiteral("資料尚未儲存,確定結束？");
const QString kClearQuestion = QStringLiteral("資料尚未儲存,確定清畫面？");
const QString kOpenQuestion = QStringLiteral("資料尚未儲存,確定讀取檔案？");

QStringList questions(const WindowFixture& f) {
    QStringList out;
    for (const auto& b : f.boxes)
        if (b.icon == QMessageBox::Question) out << b.text;
    return out;
}

}  // namespace

class UnsavedWorkTest : public QObject {
    Q_OBJECT
  private slots:
    void anUntouchedWindowAsksNothing();
    void clearAndOpenAskAndNoKeepsTheWork();
    void closingAsksAndNoKeepsTheWindow();
    void changesCountFromTheLastSaveOrOpen();
    void toolTipsNameTheKeysThatRunTheCommands();
};

void UnsavedWorkTest::anUntouchedWindowAsksNothing() {
    WindowFixture f(QStringLiteral("QMR1122"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));  // looking around is no change
    f.key(Qt::Key_F2);
    f.chosenFiles.push_back(f.path(QStringLiteral("missing.WLD")));
    f.key(Qt::Key_F4);
    QCOMPARE(f.requests.size(), std::size_t{1});
    QVERIFY(questions(f).isEmpty());
    QVERIFY(f.window->close());
    QVERIFY(questions(f).isEmpty());
}

void UnsavedWorkTest::clearAndOpenAskAndNoKeepsTheWork() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit1", QStringLiteral("佐立"));

    // F2, "否": the question in the close question's form, then nothing changed.
    f.key(Qt::Key_F2);
    QCOMPARE(questions(f), QStringList{kClearQuestion});
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立"));
    // F4 and the recent files, "否": no dialog, nothing read.
    f.chosenFiles.push_back(kComplete);
    f.key(Qt::Key_F4);
    f.window->openFile(kComplete);  // as the recent-files menu and a dropped file do
    QCOMPARE(questions(f), (QStringList{kClearQuestion, kOpenQuestion, kOpenQuestion}));
    QVERIFY(f.requests.empty());
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立"));
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("0"));

    // "是" goes on.
    f.answers.push_back(QStringLiteral("是"));
    f.key(Qt::Key_F4);
    QCOMPARE(f.status(), QStringLiteral("讀取完畢!"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器股份有限公司"));
    f.type("Edit1", QStringLiteral("X"));
    f.answers.push_back(QStringLiteral("是"));
    f.key(Qt::Key_F2);
    QCOMPARE(f.edit("Edit1")->text(), QString());
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("0"));
}

void UnsavedWorkTest::closingAsksAndNoKeepsTheWindow() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.tab("PageControl3", QStringLiteral("系列型號"));
    f.type("Edit14", QStringLiteral("ZR-100"));
    f.click("SpeedButton22");
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("1"));

    // F12 and the close box, "否": the window stays with its work.
    f.key(Qt::Key_F12);
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->close());
    QCOMPARE(questions(f), (QStringList{kCloseQuestion, kCloseQuestion}));
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("1"));
    // "是" closes.
    f.answers.push_back(QStringLiteral("是"));
    f.key(Qt::Key_F12);
    QVERIFY(!f.window->isVisible());
}

void UnsavedWorkTest::changesCountFromTheLastSaveOrOpen() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.chosenFiles.push_back(kComplete);
    f.key(Qt::Key_F4);
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器股份有限公司"));
    // Read and untouched: F2 asks nothing.
    f.key(Qt::Key_F2);
    QVERIFY(questions(f).isEmpty());
    QCOMPARE(f.edit("Edit1")->text(), QString());

    f.chosenFiles.push_back(kComplete);
    f.key(Qt::Key_F4);
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit6", QStringLiteral("0212345678"));
    // Saved (F3): closing asks nothing.
    const QString saved = f.path(QStringLiteral("zuli/SAVED.QMR"));
    f.chosenFiles.push_back(saved);
    f.key(Qt::Key_F3);
    QVERIFY(QFile::exists(saved));
    QVERIFY(questions(f).isEmpty());
    QVERIFY(f.window->close());
    QVERIFY(questions(f).isEmpty());
}

void UnsavedWorkTest::toolTipsNameTheKeysThatRunTheCommands() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const struct {
        const char* button;
        const char* caption;
        const char* tip;
    } cases[] = {
        {"SpeedButton6", "清畫面 F2", "清畫面 (F2)"},
        {"SpeedButton5", "存入磁碟片 F4", "存入磁碟片 (F3)"},
        {"SpeedButton4", "讀取磁碟片 F5", "讀取磁碟片 (F4)"},
        {"SpeedButton60", "列印申請書 F6", "列印申請書 (F5)"},
        {"SpeedButton0", "列印相關附件 F3", "列印相關附件 (F6)"},
        {"SpeedButton69", "下載檔案(技術文件)", "下載檔案(技術文件) (Ctrl+T)"},
        {"CheckAllButton", "檢查全部 F7", "檢查全部 (F7)"},
    };
    for (const auto& c : cases) {
        auto* b = f.find<QToolButton>(c.button);
        QVERIFY2(b, c.button);
        QCOMPARE(b->text(), QString::fromUtf8(c.caption));
        QCOMPARE(b->toolTip(), QString::fromUtf8(c.tip));
    }
    // The key the tip names is the one that runs it: F3 saves, so the check runs first.
    f.key(Qt::Key_F3);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes[0].text, QStringLiteral("「受理機構」為必輸欄位!"));
}

QTEST_MAIN(UnsavedWorkTest)
#include "unsaved_work_test.moc"
