/*
 * Drives the navigator, a bar of buttons that turns clicks and hot keys into calls on a core and
 * its data set, and checks what comes out. A host window records the navigator's signals as short
 * strings, while the fake core writes the calls it receives to a log of its own. A test acts
 * through a click, a key or a change of the fake's data, then compares the two lists as exact
 * sequences, so both content and order count. Lists are cleared between steps, message boxes are
 * answered through a hook, and holding a button is timed by a fake timer fired by hand.
 */
#include "components/qt/navigator.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "components/qt/message_dlg.h"
#include "components/qt/nav_glyphs.h"
#include "components/qt/nav_hotkey.h"
#include "nav_fakes.h"

using namespace zuli::components;
using navtest::FakeCore;

namespace QTest {
// Lets a failed QCOMPARE print both lists. It has to stand in namespace QTest and ahead of the
// first comparison of such vectors.
template <>
char* toString(const std::vector<std::string>& list) {
    QByteArray text = "{";
    for (const std::string& s : list) text += QByteArray("\"") + s.c_str() + "\" ";
    // Qt Test frees the returned text with delete[], which is why it is copied with qstrdup
    // instead of pointing into the local byte array.
    return qstrdup(text + "}");
}
}  // namespace QTest

namespace {

// A string_view need not end in a null byte, so the length is passed along.
QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A field that writes its pending edit into the record when an action starts.
class PendingField : public QLineEdit, public INavPendingEdit {
  public:
    using QLineEdit::QLineEdit;
    void WritePendingEdit() override {
        // Without a log the write goes unrecorded, which keeps tests that don't care about pending
        // edits free of "write:" entries.
        if (log) log->push_back("write:" + text().toStdString());
    }
    std::vector<std::string>* log = nullptr;
};

// A window with a navigator on top and a field below.
struct Host {
    // The window owns the navigator and the field as its children, so neither is deleted by hand.
    // Tests declare their core after the host; the core is therefore destroyed first, and the
    // navigator has to let go of it by itself.
    QWidget window;
    THCoreNavigator* nav;
    PendingField* field;
    std::vector<std::string> events;

    Host() {
        window.resize(800, 300);
        nav = new THCoreNavigator(&window);
        nav->resize(792, 70);
        field = new PendingField(&window);
        field->setGeometry(10, 120, 200, 24);
        field->setObjectName(QStringLiteral("Edit1"));
        // The recorder leaves the bool alone, so it never cancels an action. Qt calls slots in the
        // order they were connected, so this entry is written before a slot that a test adds later
        // can run.
        QObject::connect(nav, &THCoreNavigator::BeforeActive, [this](TButtonID id, bool&) {
            events.push_back("before:" + std::to_string(id));
        });
        QObject::connect(nav, &THCoreNavigator::AfterActive,
                         [this](TButtonID id) { events.push_back("after:" + std::to_string(id)); });
        QObject::connect(nav, &THCoreNavigator::OnDone,
                         [this](TButtonID id) { events.push_back("done:" + std::to_string(id)); });
        QObject::connect(nav, &THCoreNavigator::OnDBModeChange,
                         [this](TDBMode m) { events.push_back("mode:" + std::to_string(m)); });
        QObject::connect(nav, &THCoreNavigator::OnExit, [this](QWidget* w) {
            events.push_back("exit:" + (w ? w->objectName().toStdString() : std::string("none")));
        });
    }
    // True means the navigator used the key up; false means the key is left for the window to
    // handle.
    bool key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { return nav->HandleHotKey(k, m); }
};

// Answers the next message box with the button of the given caption and keeps its text.
struct BoxAnswer {
    // The hook captures this object, so it must live as long as a box may open. It has to exist
    // before the click that raises the box, since the box is answered while that click is still
    // running. The text is kept even when no button has the caption.
    explicit BoxAnswer(const char* caption) {
        SetMessageDlgHook([this, c = QString::fromUtf8(caption)](QMessageBox& box) {
            texts << box.text();
            for (QAbstractButton* b : box.buttons()) {
                if (b->text() == c) b->click();
            }
        });
    }
    // Takes the hook away before the captured pointer dangles, so a later test doesn't write into
    // a dead object.
    ~BoxAnswer() { SetMessageDlgHook(nullptr); }
    QStringList texts;
};

// A timer whose wait ends when the test says so: start() only notes the wait and the callback, and
// fire() plays the moment it runs out. Like a single-shot timer it needs a new start() before it
// fires again.
class FakeTimer : public INavRepeatTimer {
  public:
    void start(int ms, std::function<void()> onTimeout) override {
        starts.push_back(ms);
        callback = std::move(onTimeout);
        active = true;
    }
    void stop() override { active = false; }
    void fire() {
        if (!active) return;
        // Cleared before the callback, because the callback may call start() again to go on
        // repeating. Clearing it afterwards would wipe out that new start, and the next fire()
        // would do nothing.
        active = false;
        callback();
    }
    // Each wait asked for, in order, and not cleared by stop(), so a test can tell the first wait
    // from the later ones.
    std::vector<int> starts;
    std::function<void()> callback;
    bool active = false;
};

int count(const std::vector<std::string>& log, const std::string& what) {
    return int(std::count(log.begin(), log.end(), what));
}

// Written as a call so that its parentheses keep the commas of the list inside one macro argument
// of QCOMPARE.
ButtonSet set(std::initializer_list<TButtonID> ids) { return ButtonSet(ids); }

}  // namespace

