// The register window driven through a clerk's session, offscreen: logon, import (a good file,
// an incomplete one, a copy and an unreadable file), query by form, state change, print to PDF,
// export; and the supervisor's delete.
#include "register/qt/register_window.h"

#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "components/calendar.h"
#include "components/qt/combo_boxes.h"
#include "components/qt/message_dlg.h"
#include "components/qt/navigator.h"
#include "data/connection_components.h"
#include "data/errors.h"
#include "data/postgres/pg_connection.h"
#include "data/qt/ctrl_grid.h"
#include "data/qt/date_edits.h"
#include "data/qt/db_edits.h"
#include "data/qt/logon_dialog.h"
#include "data/user.h"
#include "data/user_table.h"
#include "files/platform_file.h"
#include "register/qt/register_logon.h"
#include "register/register.h"

using namespace zuli;
namespace fs = std::filesystem;

namespace {

// Hands back the file's bytes as a fresh string, so a test may edit its copy before writing it
// out. The name must be that of a file in the test data's files folder, as the result is
// dereferenced directly.
std::string fixture(const char* name) {
    return *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files" / name);
}

// With ZULI_SCREENSHOTS set to a folder, the session leaves pictures of what it shows there.
void shoot(QWidget* w, const char* name) {
    // Unset or empty, the variable turns this into a no-op, so an ordinary run writes no pictures.
    // Otherwise the pending events are handled first, so that layout and painting are finished
    // when the widget is grabbed.
    const QByteArray folder = qgetenv("ZULI_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

// Fills the logon dialog once it is up and presses 登入.
void logOnWhenAsked(const QString& name, const QString& password) {
    // Must be called before the logon starts: the dialog blocks its caller in an event loop of its
    // own, and that loop is what runs this zero-delay timer. The name and password are captured by
    // value because the caller's strings may be gone by then.
    QTimer::singleShot(0, [name, password] {
        auto* dialog = qobject_cast<data::LogonDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // The dialog may be up without being the active modal widget, so the top-level widgets
            // are searched as a second try.
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((dialog = qobject_cast<data::LogonDialog*>(w))) break;
        }
        QVERIFY(dialog);
        dialog->UserName()->setText(name);
        dialog->Password()->setText(password);
        shoot(dialog, "register-logon.png");
        dialog->LogonButton()->click();
    });
}

// Counts the rows the grid's model has loaded so far, which can be fewer than the query finds;
// lastAfterIdle depends on that difference.
int rows(reg::RegisterWindow& w) { return w.gridReceipts->model()->rowCount(); }

// Lets the window's idle timer fire now.
bool idleDisconnect(reg::RegisterWindow& w, reg::Register& r) {
    // One millisecond instead of the usual wait; the event loop inside the QTRY macro below then
    // lets the timer fire.
    w.TimerBeDisConn->setInterval(1);
    w.TimerBeDisConn->start();
    // The QTest macros leave by a plain return, which a function returning bool cannot compile, so
    // the check sits in a void lambda and its outcome is read back through currentTestFailed. The
    // same pattern appears in lastAfterIdle.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!r.component().Connected(), 5000); }();
    return !QTest::currentTestFailed();
}

}  // namespace

// QtTest runs the slots in the order they are declared, and they share one database, so the counts
// build on each other. clerkSession leaves two receipts, dropImports adds a third,
// supervisorDeletes takes one away, viewerOnlyLooks and idleDisconnectReachesTheRegister start
// from two, and the latter ends with 2 + 30 = 32. Moving, adding or dropping a slot shifts these
// numbers. The server test keeps to a database of its own.
class RegisterWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Set once in initTestCase to a file in the temporary folder and used by each logon through
    // logOn.
    reg::DatabaseTarget target;
    // Texts of the message boxes caught by the hook, oldest first. They pile up across tests, so a
    // test clears the list just before the action whose messages it checks.
    QStringList boxes;
    // Fixes today as 22 December 2026. The register counts years from 1911, so 2026 becomes 115:
    // receipt numbers begin with 1151222 and dates read 115/12/22. Windows hold a pointer to this
    // clock, so it has to outlive them.
    calendar::FixedClock clock{{2026, 12, 22}};

    QString path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
    // Writes the bytes into the temporary folder and returns the full path, ready to be imported.
    // An earlier file of that name is replaced.
    QString write(const char* name, const std::string& bytes) {
        files::replaceFile(path(name).toStdString(), bytes);
        return path(name);
    }

