#pragma once
// The logon dialog "使用者登入" and the password change "變更密碼" over the logon of the data
// framework. A wrong password is said and the user tries again; after the last failed try a
// user manager with ErrorHalt ends the program. Password texts live only as long as one try.

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace zuli::data {

class TCustomUSER;
class UserAuthenticator;

class PasswordDialog : public QDialog {
    Q_OBJECT
  public:
    // Changes the password of `id`, whose present password is `oldPassword` (wiped here).
    PasswordDialog(TCustomUSER& user, UserAuthenticator& db, std::string id,
                   std::string& oldPassword, QWidget* parent = nullptr);
    ~PasswordDialog() override;

    QLineEdit* NewPassword() const { return newPassword_; }
    QLineEdit* Confirm() const { return confirm_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* EndButton() const { return end_; }

  private:
    void change();

    TCustomUSER& user_;
    UserAuthenticator& db_;
    std::string id_;
    std::string old_;
    QLineEdit* newPassword_;
    QLineEdit* confirm_;
    QPushButton* ok_;
    QPushButton* end_;
};

class LogonDialog : public QDialog {
    Q_OBJECT
  public:
    // done() codes: Accepted logged on, Rejected ended by the user, Halted the program must end.
    enum Outcome { Halted = 2 };

    LogonDialog(TCustomUSER& user, UserAuthenticator& db, QWidget* parent = nullptr);

    // Tries before the logon gives up (3 unless set).
    int MaxTries() const { return maxTries_; }
    void setMaxTries(int tries) { maxTries_ = tries > 0 ? tries : 1; }
    int FailedTries() const { return failed_; }

    QLineEdit* UserName() const { return userName_; }
    QLineEdit* Password() const { return password_; }
    QPushButton* LogonButton() const { return logon_; }
    QPushButton* ChangeButton() const { return change_; }
    QPushButton* EndButton() const { return end_; }

  private:
    void logon();
    void changePassword();

    TCustomUSER& user_;
    UserAuthenticator& db_;
    int maxTries_ = 3;
    int failed_ = 0;
    QLineEdit* userName_;
    QLineEdit* password_;
    QPushButton* logon_;
    QPushButton* change_;
    QPushButton* end_;
};

// The typed text of a password field as the logon takes it; the field is emptied.
std::string TakePassword(QLineEdit* field);

}  // namespace zuli::data