// Qt Test runs each private slot as one test. Every test builds its own navigator and fakes, so
// none depends on what an earlier one left behind.
class NavigatorTest : public QObject {
    Q_OBJECT
  private slots:
    void withoutCoreOnlyHelpAndCloseWork();
    void mainWindowLayout();
    void layoutFollowsVisibleButtons();
    void captionsAndHotKeyTexts();
    // Qt Test pairs this with shortcutValuesFromKeys by the _data ending and runs that test once
    // for each row.
    void shortcutValuesFromKeys_data();
    void shortcutValuesFromKeys();
    void hotKeysNeedAVisibleEnabledButton();
    void beforeActiveCancels();
    void askingFirstAndFinishing();
    void rightsRemoveButtons();
    void dataEventsDriveButtonsAndMode();
    void addSaveModifyAndMove();
    void copyRecordPostsAndCopiesValues();
    void deleteAsksFirst();
    void cancelAsksAboutUnsavedData();
    void enterQueryThenRun();
    void cancelInQueryIgnoresErrors();
    void errorRestoresButtons();
    void silentAbortPassesUntouched();
    void repeatWithHandDrivenTimer();
    void repeatStopsAtTheEnd();
    void qtRepeatTimerWaitsOnceAndStops();
    void coreGoingAwayIsForgotten();
    void navigatorGoingAwayUnregisters();
    void glyphsAndImages();
};

void NavigatorTest::withoutCoreOnlyHelpAndCloseWork() {
    Host h;
    h.window.show();
    QCOMPARE(h.nav->VisibleButtons(), kDefaultVisibleButtons);
    // Help and close need no data, so they are the ones left open while there is no core.
    QCOMPARE(h.nav->EnabledButtons(), set({tbbHelp, tbbClose}));
    QCOMPARE(h.nav->height(), 70);

    // The keys are refused for different reasons: add, prior and OK are disabled without a core,
    // whereas F1 belongs to help, which is enabled but not shown.
    for (int k : {Qt::Key_F9, Qt::Key_F7, Qt::Key_F4, Qt::Key_F2, Qt::Key_F1}) QVERIFY(!h.key(k));
    QVERIFY(h.events.empty());

    // Help is hidden by default; shown, it works without a core and without asking first.
    h.nav->setVisibleButtons(TVisibleButtons{tbbHelp, tbbClose});
    QVERIFY(h.key(Qt::Key_F1));
    QCOMPARE(h.events, (std::vector<std::string>{"after:0", "done:0"}));
    h.events.clear();

    // Close hides the window and reports after and done, again without exit or before, and the
    // mode stays at browse with no mode event.
    QVERIFY(h.key(Qt::Key_F12));
    QVERIFY(!h.window.isVisible());
    QCOMPARE(h.nav->DBMode(), dmBrowse);
    QCOMPARE(h.events, (std::vector<std::string>{"after:13", "done:13"}));
    QCOMPARE(h.nav->EnabledButtons(), set({tbbHelp, tbbClose}));
}

void NavigatorTest::mainWindowLayout() {
    Host h;
    THCoreNavigator& nav = *h.nav;
    nav.setVisibleButtons(TVisibleButtons{tbbClose});
    nav.setButtonWidth(112);
    nav.setShowHotKey(true);
    nav.setAutoSize(true);
    std::vector<QPushButton*> commands;
    // The navigator is 792 wide. The first four widths add up to 505, where the fifth control
    // starts; it ends at 654, and 179 more would make 833, so the sixth control wraps to the
    // second row at y 25.
    for (int w : {112, 130, 129, 134, 149, 179}) {
        auto* b = new QPushButton(QStringLiteral("cmd"), &nav);
        b->resize(w, 25);
        commands.push_back(b);
    }
    nav.LayoutButtons();
    QCOMPARE(commands[0]->geometry(), QRect(0, 0, 112, 25));
    QCOMPARE(commands[4]->geometry(), QRect(505, 0, 149, 25));
    QCOMPARE(commands[5]->geometry(), QRect(0, 25, 179, 25));
    // Close follows the dropped controls and takes the width of the one before it, 179, instead of
    // its own ButtonWidth of 112. With the late control of width 100 below, close shrinks to 100
    // as well.
    QCOMPARE(nav.Button(tbbClose)->geometry(), QRect(179, 25, 179, 25));
    // Two rows of 25 plus 1 give 51; a single row gives 26, as the next test shows.
    QCOMPARE(nav.height(), 51);
    QCOMPARE(nav.sizeHint().height(), 51);
    QCOMPARE(nav.Button(tbbClose)->text(), QStringLiteral("結束F12"));

    // Dropped controls are laid out once the window comes round to it.
    auto* late = new QPushButton(QStringLiteral("late"), &nav);
    // No LayoutButtons() call follows, so the check has to let the event loop run until the new
    // control has been placed.
    late->resize(100, 25);
    QTRY_COMPARE(late->geometry(), QRect(179, 25, 100, 25));
    QCOMPARE(nav.Button(tbbClose)->geometry(), QRect(279, 25, 100, 25));
}

