#pragma once
// Autosave and recovery. While the application has changes that are not saved, the window's
// whole state goes to the recovery file at most every 30 seconds and whenever the window loses
// the focus; a clean save, a clear, a read or a normal close removes the file. At the next
// start the file is offered back; a damaged one is set aside with a message.

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "application/form_state.h"
#include "files/recovery.h"

class QTimer;
class QWidget;

namespace zuli::window {

class FormView;

class Autosave : public QObject {
    Q_OBJECT
  public:
    static constexpr int kIntervalMs = 30000;

    // Watches `window` for losing the focus. Destroying this object (or the window) without
    // finish() leaves the file behind, as a crash does.
    Autosave(FormView& view, std::filesystem::path file, QWidget& window);
    ~Autosave() override;

    enum class Offer { NoFile, Restored, Declined, Damaged };
    // Once, at start: a recovery file is offered in a Yes/No box; "是" restores the window as
    // it was (the field rules `rulesAfter` are installed afterwards), "否" removes the file. A
    // file that cannot be read or restored is set aside and the user told where it went.
    Offer offerRecovery(application::FormState::ChangeHook rulesAfter);

    // The application as it stands is saved, cleared or read (the view's saved point is marked):
    // no recovery is needed for it.
    void markClean();
    // Writes the file when there are unsaved changes that it does not hold yet; true when it
    // wrote.
    bool writeIfNeeded();
    bool hasUnsavedChanges() const;  // since the view's saved point
    // A normal end, which the window decides on (its close question): the file goes, nothing
    // more is written.
    void finish();

    const std::filesystem::path& file() const { return file_; }
    QTimer* timer() const { return timer_; }
    // Where a failed write is reported (the status line); nothing by default.
    void setStatusSink(std::function<void(const QString&)> sink) { status_ = std::move(sink); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool fileIsOurs() const;

    FormView& view_;
    std::filesystem::path file_;
    QWidget& window_;
    QTimer* timer_;
    std::string owner_;
    files::RecoverySnapshot written_;
    std::uint64_t writtenHistory_ = 0;  // the undo history's revision written with it
    bool haveWritten_ = false;
    bool failing_ = false;
    bool finished_ = false;
    std::function<void(const QString&)> status_;
};

}  // namespace zuli::window
