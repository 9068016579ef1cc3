// The keyring module (qmr-keyring.so): the desktop's keyring through qtkeychain.

#include <qt6keychain/keychain.h>

#include "window/window_modules.h"

namespace {

using zuli::window::KeyringCalls;

// Calls back only when a password was read. A missing entry and a failure both end without a call,
// so the caller must not wait for an answer.
void readPassword(const QString& service, const QString& account, QObject* context,
                  std::function<void(const QString&)> found) {
    auto* job = new QKeychain::ReadPasswordJob(service, context);
    job->setKey(account);
    // The context is the job's parent and the connection's receiver, so once it is destroyed
    // nothing is called back.
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [found = std::move(found)](QKeychain::Job* j) {
                         auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
                         if (read->error() == QKeychain::NoError) found(read->textData());
                     });
    job->start();
}

// The job outlives the dialog that asked, so a write is not cut short by its closing.
void start(QKeychain::Job* job, const QString& account, std::function<void(bool)> done) {
    job->setKey(account);
    // These jobs are created without a parent, so they have to delete themselves after finishing.
    job->setAutoDelete(true);
    // The job is its own context here: done runs even after the asking dialog has closed, so it
    // must not rely on that dialog.
    QObject::connect(
        job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* j) {
            const QKeychain::Error e = j->error();
            const bool removing = qobject_cast<QKeychain::DeletePasswordJob*>(j);
            // Removing an entry that does not exist counts as success, since the result is the
            // same. For a write the same error stays a failure.
            done(e == QKeychain::NoError || (removing && e == QKeychain::EntryNotFound));
        });
    job->start();
}

void writePassword(const QString& service, const QString& account, const QString& password,
                   std::function<void(bool)> done) {
    auto* write = new QKeychain::WritePasswordJob(service);
    write->setTextData(password);
    start(write, account, std::move(done));
}

void removePassword(const QString& service, const QString& account,
                    std::function<void(bool)> done) {
    start(new QKeychain::DeletePasswordJob(service), account, std::move(done));
}

// Filled by position, so the order must follow the fields of KeyringCalls.
constexpr KeyringCalls kCalls{readPassword, writePassword, removePassword};

}  // namespace

extern "C" __attribute__((visibility("default"))) const KeyringCalls* ZULI_KEYRING_ENTRY() {
    return &kCalls;
}
