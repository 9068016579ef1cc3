// Keyboard habits, fill, validity and input-method settings of the library's edits and
// combo boxes, offscreen.

#include "components/qt/edits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "components/qt/combo_boxes.h"
#include "components/qt/ime.h"
#include "components/qt/labels.h"

using namespace zuli::components;

namespace {

// A window of fields in tab order: first, second, combo, last.
struct Form {
    // Declared first, because the initialisers below take its address as parent. The window owns
    // the fields, so the raw pointers are never deleted here and die with the Form.
    QWidget window;
    THEdit* first = new THEdit(&window);
    THEdit* second = new THEdit(&window);
    THComboBox* combo = new THComboBox(&window);
    THEdit* last = new THEdit(&window);

    // Qt's default tab order follows the construction of the widgets, which is the member order
    // above. The layout only places them, so reordering the members would change where Enter, Tab
    // and the arrows lead.
    Form() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                           static_cast<QWidget*>(combo), static_cast<QWidget*>(last)}) {
            layout->addWidget(w);
        }
        // Three entries with the first one chosen: the index checks in the tests count from 0, and
        // there is room for two steps down.
        combo->addItems({"甲", "乙", "丙"});
        combo->setCurrentIndex(0);
        window.show();
        window.activateWindow();
    }
    // Qt reports a focus widget only while one of the application's windows is active. The tests
    // therefore verify this before they call setFocus and compare focused().
    bool active() { return QTest::qWaitForWindowActive(&window); }
    static QWidget* focused() { return QApplication::focusWidget(); }
};

// Types into whatever field has the focus, as a user does: ASCII from the keyboard, Chinese
// through the input method.
void typeText(const QString& text) {
    for (QChar c : text) {
        // The focus is looked up again for each character, since a field that fills up may pass it
        // on in the middle of the text. The rest then lands in the next field, as it would for a
        // user.
        QWidget* target = Form::focused();
        if (c.unicode() < 128) {
            QTest::keyClicks(target, QString(c));
        } else {
            // Key clicks carry ASCII only, so other characters arrive as the commit an input
            // method would send. sendEvent delivers at once, which is why the event can live on
            // the stack.
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(target, &commit);
        }
    }
}

}  // namespace

// QtTest runs each private slot as a test, and one with a twin ending in _data once per row. Tests
// that need focus build their own Form, but the clipboard, the default input method and the
// switcher belong to the whole process and outlast a single test.
class EditsTest : public QObject {
    Q_OBJECT

  private slots:
    // Walks down and up the tab order and ends on the combo, which shows that a move by Enter does
    // not depend on the next field being an edit.
    void enterAndArrowsMoveBetweenEdits() {
        Form f;
        QVERIFY(f.active());
        f.first->setFocus();
        QTest::keyClick(f.first, Qt::Key_Return);
        QCOMPARE(Form::focused(), f.second);
        QTest::keyClick(f.second, Qt::Key_Up);
        QCOMPARE(Form::focused(), f.first);
        QTest::keyClick(f.first, Qt::Key_Down);
        QCOMPARE(Form::focused(), f.second);
        QTest::keyClick(f.second, Qt::Key_Enter);  // keypad Enter
        QCOMPARE(Form::focused(), f.combo);

        // The focus was left on the combo, so it is brought back first. Turning TabOnEnter off
        // stops the Down arrow as well as Enter, and one check after both keys covers the two.
        f.first->setFocus();
        f.first->setTabOnEnter(false);
        QTest::keyClick(f.first, Qt::Key_Return);
        QTest::keyClick(f.first, Qt::Key_Down);
        QCOMPARE(Form::focused(), f.first);
    }

