// Undo and redo in the real window: typing in a field is one step, list commands (by button
// and by Alt key), kinds and modes are steps; Ctrl+Z and Ctrl+Y work inside a field too and
// turn to the page and field they change; the last save is the clean point the unsaved-work
// questions follow; after a crash the restored work can still be undone back to the save.

#include <QFile>
#include <QUndoStack>

#include "extras_fixture.h"
#include "files/recovery.h"
#include "window/form_history.h"

using zuli::application::Control;
using zuli::testing::extras;
using zuli::testing::restart;
using zuli::testing::WindowFixture;

namespace {

const QString kComplete = QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR");

void undo(WindowFixture& f) { f.key(Qt::Key_Z, Qt::ControlModifier); }
void redo(WindowFixture& f) { f.key(Qt::Key_Y, Qt::ControlModifier); }

QWidget* currentPage(const WindowFixture& f, const char* pageControl) {
    return f.find<QTabWidget>(pageControl)->currentWidget();
}

bool tabShown(const WindowFixture& f, const char* pageControl, const char* sheet) {
    auto* tabs = f.find<QTabWidget>(pageControl);
    return tabs->isTabVisible(tabs->indexOf(f.find(sheet)));
}

QUndoStack& stack(const WindowFixture& f) { return *f.window->Form()->history().stack(); }

int questionCount(const WindowFixture& f) {
    int n = 0;
    for (const auto& b : f.boxes) n += b.icon == QMessageBox::Question;
    return n;
}

}  // namespace

class UndoTest : public QObject {
    Q_OBJECT
  private slots:
    void typingInAFieldIsOneStepAndUndoGoesBackToIt();
    void listCommandsAreStepsWithButtonsAndAltKeys();
    void aKindUndoneBringsBackItsPagesAndLists();
    void theLastSaveIsTheCleanPoint();
    void afterACrashTheRestoredWorkUndoesBackToTheSave();
    void aStepThatNoLongerFitsChangesNothingAndEndsTheHistory();
};

void UndoTest::typingInAFieldIsOneStepAndUndoGoesBackToIt() {
    WindowFixture f(QStringLiteral("QMR1121"));
    auto* undoButton = extras(f).UndoButton;
    QVERIFY(!undoButton->isEnabled());
    QCOMPARE(undoButton->toolTip(), QStringLiteral("復原 (Ctrl+Z)"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    // Typed and erased again: no step is left.
    f.type("Edit3", QStringLiteral("W"));
    f.key(Qt::Key_Backspace);
    QCOMPARE(stack(f).count(), 0);
    f.type("Edit1", QStringLiteral("佐立電器"));
    f.type("Edit2", QStringLiteral("Taipei"));
    QCOMPARE(stack(f).count(), 2);  // one step per field, not per key
    QVERIFY(undoButton->isEnabled());
    QCOMPARE(undoButton->toolTip(), QStringLiteral("復原：輸入「地址」 (Ctrl+Z)"));
    f.tab("PageControl1", QStringLiteral("一、申請類別"));

    // Back on the applicant page, in the field it changes.
    undo(f);
    QCOMPARE(f.edit("Edit2")->text(), QString());
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器"));
    QCOMPARE(currentPage(f, "PageControl1"), f.find("TabSheet14"));
    QCOMPARE(f.focused(), f.edit("Edit2"));
    // Pressed in a field it is still the window's undo: another field's typing goes.
    undo(f);
    QCOMPARE(f.edit("Edit1")->text(), QString());
    QCOMPARE(f.focused(), f.edit("Edit1"));
    QVERIFY(!undoButton->isEnabled());
    QCOMPARE(extras(f).RedoButton->toolTip(),
             QStringLiteral("重做：輸入「公司或營業所名稱」 (Ctrl+Y)"));
    redo(f);
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器"));
    QCOMPARE(f.state().text(Control::Edit1), "佐立電器");

    // New typing drops what was undone; the toolbar button undoes as the key does.
    f.type("Edit3", QStringLiteral("Wang"));
    QVERIFY(!extras(f).RedoButton->isEnabled());
    QTest::mouseClick(undoButton, Qt::LeftButton);
    f.settle();
    QCOMPARE(f.edit("Edit3")->text(), QString());
    QCOMPARE(f.edit("Edit2")->text(), QString());
}

void UndoTest::listCommandsAreStepsWithButtonsAndAltKeys() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.tab("PageControl3", QStringLiteral("系列型號"));
    f.type("Edit14", QStringLiteral("ZR-100"));
    f.key(Qt::Key_A, Qt::AltModifier);  // "新增"
    f.type("Edit14", QStringLiteral("ZR-200"));
    f.click("SpeedButton22");
    f.click("SpeedButton21");  // "刪除全部"
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("0"));
    QCOMPARE(extras(f).UndoButton->toolTip(),
             QStringLiteral("復原：刪除全部「系列型號」 (Ctrl+Z)"));

    // The keys pressed in the entry field.
    QCOMPARE(f.focused(), f.edit("Edit14"));
    undo(f);
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("2"));
    QCOMPARE(f.cell("AdvSG3", 2, 1), QStringLiteral("ZR-200"));
    undo(f);  // the add: the row goes back into the entry field
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("1"));
    QCOMPARE(f.edit("Edit14")->text(), QStringLiteral("ZR-200"));
    undo(f);
    QCOMPARE(f.edit("Edit14")->text(), QString());
    redo(f);
    redo(f);
    redo(f);
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("0"));
    // Deleting a row, by its Alt key, is a step as well.
    undo(f);
    f.clickCell("AdvSG3", 1, 1);
    QCOMPARE(f.edit("Edit14")->text(), QStringLiteral("ZR-100"));
    f.key(Qt::Key_D, Qt::AltModifier);  // "刪除"
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("1"));
    undo(f);
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("2"));
    QCOMPARE(f.cell("AdvSG3", 1, 1), QStringLiteral("ZR-100"));
}

