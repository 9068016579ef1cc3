/*
 * Keeps a recovery file in step with unsaved work. Timer ticks and the window's deactivation both
 * lead to writeIfNeeded, which compares the present state with the saved point and with the last
 * snapshot written. The file carries an owner mark, and writeIfNeeded, markClean and finish remove
 * it only when that mark is this object's. offerRecovery deals with a file found at start, so it
 * has to run before a write replaces that file.
 */
#include "window/autosave.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "components/qt/message_dlg.h"
#include "files/platform_file.h"
#include "window/form_history.h"
#include "window/form_view.h"

namespace zuli::window {

using components::ChineseMessageDlg;
using components::MessageButton;
using components::MessageType;
using components::ModalResult;

Autosave::Autosave(FormView& view, std::filesystem::path file, QWidget& window)
    : QObject(&window),
      view_(view),
      file_(std::move(file)),
      window_(window),
      timer_(new QTimer(this)),
      owner_(files::newRecoveryOwner()) {
    setObjectName(QStringLiteral("Autosave"));
    timer_->setInterval(kIntervalMs);
    connect(timer_, &QTimer::timeout, this, [this] { (void)writeIfNeeded(); });
    timer_->start();
    window_.installEventFilter(this);
}

Autosave::~Autosave() = default;

// The mark is read from the file at each call, since a flag in memory could not show that another
// copy replaced it.
bool Autosave::fileIsOurs() const { return files::recoveryFileOwner(file_) == owner_; }

bool Autosave::hasUnsavedChanges() const { return view_.saved().changedSince(view_.state()); }

bool Autosave::writeIfNeeded() {
    // A command in the middle (a box of it open) has not made its step yet.
    if (finished_ || view_.inCommand()) return false;
    if (!hasUnsavedChanges()) {
        // Changed back to what was saved: the file would only offer the same again.
        if (haveWritten_ && fileIsOurs()) files::removeRecoveryFile(file_);
        // With the flag down, the next unsaved change is written without being compared with
        // written_.
        haveWritten_ = false;
        return false;
    }
    files::RecoverySnapshot now = files::snapshotOf(view_.state());
    // The file holds the undo history too, which can move on while the state returns to the same
    // values.
    const std::uint64_t history = view_.history().revision();
    // Another copy of the program may have written over the file or removed it since.
    if (haveWritten_ && now == written_ && history == writtenHistory_ && fileIsOurs()) return false;
    try {
        files::writeRecoveryFile(file_, now, owner_, view_.history().history());
    } catch (const files::FileError& e) {
        // Only the first of several failures in a row is reported: three failing ticks give one
        // message. written_ keeps describing the last good write, so a later tick tries again.
        if (!failing_ && status_)
            status_(qstr(files::recovery_texts::WriteFailed) + QString::fromLocal8Bit(e.what()));
        failing_ = true;
        return false;
    }
    failing_ = false;
    written_ = std::move(now);
    writtenHistory_ = history;
    haveWritten_ = true;
    return true;
}

void Autosave::markClean() {
    // Later ticks compare against this point and write nothing until the state differs from it.
    view_.saved().mark(view_.state());
    if (fileIsOurs()) files::removeRecoveryFile(file_);
    haveWritten_ = false;
}

void Autosave::finish() {
    if (finished_) return;
    // Stopping the timer is not enough, because losing the focus also calls writeIfNeeded; this
    // flag blocks both.
    finished_ = true;
    timer_->stop();
    if (fileIsOurs()) files::removeRecoveryFile(file_);
}

Autosave::Offer Autosave::offerRecovery(application::FormState::ChangeHook rulesAfter) {
    const files::RecoveryRead read = files::readRecoveryFile(file_, view_.state().scheme());
    if (read.found == files::RecoveryFound::None) return Offer::NoFile;

    // Shared by two cases: a file that cannot be read, and one that reads well but cannot be
    // restored.
    const auto setAside = [this](const std::string& problem) {
        const auto aside = files::setAsideRecoveryFile(file_);
        QString text =
            aside ? qstr(files::recovery_texts::Damaged) + QString::fromStdString(aside->string())
                  : qstr(files::recovery_texts::DamagedRemoved);
        if (!problem.empty()) text += QStringLiteral("\n(") + qstr(problem) + QLatin1Char(')');
        ChineseMessageDlg(text, MessageType::mtError, {MessageButton::mbOK}, &window_);
        return Offer::Damaged;
    };
    if (read.found == files::RecoveryFound::Damaged) return setAside(read.problem);

    if (ChineseMessageDlg(qstr(files::recovery_texts::Offer), MessageType::mtWarning,
                          components::mbYesNo, &window_) != ModalResult::mrYes) {
        files::removeRecoveryFile(file_);
        return Offer::Declined;
    }
    // A separate copy, moved into the view only after the restore succeeds.
    application::ChangeHistory history = read.history;
    const bool restored = view_.runUnrecorded([&] {
        return files::restoreRecovery(view_.state(), *read.snapshot, std::move(rulesAfter),
                                      &history)
                   ? application::Flow::Go
                   : application::Flow::Stop;
    }) == application::Flow::Go;
    if (!restored) return setAside("無法還原成當時的畫面");
    // The restored work can still be taken back to the last save.
    view_.history().restore(std::move(history));
    // The restored application is not saved: the file stays, as this run's own.
    (void)writeIfNeeded();
    return Offer::Restored;
}

bool Autosave::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowDeactivate) (void)writeIfNeeded();
    return QObject::eventFilter(watched, event);
}

}  // namespace zuli::window
