// "線上送件" and "送件狀態" in the real window against a real qmr-intake on loopback, with a CA
// of the test's own named by ZULICFG.ini.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

#include "../intake/intake_fixture.h"
#include "applicant/window_extras.h"
#include "files/application_file_format.h"
#include "files/application_file_writer.h"
#include "register/accounts.h"
#include "register/import.h"
#include "register/online.h"
#include "register/register.h"
#include "window/intake_account.h"
#include "window/submission_status_dialog.h"
#include "window/submit_dialog.h"
#include "window_fixture.h"

using namespace zuli;
using zuli::intake::testing::IntakeProcess;
using zuli::intake::testing::kTaxA;
using zuli::intake::testing::kTaxB;
using zuli::intake::testing::TempFolder;
using zuli::intake::testing::TlsFiles;
namespace fs = std::filesystem;

namespace {

// The accounts are activated with this password in initTestCase and the dialogs send it, so both
// have to use the same constant.
const char* kPassword = "a-good-password";

// What the form would write: it must be the same before and after a sending.
std::string formBytes(application::FormState& state) {
    return files::applicationFileBytes(
        files::storedApplication(state.record(), files::pagesInUse(state)));
}

// ZULI_SCREENSHOTS=<folder>: the dialog as the applicant sees it, for the README.
void shoot(QWidget& w, const char* name) {
    const QString folder = QString::fromLocal8Bit(qgetenv("ZULI_SCREENSHOTS"));
    // Without the variable no picture is taken, and the cases check the same things either way.
    if (folder.isEmpty()) return;
    QVERIFY(w.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
}

}  // namespace

// The cases share one register and one service, and Qt Test runs them in the order declared.
// Receipts therefore pile up: the first case leaves the one that statusListsTheReceipts needs, and
// cases that expect nothing new compare with a count taken at their start.
class OnlineSubmitTest : public QObject {
    Q_OBJECT
    TempFolder folder;
    std::unique_ptr<TlsFiles> tls;
    // Declared after the folder and the certificates, so it is destroyed before the files it was
    // started with.
    std::unique_ptr<IntakeProcess> service;
    std::string db;

    // The window with ZULICFG.ini naming these services, the file opened.
    std::unique_ptr<zuli::testing::WindowFixture> window(const QStringList& urls,
                                                         const char* file) {
        auto w = std::make_unique<zuli::testing::WindowFixture>(QStringLiteral("QMR1121"));
        const QString cfg = QString::fromLocal8Bit(qgetenv("ZULI_WINDIR")) + "/ZULICFG.ini";
        QFile out(cfg);
        // On failure QVERIFY returns without a value, which a function returning a pointer cannot
        // do, so it is wrapped in a lambda.
        [&] { QVERIFY(out.open(QIODevice::WriteOnly)); }();
        QString text = QStringLiteral("[Intake]\n");
        // The keys count from 1 in the order given: two addresses become url1 and url2.
        for (int i = 0; i < urls.size(); ++i)
            text += QStringLiteral("url%1=%2\n").arg(i + 1).arg(urls[i]);
        text += QStringLiteral("cacert=") + QString::fromStdString(tls->ca.string()) + "\n";
        out.write(text.toUtf8());
        out.close();
        w->window->openFile(
            QString::fromStdString((fs::path(ZULI_TEST_DATA) / "files" / file).string()));
        zuli::testing::WindowFixture::settle();
        // Boxes that came up while the file was opened are dropped, so what a case finds there
        // later comes from its own command.
        w->boxes.clear();
        return w;
    }

