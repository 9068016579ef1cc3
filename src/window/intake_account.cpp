#include "window/intake_account.h"

#include <QSettings>

#include "files/settings_dir.h"
#include "window/window_modules.h"

namespace zuli::window {

namespace {

const QString kKeyringService = QStringLiteral("zuli-qmr-intake");

QSettings onlineSettings() {
    return QSettings(QString::fromStdString((files::settingsDirectory() / "online.ini").string()),
                     QSettings::IniFormat);
}

}  // namespace

QString rememberedAccount() {
    return onlineSettings().value(QStringLiteral("Intake/account")).toString();
}

void rememberAccount(const QString& account) {
    onlineSettings().setValue(QStringLiteral("Intake/account"), account);
}

bool passwordKept() {
    return onlineSettings().value(QStringLiteral("Intake/keepPassword"), false).toBool();
}

void readKeptPassword(const QString& account, QObject* context,
                      std::function<void(const QString&)> found) {
    if (account.isEmpty() || !passwordKept()) return;
    if (const KeyringCalls* calls = keyring())
        calls->read(kKeyringService, account, context, std::move(found));
}

void keepPassword(const QString& account, const QString& password, bool agreed) {
    const bool before = passwordKept();
    onlineSettings().setValue(QStringLiteral("Intake/keepPassword"), agreed);
    if (!agreed && !before) return;  // nothing was put there
    const KeyringCalls* calls = keyring();
    if (!calls) return;
    if (agreed)
        calls->write(kKeyringService, account, password);
    else
        calls->remove(kKeyringService, account);
}

}  // namespace zuli::window
