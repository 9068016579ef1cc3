/*
 * Drives a window of data-bound controls with simulated keys and clicks, then checks the focus,
 * the data set and the rows that reached the database. main() runs the same test object twice,
 * first on SQLite and then on PostgreSQL, switching through backendName. A test slot calls start()
 * for its tables and window, with the row counts it needs, and skips when that fails. Messages
 * arrive in two places: dialogs are answered by the hook from init() and kept in boxes, while
 * errors reported by the window's data side collect in w->errors. cleanup() takes the window down
 * before the database it uses.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScrollBar>
#include <QtTest>

#include "components/qt/message_dlg.h"
#include "components/qt/nav_button.h"
#include "data/messages.h"
#include "data/postgres/pg_users.h"
#include "data/user.h"
#include "data/user_core_link.h"
#include "data/user_logon.h"
#include "test_window.h"

using namespace datatest;
using namespace zuli::components;

namespace {

QString utf8(const char* s) { return QString::fromUtf8(s); }

// Read by start() and by the grants test. main() changes it between the two runs.
std::string backendName = "sqlite";

}  // namespace

// Qt Test calls init() before and cleanup() after each test slot, so no window or table data
// passes from one slot to the next. base is declared before w so that even plain destruction
// removes the window first.
class DataControlsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Database> base;
    // Works on the connection owned by base and must be gone before base is reset.
    std::unique_ptr<TestWindow> w;
    // The texts of the message dialogs in the order shown, counted from init(). Checks on its size
    // are therefore cumulative within a slot.
    QStringList boxes;

    // Valid only after start() has succeeded; before that base is empty.
    Connection& db() { return *base->db; }

    // Builds everything a slot needs: database, tables, window, in that order, because the window
    // opens its data sets on tables that must exist. A false result means the slot should skip.
    bool start(int masterRows = 12, int detailRows = 12) {
        base = std::make_unique<Database>(backendName);
        if (!base->db) {
            // qFatal ends the program, so where PostgreSQL is required its absence cannot pass as
            // a row of skipped tests.
            if (pgRequired()) qFatal("no PostgreSQL server: %s", base->error.c_str());
            return false;
        }
        createTables(db(), masterRows, detailRows);
        w = std::make_unique<TestWindow>(db());
        // Three distinct colours, so that a check on a control's colour can tell which style is in
        // force.
        w->styles.InQuery().setColor(Qt::yellow);
        w->styles.MustKeyin().setColor(Qt::cyan);
        w->styles.None().setColor(Qt::white);
        w->open();
        w->window.show();
        w->window.activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks depend on this wait.
        return QTest::qWaitForWindowActive(&w->window);
    }

    // Replaces the content: everything is selected first, so the first key overwrites the old
    // text. Moving the focus here also makes the control that had it run its exit handling, which
    // may write a field or show a message.
    void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // keyClicks knows ASCII only; other characters come as key events with their text.
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClicks(edit, QString(c));
            } else {
                // The key code is unknown to Qt, but the event carries the character as its text,
                // and that is what a line edit inserts.
                QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
        }
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

  private slots:
    void init() {
        boxes.clear();
        // A message box runs its own event loop and would block the test, so the hook presses a
        // button as soon as it is called. The lambda holds this, which is why cleanup() removes
        // it.
        SetMessageDlgHook([this](QMessageBox& b) {
            boxes << b.text();
            // The first button: OK, or Yes of a question.
            b.buttons().front()->click();
        });
    }
    // The window goes before the database, as its data sets still use the connection.
    void cleanup() {
        SetMessageDlgHook({});
        w.reset();
        base.reset();
    }

    void autoSkipAtMaximumLengthThree() {
        if (!start()) QSKIP("no database");
        w->edName->setMaxLength(3);
        w->edName->setAutoSkip(true);
        w->edName->setFocus();
        w->edName->clear();
        // Two of three characters leave the focus alone; the third fills the field and moves it
        // on.
        QTest::keyClicks(w->edName, QStringLiteral("ab"));
        QCOMPARE(focused(), w->edName);
        QTest::keyClicks(w->edName, QStringLiteral("c"));
        QCOMPARE(focused(), static_cast<QWidget*>(w->edDate));
        // A full field with the caret at its end: the character is refused, the focus moves on.
        w->edName->setFocus();
        // Puts the caret at the end with nothing selected. With a selection the next key would
        // replace text, and the field would not count as full.
        w->edName->end(false);
        QTest::keyClicks(w->edName, QStringLiteral("d"));
        QCOMPARE(w->edName->text(), QStringLiteral("abc"));
        QCOMPARE(focused(), static_cast<QWidget*>(w->edDate));
        // Typing put the record into edit: the navigator shows modify.
        QCOMPARE(w->nav->DBMode(), dmModify);
        // Field 1 is the name; 0 is the id and 2 the date. The typed text is in the data set
        // before any save.
        QCOMPARE(w->master.DataSet()->FieldText(1), std::string("abc"));
    }

    // The refusal has to come before the database is touched, put the focus on the empty field and
    // keep the new record open for correction.
    void requiredFieldLeftEmptyStopsTheSave() {
        if (!start()) QSKIP("no database");
        w->nav->ClickButton(tbbAdd);
        QCOMPARE(w->nav->DBMode(), dmAdd);
        typeInto(w->edId, QStringLiteral("50"));
        w->nav->Button(tbbOK)->click();
        QCOMPARE(w->errors, std::vector<std::string>{"名稱不可為空白！！"});
        QCOMPARE(focused(), w->edName);
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE id = 50"), std::int64_t{0});
        // Still inserting: the refused save has not thrown away the id typed above.
        QCOMPARE(w->master.DataSet()->State(), DataSetState::Insert);
        // Filled in, the same save goes through.
        typeInto(w->edName, utf8("新名"));
        w->nav->Button(tbbOK)->click();
        // Still the one error from the first attempt, so the second save added none.
        QCOMPARE(w->errors.size(), std::size_t{1});
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE id = 50 AND name = '新名'"),
                 std::int64_t{1});
        QCOMPARE(w->nav->DBMode(), dmBrowse);
    }

    void emptyOptionalFieldIsStoredAsNull() {
        if (!start()) QSKIP("no database");
        // Takes the required style off the name; otherwise the save would stop as in the test
        // before.
        w->edName->StyleLink().setControlType(ctNone);
        w->nav->ClickButton(tbbAdd);
        typeInto(w->edId, QStringLiteral("51"));
        w->nav->Button(tbbOK)->click();
        QVERIFY(w->errors.empty());
        // IS NULL does not match an empty string, so this tells the two apart.
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE id = 51 AND name IS NULL AND d IS NULL"),
                 std::int64_t{1});
    }

    void yearMonthDateIsStoredAsItsFirstDay() {
        if (!start()) QSKIP("no database");
        w->edDate->setMaskMode(TDateMaskMode::dmmYM);
        QCOMPARE(w->edDate->EditMask(), utf8("!999/99;0;_"));
        w->edDate->setEditMask(QStringLiteral("999"));  // any other mask: the mode's again
        QCOMPARE(w->edDate->EditMask(), utf8("!999/99;0;_"));
        w->master.Next();  // record 2 has no date
        QCOMPARE(w->edDate->TypedValue(), std::string());
        w->edDate->setFocus();
        w->edDate->home(false);
        // The year is counted from 1911: 113 is 2024 and 02 is February. The mode has no day, so
        // the first is stored, 2024-02-01.
        QTest::keyClicks(w->edDate, QStringLiteral("11302"));
        QCOMPARE(w->edDate->displayText(), QStringLiteral("113/02"));
        // Leaving the edit is what checks the text and writes it to the field, so the checks on
        // the data set come after this move.
        w->edId->setFocus();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(w->master.DataSet()->FieldText(2), std::string("2024-02-01"));
        w->nav->Button(tbbOK)->click();
        QVERIFY(w->errors.empty());
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE id = 2 AND d = '2024-02-01'"),
                 std::int64_t{1});
        // A date field's value shows in the mode's digits.
        QCOMPARE(w->edDate->displayText(), QStringLiteral("113/02"));
    }

    void badDateHoldsTheFocusUnlessErrorSkip() {
        if (!start()) QSKIP("no database");
        // 30 February of year 113 (2024), which does not exist even in a leap year.
        typeInto(w->edDate, QStringLiteral("1130230"));
        w->edId->setFocus();
        QCOMPARE(boxes, QStringList{utf8("日期輸入錯誤！")});
        // The focus was already asked to go to edId; the failed check brings it back.
        QCOMPARE(focused(), static_cast<QWidget*>(w->edDate));
        QCOMPARE(w->master.DataSet()->FieldText(2), std::string("2024-02-01"));  // not written
        // Arrows do not leave a date edit.
        QTest::keyClick(w->edDate, Qt::Key_Down);
        QCOMPARE(focused(), static_cast<QWidget*>(w->edDate));
        w->edDate->setErrorSkip(true);
        w->edId->setFocus();
        // ErrorSkip does not silence the message, it only lets the focus go: the second dialog has
        // been shown by now.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(focused(), static_cast<QWidget*>(w->edId));
        // The bad date never reaches the field, and a save refuses it.
        QCOMPARE(w->master.DataSet()->FieldText(2), std::string("2024-02-01"));
        w->edDate->setFocus();
        // The save checks the date again by itself. Its message goes to errors, while the one on
        // leaving the edit went to boxes.
        w->nav->Button(tbbOK)->click();
        QCOMPARE(w->errors, std::vector<std::string>{"日期輸入錯誤！"});
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE id = 1 AND d = '2024-02-01'"),
                 std::int64_t{1});
    }

    void monthDayTakesTheYearOfToday() {
        if (!start()) QSKIP("no database");
        // A fixed today makes the year predictable: the mode shows and takes only month and day,
        // and the year comes from this clock.
        zuli::calendar::FixedClock clock({2024, 6, 1});
        w->edDate->setClock(&clock);
        w->edDate->setMaskMode(TDateMaskMode::dmmMD);
        QCOMPARE(w->edDate->displayText(), QStringLiteral("02/01"));  // 2024-02-01 of record 1
        // 2024 is a leap year, so 0229 becomes 2024-02-29. The same digits are refused below, once
        // the clock says 2023.
        typeInto(w->edDate, QStringLiteral("0229"));
        w->edId->setFocus();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(w->master.DataSet()->FieldText(2), std::string("2024-02-29"));
        clock.set({2023, 6, 1});
        typeInto(w->edDate, QStringLiteral("0229"));
        w->edId->setFocus();
        QCOMPARE(boxes, QStringList{utf8("日期輸入錯誤！")});
        QCOMPARE(focused(), static_cast<QWidget*>(w->edDate));
    }

    void chineseMasksShowTheirSeparators() {
        if (!start()) QSKIP("no database");
        // One stored date, 2024-02-01, in four masks. Changing the mode must redraw the value
        // without any typing.
        const std::pair<TDateMaskMode, const char*> shown[] = {
            {TDateMaskMode::dmmYMD, "113/02/01"},
            {TDateMaskMode::dmmChineYMD, "113年02月01日"},
            {TDateMaskMode::dmmChineYM, "113年02月"},
            {TDateMaskMode::dmmChineMD, "02月01日"},
        };
        for (const auto& [mode, text] : shown) {
            w->edDate->setMaskMode(mode);
            QCOMPARE(w->edDate->displayText(), utf8(text));
        }
        // AutoSkip counts the mask's positions, separators included.
        w->edDate->setAutoSkip(true);
        w->edDate->setMaskMode(TDateMaskMode::dmmChineYMD);
        // The mask has ten positions, seven digits and three separators. Six digits leave one to
        // fill, so the focus stays; the seventh completes 113年02月02日 and moves it on.
        typeInto(w->edDate, QStringLiteral("113020"));
        QCOMPARE(focused(), static_cast<QWidget*>(w->edDate));
        QTest::keyClicks(w->edDate, QStringLiteral("2"));
        QCOMPARE(focused(), static_cast<QWidget*>(w->combo));
        QCOMPARE(w->master.DataSet()->FieldText(2), std::string("2024-02-02"));
    }

    // Entering query mode empties the controls and recolours them, and what is typed then becomes
    // the conditions of the next query. Executing it returns the window to browsing.
    void queryByFormBindsTheDateAndTheText() {
        if (!start()) QSKIP("no database");
        // Remembered here so that the check after the query can show the normal style came back.
        const QColor mustKeyin = w->edName->Color();
        w->nav->ClickButton(tbbEnterQuery);
        QCOMPARE(w->nav->DBMode(), dmQuery);
        QCOMPARE(w->edName->Color(), QColor(Qt::yellow));
        QCOMPARE(w->edDate->Color(), QColor(Qt::yellow));
        QVERIFY(w->edName->text().isEmpty());
        QVERIFY(!w->nav->Button(tbbOK)->isEnabled());
        typeInto(w->edName, QStringLiteral("n1"));
        typeInto(w->edDate, QStringLiteral("1130201"));
        w->nav->ClickButton(tbbExecQuery);
        QVERIFY(w->errors.empty());
        QCOMPARE(w->nav->DBMode(), dmBrowse);
        QCOMPARE(w->edName->Color(), mustKeyin);
        // n1 and n11 carry the date; n10 and n12 have none.
        w->master.DataSet()->Last();
        QCOMPARE(w->master.DataSet()->RecordCount(), 2);
        QCOMPARE(w->edName->text(), QStringLiteral("n11"));
        // What a user types is data: quotes and LIKE wildcards find nothing, and break nothing.
        w->nav->ClickButton(tbbEnterQuery);
        typeInto(w->edName, QStringLiteral("n' OR '1'='1"));
        w->nav->ClickButton(tbbExecQuery);
        QCOMPARE(w->master.DataSet()->RecordCount(), 0);
        w->nav->ClickButton(tbbEnterQuery);
        // As a pattern this would match all twelve names. No record found means the text was
        // compared literally.
        typeInto(w->edName, QStringLiteral("%"));
        w->nav->ClickButton(tbbExecQuery);
        QCOMPARE(w->master.DataSet()->RecordCount(), 0);
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m"), std::int64_t{12});
        // A bad date in a condition is refused with the date message.
        w->nav->ClickButton(tbbEnterQuery);
        // Switches off the edit's own check, so that the bad month 13 gets as far as the query,
        // which must refuse it by itself.
        w->edDate->setDateCheck(false);
        typeInto(w->edDate, QStringLiteral("1131301"));
        w->nav->Button(tbbExecQuery)->click();
        QCOMPARE(w->errors, std::vector<std::string>{"日期輸入錯誤！"});
    }

    // The model's row count must follow the records the data set has fetched: some packets at
    // first, more as the view scrolls, none when the master has no details.
    void gridFetchesTheNextPacketAsItScrolls() {
        if (!start(3, 40)) QSKIP("no database");
        DataSetModel* model = w->grid->DataModel();
        // Packets of 5 until the view is filled, not the whole table.
        QVERIFY(model->rowCount() >= 5 && model->rowCount() < 40);
        QCOMPARE(model->rowCount() % 5, 0);
        QCOMPARE(model->rowCount(), w->detail.DataSet()->RecordCount());
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("item"));
        // A display label is the heading (the name's letter case does not matter); the others
        // keep their names.
        w->detail.DataSet()->SetDisplayLabel("ITEM", "品項");
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("品項"));
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString::fromStdString(w->detail.DataSet()->Fields()[0].name));
        QCOMPARE(model->index(4, 2).data().toString(), QStringLiteral("item5"));
        // A low grid cannot show all fetched rows, which gives the scroll bar a range to move
        // through.
        w->grid->resize(800, 80);
        QScrollBar* bar = w->grid->verticalScrollBar();
        // Forty rows in packets of 5 need at most eight fetches, so twenty rounds are ample. The
        // limit turns a fetch that stops working into a failed comparison instead of an endless
        // loop.
        for (int i = 0; i < 20 && model->rowCount() < 40; ++i) {
            // The maximum grows with each packet, so it has to be read again every round.
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
        QCOMPARE(model->rowCount(), 40);
        QCOMPARE(model->index(39, 2).data().toString(), QStringLiteral("item40"));
        // A click on a row moves the detail's record; the master's move changes the rows.
        w->grid->setCurrentIndex(model->index(7, 0));
        // Record numbers count from 0 like the model's rows, so row 7 holds item8.
        QCOMPARE(w->detail.DataSet()->RecNo(), 7);
        QCOMPARE(w->detail.DataSet()->FieldText(2), std::string("item8"));
        // The second master has no details. Going back to the first must open its rows again from
        // the start.
        w->master.Next();
        QCOMPARE(model->rowCount(), 0);
        w->master.Prior();
        QVERIFY(model->rowCount() >= 5);
        QCOMPARE(model->rowCount(), w->detail.DataSet()->RecordCount());
        // The label outlives the detail's reopening with its master.
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("品項"));
    }

    // Last() on a long detail shows its last rows; going up past the first of them brings the
    // rows before it in, and the grid shows them all in order.
    void gridFollowsLastAndGrowsUpwards() {
        // Enough details that Last() does not hold them all, as the check on RecordCount() below
        // confirms.
        if (!start(3, 2600)) QSKIP("no database");
        DataSetModel* model = w->grid->DataModel();
        THrQuery& q = *w->detail.DataSet();
        w->detail.Last();
        QCOMPARE(q.FieldText(2), std::string("item2600"));
        QVERIFY(q.RecordCount() < 2600);
        QCOMPARE(model->rowCount(), q.RecordCount());
        // The grid's current row and the data set's record must stay the same position, even
        // though both count from the first held row and not from the first row of the table.
        QCOMPARE(w->grid->currentIndex().row(), q.RecNo());
        QCOMPARE(model->index(q.RecNo(), 2).data().toString(), QStringLiteral("item2600"));
        // The rows before are not counted: no row numbers that would not be theirs.
        QVERIFY(!model->headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        const int held = q.RecordCount();
        // With 100 rows held, for example, the first is item 2600 - 100 + 1 = 2501, and the Up key
        // below must then reach item2500.
        const int first = 2600 - held + 1;  // the item of the grid's first row
        w->grid->setCurrentIndex(model->index(0, 0));
        QCOMPARE(q.FieldText(2), "item" + std::to_string(first));
        w->grid->setFocus();
        // With this tag the arrow keys move between rows; gridKeys shows that with 0 Up leaves the
        // grid.
        w->grid->setTag(4);
        // Up on the first held row has to fetch the rows before it. They are inserted above, so
        // the current row number grows although the record moved up by one.
        QTest::keyClick(w->grid, Qt::Key_Up);
        QCOMPARE(q.FieldText(2), "item" + std::to_string(first - 1));
        QVERIFY(model->rowCount() > held);
        QCOMPARE(model->rowCount(), q.RecordCount());
        QCOMPARE(w->grid->currentIndex().row(), q.RecNo());
        bool inOrder = true;
        // Checks every held row: the last must still be item2600, so row 0 is item 2600 - rowCount
        // + 1. A packet inserted twice, or in the wrong place, breaks the sequence.
        for (int row = 0; row < model->rowCount(); ++row)
            inOrder =
                inOrder && model->index(row, 2).data().toString() ==
                               QStringLiteral("item%1").arg(2600 - model->rowCount() + 1 + row);
        QVERIFY(inOrder);
        // The picture is optional and not part of the checks; it is saved only when the variable
        // names a folder.
        const QByteArray dir = qgetenv("ZULI_SHOTS_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(dir));
            w->window.grab().save(QString::fromLocal8Bit(dir) + "/data_grid_last.png");
        }
        // First() starts from the first row again.
        w->detail.First();
        QCOMPARE(q.FieldText(2), std::string("item1"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("item1"));
        QCOMPARE(w->grid->currentIndex().row(), 0);
        // Starting from the first row the positions are known again, so the row headings return
        // and count from 1.
        QCOMPARE(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 1);
    }

    void gridKeys() {
        if (!start(3, 12)) QSKIP("no database");
        w->grid->setFocus();
        // The tag chooses what the plain arrow keys do: with 4 they move through the rows, with 0
        // Up moves the focus back.
        w->grid->setTag(4);
        QTest::keyClick(w->grid, Qt::Key_Down);
        QTest::keyClick(w->grid, Qt::Key_Down);
        QCOMPARE(w->detail.DataSet()->RecNo(), 2);
        QCOMPARE(w->grid->currentIndex().row(), 2);
        QTest::keyClick(w->grid, Qt::Key_Up);
        QCOMPARE(w->detail.DataSet()->RecNo(), 1);
        QCOMPARE(focused(), static_cast<QWidget*>(w->grid));
        QTest::keyClick(w->grid, Qt::Key_Return);  // Enter acts as Tab
        QVERIFY(focused() != w->grid);
        w->grid->setTag(0);
        w->grid->setFocus();
        QTest::keyClick(w->grid, Qt::Key_Up);  // Shift+Tab
        QCOMPARE(focused(), static_cast<QWidget*>(w->combo));
        w->grid->setFocus();
        // With Shift held the key is left to the view, so the focus stays although the tag is 0.
        QTest::keyClick(w->grid, Qt::Key_Down, Qt::ShiftModifier);  // the view's own key
        QCOMPARE(focused(), static_cast<QWidget*>(w->grid));
    }

    void navigatorStepsThroughPacketsAndStopsAtTheEnds() {
        if (!start(7, 0)) QSKIP("no database");
        QVERIFY(!w->nav->Button(tbbPrior)->isEnabled());
        QVERIFY(w->nav->Button(tbbNext)->isEnabled());
        QCOMPARE(w->master.DataSet()->RecordCount(), 5);
        // Six steps lead from record 1 to record 7. The step past the fifth has to fetch the
        // second packet, which raises the count from 5 to 7.
        for (int i = 0; i < 6; ++i) w->nav->Button(tbbNext)->click();
        QCOMPARE(w->edId->text(), QStringLiteral("7"));
        QCOMPARE(w->master.DataSet()->RecordCount(), 7);
        // Standing on the last record does not yet disable Next; that takes a move that finds
        // nothing more.
        w->nav->Button(tbbNext)->click();  // past the last: the data set reports its end
        QVERIFY(!w->nav->Button(tbbNext)->isEnabled());
        QVERIFY(w->nav->Button(tbbPrior)->isEnabled());
        w->nav->ClickButton(tbbFirst);
        QVERIFY(!w->nav->Button(tbbPrior)->isEnabled());
    }

    void rightsHideTheButtons() {
        if (!start()) QSKIP("no database");
        QVERIFY(w->nav->VisibleButtons().contains(tbbAdd));
        // The role may now only query. The buttons must follow at once, without reopening the
        // data.
        w->master.SetRoleRights(kRightQuery);
        const TVisibleButtons v = w->nav->VisibleButtons();
        for (TButtonID id : {tbbAdd, tbbModify, tbbDelete, tbbOK}) QVERIFY(!v.contains(id));
        for (TButtonID id : {tbbEnterQuery, tbbExecQuery, tbbCancel, tbbPrior, tbbNext})
            QVERIFY(v.contains(id));
        // Typing into a field of a role without the modify right is refused with the message.
        typeInto(w->edName, QStringLiteral("x"));
        QCOMPARE(boxes, QStringList{utf8("你沒有修改資料集權限，請洽系統管理員！")});
        // The refused key leaves no trace: the old text is back and the record was not put into
        // edit.
        QCOMPARE(w->edName->text(), QStringLiteral("n1"));
        QCOMPARE(w->master.DataSet()->State(), DataSetState::Browse);
    }

    // One record goes through the three ways a change can end: saved, dropped, deleted. Each
    // question is answered with Yes by the hook from init().
    void modifyDeleteAndCancelThroughTheCore() {
        if (!start()) QSKIP("no database");
        typeInto(w->edName, QStringLiteral("m1"));
        QCOMPARE(w->nav->DBMode(), dmModify);
        w->nav->Button(tbbOK)->click();
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE id = 1 AND name = 'm1'"),
                 std::int64_t{1});
        // Cancel asks, then drops the typed change.
        typeInto(w->edName, QStringLiteral("zz"));
        w->nav->Button(tbbCancel)->click();
        QCOMPARE(boxes, QStringList{utf8("資料尚未存檔,是否確定取消?")});
        // Back to the saved m1, not to the n1 the record started with.
        QCOMPARE(w->edName->text(), QStringLiteral("m1"));
        // Delete asks, and deletes the master with its details in one transaction.
        w->nav->Button(tbbDelete)->click();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.last(), utf8("你確定要刪除資料?"));
        QVERIFY(w->errors.empty());
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE id = 1"), std::int64_t{0});
        // Detail rows left behind would belong to a master that no longer exists.
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM dl WHERE mid = 1"), std::int64_t{0});
    }

    void copyRecordStartsANewRecordWithTheValues() {
        if (!start()) QSKIP("no database");
        w->nav->setVisibleButtons(TVisibleButtons(0x3FFE));
        w->nav->ClickButton(tbbCopyRecord);
        QCOMPARE(w->nav->DBMode(), dmAdd);
        QCOMPARE(w->edName->text(), QStringLiteral("n1"));
        QCOMPARE(w->edDate->displayText(), QStringLiteral("113/02/01"));
        // A new id is typed before the save, because the id is the key and record 1 keeps its own.
        typeInto(w->edId, QStringLiteral("80"));
        w->nav->Button(tbbOK)->click();
        QVERIFY(w->errors.empty());
        QCOMPARE(count(db(),
                       "SELECT COUNT(*) FROM m WHERE id = 80 AND name = 'n1' AND d = '2024-02-01'"),
                 std::int64_t{1});
    }

    // Record 3 exists already, so the database refuses the insert, and the window must report that
    // in its own words.
    void duplicateKeyIsReportedAndNothingSaved() {
        if (!start()) QSKIP("no database");
        w->nav->ClickButton(tbbAdd);
        typeInto(w->edId, QStringLiteral("3"));
        typeInto(w->edName, QStringLiteral("dup"));
        w->nav->Button(tbbOK)->click();
        // Only the first message is compared; the save may report more after it.
        QCOMPARE(w->errors.front(), std::string("鍵值重覆,資料無法新增！"));
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE name = 'dup'"), std::int64_t{0});
        QVERIFY(
            w->nav->Button(tbbOK)->isEnabled());  // the change waits to be corrected or cancelled
    }

    void rememberedValueGoesIntoTheNextNewRecord() {
        if (!start()) QSKIP("no database");
        // Set on the name alone, which is why the id of the next new record is expected to be
        // empty.
        w->edName->StyleLink().setRemain(true);
        w->nav->ClickButton(tbbAdd);
        typeInto(w->edId, QStringLiteral("70"));
        typeInto(w->edName, utf8("同上"));
        w->nav->Button(tbbOK)->click();
        QVERIFY(w->errors.empty());
        w->nav->ClickButton(tbbAdd);
        QCOMPARE(w->edName->text(), utf8("同上"));
        QCOMPARE(w->edId->text(), QString());
    }

    void inquiryComboNarrowsByItsSelectedCode() {
        if (!start()) QSKIP("no database");
        // Builds the statement afresh on every call, so each check below sees the combo's
        // selection at that moment. The values go in as parameters, as a program would run it.
        auto ids = [&] {
            const Statement st = w->inquiry.Build();
            auto statement = db().prepare(st.sql);
            auto rows = statement->query(st.values);
            std::vector<std::int64_t> out;
            std::vector<Value> row;
            while (rows->next(row)) out.push_back(std::get<std::int64_t>(row[0]));
            return out;
        };
        w->combo->setCurrentIndex(1);
        QCOMPARE(ids(), std::vector<std::int64_t>{2});
        // OnValue has the last word on the value.
        w->combo->setOnValue([](QObject*, QString& v) { v = QStringLiteral("n3"); });
        QCOMPARE(ids(), std::vector<std::int64_t>{3});
        // Removed so that the next check sees the selected code again and not the replaced n3.
        w->combo->setOnValue({});
        // A code from the list is data, even one that reads like SQL.
        w->combo->setCurrentIndex(2);
        QCOMPARE(ids(), std::vector<std::int64_t>{});
        // Nothing selected: no condition, every row.
        w->combo->setCurrentIndex(-1);
        QCOMPARE(ids().size(), std::size_t{12});
    }

    // On a server the role's grants decide: the logon reads them into the buttons, and the
    // server refuses what was not granted even where the window offers it.
    void serverGrantsDecideTheButtonsAndRefuseTheRest() {
        if (backendName != "postgres") QSKIP("grants are the server's");
        if (!start()) QSKIP("no database");
        // Roles belong to the whole server, not to a schema, so the name is taken from this test's
        // schema to keep runs from colliding.
        const std::string role = "zr_" + base->schema();
        db().execute("CREATE ROLE " + role + " LOGIN PASSWORD 'Pw-1'");
        // Without USAGE on the schema the table grants that follow would be of no use to the role.
        db().execute("GRANT USAGE ON SCHEMA " + base->schema() + " TO " + role);
        db().execute("GRANT SELECT, UPDATE ON m TO " + role);
        db().execute("GRANT SELECT ON dl TO " + role);
        // The QtTest checks return from the function when they fail, so a destructor is what gets
        // the role removed on every way out. DROP OWNED comes first because PostgreSQL refuses to
        // drop a role that still holds grants.
        struct DropRole {
            Connection& c;
            std::string role;
            ~DropRole() {
                // An exception that left the destructor would end the whole test program.
                try {
                    c.execute("DROP OWNED BY " + role);
                    c.execute("DROP ROLE " + role);
                } catch (const DbError&) {
                }
            }
        } dropRole{db(), role};
        TCustomUSER user;
        // The table is named with its schema because the logon runs before the search path is set.
        postgres::PgUserLogon logon({}, {}, {base->schema() + ".m"}, "USER_ID");
        std::string password = "Pw-1";
        const LogonResult result = Logon(user, logon, role, password);
        QVERIFY2(result.ok, result.message.c_str());
        auto connection = logon.TakeConnection();
        // The window uses plain table names, which this new session would not find without the
        // test's schema in its path.
        connection->GetDataBase()->execute("SET search_path TO " + base->schema());
        w.reset();
        // The second window runs on the role's own connection, so the server judges its statements
        // by the role's grants. db() stays the owner's connection and is used to look at the
        // result.
        w = std::make_unique<TestWindow>(*connection->GetDataBase());
        CoreUserLink link(w->master);
        // Attached before open(), so the rights read at logon are in place when the window first
        // shows its buttons.
        link.SetUSERMan(&user);
        w->open();
        w->window.show();
        QVERIFY(QTest::qWaitForWindowActive(&w->window));
        const TVisibleButtons v = w->nav->VisibleButtons();
        QVERIFY(!v.contains(tbbAdd) && !v.contains(tbbDelete));
        QVERIFY(v.contains(tbbModify) && v.contains(tbbOK) && v.contains(tbbEnterQuery));
        // UPDATE is granted.
        typeInto(w->edName, QStringLiteral("upd"));
        w->nav->Button(tbbOK)->click();
        QVERIFY(w->errors.empty());
        // Read through the other connection, so the row is visible only if the save was committed.
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE id = 1 AND name = 'upd'"),
                 std::int64_t{1});
        // Without the user manager the window offers add; the server still refuses the INSERT.
        link.SetUSERMan(nullptr);
        w->nav->setVisibleButtons(TVisibleButtons(0x3FEE));
        w->nav->ClickButton(tbbAdd);
        typeInto(w->edId, QStringLiteral("90"));
        typeInto(w->edName, QStringLiteral("new"));
        w->nav->Button(tbbOK)->click();
        // The server's refusal arrives as two messages, the missing right first and then the
        // failed save of the master.
        QCOMPARE(w->errors,
                 (std::vector<std::string>{texts::kNoAddRight, "資料異動失敗!!! (master)"}));
        QCOMPARE(count(db(), "SELECT COUNT(*) FROM m WHERE id = 90"), std::int64_t{0});
        link.SetUSERMan(nullptr);
        w.reset();  // its cores use the logon's connection
    }

    // Pictures of the query look, for a person to look at.
    void screenshots() {
        const QByteArray dir = qgetenv("ZULI_SHOTS_DIR");
        // Tested before start(), so an ordinary run does not build a database and window for
        // nothing.
        if (dir.isEmpty()) QSKIP("ZULI_SHOTS_DIR not set");
        if (!start()) QSKIP("no database");
        QDir().mkpath(QString::fromLocal8Bit(dir));
        w->window.grab().save(QString::fromLocal8Bit(dir) + "/data_browse.png");
        w->nav->ClickButton(tbbEnterQuery);
        typeInto(w->edName, QStringLiteral("n1"));
        w->window.grab().save(QString::fromLocal8Bit(dir) + "/data_query.png");
    }
};

int main(int argc, char** argv) {
    // Must exist before any widget is made and outlive them all; test is declared after it and so
    // is destroyed first.
    QApplication app(argc, argv);
    DataControlsTest test;
    int failed = QTest::qExec(&test, argc, argv);
    // The same object can run again because cleanup() leaves it without window or database.
    backendName = "postgres";
    failed += QTest::qExec(&test, argc, argv);
    // The failures of both runs together, so the exit code is 0 only when neither had any.
    return failed;
}

#include "data_controls_test.moc"
