#pragma once
// The undo history of the user's work in the window: each step the view gathers (a field, a
// list's add, change, delete or delete all, a kind, a mode) goes on one QUndoStack; typing in
// a field is one step until the field is left. Undo and redo (Ctrl+Z and Ctrl+Y, in a field as
// well, where they replace the field's own undo) take a step back or make it again and show
// its page and field. The stack's clean point is the last save; clearing and reading start a
// new history.

#include <QObject>
#include <QString>
#include <cstdint>

#include "application/form_change.h"

class QAction;
class QUndoStack;

namespace zuli::window {

class FormView;

inline constexpr char kUndoCaption[] = "復原";
inline constexpr char kRedoCaption[] = "重做";
inline constexpr char kUndoKey[] = "Ctrl+Z";
inline constexpr char kRedoKey[] = "Ctrl+Y";
// Shown when a step no longer fits the window; the history is dropped then.
inline constexpr char kHistoryLost[] = "復原紀錄與畫面內容不符，已清除復原紀錄";

class FormHistory : public QObject {
    Q_OBJECT
  public:
    // The oldest steps go beyond this many.
    static constexpr int kLimit = 1000;

    explicit FormHistory(FormView& view);
    ~FormHistory() override;

    QUndoStack* stack() const { return stack_; }
    // With the window's keys (Ctrl+Z; Ctrl+Y and Ctrl+Shift+Z); enabled when there is a step.
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    // "復原：輸入「公司名稱」 (Ctrl+Z)", or the caption and key alone.
    QString undoTip() const;
    QString redoTip() const;

    // A step the view gathered. `session` is not 0 for typing in a field: a step of the same
    // session goes into the step before it, unless that one was saved.
    void record(application::FormChange change, unsigned session);
    // Saved: this is the clean point.
    void markSaved();
    // Cleared or read: a new application without history.
    void reset();

    // The history as the recovery file carries it.
    application::ChangeHistory history() const;
    // A history read back with the recovery file, the form standing at its index (the recovery
    // checked that every step fits). The view's saved point becomes the history's clean point.
    void restore(application::ChangeHistory history);
    // Changes whenever the history does.
    std::uint64_t revision() const { return revision_; }

  signals:
    void changed();

  protected:
    // Ctrl+Z and Ctrl+Y reach the window's actions rather than the field's own undo.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Step;
    void apply(Step& step, bool forward);
    void watch(QWidget* sheet);
    void touched();

    FormView& view_;
    QUndoStack* stack_;
    QAction* undo_;
    QAction* redo_;
    std::uint64_t revision_ = 0;
    bool quiet_ = false;   // restoring: nothing is shown
    bool broken_ = false;  // a step did not fit; the history goes
};

}  // namespace zuli::window
