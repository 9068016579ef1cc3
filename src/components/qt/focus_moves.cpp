/*
 * Walks Qt's focus chain, a ring through the window, from the innermost focus proxy until a fit
 * tab stop turns up, and stops without a change once it is back at its start.
 */
#include "components/qt/focus_moves.h"

#include <QWidget>

namespace zuli::components {

namespace {

bool takesTabFocus(QWidget* w, QWidget* window, QWidget* from) {
    // An ancestor is refused, or leaving an inner part could land on the composite around it.
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           w->focusProxy() == nullptr && w->isVisibleTo(window) && w->isEnabled() &&
           !w->isAncestorOf(from);
}

}  // namespace

void MoveFocus(QWidget* control, bool backwards) {
    if (!control) return;
    // A control that hands its focus to a part starts from that part.
    QWidget* from = control;
    while (from->focusProxy()) from = from->focusProxy();
    QWidget* window = from->window();
    QWidget* w = from;
    for (;;) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == from) return;
        if (takesTabFocus(w, window, from)) break;
    }
    // The reason tells the receiver how it was reached; a line edit selects its text on either.
    w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

}  // namespace zuli::components
