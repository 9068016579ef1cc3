// The password of "線上送件" in the desktop's keyring through qtkeychain, against a real Secret
// Service (run_with_keyring.sh) and a real qmr-intake on loopback: kept only when the
// applicant agreed and filled in at the next sending, taken out when the agreement ends. The
// last case runs with no keyring to reach: the dialog asks for the password and sends.

#include <qt6keychain/keychain.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "../../intake/intake_fixture.h"
#include "register/accounts.h"
#include "register/online.h"
#include "register/register.h"
#include "window/intake_account.h"
#include "window/submit_dialog.h"

using namespace zuli;
using zuli::intake::testing::applicationOf;
using zuli::intake::testing::IntakeProcess;
using zuli::intake::testing::kTaxA;
using zuli::intake::testing::kTaxB;
using zuli::intake::testing::TempFolder;
using zuli::intake::testing::TlsFiles;

namespace {

const QString kPassword = QStringLiteral("a-good-password");

// Runs a keyring job for the account to its end, past the window's own code.
void finish(QKeychain::Job& job, const QString& account) {
    job.setAutoDelete(false);
    job.setKey(account);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

// What the keyring holds for the account: the password, or the keyring's error.
std::pair<QKeychain::Error, QString> inKeyring(const QString& account) {
    QKeychain::ReadPasswordJob job(QStringLiteral("zuli-qmr-intake"));
    finish(job, account);
    return {job.error(), job.textData()};
}

void forget(const QString& account) {
    QKeychain::DeletePasswordJob job(QStringLiteral("zuli-qmr-intake"));
    finish(job, account);
}

}  // namespace

class KeyringTest : public QObject {
    Q_OBJECT
    TempFolder folder;
    std::unique_ptr<TlsFiles> tls;
    std::unique_ptr<IntakeProcess> service;
    int files = 0;

    std::unique_ptr<window::SubmitDialog> dialog(const char* tax = kTaxA) {
        files::Submission s{"QMR1121", "a.QMR", applicationOf(tax, ++files)};
        return std::make_unique<window::SubmitDialog>(
            s, files::IntakeServers{{service->url()}, tls->ca.string()});
    }

    // Sent as the applicant would (the account, the agreement as given, the password typed
    // unless the keyring filled it in); the receipt shown and the keyring's answer awaited.
    static void send(window::SubmitDialog& d, const char* account, bool agreed) {
        d.Account->setText(QString::fromLatin1(account));
        if (d.Password->text().isEmpty()) d.Password->setText(kPassword);
        d.KeepPassword->setChecked(agreed);
        QSignalSpy ended(&d, &window::SubmitDialog::sendingEnded);
        QSignalSpy keyring(&d.account(), &window::IntakeAccount::keyringDone);
        QTest::mouseClick(d.SendButton, Qt::LeftButton);
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        QVERIFY2(!d.receipt().isEmpty(), qPrintable(d.Result->text()));
        QVERIFY(keyring.count() == 1 || keyring.wait(20000));
    }

  private slots:
    void initTestCase() {
        qputenv("ZULI_WINDIR", QByteArray::fromStdString((folder.path() / "windir").string()));
        std::filesystem::create_directories(folder.path() / "windir");
        tls = std::make_unique<TlsFiles>(folder.path());
        QVERIFY(tls->ok);
        const std::string db = (folder.path() / "register.db").string();
        {
            auto r = reg::openRegister(db);
            for (const char* tax : {kTaxA, kTaxB}) {
                const std::string code = reg::addApplicant(r->db(), tax, reg::unixNow());
                QCOMPARE(reg::activateApplicant(r->db(), tax, code, kPassword.toStdString(),
                                                reg::unixNow()),
                         reg::LogonResult::Ok);
            }
        }
        service = std::make_unique<IntakeProcess>(db, *tls, folder.path() / "intake.log");
        QVERIFY2(service->listening(), service->logText().c_str());
    }
    // Every case starts with nothing remembered and nothing in the keyring.
    void init() {
        std::filesystem::remove(folder.path() / "windir" / "online.ini");
        for (const char* tax : {kTaxA, kTaxB}) forget(QString::fromLatin1(tax));
    }

