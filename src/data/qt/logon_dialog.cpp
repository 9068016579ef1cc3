/*
 * Two modal dialogs that collect passwords and leave the decision to Logon and ChangePassword.
 * TakePassword empties a field as it reads it, so each try starts with blank password fields.
 * LogonDialog counts the failures and closes itself after the last one allowed; its change button
 * hands the typed password to a PasswordDialog as the old one. Both report the outcome in a
 * message box and through the dialog's result code.
 */
#include "data/qt/logon_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/message_captions.h"
#include "components/qt/message_dlg.h"
#include "data/password_hash.h"
#include "data/user.h"
#include "data/user_logon.h"

namespace zuli::data {

namespace {

QString utf8(const char* s) { return QString::fromUtf8(s); }

QLineEdit* passwordField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    // No completion, prediction or input-method history for what is typed here.
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                               Qt::ImhNoAutoUppercase);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    return field;
}

void showBox(const std::string& text, components::MessageType kind, QWidget* parent) {
    components::ChineseMessageDlg(QString::fromStdString(text), kind,
                                  {components::MessageButton::mbOK}, parent);
}

}  // namespace

// The field is cleared whatever becomes of the try; the returned string is then the caller's to
// look after.
std::string TakePassword(QLineEdit* field) {
    std::string text = field->text().toStdString();
    field->clear();
    return text;
}

PasswordDialog::PasswordDialog(TCustomUSER& user, UserAuthenticator& db, std::string id,
                               std::string& oldPassword, QWidget* parent)
    : QDialog(parent), user_(user), db_(db), id_(std::move(id)), old_(oldPassword) {
    // old_ was copied in the initializer list, before this body runs, so the caller's string can
    // be wiped here.
    WipeSecret(oldPassword);
    setWindowTitle(utf8("變更密碼"));
    setMinimumWidth(300);
    auto* form = new QFormLayout;
    newPassword_ = passwordField(this);
    confirm_ = passwordField(this);
    form->addRow(utf8("新密碼"), newPassword_);
    form->addRow(utf8("確認密碼"), confirm_);
    ok_ = new QPushButton(utf8("確定"), this);
    end_ = new QPushButton(utf8("結束"), this);
    ok_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(end_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &PasswordDialog::change);
    connect(end_, &QPushButton::clicked, this, &QDialog::reject);
}

// Covers leaving with the end button, when change() has not wiped old_ after a success.
PasswordDialog::~PasswordDialog() { WipeSecret(old_); }

void PasswordDialog::change() {
    // Both fields are emptied before the check, so after a refusal the new password has to be
    // typed twice again.
    std::string fresh = TakePassword(newPassword_);
    std::string confirm = TakePassword(confirm_);
    // The old password is needed again if this try is refused.
    std::string old = old_;
    const PasswordChangeResult result = ChangePassword(user_, db_, id_, old, fresh, confirm);
    showBox(result.message,
            result.ok ? components::MessageType::mtInformation : components::MessageType::mtError,
            this);
    if (result.ok) {
        WipeSecret(old_);
        accept();
    } else {
        // The dialog stays open after a refusal, ready for another try with the same old password.
        newPassword_->setFocus();
    }
}

LogonDialog::LogonDialog(TCustomUSER& user, UserAuthenticator& db, QWidget* parent)
    : QDialog(parent), user_(user), db_(db) {
    setWindowTitle(utf8("使用者登入"));
    setMinimumWidth(340);
    auto* form = new QFormLayout;
    userName_ = new QLineEdit(this);
    userName_->setText(QString::fromStdString(user.ID()));
    password_ = passwordField(this);
    form->addRow(utf8("使用者名稱"), userName_);
    form->addRow(utf8("使用者密碼"), password_);
    logon_ = new QPushButton(utf8("登入"), this);
    change_ = new QPushButton(utf8("變更密碼"), this);
    end_ = new QPushButton(utf8("結束"), this);
    logon_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(logon_);
    buttons->addWidget(change_);
    buttons->addWidget(end_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(buttons);
    connect(logon_, &QPushButton::clicked, this, &LogonDialog::logon);
    connect(change_, &QPushButton::clicked, this, &LogonDialog::changePassword);
    connect(end_, &QPushButton::clicked, this, &QDialog::reject);
    // With a name already filled in, the user has only the password left to type.
    if (!user.ID().empty()) password_->setFocus();
}

void LogonDialog::logon() {
    std::string password = TakePassword(password_);
    const LogonResult result = Logon(user_, db_, userName_->text().toStdString(), password);
    if (result.ok) {
        accept();
        return;
    }
    // With the usual limit of 3, the first two failures return to the password field and the third
    // closes the dialog.
    ++failed_;
    showBox(result.message, components::MessageType::mtError, this);
    if (failed_ >= maxTries_) {
        // result.halt counts only on the last failure. Halted is 2, apart from QDialog's Rejected
        // (0) and Accepted (1), so the caller of exec() can tell the three endings apart.
        done(result.halt ? int(Halted) : int(Rejected));
        return;
    }
    password_->setFocus();
}

void LogonDialog::changePassword() {
    // The text of the password field is taken as the old password without a check here;
    // ChangePassword receives it with the new one.
    std::string old = TakePassword(password_);
    PasswordDialog dialog(user_, db_, userName_->text().toStdString(), old, this);
    dialog.exec();
    // Whether the change succeeded or not, the user still has to log on, with the password field
    // now empty. The count of failed tries is left as it was.
    password_->setFocus();
}

}  // namespace zuli::data

// Its own meta-object code in its own object: a window without a logon links neither it nor the
// password hashing.
#include "moc_logon_dialog.cpp"
