// Online receipts in the register window (SQLite, offscreen): the 線上送件 column with the
// account, the clerk's mark on a note for the applicant, the supervisor's lock of an account.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>

#include "components/calendar.h"
#include "components/qt/message_dlg.h"
#include "data/qt/ctrl_grid.h"
#include "files/platform_file.h"
#include "register/accounts.h"
#include "register/database.h"
#include "register/import.h"
#include "register/online.h"
#include "register/qt/applicant_accounts_dialog.h"
#include "register/qt/register_window.h"
#include "register/register.h"

using namespace zuli;
namespace fs = std::filesystem;

namespace {

constexpr const char* kTax = "12345675";
constexpr const char* kPassword = "a-good-password";

QString heading(QAbstractItemView* grid, int column) {
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

// Looks a column up by its exact heading, so the test does not depend on the order of the columns.
// The result is -1 when no heading matches; callers check it before they use it as an index.
int columnOf(QAbstractItemView* grid, const QString& caption) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (heading(grid, c) == caption) return c;
    return -1;
}

// A real mouse click, sent to the viewport because visualRect gives viewport coordinates. The row
// must be in view for the click to land on it.
void clickRow(QAbstractItemView* grid, int row) {
    const QRect at = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at.center());
}

// ZULI_SCREENSHOTS=<folder>: what the supervisor sees.
void shoot(QWidget* w, const char* name) {
    const QByteArray folder = qgetenv("ZULI_SCREENSHOTS");
    if (folder.isEmpty()) return;
    // Lets pending layout and paint events run first, so the picture shows the present state.
    QApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

}  // namespace

class OnlineReceiptsWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The text of each message box that reaches the hook; an empty list shows that a command went
    // through without one.
    QStringList boxes;
    calendar::FixedClock clock{{2026, 12, 22}};

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("ZULI_WINDIR", dir.path().toUtf8());
        components::SetMessageDlgHook([this](QMessageBox& box) { boxes << box.text(); });
    }
    // The hook holds this object's pointer, so it is taken out while the object still exists.
    void cleanupTestCase() { components::SetMessageDlgHook({}); }

    // One story in which each step builds on the one before: the audit list checked at the end is
    // the sum of them, so a step added or moved changes that list. No user is set on the register,
    // and the accounts button is there all the same.
    void markAndLock() {
        auto r = reg::openRegister(dir.filePath(QStringLiteral("zuli.db")).toStdString());
        const std::string code = reg::addApplicant(r->db(), kTax, reg::unixNow());
        QCOMPARE(reg::activateApplicant(r->db(), kTax, code, kPassword, reg::unixNow()),
                 reg::LogonResult::Ok);
        reg::ImportOptions online;
        online.clock = &clock;
        online.account = kTax;
        const std::string bytes =
            *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files" / "complete.QMR");
        const std::string no =
            reg::importFiles(*r, std::vector<reg::ReceivedFile>{{"a.QMR", bytes}}, online)
                .at(0)
                .receiptNo;
        QVERIFY(!no.empty());
        // Made before the window opens, so its first query already finds the note, still hidden
        // from the applicant.
        r->changeState({no, *r->version(no)}, "INCOMPLETE", "請補測試報告");

        reg::RegisterWindow w(frame::ProgramParams({"QMRREG"}), *r);
        w.setClock(&clock);
        w.show();
        w.findChild<QPushButton*>(QStringLiteral("btnQueryAll"))->click();
        QCOMPARE(w.gridReceipts->model()->rowCount(), 1);
        const int online_ = columnOf(w.gridReceipts, QStringLiteral("線上送件"));
        QVERIFY(online_ >= 0);
        QCOMPARE(w.gridReceipts->model()->index(0, online_).data().toString(),
                 QString::fromLatin1(kTax));

        // The history line with the note, then the mark: the applicant sees the note.
        auto* history = w.findChild<data::THDBCtrlGrid*>(QStringLiteral("grid_history"));
        const int mark = columnOf(history, QStringLiteral("申請人可見"));
        QVERIFY(mark >= 0);
        int noteRow = -1;
        const int noteColumn = columnOf(history, QStringLiteral("說明"));
        for (int i = 0; i < history->model()->rowCount(); ++i)
            if (history->model()->index(i, noteColumn).data().toString() ==
                QStringLiteral("請補測試報告"))
                noteRow = i;
        QVERIFY(noteRow >= 0);
        // The click makes the line the current one, which is the line the button acts on.
        clickRow(history, noteRow);
        QVERIFY(w.btnNoteVisible->isEnabled());
        w.btnNoteVisible->click();
        QCOMPARE(boxes, QStringList());
        // Asks the database as the applicant would, independently of what the window shows.
        const auto notes = [&] {
            QStringList out;
            const auto d = reg::applicantReceiptDetail(r->db(), kTax, no);
            if (d)
                for (const auto& line : d->history)
                    if (line.note) out << QString::fromStdString(*line.note);
            return out;
        };
        QCOMPARE(notes(), QStringList{QStringLiteral("請補測試報告")});
        QCOMPARE(history->model()->index(noteRow, mark).data().toString(), QStringLiteral("是"));
        shoot(&w, "register-online.png");
        // Again: the mark taken back.
        clickRow(history, noteRow);
        // The same button takes the mark back when the current line already has it.
        w.btnNoteVisible->click();
        QCOMPARE(notes(), QStringList());

        // The supervisor's dialog locks the account: its logon is refused.
        QVERIFY(w.btnAccounts);
        bool seen = false;
        // The click on btnAccounts does not return while the dialog is open, so the work inside it
        // is queued beforehand and runs in the dialog's event loop. The seen flag proves that it
        // ran.
        QTimer::singleShot(0, [&] {
            auto* d = w.findChild<reg::ApplicantAccountsDialog*>();
            QVERIFY(d);
            seen = true;
            QCOMPARE(d->Accounts->rowCount(), 1);
            d->Accounts->selectRow(0);
            d->LockButton->click();
            // Column 2 shows the lock at once, in the dialog still open.
            QCOMPARE(d->Accounts->item(0, 2)->text(), QStringLiteral("是"));
            d->show();
            shoot(d, "register-accounts.png");
            // Ends the dialog; only then does the click that opened it return.
            d->reject();
        });
        w.btnAccounts->click();
        QVERIFY(seen);
        // The right password is refused, so the lock reached the database and not only the
        // dialog's table.
        QCOMPARE(reg::logOn(r->db(), kTax, kPassword, reg::unixNow()).result,
                 reg::LogonResult::Disabled);

        // The audit tab names each of these, newest first: the online receipt among them.
        w.refresh();
        QVERIFY(w.record->gridAudit);
        QStringList actions;
        for (int i = 0; i < w.record->gridAudit->model()->rowCount(); ++i)
            actions << w.record->gridAudit->model()->index(i, 3).data().toString();
        // Five lines for five actions: receipt, state change, mark, mark taken back, lock. Opening
        // and activating the account add none.
        QCOMPARE(actions, (QStringList{QStringLiteral("鎖定帳號"), QStringLiteral("取消申請人可見"),
                                       QStringLiteral("申請人可見"), QStringLiteral("變更狀態"),
                                       QStringLiteral("線上收件")}));
        // The audit tab is the last one; it is brought to the front for the picture.
        w.record->tabDetails->setCurrentIndex(w.record->tabDetails->count() - 1);
        shoot(&w, "register-online-audit.png");
    }
};

QTEST_MAIN(OnlineReceiptsWindowTest)
#include "online_receipts_window_test.moc"
