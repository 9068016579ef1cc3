/*
 * Keeps the undo steps of the form on a QUndoStack and plays them back on the view's state. record
 * pushes a change that the form already shows; the actions then make the stack call a Step's undo
 * or redo, which goes through apply to FormState and refreshes the view. A step that does not fit
 * marks the history as broken, and it is emptied once the stack has finished its move. history and
 * restore copy the whole stack out and rebuild it, with its index and clean point.
 */
#include "window/form_history.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>

#include "window/form_view.h"

namespace zuli::window {

// One step on the stack. It is made after the view already changed the form, so the push's
// first redo does nothing.
class FormHistory::Step final : public QUndoCommand {
  public:
    Step(FormHistory& history, application::FormChange change, unsigned session)
        : history_(history), change_(std::move(change)), session_(session) {
        setText(qstr(change_.label));
    }

    application::FormChange& change() { return change_; }
    const application::FormChange& change() const { return change_; }
    void skipNextRedo() { skipRedo_ = true; }

    // Qt offers a step for merging only when both ids are equal and not -1. Session 0 therefore
    // keeps a step apart, and mergeWith compares the sessions of the others.
    int id() const override { return session_ != 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* later = static_cast<const Step*>(other);  // the stack holds Steps only
        if (later->session_ != session_) return false;
        change_.merge(later->change_);
        // Typed back to what the field held: no step is left.
        if (change_.empty()) setObsolete(true);
        return true;
    }
    void undo() override { history_.apply(*this, false); }
    void redo() override {
        // QUndoStack::push calls redo at once. Without the flag the change would be applied a
        // second time to a form that already has it.
        if (skipRedo_) {
            skipRedo_ = false;
            return;
        }
        history_.apply(*this, true);
    }

