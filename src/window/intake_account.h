#pragma once
// The applicant's account of online submission as the window remembers it: the account in the
// settings folder's "online.ini", the password only in the desktop's keyring (qtkeychain) and
// only when the applicant agreed to it. The dialogs ask; this decides what is kept.

#include <QObject>
#include <QString>
#include <functional>

namespace zuli::window {

class IntakeAccount : public QObject {
    Q_OBJECT
  public:
    explicit IntakeAccount(QObject* parent = nullptr) : QObject(parent) {}

    // The account of the last logon the service took.
    QString account() const;
    // The applicant agreed, at that logon, that the password be kept.
    bool keepsPassword() const;

    // The kept password of `account`, given to `found` on the GUI thread when the keyring has
    // one (never when it has none or cannot be reached).
    void readPassword(const QString& account, std::function<void(const QString&)> found);
    // The service took this logon: the account is remembered, the password kept when the
    // applicant agreed, else the one kept before (whichever account it was for) taken out.
    void loggedOn(const QString& account, const QString& password, bool agreed);
    // The service took a logon that asked nothing of the password (the status query).
    void remember(const QString& account);

  signals:
    // The keyring did what loggedOn() asked; false when it could not be reached (the window
    // works on without it, asking for the password each time).
    void keyringDone(bool ok);
};

}  // namespace zuli::window
