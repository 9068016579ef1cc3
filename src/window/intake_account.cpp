#include "window/intake_account.h"

#include <qt6keychain/keychain.h>

#include <QPointer>
#include <QSettings>

#include "files/settings_dir.h"

namespace zuli::window {

namespace {

const QString kKeyringService = QStringLiteral("zuli-qmr-intake");
const QString kAccountKey = QStringLiteral("Intake/account");
const QString kAgreedKey = QStringLiteral("Intake/keepPassword");
// The account whose password the keyring holds, once it took it.
const QString kKeptForKey = QStringLiteral("Intake/passwordKeptFor");

QSettings onlineSettings() {
    return QSettings(QString::fromStdString((files::settingsDirectory() / "online.ini").string()),
                     QSettings::IniFormat);
}

QString keptFor() { return onlineSettings().value(kKeptForKey).toString(); }

// Runs `job` for `account`; `done` gets whether the keyring did it. The job outlives the
// dialog that asked, so a write is not cut short by its closing.
void run(QKeychain::Job* job, const QString& account, std::function<void(QKeychain::Error)> done) {
    job->setKey(account);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job* j) { done(j->error()); });
    job->start();
}

void remove(const QString& account, std::function<void(bool)> done) {
    run(new QKeychain::DeletePasswordJob(kKeyringService), account,
        [account, done = std::move(done)](QKeychain::Error e) {
            const bool gone = e == QKeychain::NoError || e == QKeychain::EntryNotFound;
            if (gone && keptFor() == account) onlineSettings().remove(kKeptForKey);
            done(gone);
        });
}

}  // namespace

QString IntakeAccount::account() const { return onlineSettings().value(kAccountKey).toString(); }

bool IntakeAccount::keepsPassword() const { return onlineSettings().value(kAgreedKey).toBool(); }

void IntakeAccount::readPassword(const QString& account,
                                 std::function<void(const QString&)> found) {
    if (account.isEmpty() || !keepsPassword() || keptFor() != account) return;
    auto* job = new QKeychain::ReadPasswordJob(kKeyringService, this);
    job->setKey(account);
    connect(job, &QKeychain::Job::finished, this, [found = std::move(found)](QKeychain::Job* j) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
        if (read->error() == QKeychain::NoError) found(read->textData());
    });
    job->start();
}

void IntakeAccount::remember(const QString& account) {
    onlineSettings().setValue(kAccountKey, account);
}

void IntakeAccount::loggedOn(const QString& account, const QString& password, bool agreed) {
    QSettings settings = onlineSettings();
    settings.setValue(kAccountKey, account);
    settings.setValue(kAgreedKey, agreed);
    settings.sync();
    const QString before = keptFor();
    const QPointer<IntakeAccount> self(this);
    const auto report = [self](bool ok) {
        if (self) emit self->keyringDone(ok);
    };
    if (!agreed) {
        if (before.isEmpty()) return report(true);  // nothing was put there
        return remove(before, report);
    }
    auto* write = new QKeychain::WritePasswordJob(kKeyringService);
    write->setTextData(password);
    run(write, account, [account, before, report](QKeychain::Error e) {
        if (e != QKeychain::NoError) return report(false);
        onlineSettings().setValue(kKeptForKey, account);
        // Another account's password stays no longer than the agreement that kept it.
        if (!before.isEmpty() && before != account) return remove(before, report);
        report(true);
    });
}

}  // namespace zuli::window
