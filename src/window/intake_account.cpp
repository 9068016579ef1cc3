#include "window/intake_account.h"

#include <QPointer>
#include <QSettings>

#include "files/settings_dir.h"
#include "window/window_modules.h"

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

void remove(const QString& account, std::function<void(bool)> done) {
    const KeyringCalls* calls = keyring();
    if (!calls) return done(false);
    calls->remove(kKeyringService, account, [account, done = std::move(done)](bool gone) {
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
    if (const KeyringCalls* calls = keyring())
        calls->read(kKeyringService, account, this, std::move(found));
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
    const KeyringCalls* calls = keyring();
    if (!calls) return report(false);
    calls->write(kKeyringService, account, password, [account, before, report](bool ok) {
        if (!ok) return report(false);
        onlineSettings().setValue(kKeptForKey, account);
        // Another account's password stays no longer than the agreement that kept it.
        if (!before.isEmpty() && before != account) return remove(before, report);
        report(true);
    });
}

}  // namespace zuli::window