  private:
    FormHistory& history_;
    application::FormChange change_;
    unsigned session_;
    bool skipRedo_ = true;
};

namespace {

// A half-turn arrow, pointing back (undo) or, mirrored, forward (redo), in the text colour; the
// disabled look comes from the icon itself.
QIcon turnArrow(bool back, const QColor& colour) {
    constexpr int kSize = 32;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Mirrors the drawing from left to right: x becomes 32 - x, so the arrow's tip at (4, 8) lands
    // at (28, 8).
    if (!back) p.setTransform(QTransform(-1, 0, 0, 1, kSize, 0));
    QPainterPath arc;
    arc.moveTo(25, 26);
    arc.cubicTo(29, 14, 20, 6, 10, 12);
    p.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(4, 8);
    head.lineTo(14, 6);
    head.lineTo(10, 17);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
    return QIcon(pixmap);
}

}  // namespace

// Uses the view's palette and pages, so the view must have set these up before it makes the
// history. Pages already built are watched here, later ones when pageMade announces them.
FormHistory::FormHistory(FormView& view)
    : QObject(&view),
      view_(view),
      stack_(new QUndoStack(this)),
      undo_(new QAction(QString::fromUtf8(kUndoCaption), &view)),
      redo_(new QAction(QString::fromUtf8(kRedoCaption), &view)) {
    setObjectName(QStringLiteral("FormHistory"));
    stack_->setUndoLimit(kLimit);
    undo_->setObjectName(QStringLiteral("ActionUndo"));
    redo_->setObjectName(QStringLiteral("ActionRedo"));
    undo_->setShortcut(QKeySequence(QString::fromLatin1(kUndoKey)));
    redo_->setShortcuts({QKeySequence(QString::fromLatin1(kRedoKey)),
                         QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    undo_->setIcon(turnArrow(true, view.palette().color(QPalette::ButtonText)));
    redo_->setIcon(turnArrow(false, view.palette().color(QPalette::ButtonText)));
    for (QAction* a : {undo_, redo_}) {
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        // An action's shortcut works only once the action belongs to a widget, so both are added
        // to the view.
        view.addAction(a);
    }
    // Not while a command of the view runs (a box of it may be open).
    connect(undo_, &QAction::triggered, this, [this] {
        if (!view_.inCommand()) stack_->undo();
    });
    connect(redo_, &QAction::triggered, this, [this] {
        if (!view_.inCommand()) stack_->redo();
    });
    connect(stack_, &QUndoStack::indexChanged, this, [this] {
        undo_->setEnabled(stack_->canUndo());
        redo_->setEnabled(stack_->canRedo());
        undo_->setToolTip(undoTip());
        redo_->setToolTip(redoTip());
        touched();
    });
    connect(stack_, &QUndoStack::cleanChanged, this, &FormHistory::touched);
    undo_->setToolTip(undoTip());
    redo_->setToolTip(redoTip());

    for (const application::PageInfo& p : application::pages())
        if (view.pages().isBuilt(p.page)) watch(view.pages().sheet(p.page));
    connect(&view, &FormView::pageMade, this,
            [this](application::Page page) { watch(view_.pages().sheet(page)); });
}

FormHistory::~FormHistory() = default;

namespace {
QString tip(const QString& caption, const QString& step, const QAction* action) {
    QString t = caption;
    if (!step.isEmpty()) t += QStringLiteral("：") + step;
    // shortcut() gives the first key of the action, so the redo tip names Ctrl+Y and not
    // Ctrl+Shift+Z.
    return t + QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}
}  // namespace

QString FormHistory::undoTip() const {
    return tip(QString::fromUtf8(kUndoCaption), stack_->undoText(), undo_);
}

QString FormHistory::redoTip() const {
    return tip(QString::fromUtf8(kRedoCaption), stack_->redoText(), redo_);
}

// One step can raise the revision more than once, as both record and the stack's signals come
// here. Compare revisions for being different, not for how far apart they are.
void FormHistory::touched() {
    ++revision_;
    emit changed();
}

// The form must already hold the change, because the push does not apply it. An empty change
// leaves no step.
void FormHistory::record(application::FormChange change, unsigned session) {
    if (change.empty()) return;
    broken_ = false;
    stack_->push(new Step(*this, std::move(change), session));
    undo_->setToolTip(undoTip());
    touched();
}

void FormHistory::markSaved() { stack_->setClean(); }

void FormHistory::reset() {
    stack_->clear();
    broken_ = false;
}

void FormHistory::apply(Step& step, bool forward) {
    // One setIndex call can run several steps. After the first misfit the rest must not touch the
    // form, whose content no longer matches them.
    if (broken_) return;
    application::FormState& state = view_.state();
    const bool fits =
        forward ? state.redo(step.change(), !quiet_) : state.undo(step.change(), !quiet_);
    view_.endTyping();
    if (!quiet_) view_.refresh();
    if (fits) return;
    // The stack is in the middle of its own move: it is emptied after it.
    broken_ = true;
    // The timer fires from the event loop, when the stack is no longer inside its undo or redo and
    // can delete its steps. With this as context, it is dropped if the history goes first.
    QTimer::singleShot(0, this, [this] {
        reset();
        view_.state().showStatus(kHistoryLost);
    });
}

application::ChangeHistory FormHistory::history() const {
    application::ChangeHistory h;
    // Takes the undone steps too; the index tells how many are done. A clean index of -1 means
    // that the saved state can't be reached on the stack, and clean is then left unset.
    for (int i = 0; i < stack_->count(); ++i)
        h.steps.push_back(static_cast<const Step*>(stack_->command(i))->change());
    h.index = static_cast<std::size_t>(stack_->index());
    if (stack_->cleanIndex() >= 0)
        h.clean = static_cast<std::size_t>(stack_->cleanIndex());
    else
        h.clean.reset();
    return h;
}

void FormHistory::restore(application::ChangeHistory history) {
    reset();
    const std::size_t n = history.steps.size();
    // More steps than the limit are refused, since the stack would drop the oldest and the index
    // would no longer point at the right step.
    if (n == 0 || n > static_cast<std::size_t>(kLimit) || history.index > n) return;
    application::FormState& state = view_.state();
    // The steps after the index are made, so that the whole history stands done, then taken
    // back through the stack, which so holds them as steps to redo.
    std::size_t made = history.index;
    while (made < n && state.redo(history.steps[made], false)) ++made;
    // A step did not fit, so those made just now are taken back, the last one first. The form
    // again stands at the index, with an empty history.
    if (made < n) {
        while (made-- > history.index) (void)state.undo(history.steps[made], false);
        return;
    }
    // With 5 steps, index 3 and clean 2, steps 3 and 4 (counted from 0) were made above. All five
    // are pushed with their first redo skipped, setIndex(2) undoes three, the saved point is
    // marked there, and setIndex(3) makes one again. Two steps are left to redo. Nothing is
    // refreshed until the end.
    quiet_ = true;
    for (application::FormChange& c : history.steps) stack_->push(new Step(*this, std::move(c), 0));
    if (history.clean && *history.clean <= n) {
        stack_->setIndex(static_cast<int>(*history.clean));
        stack_->setClean();
        view_.saved().mark(state);
    } else {
        // A cleared stack counts index 0 as clean, so without this the oldest state would pass for
        // the saved one.
        stack_->resetClean();
    }
    stack_->setIndex(static_cast<int>(history.index));
    quiet_ = false;
    view_.refresh();
}

// Covers the widgets that are in the sheet now, at any depth; one added later would not be
// watched.
void FormHistory::watch(QWidget* sheet) {
    if (!sheet) return;
    for (QWidget* w : sheet->findChildren<QWidget*>()) w->installEventFilter(this);
}

bool FormHistory::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends this event to the focused widget before it tries shortcuts. A line edit accepts it
    // for its own undo key, and the window's action would then not run. Returning true stops the
    // event before the field sees it.
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
        const auto ours = [&key](const QAction* a) { return a->shortcuts().contains(key); };
        // Left unaccepted, the key goes on to the window's action.
        if (ours(undo_) || ours(redo_)) return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zuli::window
