#pragma once
// "線上送件": the account and password, then the application sent to the submission service
// with a progress bar and a cancel button; the receipt number or the service's reasons in the
// dialog. The application itself is not touched, whatever the answer.

#include <QDialog>
#include <QString>

#include "files/online_submission.h"
#include "intake/client/intake_client.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zuli::window {

class IntakeAccount;
class IntakeWorker;

inline constexpr char kSubmitCaption[] = "線上送件";
inline constexpr char kSubmitKey[] = "F9";
inline constexpr char kStatusCaption[] = "送件狀態";
inline constexpr char kStatusKey[] = "Shift+F9";

class SubmitDialog : public QDialog {
    Q_OBJECT
  public:
    SubmitDialog(files::Submission submission, files::IntakeServers servers,
                 QWidget* parent = nullptr);

    QLineEdit* Account = nullptr;
    QLineEdit* Password = nullptr;
    QCheckBox* KeepPassword = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* Result = nullptr;
    QPushButton* SendButton = nullptr;
    QPushButton* StatusButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void send();
    bool busy() const;
    IntakeAccount& account() { return *account_; }
    // After a file was received: its receipt number.
    const QString& receipt() const { return receipt_; }

  signals:
    // The service answered or the sending stopped.
    void sendingEnded();

  protected:
    void reject() override;

  private:
    void ended(const QString& fault, bool refused, const intake::client::Submitted& got);

    files::Submission submission_;
    files::IntakeServers servers_;
    IntakeWorker* worker_ = nullptr;
    IntakeAccount* account_ = nullptr;
    QString receipt_;
};

// The whole command: the checks (a failing application is not sent), then the dialog.
void runOnlineSubmission(QWidget* parent, application::FormState& state,
                         const calendar::Clock& clock, const std::string& fileName);

}  // namespace zuli::window
