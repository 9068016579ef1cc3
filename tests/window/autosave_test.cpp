// Autosave and recovery in the real window: a window destroyed without closing (a crash) leaves
// its application in the recovery file; the next start offers it and restores it exactly, or
// removes it; a damaged file is set aside with a message; saving, clearing and closing remove
// the file.

#include <QCloseEvent>
#include <QFile>
#include <QTimer>
#include <QWindow>

#include "extras_fixture.h"
#include "files/platform_file.h"
#include "files/recovery.h"

using zuli::application::Control;
using zuli::application::ListId;
using zuli::testing::extras;
using zuli::testing::restart;
using zuli::testing::WindowFixture;

namespace {

const QString kOffer = QStringLiteral("上次程式未正常結束，是否要復原尚未儲存的申請資料?");

std::filesystem::path recoveryFile() {
    return zuli::files::recoveryFile(zuli::application::Scheme::QMR1121);
}

void loseFocus(WindowFixture& f) {
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(f.window.get(), &deactivate);
}

// A kind-2 application in the making: the sub-kind and mode chosen, applicant fields, rows in
// two lists, a row typed but not added, a page deep inside.
void fill(WindowFixture& f) {
    f.click("RadioButton2");
    f.click("RadioGroup1_0");  // "增列系列型號"
    f.click("RadioGroup2_3");
    f.type("MaskEdit2", QStringLiteral("CI12345678901"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit1", QStringLiteral("佐立電器股份有限公司"));
    f.type("Edit2", QStringLiteral("台北市中正區濟南路一段1號"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("生產廠場"));
    f.type("HCodeBox3", QStringLiteral("TW"));
    f.type("Edit8", QStringLiteral("新竹廠"));
    f.type("Edit9", QStringLiteral("新竹市"));
    f.click("SpeedButton30");
    f.type("Edit8", QStringLiteral("尚未新增的廠"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.tab("PageControl3", QStringLiteral("系列型號"));
    for (const char* model : {"ZR-100", "ZR-200"}) {
        f.type("Edit14", QString::fromLatin1(model));
        f.click("SpeedButton22");
    }
}

// The close question as the user meets it: the real box in its own event loop, which runs
// whatever the window has queued before the user gets to press `button`.
void pressInTheRealBox(const QString& button) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) b->click();
        poll->deleteLater();
    });
    poll->start();
}

}  // namespace

class AutosaveTest : public QObject {
    Q_OBJECT
  private slots:
    void crashThenRestartRestoresTheWindow();
    void declinedRecoveryIsRemoved();
    void damagedRecoveryIsSetAsideWithAMessage();
    void writesOnlyUnsavedChangesAndRemovesAfterSaveClearAndClose();
    void theRealCloseQuestionDecidesTheFile();
};

void AutosaveTest::crashThenRestartRestoresTheWindow() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const zuli::calendar::FixedClock clock({2024, 5, 1});
    fill(f);
    QVERIFY(extras(f).AutoSave()->hasUnsavedChanges());
    QCOMPARE(extras(f).AutoSave()->timer()->interval(), 30000);
    loseFocus(f);
    QVERIFY(std::filesystem::exists(recoveryFile()));
    const zuli::files::RecoverySnapshot before = zuli::files::snapshotOf(f.state());