    void agreedIsKeptAndFilledInAtTheNextSending() {
        auto first = dialog();
        QVERIFY(!first->KeepPassword->isChecked());
        send(*first, kTaxA, true);
        QCOMPARE(inKeyring(QString::fromLatin1(kTaxA)),
                 std::make_pair(QKeychain::NoError, kPassword));

        auto next = dialog();
        QCOMPARE(next->Account->text(), QString::fromLatin1(kTaxA));
        QVERIFY(next->KeepPassword->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(next->Password->text(), kPassword, 20000);
        send(*next, kTaxA, true);
    }

    void notAgreedKeepsNothing() {
        send(*dialog(), kTaxA, false);
        QCOMPARE(inKeyring(QString::fromLatin1(kTaxA)).first, QKeychain::EntryNotFound);
        auto next = dialog();
        QCOMPARE(next->Account->text(), QString::fromLatin1(kTaxA));  // the account is kept
        QVERIFY(!next->KeepPassword->isChecked());
    }

    void theAgreementTakenBackTakesThePasswordOut() {
        send(*dialog(), kTaxA, true);
        auto again = dialog();
        QTRY_COMPARE_WITH_TIMEOUT(again->Password->text(), kPassword, 20000);
        send(*again, kTaxA, false);
        QCOMPARE(inKeyring(QString::fromLatin1(kTaxA)).first, QKeychain::EntryNotFound);
    }

    // The keyring keeps one applicant's password, the one of the last agreement.
    void anotherAccountsAgreementTakesTheFirstPasswordOut() {
        send(*dialog(), kTaxA, true);
        auto other = dialog(kTaxB);
        QTRY_COMPARE_WITH_TIMEOUT(other->Password->text(), kPassword, 20000);  // A's, filled in
        send(*other, kTaxB, true);
        QCOMPARE(inKeyring(QString::fromLatin1(kTaxA)).first, QKeychain::EntryNotFound);
        QCOMPARE(inKeyring(QString::fromLatin1(kTaxB)),
                 std::make_pair(QKeychain::NoError, kPassword));
        send(*dialog(kTaxB), kTaxB, false);
        QCOMPARE(inKeyring(QString::fromLatin1(kTaxB)).first, QKeychain::EntryNotFound);
    }

    // Run on its own with no session bus (tests/CMakeLists.txt): a password kept before cannot
    // be read, so the dialog asks; the sending goes through, a line says the password was not
    // kept, and no message box comes up.
    void withoutAKeyringTheDialogAsksAndSends() {
        QSettings ini(QString::fromStdString((folder.path() / "windir" / "online.ini").string()),
                      QSettings::IniFormat);
        ini.setValue(QStringLiteral("Intake/account"), QString::fromLatin1(kTaxA));
        ini.setValue(QStringLiteral("Intake/keepPassword"), true);
        ini.setValue(QStringLiteral("Intake/passwordKeptFor"), QString::fromLatin1(kTaxA));
        ini.sync();
        auto d = dialog();
        d->show();
        QTest::qWait(500);  // the keyring's refusal comes back meanwhile
        QVERIFY(d->Password->text().isEmpty());
        send(*d, kTaxA, true);
        QVERIFY2(d->Result->text().contains(QStringLiteral("無法使用系統鑰匙圈")),
                 qPrintable(d->Result->text()));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QMessageBox*>(w) || !w->isVisible());
        // ZULI_SCREENSHOTS=<folder>: the dialog as the applicant sees it then.
        const QString shots = QString::fromLocal8Bit(qgetenv("ZULI_SCREENSHOTS"));
        QApplication::processEvents();
        if (!shots.isEmpty())
            QVERIFY(d->grab().save(shots + QStringLiteral("/online-submit-no-keyring.png")));
    }
};

QTEST_MAIN(KeyringTest)
#include "keyring_test.moc"