void NavigatorTest::layoutFollowsVisibleButtons() {
    THCoreNavigator nav;
    nav.resize(400, 70);
    // Three buttons of the default width 90 take 270 of the 400, so they share one row without
    // gaps, ordered by ID.
    nav.setVisibleButtons(TVisibleButtons{tbbAdd, tbbOK, tbbClose});
    QCOMPARE(nav.Button(tbbAdd)->geometry(), QRect(0, 0, 90, 25));
    QCOMPARE(nav.Button(tbbOK)->geometry(), QRect(90, 0, 90, 25));
    QCOMPARE(nav.Button(tbbClose)->geometry(), QRect(180, 0, 90, 25));
    // A button that is not visible is taken out of the navigator altogether and has no parent,
    // while a visible one is its child.
    QCOMPARE(nav.Button(tbbModify)->parentWidget(), nullptr);
    QCOMPARE(nav.Button(tbbOK)->parentWidget(), &nav);

    nav.setButtonWidth(150);  // two in a row now
    QCOMPARE(nav.Button(tbbOK)->geometry(), QRect(150, 0, 150, 25));
    QCOMPARE(nav.Button(tbbClose)->geometry(), QRect(0, 25, 150, 25));
    QCOMPARE(nav.height(), 70);  // without AutoSize the height stays
    nav.setAutoSize(true);
    QCOMPARE(nav.height(), 51);

    nav.show();
    // A hidden widget gets its resize event only when it is shown, so the window must be up before
    // the resize below can trigger a new layout.
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    nav.resize(500, nav.height());
    // At 500 wide the third button fits again, from 300 to 450. The bar falls back to one row and
    // AutoSize brings the height down from 51 to 26.
    QTRY_COMPARE(nav.Button(tbbClose)->geometry(), QRect(300, 0, 150, 25));
    QTRY_COMPARE(nav.height(), 26);
}

void NavigatorTest::captionsAndHotKeyTexts() {
    THCoreNavigator nav;
    QCOMPARE(nav.Button(tbbAdd)->text(), QStringLiteral("新增"));
    nav.setShowHotKey(true);
    QCOMPARE(nav.Button(tbbAdd)->text(), QStringLiteral("新增F9"));
    QCOMPARE(nav.Button(tbbFirst)->text(), QStringLiteral("首筆Shift+F7"));
    QCOMPARE(nav.Button(tbbExecQuery)->text(), QStringLiteral("執行查詢F6"));

    nav.HotKey().setAdd(MakeShortcut(0x72));  // F3
    // Changing a key does not rewrite the caption at once. The text keeps F9 until a later change
    // of ShowHotKey or ShowCaption builds it anew, which is where F3 turns up.
    QCOMPARE(nav.Button(tbbAdd)->text(), QStringLiteral("新增F9"));
    nav.setShowCaption(false);
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        QVERIFY(nav.Button(static_cast<TButtonID>(i))->text().isEmpty());
    }
    // ShowCaption overrules ShowHotKey: with captions off, switching the key text must not bring
    // any text back.
    nav.setShowHotKey(false);  // hidden captions stay empty
    QVERIFY(nav.Button(tbbAdd)->text().isEmpty());
    nav.setShowHotKey(true);
    nav.setShowCaption(true);
    QCOMPARE(nav.Button(tbbAdd)->text(), QStringLiteral("新增F3"));
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        const auto id = static_cast<TButtonID>(i);
        QVERIFY(nav.Button(id)->text().startsWith(utf8(navButtonInfo(id).caption)));
    }
}

void NavigatorTest::shortcutValuesFromKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("value");  // -1: no shortcut
    QTest::addColumn<QString>("text");
    QTest::newRow("F7") << int(Qt::Key_F7) << 0 << 118 << "F7";
    // A value is the key code plus a fixed amount per modifier. Shift adds 0x2000, so 118 + 8192 =
    // 8310. Ctrl adds 0x4000, as in Ctrl+A, and with Alt at 0x8000 all three on F2 give 0xE000 +
    // 0x71 = 0xE071.
    QTest::newRow("Shift+F7") << int(Qt::Key_F7) << int(Qt::ShiftModifier) << 8310 << "Shift+F7";
    QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 0x7B << "F12";
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 0x4041 << "Ctrl+A";
    QTest::newRow("Alt+Ctrl+Shift+F2")
        << int(Qt::Key_F2) << int(Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)
        << 0xE071 << "Ctrl+Alt+Shift+F2";
    // Qt reports the character typed, not the key under it. The exclamation mark has to be led
    // back to the 1 key, 0x31, or a shortcut on Shift+1 would never match.
    QTest::newRow("Shift+1 arrives as !")
        << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 0x2031 << "Shift+1";
    // The keypad digit has a value of its own, so that it can be told from the 5 of the main keys;
    // only the keypad modifier separates them on arrival.
    QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 0x65 << "Num+5";
    // Return and the keypad Enter share one value, so a shortcut on either answers to both.
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 0x0D << "Return";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0x0D
                                  << "Return";
    // A modifier pressed without another key is no shortcut yet, and the result is empty.
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << -1 << "";
}

void NavigatorTest::shortcutValuesFromKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, value);
    QFETCH(QString, text);
    const auto shortcut = ShortcutFromKey(key, Qt::KeyboardModifiers(modifiers));
    if (value < 0) {
        QVERIFY(!shortcut);
        return;
    }
    // Must hold before the value is read: the macro leaves the test on failure, so an empty result
    // is not dereferenced.
    QVERIFY(shortcut);
    QCOMPARE(int(*shortcut), value);
    QCOMPARE(ShortcutText(*shortcut), text);
    // The text shown is the key that works: the sequence maps back to the same value.
    const QKeyCombination combo = ShortcutToKeySequence(*shortcut)[0];
    // Values are compared and not keys, because two keys can stand for one value, as Return and
    // the keypad Enter do.
    QCOMPARE(int(*ShortcutFromKey(combo.key(), combo.keyboardModifiers())), value);
}

