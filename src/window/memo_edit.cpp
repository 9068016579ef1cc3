#include "window/memo_edit.h"

#include <QTextCursor>
#include <algorithm>

#include "components/text.h"

namespace zuli::window {

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoEdit::changed);
}

void MemoEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    ime_.focused();
}

void MemoEdit::setValue(const QString& text) {
    restoring_ = true;
    // Typing goes on where it was when the text changes under it (a character refused).
    const int caret = hasFocus()
                          ? textCursor().position() -
                                std::max(0, static_cast<int>(toPlainText().size() - text.size()))
                          : -1;
    setPlainText(text);
    if (caret >= 0) {
        QTextCursor c = textCursor();
        c.setPosition(qBound(0, caret, static_cast<int>(text.size())));
        setTextCursor(c);
    }
    accepted_ = text;
    restoring_ = false;
}

void MemoEdit::changed() {
    if (restoring_) return;
    const QString now = toPlainText();
    const auto bytes = [](const QString& s) { return text::big5Length(s.toStdString()); };
    // Line ends are stored as CR LF: two bytes each.
    const auto stored = [&](const QString& s) {
        return bytes(s) + static_cast<std::size_t>(s.count(QLatin1Char('\n')));
    };
    // Growth alone is refused, so an overlong text set by the program can still be shortened: with
    // a limit of 10, cutting 14 bytes to 12 passes. A limit of 0 means none.
    if (maxBytes_ > 0 && stored(now) > static_cast<std::size_t>(maxBytes_) &&
        stored(now) > stored(accepted_)) {
        // Steps the caret back by what was added: 3 characters typed, caret now at 8, gives 5.
        const int caret = textCursor().position() - static_cast<int>(now.size() - accepted_.size());
        restoring_ = true;
        setPlainText(accepted_);
        QTextCursor c = textCursor();
        c.setPosition(qBound(0, caret, static_cast<int>(accepted_.size())));
        setTextCursor(c);
        restoring_ = false;
        return;
    }
    accepted_ = now;
    emit edited();
}

}  // namespace zuli::window
