#include "window/submit_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "window/intake_account.h"
#include "window/intake_worker.h"
#include "window/submission_status_dialog.h"

namespace zuli::window {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QString receivedText(const intake::client::Submitted& got) {
    QString text = got.earlier ? QStringLiteral("此檔案先前已收件，收件編號: %1")
                               : QStringLiteral("已收件，收件編號: %1");
    text = text.arg(qs(got.receipt.receipt));
    if (got.receipt.check) text += QStringLiteral("\n完整性檢查: ") + qs(*got.receipt.check);
    return text;
}

}  // namespace

SubmitDialog::SubmitDialog(files::Submission submission, files::IntakeServers servers,
                           QWidget* parent)
    : QDialog(parent), submission_(std::move(submission)), servers_(std::move(servers)) {
    setObjectName(QStringLiteral("SubmitDialog"));
    setWindowTitle(QString::fromUtf8(kSubmitCaption));
    worker_ = new IntakeWorker(this);
    account_ = new IntakeAccount(this);

    auto* form = new QFormLayout;
    auto* file = new QLabel(qs(submission_.fileName) + QStringLiteral(" (") +
                            qs(submission_.scheme) + QStringLiteral(")"));
    form->addRow(QStringLiteral("申請檔案:"), file);
    Account = new QLineEdit(account_->account());
    Account->setObjectName(QStringLiteral("Account"));
    Account->setMaxLength(8);
    form->addRow(QStringLiteral("帳號(統一編號):"), Account);
    Password = new QLineEdit;
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("密碼:"), Password);
    KeepPassword = new QCheckBox(QStringLiteral("我同意將密碼存入本機的系統鑰匙圈"));
    KeepPassword->setObjectName(QStringLiteral("KeepPassword"));
    KeepPassword->setChecked(account_->keepsPassword());
    form->addRow(QString(), KeepPassword);
    Progress = new QProgressBar;
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 100);
    Progress->setValue(0);
    form->addRow(QStringLiteral("進度:"), Progress);
    Result = new QLabel;
    Result->setObjectName(QStringLiteral("Result"));
    Result->setWordWrap(true);
    Result->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox;
    SendButton = buttons->addButton(QStringLiteral("送出"), QDialogButtonBox::AcceptRole);
    StatusButton =
        buttons->addButton(QString::fromUtf8(kStatusCaption), QDialogButtonBox::ActionRole);
    CancelButton = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    SendButton->setDefault(true);
    connect(SendButton, &QPushButton::clicked, this, &SubmitDialog::send);
    connect(CancelButton, &QPushButton::clicked, this, &SubmitDialog::reject);
    connect(StatusButton, &QPushButton::clicked, this, [this] {
        SubmissionStatusDialog status(servers_, this);
        status.Account->setText(Account->text());
        status.Password->setText(Password->text());
        if (!Password->text().isEmpty()) status.refresh();
        status.exec();
    });
    connect(worker_, &IntakeWorker::progress, this, [this](qint64 sent, qint64 total) {
        if (total > 0) Progress->setValue(static_cast<int>(sent * 100 / total));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Result);
    layout->addWidget(buttons);
    setMinimumWidth(460);

    connect(account_, &IntakeAccount::keyringDone, this, [this](bool ok) {
        if (!ok && KeepPassword->isChecked())
            Result->setText(Result->text() +
                            QStringLiteral("\n（無法使用系統鑰匙圈，密碼未保存）"));
    });
    account_->readPassword(Account->text(), [this](const QString& p) {
        if (Password->text().isEmpty()) Password->setText(p);
    });
    (Account->text().isEmpty() ? Account : Password)->setFocus();
}

bool SubmitDialog::busy() const { return worker_->busy(); }

void SubmitDialog::send() {
    if (busy()) return;
    const QString account = Account->text().trimmed(), password = Password->text();
    if (account.isEmpty() || password.isEmpty()) {
        Result->setText(QStringLiteral("請輸入帳號與密碼"));
        (account.isEmpty() ? Account : Password)->setFocus();
        return;
    }
    receipt_.clear();
    Result->setText(QStringLiteral("送件中…"));
    Progress->setValue(0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Account, Password, KeepPassword, SendButton, StatusButton})
        w->setEnabled(false);
    auto got = std::make_shared<intake::client::Submitted>();
    auto loggedOn = std::make_shared<bool>(false);
    const std::string a = account.toStdString(), p = password.toStdString();
    const files::Submission s = submission_;
    const bool agreed = KeepPassword->isChecked();
    worker_->start(
        servers_,
        [got, loggedOn, a, p, s](intake::client::IntakeClient& client) {
            client.logOn(a, p);
            *loggedOn = true;
            *got = client.submit(s.scheme, s.fileName, s.bytes);
        },
        [this, got, loggedOn, account, password, agreed](const QString& fault, bool refused) {
            ended(fault, refused, *got);
            // Whatever became of the file, the logon held: the account and the password are
            // the applicant's.
            if (*loggedOn) account_->loggedOn(account, password, agreed);
        });
}

void SubmitDialog::ended(const QString& fault, bool refused, const intake::client::Submitted& got) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{Account, Password, KeepPassword, SendButton, StatusButton})
        w->setEnabled(true);
    if (fault.isEmpty()) {
        receipt_ = qs(got.receipt.receipt);
        Progress->setValue(100);
        Result->setText(receivedText(got));
        SendButton->setEnabled(false);  // received: a second press would only repeat it
        CancelButton->setText(QStringLiteral("關閉"));
    } else {
        Result->setText(refused ? QStringLiteral("未收件: ") + fault : fault);
    }
    emit sendingEnded();
}

void SubmitDialog::reject() {
    // The first press stops the sending; the dialog closes once the worker let go.
    if (busy()) {
        worker_->cancel();
        return;
    }
    QDialog::reject();
}

void runOnlineSubmission(QWidget* parent, application::FormState& state,
                         const calendar::Clock& clock, const std::string& fileName) {
    const auto submission = files::prepareSubmission(state, clock, fileName);
    if (!submission) return;
    files::IntakeServers servers = files::intakeServers();
    if (servers.urls.empty()) {
        state.errorBox(files::kNoIntakeServer);
        return;
    }
    SubmitDialog dialog(*submission, std::move(servers), parent);
    dialog.exec();
}

}  // namespace zuli::window