    // Runs the command by its key; `onDialog` gets the dialog while it is open. False when no
    // dialog came up.
    static bool submitByKey(zuli::testing::WindowFixture& w,
                            const std::function<void(window::SubmitDialog&)>& onDialog) {
        bool seen = false;
        // The timer looks for the dialog every 20 ms from whichever event loop is running, so the
        // dialog is handled even while the key click below has not returned.
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* d = w.window->findChild<window::SubmitDialog*>();
            if (!d || !d->isVisible() || seen) return;
            // Set before the callback, which runs event loops of its own while it waits, so that
            // later ticks leave the dialog alone.
            seen = true;
            onDialog(*d);
            // Reached even when a check in the callback fails, since QVERIFY there returns from
            // the callback alone. Otherwise the dialog would stay open and hold up the run.
            d->done(QDialog::Rejected);
        });
        timer.start();
        // Qt matches shortcuts against the active window, so the window is made active before the
        // key is sent.
        QApplication::setActiveWindow(w.window.get());
        QTest::keyClick(w.window.get(), Qt::Key_F9);
        zuli::testing::WindowFixture::settle();
        return seen;
    }

    // Account and password typed, sent, the answer awaited (bounded).
    static void send(window::SubmitDialog& d, const char* account) {
        d.Account->setText(QString::fromLatin1(account));
        d.Password->setText(QString::fromLatin1(kPassword));
        // The spy has to exist before the click, or a sending that ended at once would go unseen.
        QSignalSpy ended(&d, &window::SubmitDialog::sendingEnded);
        QTest::mouseClick(d.SendButton, Qt::LeftButton);
        QVERIFY(d.busy() || ended.count() == 1);
        // QSignalSpy::wait() looks for a new emission. If the signal had already come, waiting
        // would use up the 30 seconds and fail, so the count is asked first.
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        QVERIFY(!d.busy());
    }

    std::vector<reg::ApplicantReceipt> receiptsOf(const char* account) {
        // Opens the register file anew at each call and closes it on return, so the answer is what
        // the service process has written to it by then.
        auto r = reg::openRegister(db);
        return reg::applicantReceipts(r->db(), account);
    }

  private slots:
    void initTestCase() {
        tls = std::make_unique<TlsFiles>(folder.path());
        QVERIFY(tls->ok);
        db = (folder.path() / "register.db").string();
        {
            // The inner block closes this connection before the service is started on the same
            // file.
            auto r = reg::openRegister(db);
            for (const char* tax : {kTaxA, kTaxB}) {
                // Adding an applicant gives back a code, and activation takes that code together
                // with the password. Both accounts need it before they can log on.
                const std::string code = reg::addApplicant(r->db(), tax, reg::unixNow());
                QCOMPARE(reg::activateApplicant(r->db(), tax, code, kPassword, reg::unixNow()),
                         reg::LogonResult::Ok);
            }
        }
        service = std::make_unique<IntakeProcess>(db, *tls, folder.path() / "intake.log");
        QVERIFY2(service->listening(), service->logText().c_str());
    }

    // The first URL refuses connections, the second is the service: the receipt is shown,
    // the register holds it under the account, the account is remembered, the form unchanged.
    void receivedThroughTheSecondUrl() {
        auto w =
            window({QStringLiteral("https://127.0.0.1:1"), QString::fromStdString(service->url())},
                   "complete.QMR");
        const std::string before = formBytes(w->window->Form()->state());
        // Copied out of the callback because the dialog is closed by the time submitByKey returns.
        QString receipt, result;
        QVERIFY(submitByKey(*w, [&](window::SubmitDialog& d) {
            QVERIFY(!d.KeepPassword->isChecked());
            send(d, kTaxA);
            receipt = d.receipt();
            result = d.Result->text();
            QCOMPARE(d.Progress->value(), 100);
            shoot(d, "online-submit.png");
        }));
        // A failed check inside the callback does not end this method, so the receipt is tested
        // again out here before the register is compared with it.
        QVERIFY2(!receipt.isEmpty(), qPrintable(result));
        QVERIFY(result.contains(receipt));
        const auto inRegister = receiptsOf(kTaxA);
        QCOMPARE(inRegister.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(inRegister[0].receiptNo), receipt);
        QVERIFY(inRegister[0].online);
        QCOMPARE(formBytes(w->window->Form()->state()), before);
        // Asked of a new IntakeAccount and not of the dialog's, so the account must have outlived
        // the dialog.
        QCOMPARE(window::IntakeAccount().account(), QString::fromLatin1(kTaxA));

        // The same file again: its first receipt, nothing new in the register.
        QVERIFY(submitByKey(*w, [&](window::SubmitDialog& d) {
            QCOMPARE(d.Account->text(), QString::fromLatin1(kTaxA));  // remembered
            send(d, kTaxA);
            QCOMPARE(d.receipt(), receipt);
        }));
        QCOMPARE(receiptsOf(kTaxA).size(), std::size_t(1));
    }

    // The service's own reasons: another 統一編號's file, a wrong password.
    void refusedWithTheServicesReasons() {
        auto w = window({QString::fromStdString(service->url())}, "complete.QMR");
        // The account and its password are good here; it is the file that belongs to another
        // number. The second try keeps this account in the same dialog and changes the password
        // alone, so the two refusals are told apart by their messages.
        QVERIFY(submitByKey(*w, [&](window::SubmitDialog& d) {
            send(d, kTaxB);
            QVERIFY(d.receipt().isEmpty());
            QVERIFY2(d.Result->text().contains(QString::fromUtf8(reg::kOtherTaxNo)),
                     qPrintable(d.Result->text()));
            d.Password->setText(QStringLiteral("not-the-password"));
            // The spy inside send() ended with that call, so the second click needs its own.
            QSignalSpy ended(&d, &window::SubmitDialog::sendingEnded);
            QTest::mouseClick(d.SendButton, Qt::LeftButton);
            QVERIFY(ended.wait(30000));
            QVERIFY2(d.Result->text().contains(QStringLiteral("帳號或密碼錯誤")),
                     qPrintable(d.Result->text()));
        }));
        QVERIFY(receiptsOf(kTaxB).empty());
    }

    // An incomplete application: the check's box, no dialog, nothing sent.
    void aFailedCheckSendsNothing() {
        const std::size_t before = receiptsOf(kTaxA).size();
        auto w = window({QString::fromStdString(service->url())}, "incomplete.QMR");
        // The callback is empty because no dialog is expected: false means that the timer never
        // saw one.
        QVERIFY(!submitByKey(*w, [](window::SubmitDialog&) {}));
        QVERIFY(!w->boxes.empty());
        QCOMPARE(receiptsOf(kTaxA).size(), before);
    }

    // The cancel button while the file is on its way: the sending stops, nothing is received,
    // the dialog stays for another try.
    void cancelledWhileSending() {
        const std::size_t before = receiptsOf(kTaxA).size();
        auto w = window({QString::fromStdString(service->url())}, "complete.QMR");
        QVERIFY(submitByKey(*w, [&](window::SubmitDialog& d) {
            d.Account->setText(QString::fromLatin1(kTaxA));
            d.Password->setText(QString::fromLatin1(kPassword));
            QSignalSpy ended(&d, &window::SubmitDialog::sendingEnded);
            QTest::mouseClick(d.SendButton, Qt::LeftButton);
            // No event loop has run since the click, so the sending must still be under way, and
            // the cancel click that follows meets it there.
            QVERIFY(d.busy());
            QTest::mouseClick(d.CancelButton, Qt::LeftButton);
            QVERIFY(ended.count() == 1 || ended.wait(30000));
            // During a sending the cancel button stops the sending and leaves the dialog open.
            QVERIFY(d.isVisible());
            QCOMPARE(d.Result->text(), QStringLiteral("已取消"));
            QVERIFY(d.receipt().isEmpty());
        }));
        QCOMPARE(receiptsOf(kTaxA).size(), before);
    }

    // No service answers: the client's one message, the form as it was.
    void unreachable() {
        auto w = window({QStringLiteral("https://127.0.0.1:1")}, "complete.QMR");
        const std::string before = formBytes(w->window->Form()->state());
        QVERIFY(submitByKey(*w, [&](window::SubmitDialog& d) {
            send(d, kTaxA);
            QVERIFY(d.receipt().isEmpty());
            QVERIFY2(d.Result->text().startsWith(QStringLiteral("無法連線到送件服務")),
                     qPrintable(d.Result->text()));
            QVERIFY(d.SendButton->isEnabled());  // may be tried again
        }));
        QCOMPARE(formBytes(w->window->Form()->state()), before);
    }

    // 送件狀態 lists the account's receipts with their states and the notes marked for the
    // applicant, not the others.
    void statusListsTheReceipts() {
        {
            auto r = reg::openRegister(db);
            // Relies on the receipt left by receivedThroughTheSecondUrl; at() throws if there is
            // none.
            const std::string no = receiptsOf(kTaxA).at(0).receiptNo;
            const auto version = r->version(no);
            QVERIFY(version);
            r->changeState({no, *version}, "INCOMPLETE", "請補測試報告");
            // Each change is given the receipt's version, so it is read again after the first
            // change instead of being reused.
            const auto v2 = r->version(no);
            r->changeState({no, *v2}, "REVIEW", "internal: lab called");
            // MIN() yields a row even when nothing matches, so next() alone does not prove that
            // the note was found. In that case std::get throws, as the value is then no integer.
            auto rows =
                r->db().query("SELECT MIN(id) FROM state_history WHERE receipt_no = ? AND note = ?",
                              {no, std::string("請補測試報告")});
            std::vector<data::Value> row;
            QVERIFY(rows->next(row));
            const auto id = std::get<std::int64_t>(row[0]);
            // Lets go of the query before the same register is written to.
            rows.reset();
            // Only the first of the two notes is marked visible; the one beginning with "internal"
            // stays unmarked, and the last check expects it to be absent.
            QVERIFY(r->setNoteVisible(id, true));
        }
        // Read after both changes, so the state name compared below is the one that the service
        // should report now.
        const auto inRegister = receiptsOf(kTaxA);
        QVERIFY(!inRegister.empty());
        files::IntakeServers servers{{service->url()}, tls->ca.string()};
        window::SubmissionStatusDialog d(servers);
        d.Account->setText(QString::fromLatin1(kTaxA));
        d.Password->setText(QString::fromLatin1(kPassword));
        QSignalSpy refreshed(&d, &window::SubmissionStatusDialog::refreshed);
        d.refresh();
        QVERIFY(refreshed.wait(30000));
        QCOMPARE(d.Receipts->rowCount(), static_cast<int>(inRegister.size()));
        d.show();
        shoot(d, "online-status.png");
        // Row 0 is compared with the register's first receipt, so the table has to keep the
        // register's order. Column 0 holds the receipt number, 3 the state and 4 the notes.
        QCOMPARE(d.Receipts->item(0, 0)->text(), QString::fromStdString(inRegister[0].receiptNo));
        QCOMPARE(d.Receipts->item(0, 3)->text(), QString::fromStdString(inRegister[0].stateName));
        const QString notes = d.Receipts->item(0, 4)->text();
        QVERIFY2(notes.contains(QStringLiteral("請補測試報告")), qPrintable(notes));
        QVERIFY(!notes.contains(QStringLiteral("internal")));
    }
};

QTEST_MAIN(OnlineSubmitTest)
#include "online_submit_test.moc"