void NavigatorTest::hotKeysNeedAVisibleEnabledButton() {
    Host h;
    FakeCore core;
    core.data.count = 5;
    // A record in the middle leaves both prior and first open. Prior then moves from 2 to 1, where
    // first can still be used.
    core.data.moveTo(2);
    h.nav->setCore(&core);
    QVERIFY(h.key(Qt::Key_F7));
    QVERIFY(h.key(Qt::Key_F7, Qt::ShiftModifier));
    QCOMPARE(core.log, (std::vector<std::string>{"Prior", "First"}));
    core.log.clear();

    // Hidden prior: F7 is left to the window.
    core.data.moveTo(2);
    TVisibleButtons noPrior = kDefaultVisibleButtons;
    noPrior.erase(tbbPrior);
    h.nav->setVisibleButtons(noPrior);
    // The button is still enabled in itself, so the refusal of F7 below comes only from its being
    // hidden.
    QVERIFY(h.nav->Button(tbbPrior)->isEnabledTo(nullptr));
    QVERIFY(!h.key(Qt::Key_F7));
    h.nav->setVisibleButtons(kDefaultVisibleButtons);
    QVERIFY(h.key(Qt::Key_F7));
    // At the first record prior is shown but disabled: the same.
    core.data.moveTo(0);
    QVERIFY(!h.nav->Button(tbbPrior)->isEnabled());
    QVERIFY(!h.key(Qt::Key_F7));
    QCOMPARE(core.log, (std::vector<std::string>{"Prior"}));
    core.log.clear();

    // Next given F7 too: the lower ID wins while it can be clicked.
    core.data.moveTo(1);
    // 0x76 is 118, the value of F7, which now belongs to two buttons. From record 1 the first
    // press runs prior and lands on 0, where prior is disabled; the second press falls through to
    // next.
    h.nav->HotKey().setNext(MakeShortcut(0x76));
    QVERIFY(h.key(Qt::Key_F7));  // prior, to the first record, which disables it
    QVERIFY(h.key(Qt::Key_F7));
    QCOMPARE(core.log, (std::vector<std::string>{"Prior", "Next"}));
    QVERIFY(!h.key(Qt::Key_F8));  // the old key of next works no more

    // With hot keys off the key is reported as not used, although next could be clicked at this
    // record.
    h.nav->setHotKeyUse(false);
    core.log.clear();
    QVERIFY(!h.key(Qt::Key_F7));
    QVERIFY(core.log.empty());
}

void NavigatorTest::beforeActiveCancels() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);
    // This slot runs after the recorder of the host and sets the flag to false for add only.
    QObject::connect(h.nav, &THCoreNavigator::BeforeActive, [](TButtonID id, bool& can) {
        if (id == tbbAdd) can = false;
    });
    h.nav->ClickButton(tbbAdd);
    QVERIFY(core.log.empty());
    // A cancelled action still ends with done, but after is left out and the core is not called.
    QCOMPARE(h.events, (std::vector<std::string>{"exit:none", "before:1", "done:1"}));
    QCOMPARE(h.nav->DBMode(), dmBrowse);
}

void NavigatorTest::askingFirstAndFinishing() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);
    // Declared after the host, so it is destroyed before its parent window, which would otherwise
    // try to delete an object on the stack.
    QLineEdit target(&h.window);
    target.setGeometry(10, 160, 100, 24);
    h.nav->setActiveControl(&target);
    // The focus checks need a window that is really up, because the field holding the focus is
    // what the exit signal names.
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.field->setText(QStringLiteral("typed"));
    h.field->setFocus();
    // Writing into the same list as the signals is what makes the place of the pending edit in the
    // sequence visible.
    h.field->log = &h.events;
    // Notes how many calls the core has had by the time the action may still be cancelled;
    // "core:0" shows that nothing reached it before the question.
    QObject::connect(h.nav, &THCoreNavigator::BeforeActive, [&](TButtonID, bool&) {
        h.events.push_back("core:" + std::to_string(core.log.size()));
    });

    h.nav->ClickButton(tbbModify);
    // The order callers can count on: leave the field, write its pending edit, ask, change the
    // mode, report after, then done. A slot of BeforeActive therefore already sees the typed text
    // in the record.
    const std::vector<std::string> expected{"exit:Edit1", "write:typed", "before:2", "core:0",
                                            "mode:2",     "after:2",     "done:2"};
    QCOMPARE(h.events, expected);
    QCOMPARE(core.log, (std::vector<std::string>{"Edit"}));
    // After the action the focus goes to the ActiveControl and not back to the field that had it.
    QCOMPARE(h.window.focusWidget(), &target);

    // Help neither asks nor moves the focus.
    h.events.clear();
    h.nav->setVisibleButtons(TVisibleButtons{tbbHelp});
    h.field->setFocus();
    h.nav->ClickButton(tbbHelp);
    QCOMPARE(h.events, (std::vector<std::string>{"after:0", "done:0"}));
    QCOMPARE(h.window.focusWidget(), h.field);
}

void NavigatorTest::rightsRemoveButtons() {
    THCoreNavigator nav;
    nav.setVisibleButtons(TVisibleButtons{ButtonSet::kAll});
    FakeCore core;
    // Set as a plain field before the core is attached, so these rights are read by setCore
    // itself. Later changes go through setRights, which the navigator hears about.
    core.rights = kRightDelete | kRightQuery;
    nav.setCore(&core);
    TVisibleButtons expected{ButtonSet::kAll};
    // Without the rights to add or modify there is nothing to save, so OK goes too. Cancel stays
    // for as long as a query can be entered and goes together with the query buttons below.
    for (TButtonID id : {tbbAdd, tbbCopyRecord, tbbModify, tbbOK}) expected.erase(id);
    QCOMPARE(nav.VisibleButtons().mask(), expected.mask());
    QCOMPARE(nav.Button(tbbAdd)->parentWidget(), nullptr);

    core.setRights(kRightDelete);  // the role changes
    for (TButtonID id : {tbbEnterQuery, tbbExecQuery, tbbCancel}) expected.erase(id);
    QCOMPARE(nav.VisibleButtons().mask(), expected.mask());

    // Rights only take buttons out of the visible set. Widening them later doesn't restore a
    // button; it would have to be put back through setVisibleButtons.
    core.setRights(0x0F);  // nothing comes back
    QCOMPARE(nav.VisibleButtons().mask(), expected.mask());

    // A core without a user manager removes nothing.
    THCoreNavigator plain;
    FakeCore free;
    plain.setCore(&free);
    QCOMPARE(plain.VisibleButtons(), kDefaultVisibleButtons);
}

