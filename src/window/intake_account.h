#pragma once
// The applicant's account of online submission as the window remembers it: the account in the
// settings folder's "online.ini", the password only in the desktop's keyring (qtkeychain) and
// only when the applicant agreed to it (through the keyring module, window_modules.h).

#include <QString>
#include <functional>

class QObject;

namespace zuli::window {

QString rememberedAccount();
void rememberAccount(const QString& account);
// The applicant agreed that the password be kept in the keyring.
bool passwordKept();

// The kept password of the account, given to `found` on the GUI thread when the keyring has
// one (never when it has none or is missing).
void readKeptPassword(const QString& account, QObject* context,
                      std::function<void(const QString&)> found);
// Keeps it (agreed) or takes it out of the keyring (no longer agreed).
void keepPassword(const QString& account, const QString& password, bool agreed);

}  // namespace zuli::window