    // Returns null when the logon is refused, after logging the reason, so callers check the
    // pointer before using it.
    std::unique_ptr<reg::Register> logOn(data::TCustomUSER& user, const char* name) {
        // Scheduled ahead of the logon call, which does not return until its dialog has been
        // answered.
        logOnWhenAsked(QString::fromLatin1(name), QStringLiteral("secret-pw"));
        reg::LogonOutcome out = reg::logOnToRegister(target, user);
        if (!out.reg) qWarning() << out.message;
        return std::move(out.reg);
    }

    // After an idle disconnect the navigator goes to the last of `count` receipts, past the
    // first packet, without an error.
    bool lastAfterIdle(reg::RegisterWindow& w, reg::Register& r, int count) {
        // Starts from a fresh query, so that only the first packet is loaded. The count must
        // exceed that packet, or there would be nothing left to fetch after the disconnect.
        w.findChild<QPushButton*>(QStringLiteral("btnQueryAll"))->click();
        boxes.clear();
        if (!idleDisconnect(w, r)) return false;
        // The grid loads what it shows; the rest waits for the new connection.
        [&] { QVERIFY(rows(w) < count && r.receipts().DataSet()->CanFetchMore()); }();
        w.NAV->ClickButton(components::tbbLast);
        [&] {
            QVERIFY(r.component().Connected());
            QCOMPARE(boxes, QStringList());
            // RecNo counts from zero: with 31 receipts the last one is record 30. Reaching it has
            // pulled in the remaining packets, hence the full row count below.
            QCOMPARE(r.receipts().DataSet()->RecNo(), count - 1);
            QCOMPARE(rows(w), count);
        }();
        shoot(&w, "register-after-idle.png");
        return !QTest::currentTestFailed();
    }