    f.boxes.clear();
    f.answers.push_back(QStringLiteral("是"));
    restart(f, QStringLiteral("QMR1121"), clock);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes[0].text, kOffer);
    QCOMPARE(f.boxes[0].icon, QMessageBox::Warning);

    // The model and what the window shows.
    QCOMPARE(zuli::files::snapshotOf(f.state()), before);
    QVERIFY(f.find<QRadioButton>("RadioButton2")->isChecked());
    QVERIFY(f.find<QRadioButton>("RadioGroup1_0")->isChecked());
    QVERIFY(f.find<QRadioButton>("RadioGroup2_3")->isChecked());
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器股份有限公司"));
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("1"));
    QCOMPARE(f.cell("AdvSG1", 1, 3), QStringLiteral("新竹廠"));
    QCOMPARE(f.edit("Edit8")->text(), QStringLiteral("尚未新增的廠"));
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("2"));
    QCOMPARE(f.cell("AdvSG3", 2, 1), QStringLiteral("ZR-200"));
    QCOMPARE(f.find<QTabWidget>("PageControl3")->currentWidget(), f.find("TabSheet8"));
    QCOMPARE(f.status(), QStringLiteral("已復原上次未儲存的申請資料"));
    // Not saved yet, so the file stays, now this run's; the field rules work again.
    QVERIFY(extras(f).AutoSave()->hasUnsavedChanges());
    QVERIFY(std::filesystem::exists(recoveryFile()));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit41", QStringLiteral("A"));
    QCOMPARE(f.status(), QStringLiteral("「統一編號」資料格式不符"));

    // A normal close removes it, once the user lets the unsaved work go; the next start
    // offers nothing.
    f.answers.push_back(QStringLiteral("是"));
    QVERIFY(f.window->close());
    QVERIFY(!std::filesystem::exists(recoveryFile()));
    f.boxes.clear();
    restart(f, QStringLiteral("QMR1121"), clock);
    QVERIFY(f.boxes.empty());
}

void AutosaveTest::declinedRecoveryIsRemoved() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const zuli::calendar::FixedClock clock({2024, 5, 1});
    fill(f);
    loseFocus(f);
    f.boxes.clear();
    f.answers.push_back(QStringLiteral("否"));
    restart(f, QStringLiteral("QMR1121"), clock);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QVERIFY(!std::filesystem::exists(recoveryFile()));
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("0"));
    QCOMPARE(f.edit("Edit1")->text(), QString());
    QVERIFY(!extras(f).AutoSave()->hasUnsavedChanges());
}

void AutosaveTest::damagedRecoveryIsSetAsideWithAMessage() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const zuli::calendar::FixedClock clock({2024, 5, 1});
    fill(f);
    loseFocus(f);
    // Cut short, as a full disk or a failing stick would leave it.
    const std::string text = *zuli::files::readWholeFile(recoveryFile());
    zuli::files::replaceFile(recoveryFile(), text.substr(0, text.size() / 3));

    f.boxes.clear();
    f.answers.push_back(QStringLiteral("是"));
    restart(f, QStringLiteral("QMR1121"), clock);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes[0].icon, QMessageBox::Critical);
    const QString aside =
        QString::fromStdString(recoveryFile().string()) + QStringLiteral(".damaged");
    QVERIFY2(
        f.boxes[0].text.startsWith(QStringLiteral("復原檔已損毀，無法復原，已另存為：") + aside),
        qPrintable(f.boxes[0].text));
    QVERIFY(!std::filesystem::exists(recoveryFile()));
    QVERIFY(QFile::exists(aside));
    // Nothing of it came in.
    QCOMPARE(f.edit("Edit1")->text(), QString());
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("0"));
    QVERIFY(f.answers.size() == 1);  // no question was asked
}