void UndoTest::aKindUndoneBringsBackItsPagesAndLists() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.click("RadioButton2");
    f.click("RadioGroup1_2");  // "證書資料變更"
    f.tab("PageControl1", QStringLiteral("四、證書資料變更"));
    f.type("HCodeBox4", QStringLiteral("01"));  // "申請人中文名稱"
    f.type("Edit20", QStringLiteral("New"));
    f.type("Edit19", QStringLiteral("Old"));
    f.click("SpeedButton49");
    QCOMPARE(f.count("AdvSG6"), QStringLiteral("1"));

    f.tab("PageControl1", QStringLiteral("一、申請類別"));
    f.click("RadioButton3");
    QVERIFY(!tabShown(f, "PageControl1", "TabSheet3"));
    QVERIFY(!tabShown(f, "PageControl1", "TabSheet2"));
    f.tab("PageControl1", QStringLiteral("三、證書轉換資料"));
    undo(f);
    QVERIFY(f.find<QRadioButton>("RadioButton2")->isChecked());
    QVERIFY(tabShown(f, "PageControl1", "TabSheet3"));
    QVERIFY(tabShown(f, "PageControl1", "TabSheet2"));
    QVERIFY(!tabShown(f, "PageControl1", "TabSheet13"));
    QCOMPARE(currentPage(f, "PageControl1"), f.find("TabSheet1"));
    QCOMPARE(f.count("AdvSG6"), QStringLiteral("1"));
    QCOMPARE(f.cell("AdvSG6", 1, 3), QStringLiteral("New"));

    // A mode: the markings it set go with it.
    f.click("RadioGroup1_0");  // "增列系列型號" shows the mode group
    f.click("RadioGroup2_2");
    QVERIFY(f.state().required(Control::HCodeBox2));
    undo(f);
    QVERIFY(!f.state().required(Control::HCodeBox2));
    QVERIFY(f.find<QRadioButton>("RadioGroup2_0")->isChecked());
}

