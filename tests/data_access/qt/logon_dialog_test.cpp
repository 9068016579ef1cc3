// The logon and password dialogs over a local user table.
#include "data/qt/logon_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "components/qt/message_dlg.h"
#include "data/sqlite/sqlite_connection.h"
#include "data/user.h"
#include "data/user_table.h"

using namespace zuli;
using namespace zuli::data;

namespace {
QString utf8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Each test starts from a new in-memory database with one user, drives the dialogs with key
// presses and clicks as a person would, and reads the outcome from the dialog result, the user
// object, the table and the recorded message boxes.
class LogonDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Connection> db;
    std::unique_ptr<TCustomUSER> user;
    // Built from the connection and the user, so it is declared last and released first.
    std::unique_ptr<UserTable> table;
    // The texts of the message boxes shown so far in the current test, oldest first.
    QStringList boxes;

    // Clears the field first, so the text replaces what was there instead of being added to it.
    void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
    }

  private slots:
    void init() {
        db = sqlite::SqliteConnection::openMemory();
        user = std::make_unique<TCustomUSER>();
        table = std::make_unique<UserTable>(*db, *user);
        table->Create();
        table->Add("amy", "Pw1", kRights, {});
        boxes.clear();
        // Stands in for the person at the screen: it notes the text and clicks the first button,
        // so a box doesn't hold up the test. A box therefore needs at least one button.
        components::SetMessageDlgHook([this](QMessageBox& b) {
            boxes << b.text();
            b.buttons().front()->click();
        });
    }
    void cleanup() {
        // The hook captures this test object, so it is taken out before anything else is released.
        components::SetMessageDlgHook({});
        table.reset();
        user.reset();
        db.reset();
    }

    void wrongPasswordSaysSoAndTheRightOneLogsOn() {
        LogonDialog dialog(*user, *table);
        QCOMPARE(dialog.windowTitle(), utf8("使用者登入"));
        QCOMPARE(dialog.LogonButton()->text(), utf8("登入"));
        QCOMPARE(dialog.ChangeButton()->text(), utf8("變更密碼"));
        QCOMPARE(dialog.EndButton()->text(), utf8("結束"));
        QCOMPARE(dialog.Password()->echoMode(), QLineEdit::Password);
        dialog.show();
        type(dialog.UserName(), "amy");
        type(dialog.Password(), "pw1");  // the case counts
        dialog.LogonButton()->click();
        // Comparing the whole list also proves that no other box appeared.
        QCOMPARE(boxes, QStringList{utf8("使用者名稱或密碼錯誤！")});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.Password()->text().isEmpty());  // nothing typed is kept
        // A failed try must leave the user without rights; the successful one below brings in
        // those stored by init().
        QCOMPARE(user->Role().Rights(), std::uint8_t{0});
        type(dialog.Password(), "Pw1");
        dialog.LogonButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(user->Role().Rights(), kRights);
        QVERIFY(dialog.Password()->text().isEmpty());
        // After the logon the password stays neither in the field nor in the user object.
        QVERIFY(user->Password().empty());
    }

    void errorHaltEndsAfterTheLastFailedTry() {
        // Both settings run against the same user object but with a new dialog, whose count of
        // failed tries starts again at zero.
        for (const bool halt : {true, false}) {
            user->SetErrorHalt(halt);
            LogonDialog dialog(*user, *table);
            dialog.show();
            type(dialog.UserName(), "amy");
            for (int i = 0; i < 3; ++i) {
                // Checked before each try, so the dialog must survive the first and second
                // failures and close only on the third.
                QVERIFY(dialog.isVisible());
                type(dialog.Password(), "bad");
                dialog.LogonButton()->click();
            }
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), halt ? int(LogonDialog::Halted) : int(QDialog::Rejected));
            QCOMPARE(dialog.FailedTries(), 3);
        }
    }

    void passwordChangeAsksTwiceAndRefusesAMismatch() {
        std::string old = "Pw1";
        PasswordDialog dialog(*user, *table, "amy", old);
        // The dialog takes the caller's string and clears it; an empty string or one filled with
        // zero bytes both count as wiped.
        QVERIFY(old.empty() || old.find_first_not_of('\0') == std::string::npos);  // wiped
        QCOMPARE(dialog.windowTitle(), utf8("變更密碼"));
        QCOMPARE(dialog.OkButton()->text(), utf8("確定"));
        QCOMPARE(dialog.EndButton()->text(), utf8("結束"));
        dialog.show();
        type(dialog.NewPassword(), "New2");
        type(dialog.Confirm(), "New3");
        dialog.OkButton()->click();
        QCOMPARE(boxes, QStringList{utf8("新密碼與確認密碼不一致！")});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.NewPassword()->text().isEmpty() && dialog.Confirm()->text().isEmpty());
        // The mismatch emptied both fields, so both are typed again.
        type(dialog.NewPassword(), "New2");
        type(dialog.Confirm(), "New2");
        dialog.OkButton()->click();
        // The mismatch text is still first in the list, so only the newest entry is compared.
        QCOMPARE(boxes.last(), utf8("密碼已變更。"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Asks the table directly, so the change is proved in the stored data and not just by the
        // dialog's message.
        QVERIFY(table->Authenticate("amy", "New2").has_value());
        QVERIFY(!table->Authenticate("amy", "Pw1").has_value());
    }

    void changeButtonOpensThePasswordDialogWithTheTypedPassword() {
        LogonDialog dialog(*user, *table);
        dialog.show();
        type(dialog.UserName(), "amy");
        type(dialog.Password(), "Pw1");
        // Queued before the click because the password dialog holds control until it closes; the
        // timer fires inside its event loop. The dialog is found as a child of the logon dialog.
        QTimer::singleShot(0, this, [&] {
            auto* change = dialog.findChild<PasswordDialog*>();
            QVERIFY(change);
            type(change->NewPassword(), "Z9");
            type(change->Confirm(), "Z9");
            const QByteArray dir = qgetenv("ZULI_SHOTS_DIR");
            if (!dir.isEmpty()) {
                QDir().mkpath(QString::fromLocal8Bit(dir));
                dialog.grab().save(QString::fromLocal8Bit(dir) + "/logon_dialog.png");
                change->grab().save(QString::fromLocal8Bit(dir) + "/password_dialog.png");
            }
            // Closes the password dialog, so the pictures have to be taken before it.
            change->OkButton()->click();
        });
        dialog.ChangeButton()->click();
        // The click has returned by now, so the steps in the timer are done and their one message
        // is recorded.
        QCOMPARE(boxes, QStringList{utf8("密碼已變更。")});
        QVERIFY(dialog.Password()->text().isEmpty());
        // The field was emptied by the change, and logging on with the new password shows that it
        // took effect.
        type(dialog.Password(), "Z9");
        dialog.LogonButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

  private:
    // Given to the user in init() and expected after a logon. It must not be zero, or it would
    // look the same as a failed logon.
    static constexpr std::uint8_t kRights = 3;
};

QTEST_MAIN(LogonDialogTest)

#include "logon_dialog_test.moc"
