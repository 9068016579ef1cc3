#include "components/qt/edits.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>

#include "components/edit_rules.h"
#include "components/qt/focus_moves.h"
#include "components/text.h"

namespace zuli::components {

// Applies the letter case and refuses texts past the byte limit, typed or pasted alike.
class EditValidator : public QValidator {
  public:
    // The edit is also the QObject parent, so it owns the validator and edit_ stays valid for the
    // validator's life.
    explicit EditValidator(THCustomEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int&) const override {
        switch (edit_->CharCase()) {
            case EditCharCase::ecUpperCase:
                input = input.toUpper();
                break;
            case EditCharCase::ecLowerCase:
                input = input.toLower();
                break;
            case EditCharCase::ecNormal:
                break;
        }
        const int limit = edit_->MaxLength();
        if (limit > 0 && !fitsLimit(input.toStdString(), static_cast<std::size_t>(limit))) {
            // A text the program made too long may still be shortened.
            if (text::big5Length(input.toStdString()) > edit_->committedBytes_) return Invalid;
        }
        return Acceptable;
    }

  private:
    THCustomEdit* edit_;
};

namespace {

bool leavesWindow(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

THCustomEdit::THCustomEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new EditValidator(this));
    // The validator runs before textChanged is emitted, so during validation committedBytes_ still
    // holds the length of the previous text.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& now) { committedBytes_ = text::big5Length(now.toStdString()); });
    // The platform forgets that the user typed when the letter case puts in a changed text;
    // a code typed in small letters must still count as typed.
    connect(this, &QLineEdit::textEdited, this, [this] { setModified(true); });
}

void THCustomEdit::setMaxLength(int bytes) {
    // Only typing is limited (by the validator): the platform's own limit would cut texts that
    // the program sets.
    maxLength_ = bytes > 0 ? bytes : 0;
}

void THCustomEdit::setCharCase(EditCharCase c) {
    charCase_ = c;
    switch (c) {
        case EditCharCase::ecUpperCase:
            setText(text().toUpper());
            break;
        case EditCharCase::ecLowerCase:
            setText(text().toLower());
            break;
        case EditCharCase::ecNormal:
            break;
    }
}

QColor THCustomEdit::Color() const { return palette().color(QPalette::Base); }

void THCustomEdit::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

// The end is exclusive: BC selected in ABCD gives {1, 3}. Without a selection both values are the
// caret position.
std::pair<int, int> THCustomEdit::Selection() const {
    if (!hasSelectedText()) return {cursorPosition(), cursorPosition()};
    return {selectionStart(), selectionEnd()};
}

// Counts bytes up to the caret, not characters, to match maxLength_. A Chinese character takes two
// bytes in Big5 and a digit one, so the caret behind one of each stands at 3.
std::size_t THCustomEdit::caretBytes() const {
    return text::big5Length(text().left(cursorPosition()).toStdString());
}

bool THCustomEdit::armAutoSkip() const {
    return autoSkip_ &&
           autoSkipArmed(caretBytes(), text().isEmpty(), static_cast<std::size_t>(maxLength_));
}

void THCustomEdit::finishAutoSkip(bool armed) {
    if (autoSkipFires(armed, static_cast<std::size_t>(maxLength_), !hasSelectedText(),
                      caretBytes())) {
        MoveFocus(this, false);
    }
}

// With tabOnEnter_ the Enter and arrow keys end here and never reach the line edit or the
// automatic skip.
void THCustomEdit::keyPressEvent(QKeyEvent* event) {
    if (tabOnEnter_) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down:
                MoveFocus(this, false);
                event->accept();
                return;
            case Qt::Key_Up:
                MoveFocus(this, true);
                event->accept();
                return;
            default:
                break;
        }
    }
    // Backspace and other control keys carry no printable text, and Ctrl or Alt combinations are
    // commands, so none of them can cause a skip.
    const bool typed = !event->text().isEmpty() && event->text().front().isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Has to be taken before the base class handles the key, since that moves the caret and
    // changes the text.
    const bool armed = typed && armAutoSkip();
    QLineEdit::keyPressEvent(event);
    if (typed) finishAutoSkip(armed);
}

void THCustomEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Characters from an input method count as typed.
    const bool typed = !event->commitString().isEmpty();
    // While a character is still being composed the commit string is empty, so the field is not
    // left halfway through it.
    const bool armed = typed && armAutoSkip();
    QLineEdit::inputMethodEvent(event);
    if (typed) finishAutoSkip(armed);
}

void THCustomEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Also when the window comes back: another program may have switched the method.
    ime_.focused();
    if (entered_) return;  // the window came back, the field never lost its focus
    entered_ = true;
    emit OnEnter(this);
}

void THCustomEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a popup is not leaving the field: nothing is filled or checked,
    // and entered_ stays set.
    if (!entered_ || leavesWindow(event->reason())) return;
    // Cleared before DoExit, so if OnValid refuses and the focus is taken back, focusInEvent
    // counts it as a new entry and emits OnEnter again.
    entered_ = false;
    DoExit();
}

// Filling comes first so that OnValid judges the filled text. In a code box the setText of the
// filling also runs editChanged, which selects the name for the filled code before the check.
void THCustomEdit::DoExit() {
    FillOnExit();
    ValidOnExit();
}

void THCustomEdit::FillOnExit() {
    // An empty field stays empty, a read-only one is left alone, and without a limit there is no
    // length to fill up to.
    if (!text().isEmpty() && !isReadOnly() && !addChar_.isNull() && maxLength_ > 0) {
        const QString filled =
            QString::fromStdString(FillLeft(text().toStdString(), QString(addChar_).toStdString(),
                                            static_cast<std::size_t>(maxLength_)));
        if (filled != text()) {
            // The user's edit stays an edit by the user.
            const bool modified = isModified();
            setText(filled);
            // setText has cleared the mark; without restoring it, a typed code that was filled up
            // would look to the code box's leave check like one set by the program.
            setModified(modified);
        }
    }
}

// OnExit is emitted only when the handler allows leaving. A hidden or disabled field cannot take
// the focus, so a refusal there does not try to fetch it back.
bool THCustomEdit::ValidOnExit() {
    bool canLeave = true;
    if (onValid_) onValid_(this, canLeave);
    if (canLeave) {
        emit OnExit(this);
    } else if (isVisible() && isEnabled()) {
        setFocus(Qt::OtherFocusReason);
    }
    return canLeave;
}

}  // namespace zuli::components
