#include "window/intake_account.h"

#include <qt6keychain/keychain.h>

#include <QSettings>

#include "files/settings_dir.h"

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
    auto* job = new QKeychain::ReadPasswordJob(kKeyringService, context);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [found = std::move(found)](QKeychain::Job* j) {
                         auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
                         if (read->error() == QKeychain::NoError) found(read->textData());
                     });
    job->start();
}

void keepPassword(const QString& account, const QString& password, bool agreed) {
    const bool before = passwordKept();
    onlineSettings().setValue(QStringLiteral("Intake/keepPassword"), agreed);
    if (!agreed && !before) return;  // nothing was put there
    QKeychain::Job* job = nullptr;
    if (agreed) {
        auto* write = new QKeychain::WritePasswordJob(kKeyringService);
        write->setTextData(password);
        job = write;
    } else {
        job = new QKeychain::DeletePasswordJob(kKeyringService);
    }
    job->setKey(account);
    job->setAutoDelete(true);
    job->start();
}

}  // namespace zuli::window