    // Writes n applications that differ only in their type number. Identical bytes would be
    // refused as already received, so each file needs content of its own.
    QStringList variants(const char* prefix, int first, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            std::string bytes = fixture("complete.QMR");
            // The 11 characters of TYPE=ZL-100 are replaced by a text of equal length as long as
            // the number has three digits: first 300 and n 30 give ZL-300 to ZL-329. Tests sharing
            // a database must use ranges that don't overlap.
            bytes.replace(bytes.find("TYPE=ZL-100"), 11, "TYPE=ZL-" + std::to_string(first + i));
            out << write((prefix + std::to_string(i) + ".QMR").c_str(), bytes);
        }
        return out;
    }

    // Opens the window as the tests need it, with the fixed clock and with confirmations answered
    // yes, so that no question waits for a user. The register is passed by reference and must
    // outlive the window; callers therefore declare it first.
    std::unique_ptr<reg::RegisterWindow> openWindow(reg::Register& r) {
        auto w = std::make_unique<reg::RegisterWindow>(frame::ProgramParams({"QMRREG"}), r);
        w->setClock(&clock);
        w->confirm = [](QWidget*, const QString&) { return true; };
        w->show();
        w->activateWindow();
        // Only a warning, since most of what follows drives the widgets directly and doesn't need
        // the focus.
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("window not active");
        return w;
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("ZULI_WINDIR", dir.path().toUtf8());
        target = reg::parseTarget(path("zuli.db").toStdString());
        // From here on each box's text lands in boxes. The hook captures this object, which is why
        // cleanupTestCase takes it out again.
        components::SetMessageDlgHook([this](QMessageBox& box) { boxes << box.text(); });
        // The administrator's first step: the users, made as `qmrtool user add` makes them.
        reg::Register r(reg::connect(target));
        data::TCustomUSER names;
        data::UserTable users(r.db(), names);
        users.Create();
        // The numbers are the users' rights. As the later tests check, 11 imports and changes
        // states but cannot delete, 15 can delete as well, and 8 may look and print only.
        users.Add("clerk", "secret-pw", 11, {});
        users.Add("boss", "secret-pw", 15, {});
        users.Add("guest", "secret-pw", 8, {});
    }

    void cleanupTestCase() { components::SetMessageDlgHook({}); }

    void noUsersSaysHowToMakeTheFirst() {
        data::TCustomUSER user;
        // No answer to a dialog is scheduled here, so the logon has to give up on a database
        // without users before it asks for a name; otherwise the test would hang.
        const reg::LogonOutcome out =
            reg::logOnToRegister(reg::parseTarget(path("empty.db").toStdString()), user);
        QVERIFY(!out.reg);
        QVERIFY(out.message.contains(QStringLiteral("qmrtool user add")));
    }

    // One continuous session: each step works on the selection, the form fields and the records
    // the step before it left, so the order matters.
    void clerkSession() {
        data::TCustomUSER user;
        auto r = logOn(user, "clerk");
        QVERIFY(r);
        QCOMPARE(r->rights().value_or(0), 11);
        auto w = openWindow(*r);
        QCOMPARE(w->panProgID->text(), QStringLiteral("收件登錄"));
        // The navigator and the commands share one row of a 1024-pixel window (where the
        // screen lets the window be that wide, at the default size and at 1024×700), and no
        // caption is cut.
        int rowWidth = 0;
        for (auto* b : w->NAV->findChildren<QAbstractButton*>()) {
            // Hidden buttons take no room in the row. Visibility is asked relative to the window,
            // so the answer doesn't hang on whether the window itself is on screen.
            if (!b->isVisibleTo(w.get())) continue;
            rowWidth += b->width();
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()),
                     qPrintable(b->text()));
        }
        QVERIFY2(rowWidth <= 1024 - 8, qPrintable(QString::number(rowWidth)));
        const QSize original = w->size();
        for (const QSize size : {original, QSize(1024, 700)}) {
            w->resize(size);
            // The new size reaches the buttons only once the layout has run.
            QApplication::processEvents();
            // Only where the screen lets the window be that wide (offscreen is 800 pixels).
            if (size.width() < 1024 || w->width() < size.width()) continue;
            // Buttons that wrapped to a second row would have another y than the first one.
            const int top = w->NAV->Button(components::tbbFirst)->y();
            for (auto* b : w->NAV->findChildren<QAbstractButton*>())
                if (b->isVisibleTo(w.get())) QVERIFY2(b->y() == top, qPrintable(b->text()));
            if (size.width() == 1024) shoot(w.get(), "register-1024.png");
        }
        w->resize(original);
        // Nothing has been imported yet; the first receipts come in below.
        QCOMPARE(rows(*w), 0);
        QVERIFY(w->btnImport->isEnabled());

        // Import through the file dialog: two go in, the copy and the unreadable file are named.
        const QString a = write("a.QMR", fixture("complete.QMR"));
        const QString b = write("b.QMR", fixture("incomplete.QMR"));
        // The same bytes under another name: the register must know a copy by its content, not by
        // its file name.
        const QString copy = write("copy.QMR", fixture("complete.QMR"));
        const QString bad = write("bad.QMR", "not an application\n");
        int progressSeen = 0;
        // Counts the bar's steps while the import runs inside click(); four files must move it at
        // least four times, the refused ones included.
        connect(w->progress, &QProgressBar::valueChanged, this, [&] { ++progressSeen; });
        // Stands in for the file dialog. The order of this list is also the order of the lines in
        // the report.
        w->chooseFiles = [&](QWidget*) { return QStringList{a, b, copy, bad}; };
        boxes.clear();
        w->btnImport->click();
        QCOMPARE(rows(*w), 2);
        QCOMPARE(w->progress->maximum(), 4);
        QVERIFY(progressSeen >= 4);
        // One box for the whole batch, with a line for each file, rather than one box per file.
        QCOMPARE(boxes.size(), 1);
        const QStringList lines = boxes[0].split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QStringLiteral("a.QMR: 1151222-0001")));
        QVERIFY(lines[1].contains(QStringLiteral("待補件")));
        QVERIFY(lines[2].contains(QStringLiteral("此檔案已收件")));
        QVERIFY(lines[3].startsWith(QStringLiteral("bad.QMR: 拒收")));
        QCOMPARE(w->btnDelete->isEnabled(), false);  // a clerk deletes nothing
        QCOMPARE(w->record->edReceived->text(), QStringLiteral("115/12/22"));
        // The grids head their columns with the clerk's captions, not the column names.
        const auto heading = [](QAbstractItemView* grid, int column) {
            return grid->model()->headerData(column, Qt::Horizontal).toString();
        };
        QCOMPARE(heading(w->gridReceipts, 0), QStringLiteral("收件編號"));
        QCOMPARE(heading(w->gridReceipts, 2), QStringLiteral("公司名稱"));
        QCOMPARE(heading(w->findChild<data::THDBCtrlGrid*>(QStringLiteral("grid_site")), 4),
                 QStringLiteral("廠場名稱"));
        auto* history = w->findChild<data::THDBCtrlGrid*>(QStringLiteral("grid_history"));
        QVERIFY(history);
        QCOMPARE(heading(history, 0), QStringLiteral("序號"));
        // An underscore would betray a raw column name, such as receipt_no, that was left without
        // a caption.
        for (int c = 0; c < w->gridReceipts->model()->columnCount(); ++c)
            QVERIFY(!heading(w->gridReceipts, c).contains(QLatin1Char('_')));
        shoot(w.get(), "register-imported.png");

        // Query by form: a range before today finds nothing, one around it both, the state one.
        w->queryForm->edFrom->setText(QStringLiteral("1151201"));
        w->queryForm->edTo->setText(QStringLiteral("1151221"));
        w->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        QCOMPARE(rows(*w), 0);
        w->queryForm->edTo->setText(QStringLiteral("1151231"));
        w->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        QCOMPARE(rows(*w), 2);
        // Values() holds the codes in the order of the names shown, so a code's index there
        // selects its entry in the combo.
        w->queryForm->cbState->setCurrentIndex(
            w->queryForm->cbState->Values().indexOf(QStringLiteral("INCOMPLETE")));
        w->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        QCOMPARE(rows(*w), 1);
        w->queryForm->cbState->setCurrentIndex(0);
        // Read as a wildcard, the % would find the same receipts as the plain 1234 tried next; no
        // rows shows that it is matched literally.
        w->queryForm->edTaxPrefix->setText(QStringLiteral("1234%"));  // typed text, not a pattern
        w->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        QCOMPARE(rows(*w), 0);
        w->queryForm->edTaxPrefix->setText(QStringLiteral("1234"));
        w->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        QVERIFY(rows(*w) >= 1);
        w->findChild<QPushButton*>(QStringLiteral("btnQueryAll"))->click();
        QCOMPARE(rows(*w), 2);
        // The institution combo narrows by the code the chosen name stands for.
        QVERIFY(w->queryForm->cbInstitution->count() > 1);
        const std::string inst = data::toText(r->receipts().DataSet()->FieldValue("institution"));
        QVERIFY(!inst.empty());
        // Picks an institution other than the receipt's own: entry 1, or entry 2 when entry 1 is
        // the receipt's. Entry 0 is left out of the choice.
        const int other =
            w->queryForm->cbInstitution->Values().indexOf(QString::fromStdString(inst)) == 1 ? 2
                                                                                             : 1;
        w->queryForm->cbInstitution->setCurrentIndex(other);
        w->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        QCOMPARE(rows(*w), 0);
        w->queryForm->cbInstitution->setCurrentIndex(
            w->queryForm->cbInstitution->Values().indexOf(QString::fromStdString(inst)));
        w->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
        QVERIFY(rows(*w) >= 1);
        w->findChild<QPushButton*>(QStringLiteral("btnQueryAll"))->click();

        // A state change with its note, recorded in the history under the clerk's name.
        r->receipts().DataSet()->First();
        const std::string no = w->currentReceipt();
        QCOMPARE(no, std::string("1151222-0001"));
        // Stands in for the state dialog. It picks a state that differs from the current one, so
        // there is a real change to record: here the receipt is RECEIVED and goes to REVIEW.
        w->chooseState = [](QWidget*, const std::string& current, const reg::StateChoice&,
                            const QString&, const QString&) {
            return std::optional<reg::StateChoice>(
                {current == "REVIEW" ? "APPROVED" : "REVIEW", "開始審查"});
        };
        w->btnState->click();
        // Showing the change must not move the user to another receipt.
        QCOMPARE(w->currentReceipt(), no);
        // Names, not codes: in the panel, in the grid and in the history.
        QCOMPARE(w->record->edState->text(), QStringLiteral("審查中"));
        QCOMPARE(w->record->edKind->text(), QStringLiteral("新申請案"));
        QCOMPARE(w->record->edInstitution->text(), QStringLiteral("財團法人台灣電子檢驗中心"));
        // Collects the texts of the visible columns only, as a hidden column may well hold the
        // code behind a name.
        const auto shownRow = [&](int row) {
            QStringList cells;
            for (int c = 0; c < w->gridReceipts->model()->columnCount(); ++c)
                if (!w->gridReceipts->isColumnHidden(c))
                    cells << w->gridReceipts->model()->index(row, c).data().toString();
            return cells;
        };
        QVERIFY(shownRow(0).contains(QStringLiteral("審查中")));
        QVERIFY(shownRow(0).contains(QStringLiteral("財團法人台灣電子檢驗中心")));
        QVERIFY(!shownRow(0).contains(QStringLiteral("REVIEW")));
        QVERIFY(shownRow(1).contains(QStringLiteral("待補件")));
        w->record->tabDetails->setCurrentIndex(w->record->tabDetails->count() - 1);
        // The new history line is complete at once: id, who, when, from, to, note.
        QCOMPARE(history->model()->rowCount(), 2);
        // Row 1 is the change just made; row 0 is the line written by the import.
        const auto cell = [&](int column) {
            return history->model()->index(1, column).data().toString();
        };
        QVERIFY(!cell(0).isEmpty());
        QCOMPARE(cell(1), QStringLiteral("clerk"));
        // Checks the form only, as in 115/12/22 09:30:00: a three-digit year, then month, day and
        // eight characters of time.
        QVERIFY2(QRegularExpression(QStringLiteral("^1[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9:]{8}$"))
                     .match(cell(2))
                     .hasMatch(),
                 qPrintable(cell(2)));
        QCOMPARE(cell(3), QStringLiteral("已收件"));
        QCOMPARE(cell(4), QStringLiteral("審查中"));
        QCOMPARE(cell(5), QStringLiteral("開始審查"));
        shoot(w.get(), "register-history.png");
        w->record->tabDetails->setCurrentIndex(0);
        // The table itself is read too, because it keeps codes where the grid shows names.
        // Ordering by id puts the import's line first and the change second.
        auto h = r->db().query(
            "SELECT changed_by, from_state, to_state, note, id FROM state_history "
            "WHERE receipt_no = ? ORDER BY id",
            {no});
        std::vector<data::Value> row;
        QVERIFY(h->next(row));  // the import's line
        QVERIFY(h->next(row));
        QCOMPARE(cell(0).toStdString(), data::toText(row[4]));
        QCOMPARE(data::toText(row[0]), std::string("clerk"));
        QCOMPARE(data::toText(row[1]), std::string("RECEIVED"));
        QCOMPARE(data::toText(row[2]), std::string("REVIEW"));
        QCOMPARE(data::toText(row[3]), std::string("開始審查"));
        // Dropped here rather than at the end of the test, so that no query result is held open
        // while printing and exporting.
        h.reset();

        // Print the stored file's form to PDF, and export it byte for byte.
        const QString pdf = path("form.pdf");
        w->choosePrintTarget = [](QWidget*) {
            return std::optional<reg::PrintTarget>(reg::PrintTarget::Pdf);
        };
        // Stands in for the save dialog. Both print commands below write to this one path.
        w->chooseSavePath = [&](QWidget*, const QString&) { return pdf; };
        w->btnPrintForm->click();
        const std::optional<std::string> printed = files::readWholeFile(pdf.toStdString());
        QVERIFY(printed && printed->starts_with("%PDF"));
        QProcess text;
        // The tool pdftotext has to be installed; the dash sends the text to standard output.
        // Finding the company name there shows that the form holds real, extractable characters.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000) && text.exitCode() == 0);
        QVERIFY(
            QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("佐立電機")));
        // Removed so that the next check can't pass on the form's PDF; the attachments have to
        // write a new file.
        QVERIFY(fs::remove(pdf.toStdString()));
        w->btnPrintAttachments->click();
        QVERIFY(files::readWholeFile(pdf.toStdString()).value_or("").starts_with("%PDF"));
        const QString exported = path("exported.QMR");
        w->chooseSavePath = [&](QWidget*, const QString&) { return exported; };
        w->btnExport->click();
        // The current receipt is still the first one, imported from complete.QMR, so the export
        // must give back exactly those bytes.
        QCOMPARE(*files::readWholeFile(exported.toStdString()), fixture("complete.QMR"));
    }

    void dropImports() {
        data::TCustomUSER user;
        auto r = logOn(user, "clerk");
        QVERIFY(r);
        auto w = openWindow(*r);
        std::string bytes = fixture("complete.QMR");
        // A type number not used so far, because the unchanged file is already in the register and
        // would be refused as a copy.
        bytes.replace(bytes.find("TYPE=ZL-100"), 11, "TYPE=ZL-177");
        const QString dropped = write("dropped.QMR", bytes);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(dropped)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // The events are sent by hand. In a real drag the drop arrives only if the enter event was
        // accepted, so that is checked first.
        QApplication::sendEvent(w.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        boxes.clear();
        QApplication::sendEvent(w.get(), &drop);
        QCOMPARE(boxes.size(), 1);
        // Number 0003 follows the two receipts of clerkSession: the copy and the unreadable file
        // refused there used up no numbers.
        QVERIFY(boxes[0].startsWith(QStringLiteral("dropped.QMR: 1151222-0003")));
        QCOMPARE(rows(*w), 3);
    }

    void supervisorDeletes() {
        data::TCustomUSER user;
        auto r = logOn(user, "boss");
        QVERIFY(r);
        auto w = openWindow(*r);
        QCOMPARE(rows(*w), 3);
        QVERIFY(w->btnDelete->isEnabled());
        // Kept before the deletion, since afterwards the window stands on another receipt.
        const std::string no = w->currentReceipt();
        w->btnDelete->click();
        QCOMPARE(rows(*w), 2);
        // COUNT always yields one row; zero in it means that the history went together with the
        // receipt.
        auto left = r->db().query("SELECT COUNT(*) FROM state_history WHERE receipt_no = ?", {no});
        std::vector<data::Value> row;
        QVERIFY(left->next(row));
        QCOMPARE(data::toText(row[0]), std::string("0"));
    }

    void viewerOnlyLooks() {
        data::TCustomUSER user;
        auto r = logOn(user, "guest");
        QVERIFY(r);
        auto w = openWindow(*r);
        QCOMPARE(rows(*w), 2);
        QVERIFY(!w->btnImport->isEnabled());
        QVERIFY(!w->btnState->isEnabled());
        QVERIFY(!w->btnRemarks->isEnabled());
        QVERIFY(!w->btnDelete->isEnabled());
        QVERIFY(w->btnPrintForm->isEnabled());
        // The register refuses even when the window is bypassed.
        boxes.clear();
        w->chooseState = [](QWidget*, const std::string&, const reg::StateChoice&, const QString&,
                            const QString&) {
            return std::optional<reg::StateChoice>({"APPROVED", ""});
        };
        // Called directly, because click() on a disabled button does nothing. With the choice
        // supplied above, the request gets as far as the register, whose refusal shows as the one
        // box.
        w->changeState();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(data::toText(r->receipts().DataSet()->FieldValue("state")) != "APPROVED");
    }

    // On a server the users are login roles, their rights the grants on the register's tables.
    void serverLogonTakesTheRoleGrants() {
        // Set to anything but 0, the variable makes a missing server a failure; otherwise the test
        // is skipped.
        const bool required =
            !qgetenv("ZULI_PG_REQUIRED").isEmpty() && qgetenv("ZULI_PG_REQUIRED") != "0";
        std::unique_ptr<data::Connection> admin;
        try {
            admin = data::postgres::PgConnection::connect({});
        } catch (const data::DbError& e) {
            if (required) QFAIL(e.message().c_str());
            QSKIP("no PostgreSQL server");
        }
        // The process id keeps the names unique, so runs side by side on one server don't collide.
        // Roles belong to the whole server, not to one database, and need this as well.
        const std::string suffix = std::to_string(::getpid());
        const std::string dbname = "zreg_" + suffix, role = "zreg_clerk_" + suffix;
        admin->execute("CREATE DATABASE " + dbname);
        admin->execute("CREATE ROLE " + role + " LOGIN PASSWORD 'secret-pw'");
        reg::DatabaseTarget server;
        server.kind = reg::DatabaseTarget::Kind::Server;
        server.server.dbname = dbname;
        {
            // The administrator creates the register and grants the clerk's rights.
            data::ServerParams p;
            p.dbname = dbname;
            // Building the register creates its tables, which has to come before the grants: ON
            // ALL TABLES covers just those that exist at that moment. The lambda copies the
            // parameters, as it may be called again for a later connection.
            reg::Register made(std::make_unique<data::THRemoteServer>(
                [p] { return data::postgres::PgConnection::connect(p); }));
            made.db().execute("GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA public TO " +
                              role);
            // Without USAGE on the sequences the role could insert rows but not draw new numbers
            // for them with nextval.
            made.db().execute("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + role);
        }
        {
            data::TCustomUSER user;
            logOnWhenAsked(QString::fromStdString(role), QStringLiteral("secret-pw"));
            reg::LogonOutcome out = reg::logOnToRegister(server, user);
            QVERIFY2(out.reg, qPrintable(out.message));
            // SELECT, INSERT and UPDATE without DELETE come to the same 11 that the clerk has in
            // the user table, so the buttons behave alike.
            QCOMPARE(out.reg->rights().value_or(0), 11);
            auto w = openWindow(*out.reg);
            QVERIFY(w->btnImport->isEnabled());
            QVERIFY(!w->btnDelete->isEnabled());
            w->importFiles({write("server.QMR", fixture("complete.QMR"))});
            QCOMPARE(rows(*w), 1);
            QCOMPARE(data::toText(out.reg->receipts().DataSet()->FieldValue("clerk")), role);
            // The server's connection is closed by the idle timer; the queries come back on
            // the new one.
            w->importFiles(variants("server", 400, 30));
            QVERIFY(lastAfterIdle(*w, *out.reg, 31));
        }
        // FORCE ends sessions still open on the database. The role goes last, since PostgreSQL
        // refuses to drop a role that still holds grants on existing objects.
        admin->execute("DROP DATABASE " + dbname + " WITH (FORCE)");
        admin->execute("DROP ROLE " + role);
    }

    void readOnlyWindowChangesNothing() {
        data::TCustomUSER user;
        auto r = logOn(user, "boss");
        QVERIFY(r);
        // Built here instead of through openWindow because the parameters differ. The user is the
        // supervisor, who may normally import and delete, so the disabled buttons come from the
        // parameters and not from missing rights.
        auto w = std::make_unique<reg::RegisterWindow>(
            frame::ProgramParams({"QMRREG", "", "", "", "", "", "", "", "QMRREGR"}), *r);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(w->ReadOnly());
        QVERIFY(!w->btnImport->isEnabled());
        QVERIFY(!w->btnState->isEnabled());
        QVERIFY(!w->btnDelete->isEnabled());
        QVERIFY(w->btnExport->isEnabled());
    }

    // The base window's idle timer drops the register's connection too; the next command and
    // the navigator connect again and work on the same records.
    void idleDisconnectReachesTheRegister() {
        data::TCustomUSER user;
        auto r = logOn(user, "clerk");
        QVERIFY(r);
        auto w = openWindow(*r);
        QCOMPARE(rows(*w), 2);
        QVERIFY(r->component().Connected());
        const auto idle = [&] { QVERIFY(idleDisconnect(*w, *r)); };
        idle();
        boxes.clear();
        w->findChild<QPushButton*>(QStringLiteral("btnQueryAll"))->click();
        QVERIFY(r->component().Connected());
        QCOMPARE(rows(*w), 2);
        QVERIFY(boxes.isEmpty());

        // A state change after the disconnect, recorded and shown.
        idle();
        // Read while the connection is down: the current record is already loaded and needs no
        // query.
        const std::string no = w->currentReceipt();
        w->chooseState = [](QWidget*, const std::string& current, const reg::StateChoice&,
                            const QString&, const QString&) {
            return std::optional<reg::StateChoice>(
                {current == "REJECTED" ? "WITHDRAWN" : "REJECTED", "逾期未補件"});
        };
        w->btnState->click();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(w->currentReceipt(), no);
        auto* history = w->findChild<data::THDBCtrlGrid*>(QStringLiteral("grid_history"));
        // The newest history line is the last row, whatever number of changes the receipt has seen
        // before.
        const int last = history->model()->rowCount() - 1;
        QCOMPARE(history->model()->index(last, 5).data().toString(), QStringLiteral("逾期未補件"));

        // The navigator reconnects through the base window, and the records beyond the first
        // packet come in on the new connection.
        w->importFiles(variants("idle", 300, 30));
        w->findChild<QPushButton*>(QStringLiteral("btnQueryAll"))->click();
        // The two receipts left by the earlier tests and the thirty new ones make 32.
        QVERIFY(lastAfterIdle(*w, *r, 32));
        QCOMPARE(history->model()->rowCount(), 1);  // the last one's import line
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_MAIN(RegisterWindowTest)
#include "register_window_test.moc"
