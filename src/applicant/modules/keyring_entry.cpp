// The keyring module (qmr-keyring.so): the desktop's keyring through qtkeychain.

#include <qt6keychain/keychain.h>

#include "window/window_modules.h"

namespace {

using zuli::window::KeyringCalls;

void readPassword(const QString& service, const QString& account, QObject* context,
                  std::function<void(const QString&)> found) {
    auto* job = new QKeychain::ReadPasswordJob(service, context);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [found = std::move(found)](QKeychain::Job* j) {
                         auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
                         if (read->error() == QKeychain::NoError) found(read->textData());
                     });
    job->start();
}

void start(QKeychain::Job* job, const QString& account) {
    job->setKey(account);
    job->setAutoDelete(true);
    job->start();
}

void writePassword(const QString& service, const QString& account, const QString& password) {
    auto* write = new QKeychain::WritePasswordJob(service);
    write->setTextData(password);
    start(write, account);
}

void removePassword(const QString& service, const QString& account) {
    start(new QKeychain::DeletePasswordJob(service), account);
}

constexpr KeyringCalls kCalls{readPassword, writePassword, removePassword};

}  // namespace

extern "C" __attribute__((visibility("default"))) const KeyringCalls* ZULI_KEYRING_ENTRY() {
    return &kCalls;
}