void NavigatorTest::dataEventsDriveButtonsAndMode() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);
    QCOMPARE(h.nav->DataSource(), &core.data);
    // OK, cancel and running a query are shut while browsing. All four move buttons are open,
    // which means the fake does not start on its first or last record.
    const ButtonSet browsing = set({tbbHelp, tbbAdd, tbbModify, tbbDelete, tbbCopyRecord,
                                    tbbEnterQuery, tbbPrior, tbbNext, tbbFirst, tbbLast, tbbClose});
    QCOMPARE(h.nav->EnabledButtons().mask(), browsing.mask());

    core.data.moveTo(0);
    QVERIFY(!h.nav->Button(tbbFirst)->isEnabled());
    QVERIFY(!h.nav->Button(tbbPrior)->isEnabled());
    QVERIFY(h.nav->Button(tbbNext)->isEnabled());

    // Typing into a bound field puts the data set into edit: the navigator follows.
    core.data.setState(DataSetState::Edit);
    QCOMPARE(h.nav->DBMode(), dmModify);
    QCOMPARE(h.events, (std::vector<std::string>{"mode:2"}));
    // While a record is being edited even close is shut, so the user has to save or cancel first.
    // Entering a query stays open.
    QCOMPARE(h.nav->EnabledButtons().mask(),
             set({tbbHelp, tbbOK, tbbCancel, tbbEnterQuery}).mask());
    core.data.setState(DataSetState::Browse);
    QCOMPARE(h.nav->DBMode(), dmBrowse);

    // Unsaved updates of the core keep OK and cancel open.
    core.pending = true;
    // Setting the field of the fake tells nobody, so the navigator is asked by hand to work out
    // its buttons again.
    h.nav->EditingChanged();
    QVERIFY(h.nav->Button(tbbOK)->isEnabled());
    QVERIFY(h.nav->Button(tbbCancel)->isEnabled());

    core.data.setActive(false);
    // A closed data set leaves the same buttons as having no core at all.
    QCOMPARE(h.nav->EnabledButtons(), set({tbbHelp, tbbClose}));
    h.nav->setEnabled(false);
    core.data.setActive(true);
    // Disabling the navigator outweighs the data set: opening the data again does not bring close
    // or any data button back, and only help is left.
    QCOMPARE(h.nav->EnabledButtons(), set({tbbHelp}));
}

void NavigatorTest::addSaveModifyAndMove() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);

    h.nav->ClickButton(tbbAdd);
    // Add ends in Remain2 and a save in Remain1, each after the main call has gone through.
    QCOMPARE(core.log, (std::vector<std::string>{"Insert", "Remain2"}));
    QCOMPARE(h.nav->DBMode(), dmAdd);
    QVERIFY(h.nav->Button(tbbOK)->isEnabled());
    QVERIFY(!h.nav->Button(tbbAdd)->isEnabled());

    core.log.clear();
    h.nav->ClickButton(tbbOK);
    QCOMPARE(core.log, (std::vector<std::string>{"TransactSave", "Remain1"}));
    QCOMPARE(h.nav->DBMode(), dmBrowse);

    core.log.clear();
    core.master = true;  // a detail core saves without its own transaction
    h.nav->ClickButton(tbbModify);
    QCOMPARE(h.nav->DBMode(), dmModify);
    QVERIFY(!h.nav->Button(tbbFirst)->isEnabled());
    QVERIFY(!h.nav->Button(tbbDelete)->isEnabled());
    h.nav->ClickButton(tbbOK);
    // With master set the save goes through Save instead of TransactSave; the rest of the sequence
    // is unchanged.
    QCOMPARE(core.log, (std::vector<std::string>{"Edit", "Save", "Remain1"}));

    // Modify on a record already in edit does not edit again.
    core.log.clear();
    core.data.setState(DataSetState::Edit);
    // The edit state has just shut modify, and clicking a disabled button does nothing. It is
    // opened by hand so that the click gets as far as the check of the state.
    h.nav->Button(tbbModify)->setEnabled(true);
    h.nav->ClickButton(tbbModify);
    QVERIFY(core.log.empty());
    core.data.setState(DataSetState::Browse);

    core.log.clear();
    core.data.count = 5;
    core.data.moveTo(2);
    // From record 2 of 5 the moves lead to 3, 4, 3 and 0. The order matters: each button must
    // still be enabled when its turn comes, and next would be shut after last.
    for (TButtonID id : {tbbNext, tbbLast, tbbPrior, tbbFirst}) h.nav->ClickButton(id);
    QCOMPARE(core.log, (std::vector<std::string>{"Next", "Last", "Prior", "First"}));
    QCOMPARE(core.data.recno, 0);
    QCOMPARE(h.nav->DBMode(), dmBrowse);
    QVERIFY(!h.nav->Button(tbbPrior)->isEnabled());
}