    // The index is traced along with the focus: it starts at 0, Down makes it 1, and Shift+Down in
    // the editable style makes it 2. The plain Up that follows moves the focus and must leave the
    // 2 alone.
    void comboKeepsArrowsUnlessEditable() {
        Form f;
        QVERIFY(f.active());
        f.combo->setFocus();
        // Drop-down-list style: the arrows choose, Enter moves on.
        QTest::keyClick(f.combo, Qt::Key_Down);
        QCOMPARE(Form::focused(), f.combo);
        QCOMPARE(f.combo->currentIndex(), 1);
        QTest::keyClick(f.combo, Qt::Key_Return);
        QCOMPARE(Form::focused(), f.last);

        // Editable style: the arrows move, unless a modifier is held.
        f.combo->setEditable(true);
        f.combo->setFocus();
        QTest::keyClick(f.combo, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(Form::focused(), f.combo);
        QTest::keyClick(f.combo, Qt::Key_Up);
        QCOMPARE(Form::focused(), f.second);
        QCOMPARE(f.combo->currentIndex(), 2);  // Shift+Down still chose the next entry
        // Down leads to the field after the combo, just as Up led to the one before it. An
        // editable combo is thus no trap for someone who uses only the arrows.
        f.combo->setFocus();
        QTest::keyClick(f.combo, Qt::Key_Down);
        QCOMPARE(Form::focused(), f.last);
    }

    // The focus should move only when typing brings the text up to the limit. Each row gives the
    // limit, the text already there, what is typed, whether the focus moves and the text that
    // remains.
    void autoSkip_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("movedOn");
        QTest::addColumn<QString>("text");
        QTest::newRow("third of three") << 3 << ""
                                        << "abc" << true << "abc";
        // The field is full before the key arrives, so the "d" is refused. Nothing was added, and
        // therefore the focus stays too.
        QTest::newRow("already full") << 3 << "abc"
                                      << "d" << false << "abc";
        QTest::newRow("two of three") << 3 << ""
                                      << "ab" << false << "ab";
        // A limit of one is the exception: the "a" fills the field, yet the focus stays.
        QTest::newRow("one, empty field") << 1 << ""
                                          << "a" << false << "a";
        // Each of the two characters takes two bytes in Big5, so 2 + 2 reaches the limit of four.
        // Counted as characters the field would be half full and the focus would stay.
        QTest::newRow("Chinese fills four") << 4 << ""
                                            << "台灣" << true << "台灣";
    }
    void autoSkip() {
        QFETCH(int, limit);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(bool, movedOn);
        QFETCH(QString, text);
        Form f;
        QVERIFY(f.active());
        f.first->setMaxLength(limit);
        f.first->setAutoSkip(true);
        f.first->setText(start);
        f.first->setFocus();
        // Puts the cursor behind the starting text with nothing selected. With a selection the
        // typed "d" of the full row would replace "abc" instead of being refused.
        f.first->end(false);
        typeText(typed);
        QCOMPARE(f.first->text(), text);
        // One comparison serves both outcomes: the focus is on the second field exactly when the
        // row expects a move.
        QCOMPARE(Form::focused() == f.second, movedOn);
    }

