#include "components/qt/combo_boxes.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "components/qt/focus_moves.h"

namespace zuli::components {

namespace {

bool leavesWindow(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Keys with which a combo box changes its selection without dropping down.
bool choosesEntry(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_F4:
        case Qt::Key_Space:
            return true;
        default:
            return !e->text().isEmpty() && e->text().front().isPrint();
    }
}

}  // namespace

THCustomComboBox::THCustomComboBox(QWidget* parent) : QComboBox(parent) {
    // Enter never adds the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
}

QString THCustomComboBox::SelectedValue() const {
    const int i = currentIndex();
    return (i >= 0 && i < values_.size()) ? values_.at(i) : QString();
}

void THCustomComboBox::setReadOnly(bool on) {
    readOnly_ = on;
    applyReadOnly();
    if (on) hidePopup();
}

void THCustomComboBox::applyReadOnly() {
    if (QLineEdit* edit = lineEdit()) edit->setReadOnly(readOnly_);
}

QColor THCustomComboBox::Color() const { return palette().color(QPalette::Base); }

void THCustomComboBox::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    setPalette(p);
}

void THCustomComboBox::showPopup() {
    if (readOnly_) return;
    emit OnDropDown(this);
    // The list as wide as its longest name: a cut name cannot be told from its neighbours.
    QAbstractItemView* list = view();
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(itemText(i)));
    const int frame = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + 16;
    list->setMinimumWidth(widest + frame);
    QComboBox::showPopup();
}

bool THCustomComboBox::event(QEvent* event) {
    const bool handled = QComboBox::event(event);
    // Switching to the editable style makes a new text field: it must be read-only too.
    if (readOnly_ &&
        (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)) {
        applyReadOnly();
    }
    return handled;
}

void THCustomComboBox::keyPressEvent(QKeyEvent* event) {
    if (tabOnEnter_) {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MoveFocus(this, false);
            event->accept();
            return;
        }
        // Only the editable style gives up its arrows; a pure list keeps them for choosing.
        const bool plain =
            (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (isEditable() && plain && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            MoveFocus(this, key == Qt::Key_Up);
            event->accept();
            return;
        }
    }
    if (readOnly_ && choosesEntry(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void THCustomComboBox::wheelEvent(QWheelEvent* event) {
    if (readOnly_) {
        event->accept();
        return;
    }
    // Scrolling past a field must not change its entry; the wheel is for the focused field.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void THCustomComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    ime_.focused();  // also when the window comes back
    if (entered_) return;
    entered_ = true;
    emit OnEnter(this);
}

void THCustomComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (!entered_ || leavesWindow(event->reason())) return;
    entered_ = false;
    bool canLeave = true;
    if (onValid_) onValid_(this, canLeave);
    if (canLeave) {
        emit OnExit(this);
    } else if (isVisible() && isEnabled()) {
        setFocus(Qt::OtherFocusReason);
    }
}

QString THiComboBox::InqueryValue() {
    QString value = SelectedValue();
    if (OnValue()) OnValue()(this, value);
    return value;
}

NavCondition THiComboBox::GetCondition() {
    if (!link_) return {};
    return link_->GetCondition(InqueryValue().toStdString());
}

}  // namespace zuli::components
