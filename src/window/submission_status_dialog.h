#pragma once
// "送件狀態": the account's receipts from the submission service, newest first, each with its
// state and the notes a clerk marked for the applicant.

#include <QDialog>

#include "files/online_submission.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zuli::window {

class IntakeAccount;
class IntakeWorker;

class SubmissionStatusDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SubmissionStatusDialog(files::IntakeServers servers, QWidget* parent = nullptr);

    QLineEdit* Account = nullptr;
    QLineEdit* Password = nullptr;
    QPushButton* QueryButton = nullptr;
    QTableWidget* Receipts = nullptr;  // 收件編號, 收件時間, 類別, 狀態, 附註
    QLabel* Result = nullptr;

    void refresh();
    bool busy() const;
    IntakeAccount& account() { return *account_; }

  signals:
    void refreshed();

  protected:
    void reject() override;

  private:
    files::IntakeServers servers_;
    IntakeWorker* worker_ = nullptr;
    IntakeAccount* account_ = nullptr;
};

// The command on its own: the remembered account, the kept password when there is one.
void showSubmissionStatus(QWidget* parent, application::FormState& state);

}  // namespace zuli::window
