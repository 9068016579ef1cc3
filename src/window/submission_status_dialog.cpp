#include "window/submission_status_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "window/intake_account.h"
#include "window/intake_worker.h"
#include "window/submit_dialog.h"

namespace zuli::window {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The notes marked for the applicant, oldest first, one a line.
QString notesOf(const intake::client::ReceiptDetail& detail) {
    QStringList notes;
    for (const auto& line : detail.history)
        if (line.note) notes << qs(line.at) + QStringLiteral(" ") + qs(*line.note);
    return notes.join(QLatin1Char('\n'));
}

}  // namespace

SubmissionStatusDialog::SubmissionStatusDialog(files::IntakeServers servers, QWidget* parent)
    : QDialog(parent), servers_(std::move(servers)) {
    setObjectName(QStringLiteral("SubmissionStatusDialog"));
    setWindowTitle(QString::fromUtf8(kStatusCaption));
    worker_ = new IntakeWorker(this);
    account_ = new IntakeAccount(this);

    auto* form = new QFormLayout;
    Account = new QLineEdit(account_->account());
    Account->setObjectName(QStringLiteral("Account"));
    Account->setMaxLength(8);
    form->addRow(QStringLiteral("帳號(統一編號):"), Account);
    Password = new QLineEdit;
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("密碼:"), Password);

    Receipts = new QTableWidget(0, 5);
    Receipts->setObjectName(QStringLiteral("Receipts"));
    Receipts->setHorizontalHeaderLabels({QStringLiteral("收件編號"), QStringLiteral("收件時間"),
                                         QStringLiteral("類別"), QStringLiteral("狀態"),
                                         QStringLiteral("附註")});
    Receipts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Receipts->setSelectionBehavior(QAbstractItemView::SelectRows);
    Receipts->verticalHeader()->hide();
    Receipts->horizontalHeader()->setStretchLastSection(true);
    Result = new QLabel;
    Result->setObjectName(QStringLiteral("Result"));
    Result->setWordWrap(true);

    auto* buttons = new QDialogButtonBox;
    QueryButton = buttons->addButton(QStringLiteral("查詢"), QDialogButtonBox::ActionRole);
    QueryButton->setDefault(true);
    auto* close = buttons->addButton(QStringLiteral("關閉"), QDialogButtonBox::RejectRole);
    connect(QueryButton, &QPushButton::clicked, this, &SubmissionStatusDialog::refresh);
    connect(close, &QPushButton::clicked, this, &SubmissionStatusDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Receipts, 1);
    layout->addWidget(Result);
    layout->addWidget(buttons);
    resize(720, 360);
}

bool SubmissionStatusDialog::busy() const { return worker_->busy(); }

void SubmissionStatusDialog::refresh() {
    if (busy()) return;
    const QString account = Account->text().trimmed();
    if (account.isEmpty() || Password->text().isEmpty()) {
        Result->setText(QStringLiteral("請輸入帳號與密碼"));
        return;
    }
    QueryButton->setEnabled(false);
    Result->setText(QStringLiteral("查詢中…"));
    auto details = std::make_shared<std::vector<intake::client::ReceiptDetail>>();
    const std::string a = account.toStdString(), p = Password->text().toStdString();
    worker_->start(
        servers_,
        [details, a, p](intake::client::IntakeClient& client) {
            client.logOn(a, p);
            for (const auto& r : client.receipts()) details->push_back(client.receipt(r.receipt));
        },
        [this, details, account](const QString& fault, bool refused) {
            QueryButton->setEnabled(true);
            if (!fault.isEmpty()) {
                Result->setText(refused ? QStringLiteral("查詢未成功: ") + fault : fault);
                emit refreshed();
                return;
            }
            account_->remember(account);
            Receipts->setRowCount(static_cast<int>(details->size()));
            int row = 0;
            for (const auto& d : *details) {
                const auto& r = d.receipt;
                const QStringList cells = {qs(r.receipt), qs(r.received), qs(r.scheme),
                                           qs(r.stateName.empty() ? r.state : r.stateName),
                                           notesOf(d)};
                for (int c = 0; c < cells.size(); ++c)
                    Receipts->setItem(row, c, new QTableWidgetItem(cells[c]));
                ++row;
            }
            Receipts->resizeColumnsToContents();
            Receipts->resizeRowsToContents();
            Result->setText(details->empty() ? QStringLiteral("此帳號尚無收件")
                                             : QStringLiteral("共 %1 件").arg(details->size()));
            emit refreshed();
        });
}

void SubmissionStatusDialog::reject() {
    if (busy()) {
        worker_->cancel();
        return;
    }
    QDialog::reject();
}

void showSubmissionStatus(QWidget* parent, application::FormState& state) {
    files::IntakeServers servers = files::intakeServers();
    if (servers.urls.empty()) {
        state.errorBox(files::kNoIntakeServer);
        return;
    }
    SubmissionStatusDialog dialog(std::move(servers), parent);
    dialog.account().readPassword(dialog.Account->text(), [&dialog](const QString& p) {
        dialog.Password->setText(p);
        dialog.refresh();
    });
    dialog.exec();
}

}  // namespace zuli::window