void NavigatorTest::copyRecordPostsAndCopiesValues() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);
    core.data.setState(DataSetState::Edit);
    // Copying is shut while a record is being edited, so the button is opened by hand to reach the
    // case in which an edit has to be posted first.
    h.nav->Button(tbbCopyRecord)->setEnabled(true);
    core.data.values = {std::string("B02"), 2.5, true};
    h.nav->ClickButton(tbbCopyRecord);
    // The open edit is posted before the insert, and the values are written into the new record
    // last, leaving it in insert state and the navigator in add mode.
    QCOMPARE(core.log, (std::vector<std::string>{"PostRecord", "Insert", "ds.SetRecordValues"}));
    QVERIFY((core.data.values == std::vector<NavValue>{std::string("B02"), 2.5, true}));
    QCOMPARE(core.data.state, DataSetState::Insert);
    QCOMPARE(h.nav->DBMode(), dmAdd);
}

void NavigatorTest::deleteAsksFirst() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);
    {
        BoxAnswer answer("取消");
        h.nav->ClickButton(tbbDelete);
        QCOMPARE(answer.texts, QStringList{QStringLiteral("你確定要刪除資料?")});
    }
    QCOMPARE(core.log, (std::vector<std::string>{}));
    // The mode turns to 3 before the question is asked, so a refusal has to set it back to 0. No
    // after is sent, since nothing was deleted.
    QCOMPARE(h.events,
             (std::vector<std::string>{"exit:none", "before:3", "mode:3", "mode:0", "done:3"}));
    h.events.clear();
    {
        BoxAnswer answer("確定");
        h.nav->ClickButton(tbbDelete);
    }
    QCOMPARE(core.log, (std::vector<std::string>{"TransactDelete"}));
    QCOMPARE(core.data.count, 2);
    // When the record is deleted, after comes while the mode is still 3; the return to browse
    // follows it.
    QCOMPARE(h.events, (std::vector<std::string>{"exit:none", "before:3", "mode:3", "after:3",
                                                 "mode:0", "done:3"}));

    core.log.clear();
    core.master = true;
    h.nav->setConfirmDelete(false);
    // No box is expected. The answer is set up all the same, so that a box opened by mistake is
    // closed and noted and the test fails instead of waiting for a user.
    BoxAnswer never("確定");
    h.nav->ClickButton(tbbDelete);
    QVERIFY(never.texts.isEmpty());
    QCOMPARE(core.log, (std::vector<std::string>{"Delete"}));
}

void NavigatorTest::cancelAsksAboutUnsavedData() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);
    h.nav->ClickButton(tbbModify);
    core.data.modified = true;
    core.log.clear();
    {
        BoxAnswer answer("否");
        h.nav->ClickButton(tbbCancel);
        QCOMPARE(answer.texts, QStringList{QStringLiteral("資料尚未存檔,是否確定取消?")});
    }
    // Answering no leaves everything as it was: the core hears nothing and the mode stays at
    // modify.
    QVERIFY(core.log.empty());
    QCOMPARE(h.nav->DBMode(), dmModify);
    {
        BoxAnswer answer("是");
        h.nav->ClickButton(tbbCancel);
    }
    QCOMPARE(core.log, (std::vector<std::string>{"TransactCancel", "Cancel"}));
    QCOMPARE(h.nav->DBMode(), dmBrowse);
    QVERIFY(h.nav->Button(tbbEnterQuery)->isEnabled());
    QVERIFY(!h.nav->Button(tbbExecQuery)->isEnabled());

    // Nothing unsaved: no question.
    core.log.clear();
    h.nav->ClickButton(tbbModify);
    BoxAnswer never("否");
    h.nav->ClickButton(tbbCancel);
    QVERIFY(never.texts.isEmpty());
    QCOMPARE(core.log, (std::vector<std::string>{"Edit", "TransactCancel", "Cancel"}));
}

void NavigatorTest::enterQueryThenRun() {
    Host h;
    FakeCore core;
    // F6 is pressed further down, and a hot key works only while its button is visible.
    h.nav->setVisibleButtons(TVisibleButtons{ButtonSet::kAll});
    h.nav->setCore(&core);
    h.nav->setQueryParam(QStringLiteral("AND B=1"));
    // The slot gets the parameter by reference and replaces it. The answer becomes a line after
    // the fixed QueryParam and does not take its place.
    QObject::connect(h.nav, &THCoreNavigator::OnQueryParam,
                     [](QString& param) { param = QStringLiteral("ORDER BY C"); });

    h.nav->ClickButton(tbbEnterQuery);
    QCOMPARE(h.nav->DBMode(), dmQuery);
    // Query mode works on a record inserted for the purpose, so cancel and run both have to get
    // rid of it again.
    QCOMPARE(core.log, (std::vector<std::string>{"ds.Insert", "QueryBegin"}));
    QVERIFY(h.nav->Button(tbbExecQuery)->isEnabled());
    QVERIFY(h.nav->Button(tbbCancel)->isEnabled());
    QVERIFY(!h.nav->Button(tbbEnterQuery)->isEnabled());
    QVERIFY(!h.nav->Button(tbbAdd)->isEnabled());
    QVERIFY(!h.nav->Button(tbbOK)->isEnabled());
    // OK stays shut: neither its key nor a click reaches the core.
    QVERIFY(!h.key(Qt::Key_F4));
    h.nav->ClickButton(tbbOK);
    QCOMPARE(core.log.size(), std::size_t{2});

    core.log.clear();
    QVERIFY(h.key(Qt::Key_F6));
    // The query is built and handed over before the inserted record is cancelled, and the data is
    // opened only after query mode has ended.
    QCOMPARE(core.log,
             (std::vector<std::string>{"BuildQuery", "SetQuery", "ds.Cancel", "QueryEnd", "Open"}));
    // The core's conditions reach it again with their values; the fixed lines follow them.
    QCOMPARE(core.query.conditions.size(), std::size_t{1});
    // The condition carries a placeholder, and its value travels beside it instead of being put
    // into the text.
    QCOMPARE(core.query.conditions[0].text, std::string("A LIKE ?"));
    QVERIFY(core.query.conditions[0].values == std::vector<NavValue>{std::string("x%")});
    QCOMPARE(core.query.lines, (std::vector<std::string>{"AND B=1", "ORDER BY C"}));
    QCOMPARE(h.nav->DBMode(), dmBrowse);
    QVERIFY(!h.nav->Button(tbbExecQuery)->isEnabled());
    QVERIFY(h.nav->Button(tbbEnterQuery)->isEnabled());

    // Without a fixed line and without an answer the empty Param is still a line.
    THCoreNavigator bare;
    FakeCore other;
    bare.setCore(&other);
    bare.ClickButton(tbbEnterQuery);
    bare.ClickButton(tbbExecQuery);
    QCOMPARE(other.query.lines, (std::vector<std::string>{""}));
}