void UndoTest::theLastSaveIsTheCleanPoint() {
    WindowFixture f(QStringLiteral("QMR1121"));
    auto& autosave = *extras(f).AutoSave();
    f.type("MaskEdit1", QStringLiteral("9"));
    f.chosenFiles.push_back(kComplete);
    f.answers.push_back(QStringLiteral("是"));
    f.key(Qt::Key_F4);
    QCOMPARE(f.status(), QStringLiteral("讀取完畢!"));
    QCOMPARE(stack(f).count(), 0);  // what was read starts a history of its own
    QVERIFY(!extras(f).UndoButton->isEnabled());

    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit4", QStringLiteral("Lee"));
    f.chosenFiles.push_back(f.path(QStringLiteral("zuli/SAVED.QMR")));
    f.key(Qt::Key_F3);
    QVERIFY(QFile::exists(f.path(QStringLiteral("zuli/SAVED.QMR"))));
    QVERIFY(stack(f).isClean());
    // Typing on in the same field after the save is a step of its own.
    f.typeHere(QStringLiteral("Wu"));
    f.type("Edit3", QStringLiteral("Wang"));
    QCOMPARE(stack(f).count(), 3);
    QVERIFY(autosave.hasUnsavedChanges());

    undo(f);
    undo(f);
    QVERIFY(stack(f).isClean());
    QVERIFY(!autosave.hasUnsavedChanges());
    // Before the save the work differs from the file again: F2 asks ("否" keeps it).
    undo(f);
    QVERIFY(autosave.hasUnsavedChanges());
    f.key(Qt::Key_F2);
    QCOMPARE(questionCount(f), 2);  // the open's question, then this one
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器股份有限公司"));
    redo(f);
    QVERIFY(!autosave.hasUnsavedChanges());
    QVERIFY(f.window->close());
    QCOMPARE(questionCount(f), 2);
}

void UndoTest::afterACrashTheRestoredWorkUndoesBackToTheSave() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const zuli::calendar::FixedClock clock({2024, 5, 1});
    f.chosenFiles.push_back(kComplete);
    f.key(Qt::Key_F4);
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit6", QStringLiteral("0212345678"));
    f.chosenFiles.push_back(f.path(QStringLiteral("zuli/SAVED.QMR")));
    f.key(Qt::Key_F3);
    const std::string saved = f.state().text(Control::Edit4);
    f.type("Edit4", QStringLiteral("Lee"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.tab("PageControl3", QStringLiteral("系列型號"));
    const QString models = f.count("AdvSG3");
    f.type("Edit14", QStringLiteral("ZR-900"));
    f.click("SpeedButton22");
    undo(f);  // one step undone: redo comes back too
    QVERIFY(extras(f).AutoSave()->writeIfNeeded());

    f.boxes.clear();
    f.answers.push_back(QStringLiteral("是"));
    restart(f, QStringLiteral("QMR1121"), clock);
    QCOMPARE(f.status(), QStringLiteral("已復原上次未儲存的申請資料"));
    QCOMPARE(f.edit("Edit14")->text(), QStringLiteral("ZR-900"));
    QCOMPARE(stack(f).count(), 4);
    QCOMPARE(stack(f).index(), 3);
    redo(f);
    QCOMPARE(f.count("AdvSG3"), QString::number(models.toInt() + 1));
    undo(f);
    undo(f);
    undo(f);
    QCOMPARE(f.state().text(Control::Edit4), saved);
    QVERIFY(stack(f).isClean());
    QVERIFY(!extras(f).AutoSave()->hasUnsavedChanges());
    undo(f);
    QCOMPARE(f.state().text(Control::Edit6), "");
    QVERIFY(extras(f).AutoSave()->hasUnsavedChanges());
}

void UndoTest::aStepThatNoLongerFitsChangesNothingAndEndsTheHistory() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit1", QStringLiteral("Zuli"));
    f.type("Edit2", QStringLiteral("Taipei"));
    // Changed past the history (as a fault would): undoing must not write over it.
    (void)f.window->Form()->runUnrecorded(
        [&] { return f.state().setText(Control::Edit2, "Tainan"); });
    undo(f);
    QCOMPARE(f.edit("Edit2")->text(), QStringLiteral("Tainan"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("Zuli"));
    QCOMPARE(f.status(), QString::fromUtf8(zuli::window::kHistoryLost));
    QCOMPARE(stack(f).count(), 0);
    QVERIFY(!extras(f).UndoButton->isEnabled());
}

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