void AutosaveTest::writesOnlyUnsavedChangesAndRemovesAfterSaveClearAndClose() {
    WindowFixture f(QStringLiteral("QMR1121"));
    auto& autosave = *extras(f).AutoSave();
    // Nothing typed, nothing written; pages turned are no change.
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    loseFocus(f);
    QVERIFY(!std::filesystem::exists(recoveryFile()));

    f.type("Edit1", QStringLiteral("佐立"));
    QVERIFY(autosave.writeIfNeeded());
    QVERIFY(!autosave.writeIfNeeded());  // nothing new since
    QVERIFY(std::filesystem::exists(recoveryFile()));

    // Clearing ("清畫面", F2) leaves nothing to recover.
    f.answers.push_back(QStringLiteral("是"));
    f.key(Qt::Key_F2);
    QVERIFY(!std::filesystem::exists(recoveryFile()));
    QVERIFY(!autosave.hasUnsavedChanges());

    // Another copy of the program took the file over: ours is written again, and our clean
    // point does not remove theirs.
    f.type("Edit1", QStringLiteral("佐立"));
    QVERIFY(autosave.writeIfNeeded());
    zuli::files::writeRecoveryFile(recoveryFile(), zuli::files::snapshotOf(f.state()),
                                   "another copy");
    QVERIFY(autosave.writeIfNeeded());
    QVERIFY(zuli::files::recoveryFileOwner(recoveryFile()) !=
            std::optional<std::string>("another copy"));
    zuli::files::writeRecoveryFile(recoveryFile(), zuli::files::snapshotOf(f.state()),
                                   "another copy");
    autosave.markClean();
    QVERIFY(std::filesystem::exists(recoveryFile()));
    zuli::files::removeRecoveryFile(recoveryFile());

    // A clean save removes it: open a complete application, change it, save it.
    QFile::copy(QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR"),
                f.path(QStringLiteral("zuli/A.QMR")));
    f.chosenFiles.push_back(f.path(QStringLiteral("zuli/A.QMR")));
    f.key(Qt::Key_F4);
    QCOMPARE(f.status(), QStringLiteral("讀取完畢!"));
    QVERIFY(!autosave.hasUnsavedChanges());
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit6", QStringLiteral("0212345678"));
    loseFocus(f);
    QVERIFY(std::filesystem::exists(recoveryFile()));
    f.chosenFiles.push_back(f.path(QStringLiteral("zuli/A.QMR")));
    f.boxes.clear();
    f.key(Qt::Key_F3);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes[0].text, QStringLiteral("儲存完畢!"));
    QVERIFY(!std::filesystem::exists(recoveryFile()));

    // Unsaved again, then a normal close: "否" keeps the window and the file, "是" lets both go.
    f.type("Edit6", QStringLiteral("9"));
    loseFocus(f);
    QVERIFY(std::filesystem::exists(recoveryFile()));
    f.boxes.clear();
    QVERIFY(!f.window->close());
    f.settle();
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes[0].text, QStringLiteral("資料尚未儲存,確定結束？"));
    QVERIFY(f.window->isVisible());
    QVERIFY(std::filesystem::exists(recoveryFile()));
    f.answers.push_back(QStringLiteral("是"));
    QVERIFY(f.window->close());
    QVERIFY(!std::filesystem::exists(recoveryFile()));
    QVERIFY(!autosave.writeIfNeeded());  // closed: nothing more is written
}

void AutosaveTest::theRealCloseQuestionDecidesTheFile() {
    // F12 and the close box of the window frame.
    const std::function<void(WindowFixture&)> closes[] = {
        [](WindowFixture& f) { f.key(Qt::Key_F12); },
        [](WindowFixture& f) {
            // What the frame's close box sends: a close of the platform window.
            QCloseEvent box;
            QApplication::sendEvent(f.window->windowHandle(), &box);
        },
    };
    for (const auto& close : closes) {
        WindowFixture f(QStringLiteral("QMR1121"));
        zuli::components::SetMessageDlgHook({});
        f.tab("PageControl1", QStringLiteral("二、申請人"));
        f.type("Edit1", QStringLiteral("佐立"));
        loseFocus(f);
        QVERIFY(std::filesystem::exists(recoveryFile()));

        pressInTheRealBox(QStringLiteral("否"));
        close(f);
        QVERIFY(f.window->isVisible());
        QVERIFY(std::filesystem::exists(recoveryFile()));

        pressInTheRealBox(QStringLiteral("是"));
        close(f);
        f.settle();
        QVERIFY(!f.window->isVisible());
        QVERIFY(!std::filesystem::exists(recoveryFile()));
    }
}

QTEST_MAIN(AutosaveTest)
#include "autosave_test.moc"