void NavigatorTest::cancelInQueryIgnoresErrors() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);
    h.nav->ClickButton(tbbEnterQuery);
    core.log.clear();
    core.data.failCancel = true;
    core.data.modified = true;  // the conditions typed are not asked about
    // The data set fails in its own Cancel, yet QueryEnd and the Cancel of the core still follow
    // and no exception gets out. Stopping at the error would leave the navigator stuck in query
    // mode.
    h.nav->ClickButton(tbbCancel);
    QCOMPARE(core.log, (std::vector<std::string>{"ds.Cancel", "QueryEnd", "Cancel"}));
    QCOMPARE(h.nav->DBMode(), dmBrowse);
    QVERIFY(h.nav->Button(tbbEnterQuery)->isEnabled());
    QVERIFY(!h.nav->Button(tbbExecQuery)->isEnabled());
}

void NavigatorTest::errorRestoresButtons() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);
    h.nav->ClickButton(tbbModify);
    h.nav->Button(tbbCopyRecord)->setEnabled(true);
    // Taken after the copy button was opened by hand. The state to be restored is the one just
    // before the click, not one worked out afresh from the data.
    const ButtonSet before = h.nav->EnabledButtons();
    core.failOn = "Insert";  // after the post, which already changed the buttons
    h.events.clear();
    // A failing click hands its exception on to the caller, after the buttons have been put back.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, h.nav->ClickButton(tbbCopyRecord));
    QCOMPARE(h.nav->EnabledButtons().mask(), before.mask());
    // The mode event comes from the post, which succeeded before the insert failed. Done is still
    // sent after an error, but after is not.
    QCOMPARE(h.events, (std::vector<std::string>{"exit:none", "before:4", "mode:0", "done:4"}));

    // By key, the error goes to the window's error handling; the key is used up.
    QStringList errors;
    h.nav->setErrorHandler([&](std::exception_ptr e) {
        // The handler gets the exception as a pointer and has to throw it again to read its text.
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            errors << QString::fromUtf8(ex.what());
        }
    });
    core.failOn = "TransactSave";
    // Opens OK, which F4 needs, and puts the navigator into modify mode, where it stays after the
    // failed save so that the user can try again.
    core.data.setState(DataSetState::Edit);
    QVERIFY(h.key(Qt::Key_F4));
    QCOMPARE(errors, QStringList{QStringLiteral("core refused TransactSave")});
    QCOMPARE(h.nav->DBMode(), dmModify);
}

void NavigatorTest::silentAbortPassesUntouched() {
    Host h;
    FakeCore core;
    h.nav->setCore(&core);
    core.failOn = "Insert";
    core.failSilently = true;
    int handled = 0;
    h.nav->setErrorHandler([&](std::exception_ptr) { ++handled; });
    QVERIFY_THROWS_EXCEPTION(SilentAbort, h.nav->ClickButton(tbbAdd));
    // Unlike an ordinary error, a silent abort sends no done; the sequence simply stops after the
    // question.
    QCOMPARE(h.events, (std::vector<std::string>{"exit:none", "before:1"}));
    // Add is still enabled after the first abort, so F9 runs into it a second time. The key counts
    // as used, but the error handler is not told.
    QVERIFY(h.key(Qt::Key_F9));
    QCOMPARE(handled, 0);
}

void NavigatorTest::repeatWithHandDrivenTimer() {
    Host h;
    std::vector<FakeTimer*> timers;
    // The factory is called at once, twice, and the second timer belongs to next. The navigator
    // owns the timers; the list keeps plain pointers, good only while it holds them.
    h.nav->setRepeatTimerFactory([&] {
        auto t = std::make_unique<FakeTimer>();
        timers.push_back(t.get());
        return t;
    });
    QCOMPARE(timers.size(), std::size_t{2});
    FakeTimer& next = *timers[1];
    FakeCore core;
    core.data.count = 20;
    core.data.moveTo(0);
    h.nav->setCore(&core);
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));

    QAbstractButton* button = h.nav->Button(tbbNext);
    QTest::mousePress(button, Qt::LeftButton);
    // Pressing only starts the longer first wait of 400 and does not move yet, so a short click
    // moves a single record.
    QCOMPARE(next.starts, (std::vector<int>{400}));
    QCOMPARE(count(core.log, "Next"), 0);
    next.fire();
    QCOMPARE(count(core.log, "Next"), 1);
    next.fire();
    next.fire();
    QCOMPARE(count(core.log, "Next"), 3);
    // Every firing moves one record and starts a shorter wait of 100: three firings give three
    // moves and three further starts.
    QCOMPARE(next.starts, (std::vector<int>{400, 100, 100, 100}));
    QTest::mouseRelease(button, Qt::LeftButton);
    QVERIFY(!next.active);
    // The release stops the timer and still counts as a click, so three repeats and one click move
    // from record 0 to 4.
    QCOMPARE(count(core.log, "Next"), 4);  // the ordinary click on release
    QCOMPARE(core.data.recno, 4);
    QVERIFY(!timers[0]->active);
}