    // With a limit of 5 the two Chinese characters use 4 bytes and "x" the fifth, so "y" and "z"
    // are dropped. AutoSkip is not turned on here, hence all the keys go to the same field.
    void limitCountsBig5Bytes() {
        Form f;
        QVERIFY(f.active());
        f.first->setMaxLength(5);
        f.first->setFocus();
        typeText(QStringLiteral("台灣xyz"));
        QCOMPARE(f.first->text(), QStringLiteral("台灣x"));
        // A paste past the limit is refused whole.
        f.second->setMaxLength(3);
        // The clipboard text needs 4 bytes against a limit of 3. Its first character alone would
        // fit, and the empty result shows that no part of it is let in.
        f.second->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("台灣"));
        f.second->paste();
        QCOMPARE(f.second->text(), QString());
        // A text the program made too long stays, and can still be shortened.
        f.second->setText(QStringLiteral("abcdef"));
        // The cursor must be at the end for Backspace to take the "f". The five letters left are
        // still over the limit of 3, but the edit is accepted because it shortens the text; the
        // "z" would lengthen it and is refused.
        f.second->end(false);
        QTest::keyClick(f.second, Qt::Key_Backspace);
        QCOMPARE(f.second->text(), QStringLiteral("abcde"));
        QTest::keyClicks(f.second, QStringLiteral("z"));
        QCOMPARE(f.second->text(), QStringLiteral("abcde"));
    }

    void upperCaseEdit() {
        Form f;
        QVERIFY(f.active());
        // The case applies to what is typed from now on, so it is set before the keys are sent.
        // The hyphen has no upper case and passes unchanged.
        f.first->setCharCase(EditCharCase::ecUpperCase);
        f.first->setFocus();
        QTest::keyClicks(f.first, QStringLiteral("kr-k"));
        QCOMPARE(f.first->text(), QStringLiteral("KR-K"));
    }

    // The limit is 5 and the fill character "0", so "12" gets three zeros on its left. An empty
    // field stays empty, a longer text is neither filled nor cut, and a read-only field is left as
    // it is.
    void addCharFillsOnLeaving_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("after");
        QTest::newRow("short") << "12" << false << "00012";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("longer than the limit") << "123456" << false << "123456";
        QTest::newRow("read-only") << "12" << true << "12";
    }
    void addCharFillsOnLeaving() {
        QFETCH(QString, text);
        QFETCH(bool, readOnly);
        QFETCH(QString, after);
        Form f;
        QVERIFY(f.active());
        f.first->setAddChar(QLatin1Char('0'));
        f.first->setMaxLength(5);
        f.first->setReadOnly(readOnly);
        f.first->setFocus();
        f.first->setText(text);
        // Leaving the field is what triggers the filling, so the text is set while the field has
        // the focus and read only after Tab. The focus must move in every row, including the ones
        // where nothing is filled.
        QTest::keyClick(f.first, Qt::Key_Tab);
        QCOMPARE(Form::focused(), f.second);
        QCOMPARE(f.first->text(), after);
    }

    // The handler answers through its bool reference and runs when the focus is about to leave.
    // The first attempt is refused and must leave no trace in the second field; the next one is
    // allowed and gives one exit and one enter.
    void onValidKeepsTheFocus() {
        Form f;
        QVERIFY(f.active());
        // Captured by reference, so changing it later changes the answer of the handler already
        // installed.
        bool allow = false;
        int asked = 0;
        QObject* sender = nullptr;
        f.first->setOnValid([&](QObject* s, bool& canLeave) {
            ++asked;
            sender = s;
            canLeave = allow;
        });
        // The spies are attached before any field is given the focus, so a brief visit to the
        // second field would be counted.
        QSignalSpy firstExit(f.first, &THCustomEdit::OnExit);
        QSignalSpy secondEnter(f.second, &THCustomEdit::OnEnter);
        QSignalSpy secondExit(f.second, &THCustomEdit::OnExit);
        int secondAsked = 0;
        f.second->setOnValid([&](QObject*, bool&) { ++secondAsked; });

        f.first->setFocus();
        QTest::keyClick(f.first, Qt::Key_Return);
        QCOMPARE(Form::focused(), f.first);
        QCOMPARE(asked, 1);
        QCOMPARE(sender, f.first);
        QCOMPARE(firstExit.count(), 0);
        // The field that nearly got the focus never saw it come and go.
        QCOMPARE(secondEnter.count(), 0);
        QCOMPARE(secondExit.count(), 0);
        QCOMPARE(secondAsked, 0);

        allow = true;
        QTest::keyClick(f.first, Qt::Key_Tab);
        QCOMPARE(Form::focused(), f.second);
        QCOMPARE(firstExit.count(), 1);
        QCOMPARE(secondEnter.count(), 1);
    }

    // The combo has the same veto as the edits. Tab would normally lead to the last field, and the
    // handler's false holds the focus back.
    void comboOnValidKeepsTheFocus() {
        Form f;
        QVERIFY(f.active());
        f.combo->setOnValid([](QObject*, bool& canLeave) { canLeave = false; });
        f.combo->setFocus();
        QTest::keyClick(f.combo, Qt::Key_Tab);
        QCOMPARE(Form::focused(), f.combo);
    }

    // Values are paired with items by index, and the list of values may be the shorter one. Index
    // 4 gives "E", the last value; index 5 has an item but no value and gives an empty text, as
    // does -1, where nothing is chosen.
    void selectedValueFollowsValues() {
        THComboBox combo;
        combo.addItems({"1", "2", "3", "4", "5", "6", "7", "8"});
        combo.setValues({"A", "B", "C", "D", "E"});
        combo.setCurrentIndex(5);  // item 6 of 8, values only up to 5
        QCOMPARE(combo.SelectedValue(), QString());
        combo.setCurrentIndex(4);
        QCOMPARE(combo.SelectedValue(), QStringLiteral("E"));
        combo.setCurrentIndex(-1);
        QCOMPARE(combo.SelectedValue(), QString());
    }

    void wheelChangesOnlyTheFocusedCombo() {
        Form f;
        QVERIFY(f.active());
        // Sends one notch towards the user, -120 in Qt's units, straight to the combo whether or
        // not it has the focus. It is thus the combo itself that has to ignore the wheel, and a
        // turn that counts moves the index by one.
        auto turn = [&] {
            const QPoint at = f.combo->rect().center();
            QWheelEvent wheel(at, f.combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.combo, &wheel);
        };
        f.first->setFocus();
        turn();
        QCOMPARE(f.combo->currentIndex(), 0);
        f.combo->setFocus();
        turn();
        QCOMPARE(f.combo->currentIndex(), 1);
        // The combo still has the focus here, so only the read-only setting can keep the index at
        // 1.
        f.combo->setReadOnly(true);
        turn();
        QCOMPARE(f.combo->currentIndex(), 1);
    }

    void readOnlyComboRefusesToChange() {
        Form f;
        QVERIFY(f.active());
        // Counts the drop-downs over the whole test: none while the combo is read-only, then
        // exactly one after the setting is taken back.
        QSignalSpy dropped(f.combo, &THCustomComboBox::OnDropDown);
        f.combo->setReadOnly(true);
        f.combo->setFocus();
        f.combo->showPopup();
        QVERIFY(!f.combo->view()->isVisible());
        // Three ways to choose without the list are tried: stepping, jumping to the end and
        // typing. The single check of the index afterwards covers them all.
        QTest::keyClick(f.combo, Qt::Key_Down);
        QTest::keyClick(f.combo, Qt::Key_End);
        QTest::keyClicks(f.combo, QStringLiteral("c"));
        QCOMPARE(f.combo->currentIndex(), 0);
        QCOMPARE(dropped.count(), 0);

        // The editable style's text field, made after the switch, is read-only too.
        f.combo->setEditable(true);
        // The line edit exists only once the combo is editable, so it has to take over a setting
        // made earlier. Later changes must reach it too, as the next two lines check.
        QVERIFY(f.combo->lineEdit()->isReadOnly());
        f.combo->setReadOnly(false);
        QVERIFY(!f.combo->lineEdit()->isReadOnly());
        f.combo->showPopup();
        QCOMPARE(dropped.count(), 1);
        // Showing the list may take a few turns of the event loop, so this waits for it. It is
        // then closed so that no popup is open when the form goes away.
        QTRY_VERIFY(f.combo->view()->isVisible());
        f.combo->hidePopup();
    }

    void inqueryComboPassesItsValueThroughOnValue() {
        struct Link : InqueryLinkHook {
            // Builds the condition from whatever value it is handed, which lets the test see what
            // the combo passed: "Z1" comes back as "Z1%".
            NavCondition GetCondition(const std::string& value) const override {
                return {NavJoin::And, "ORG LIKE ?", {value + "%"}};
            }
        };
        THiComboBox combo;
        combo.addItems({"", "佐立署"});
        combo.setValues({"", "Z1"});
        combo.setCurrentIndex(1);
        QVERIFY(combo.GetCondition().empty());  // no link yet
        // The combo takes ownership of the link. Until it has one it yields an empty condition,
        // even with an entry chosen.
        combo.setHInqueryLink(std::make_unique<Link>());
        const NavCondition c = combo.GetCondition();
        QCOMPARE(c.text, std::string("ORG LIKE ?"));
        QVERIFY(c.values == std::vector<NavValue>{std::string("Z1%")});
        // The handler changes the value in place and has the last word: the chosen "Z1" becomes
        // "Z1-X".
        combo.setOnValue([](QObject*, QString& v) { v += QStringLiteral("-X"); });
        QCOMPARE(combo.InqueryValue(), QStringLiteral("Z1-X"));
    }

    // One row has a name in the settings, which must be kept. The other stores none, so the
    // default 注音 is used and also written back.
    void defaultInputMethod_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("another method") << "倉頡"
                                        << "倉頡";
        QTest::newRow("missing") << ""
                                 << "注音";
    }
    void defaultInputMethod() {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QTemporaryDir dir;
        // Each row gets its own file in a temporary folder, so a name written by one row cannot be
        // found by the next.
        QSettings settings(dir.filePath("Vantor.ini"), QSettings::IniFormat);
        if (!stored.isEmpty()) settings.setValue("IME_NAME", stored);
        LoadDefaultIme(settings);
        QCOMPARE(DefaultImeName(), name);
        QCOMPARE(DefaultImeMode(), ImeMode::imChinese);
        QCOMPARE(settings.value("IME_NAME").toString(), name);  // a missing name is written

        QStringList switched;
        // The switcher is called in place of a real input method and only notes the names. It
        // refers to a local list, so it must be removed before the test returns.
        SetImeSwitcher([&](const QString& n, ImeMode) { switched << n; });
        Form f;
        QVERIFY(f.active());
        f.second->setUseDefaultIME(true);
        f.combo->setUseDefaultIME(true);
        QCOMPARE(f.second->Ime().ImeName(), name);
        QVERIFY(f.first->Ime().ImeName().isEmpty());
        // The focus visits all four fields, but only the second and the combo asked for the
        // default method. That makes two entries in the list, and none for the first and last.
        f.first->setFocus();
        f.second->setFocus();
        f.combo->setFocus();
        f.last->setFocus();
        SetImeSwitcher({});
        QCOMPARE(switched, QStringList({name, name}));
    }

    void styleSetColoursLinkedControls() {
        // Declared before the controls, so it is destroyed after them and outlives their links.
        TStyleSet set;
        set.MustKeyin().setColor(Qt::cyan);
        THEdit edit;
        THComboBox combo;
        THLabel label(QStringLiteral("標籤"));
        // The casts give the three different classes one common type, which the braced list needs.
        // Linking alone must bring the colour over, as nothing sets it on the controls themselves.
        for (StyledControl* c :
             {static_cast<StyledControl*>(&edit), static_cast<StyledControl*>(&combo),
              static_cast<StyledControl*>(&label)}) {
            c->StyleLink().setControlType(ctMustKeyin);
            c->StyleLink().setStyleSet(&set);
        }
        QCOMPARE(edit.Color(), QColor(Qt::cyan));
        QCOMPARE(combo.Color(), QColor(Qt::cyan));
        QCOMPARE(label.Color(), QColor(Qt::cyan));
        // The colour must also be reachable by name through Qt's property system, not just through
        // the C++ getter.
        QCOMPARE(edit.property("Color").value<QColor>(), QColor(Qt::cyan));
    }
};

// Supplies main with an application object. The moc file is included below it because the class
// with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(EditsTest)
#include "edits_test.moc"
