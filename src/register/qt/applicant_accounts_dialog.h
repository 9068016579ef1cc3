#pragma once
// "申請人帳號": a supervisor's list of the applicants' accounts of online submission, with the
// lock (停用, which ends the account's sessions) and the unlock (啟用) of the chosen one.

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;

namespace zuli::reg {

class Register;

class ApplicantAccountsDialog : public QDialog {
    Q_OBJECT
  public:
    // `run` carries out a register operation and reports its refusal (the window's attempt);
    // false when it did not go through.
    using Runner = std::function<bool(const std::function<void()>& operation)>;
    ApplicantAccountsDialog(Register& reg, Runner run, QWidget* parent = nullptr);

    QTableWidget* Accounts = nullptr;  // 帳號, 已啟用, 已停用, 建立時間
    QPushButton* LockButton = nullptr;
    QPushButton* UnlockButton = nullptr;

    void reload();
    // The chosen account locked or unlocked, the list read again.
    void setLocked(bool locked);

  private:
    Register& reg_;
    Runner run_;
};

}  // namespace zuli::reg