void NavigatorTest::repeatStopsAtTheEnd() {
    Host h;
    std::vector<FakeTimer*> timers;
    h.nav->setRepeatTimerFactory([&] {
        auto t = std::make_unique<FakeTimer>();
        timers.push_back(t.get());
        return t;
    });
    FakeCore core;
    core.data.count = 3;
    core.data.moveTo(0);
    h.nav->setCore(&core);
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));

    QAbstractButton* button = h.nav->Button(tbbNext);
    QTest::mousePress(button, Qt::LeftButton);
    // From record 0 of 3 the first firing moves to 1 and the second to 2, the last one.
    timers[1]->fire();
    timers[1]->fire();  // reaches the last record: next is disabled, the repeat ends
    QCOMPARE(core.data.recno, 2);
    QVERIFY(!button->isEnabled());
    QVERIFY(!timers[1]->active);
    timers[1]->fire();
    QTest::mouseRelease(button, Qt::LeftButton);
    // Neither the late firing nor the release adds a move: the timer is no longer active, and a
    // disabled button gives no click.
    QCOMPARE(count(core.log, "Next"), 2);
}

// The timer the buttons use outside tests: one wait per start, none after a stop.
void NavigatorTest::qtRepeatTimerWaitsOnceAndStops() {
    const std::unique_ptr<INavRepeatTimer> timer = MakeQtRepeatTimer(), later = MakeQtRepeatTimer();
    int fired = 0, laterFired = 0;
    timer->start(0, [&] { ++fired; });
    // Runs the event loop until the timer fires; nothing can fire before that, not even with a
    // wait of 0.
    QTRY_COMPARE(fired, 1);
    // A repeating timer of no wait would fire again and again while the later one waits.
    later->start(20, [&] { ++laterFired; });
    QTRY_COMPARE(laterFired, 1);
    QCOMPARE(fired, 1);

    timer->start(0, [&] { ++fired; });
    // Stopped before the event loop has had a chance to run, so the callback must not come. The
    // later timer again marks a time by which it would have.
    timer->stop();
    later->start(20, [&] { ++laterFired; });
    QTRY_COMPARE(laterFired, 2);
    QCOMPARE(fired, 1);
}

void NavigatorTest::coreGoingAwayIsForgotten() {
    Host h;
    auto core = std::make_unique<FakeCore>();
    h.nav->setCore(core.get());
    // The core goes while it is still set; the navigator must drop both pointers and fall back to
    // the state without a core.
    core.reset();
    QCOMPARE(h.nav->Core(), nullptr);
    QCOMPARE(h.nav->DataSource(), nullptr);
    QCOMPARE(h.nav->EnabledButtons(), set({tbbHelp, tbbClose}));
    h.nav->ClickButton(tbbClose);
    QCOMPARE(h.events.back(), std::string("done:13"));
}

void NavigatorTest::navigatorGoingAwayUnregisters() {
    FakeCore core;
    {
        // The inner scope ends the navigator before the core. It must leave the observer lists of
        // the core and of the data set, or both would go on notifying a dead object.
        THCoreNavigator nav;
        nav.setCore(&core);
        QCOMPARE(core.observerCount(), std::size_t{1});
        QCOMPARE(core.data.observerCount(), std::size_t{1});
    }
    QCOMPARE(core.observerCount(), std::size_t{0});
    QCOMPARE(core.data.observerCount(), std::size_t{0});

    // Moving to another core leaves the first.
    THCoreNavigator nav;
    FakeCore other;
    nav.setCore(&core);
    // Setting a new core has to unregister from the old core and from its data set before the new
    // ones are taken on.
    nav.setCore(&other);
    QCOMPARE(core.observerCount(), std::size_t{0});
    QCOMPARE(core.data.observerCount(), std::size_t{0});
    QCOMPARE(nav.DataSource(), &other.data);
}

void NavigatorTest::glyphsAndImages() {
    std::vector<QImage> normal;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        const auto id = static_cast<TButtonID>(i);
        const QImage on = NavGlyphImage(id, true).toImage();
        const QImage off = NavGlyphImage(id, false).toImage();
        QVERIFY2(on != off, navButtonInfo(id).glyph.data());
        QVERIFY(on != QImage(on.size(), on.format()));  // something is drawn
        // Compares each glyph with all those before it, so no two buttons may look alike.
        for (const QImage& other : normal) QVERIFY2(on != other, navButtonInfo(id).glyph.data());
        normal.push_back(on);
    }

    THCoreNavigator nav;
    const QImage own = nav.Button(tbbAdd)->icon().pixmap(16, QIcon::Normal).toImage();
    // The list was filled in ID order, so an ID can serve as its index.
    QCOMPARE(own, normal[tbbAdd]);
    QList<QIcon> images;
    for (int i = 0; i < 14; ++i) {
        QPixmap p(16, 16);
        // Gives each ID a hue of its own, 20 apart. Add has ID 1, so its icon must show hue 20.
        p.fill(QColor::fromHsv(i * 20, 255, 255));
        images << QIcon(p);
    }
    nav.setImages(images);
    QVERIFY(nav.HasImages());
    QCOMPARE(nav.Button(tbbAdd)->icon().pixmap(16).toImage().pixel(3, 3),
             QColor::fromHsv(20, 255, 255).rgb());
    nav.clearImages();
    // Clearing the images brings back the drawn glyph, not an empty icon.
    QCOMPARE(nav.Button(tbbAdd)->icon().pixmap(16, QIcon::Normal).toImage(), own);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(NavigatorTest)
#include "navigator_test.moc"
