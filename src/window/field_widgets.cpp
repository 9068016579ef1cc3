/*
 * Builds the entry widgets from the field table and carries values between them and the model.
 * make creates a control's widget, label, note and mask together in arrays that share the
 * control's index; fill adds the names and codes of a code box later. After that, value, show and
 * the colour and read-only calls find out the widget's kind by qobject_cast and treat each kind in
 * its own way. They use the widget without a null check, so make must have run for the control
 * first. A masked edit can also stand without its mask, and value, show, unmasked and the key
 * filter all take account of that.
 */
#include "window/field_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>

#include "application/codelists.h"
#include "application/mask_fit.h"
#include "components/qt/code_box.h"
#include "components/qt/combo_boxes.h"
#include "components/qt/edits.h"
#include "window/field_input.h"
#include "window/memo_edit.h"

namespace zuli::window {

using components::EditCharCase;
using components::THCodeBox;
using components::THEdit;
using components::THiComboBox;

QString qstr(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

namespace {

// The labels that the rules or the scheme change carry the form's names.
std::string_view labelName(application::Control c) {
    // An empty result makes the caller build the label's name from "lbl" and the control's own
    // name.
    switch (c) {
        case application::Control::HCodeBox2:
            return "Label15";
        case application::Control::Edit10:
            return "Label16";
        case application::Control::HiComboBox1:
            return "Label31";
        case application::Control::HCodeBox5:
            return "Label57";
        case application::Control::HCodeBox6:
            return "Label64";
        default:
            return {};
    }
}

// A masked edit refuses a character its mask cannot take where it is typed. Left alone, the
// platform moves it on to the next position that takes it, or drops it past the last one.
class MaskKeys : public QObject {
  public:
    // The edit owns this filter as its QObject parent. The mask is held by reference, so it must
    // outlive the edit.
    MaskKeys(QLineEdit* edit, const EditMask& mask) : QObject(edit), edit_(edit), mask_(mask) {
        edit->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != edit_ || event->type() != QEvent::KeyPress || edit_->isReadOnly() ||
            edit_->inputMask().isEmpty())  // shown without its mask
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString t = key->text();
        // Keys without printable text, such as the arrows or Backspace, and Ctrl or Alt
        // combinations go on to the edit untouched.
        if (t.isEmpty() || !t.front().isPrint() ||
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // A typed character replaces the selection, so it lands at the start of the selection and
        // not at the caret.
        const int at = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        // Returning false lets the edit handle the key; returning true swallows it after the beep.
        if (mask_.accepts(static_cast<std::size_t>(at), t.front())) return false;
        QApplication::beep();
        return true;
    }

  private:
    QLineEdit* edit_;
    const EditMask& mask_;
};

}  // namespace

FieldWidgets::FieldWidgets(application::Scheme scheme) : scheme_(scheme) {}

void FieldWidgets::make(application::Control c, QWidget* parent) {
    const application::FieldInfo& f = fieldInfo(c);
    const std::size_t i = controlIndex(c);
    // A second call for the same control changes nothing, so the widget, its value and its filter
    // stay as they are.
    if (widgets_[i]) return;
    QWidget* w = nullptr;
    switch (f.kind) {
        case application::ControlKind::Edit:
        case application::ControlKind::MaskEdit: {
            auto* e = new THEdit(parent);
            if (f.kind == application::ControlKind::MaskEdit) {
                // The mask is kept beside the widget because value and show need it later, also
                // while the edit stands without it. The field's limit in this scheme cuts its
                // input positions.
                masks_[i] = std::make_unique<EditMask>(f.mask, fieldLimit(f.control, scheme_));
                e->setInputMask(masks_[i]->inputMask(f.upperCase));
                new MaskKeys(e, *masks_[i]);
            } else {
                e->setMaxLength(static_cast<int>(fieldLimit(f.control, scheme_)));
            }
            if (f.upperCase) e->setCharCase(EditCharCase::ecUpperCase);
            applyFieldInput(f.control, e, e->Ime());
            w = e;
            break;
        }
        case application::ControlKind::Memo: {
            auto* m = new MemoEdit(parent);
            m->setMaxBytes(static_cast<int>(f.limit));
            applyFieldInput(f.control, m, m->Ime());
            w = m;
            break;
        }
        case application::ControlKind::CodeBox: {
            auto* box = new THCodeBox(parent);
            box->setCharCase(EditCharCase::ecUpperCase);
            applyFieldInput(f.control, box->EditPart(), box->EditPart()->Ime());
            if (f.codeList == application::CodeListId::Categories) {
                box->setEditVisible(false);  // the codes are the names without their numbers
            }
            if (f.readOnly) {
                box->setReadOnly(true);
                box->setTabStop(false);
            }
            w = box;
            break;
        }
        case application::ControlKind::ComboBox: {
            auto* combo = new THiComboBox(parent);
            // Sized by its page, not by the longest name: measuring every name at start costs
            // the start what none of them shows until the list drops down.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // Unlike a code box, the combo box gets its items here at once and starts on the first
            // one.
            for (const application::Institution& inst : application::institutions())
                combo->addItem(qstr(inst.name));
            combo->setCurrentIndex(0);
            w = combo;
            break;
        }
    }
    w->setObjectName(qstr(f.name));
    if (!f.hint.empty()) w->setToolTip(qstr(f.hint));
    widgets_[i] = w;

    // The category list is captioned as its page in the scheme ("產品名稱" in QMR1122).
    auto* label = new QLabel(
        qstr(f.control == application::Control::HCodeBox5 ? schemeTexts(scheme_).productPageCaption
                                                          : f.label),
        parent);
    const std::string_view name = labelName(f.control);
    label->setObjectName(name.empty() ? QStringLiteral("lbl") + qstr(f.name) : qstr(name));
    label->setBuddy(w);
    labels_[i] = label;
    if (!f.note.empty()) {
        notes_[i] = new QLabel(qstr(f.note), parent);
        notes_[i]->setObjectName(QStringLiteral("note") + qstr(f.name));
    }
}

// Does nothing for other kinds of widget or for a box that already has its codes, so it can be
// called again. A code box must have a code list in the field table, since the list is
// dereferenced without a check.
void FieldWidgets::fill(application::Control c) {
    auto* box = qobject_cast<THCodeBox*>(widget(c));
    if (!box || !box->Values().isEmpty()) return;
    const application::FieldInfo& f = fieldInfo(c);
    QStringList names, codes;
    for (const application::CodeItem& item : codeList(*f.codeList).items) {
        names << qstr(item.name);
        codes << qstr(item.code);
    }
    // Filling selects the name of the code already there.
    box->setItems(names);
    box->setValues(codes);
}

// This must run while the parent widgets still exist: they would delete these children themselves
// and leave the pointers here dangling. Deleting a child first is fine, as it leaves its parent's
// list, and null entries of pages not made are harmless. The masks go after this body, so the key
// filters keep a valid reference until their edits are gone.
FieldWidgets::~FieldWidgets() {
    for (QWidget* w : widgets_) delete w;
    for (QLabel* l : labels_) delete l;
    for (QLabel* l : notes_) delete l;
}

// Climbs from the widget to its parents and compares each with the whole array. A null widget, or
// one outside the fields, ends in nullopt.
std::optional<application::Control> FieldWidgets::controlOf(const QWidget* w) const {
    for (; w; w = w->parentWidget()) {
        for (std::size_t i = 0; i < application::kControlCount; ++i)
            if (widgets_[i] == w) return static_cast<application::Control>(i);
    }
    return std::nullopt;
}

QWidget* FieldWidgets::keyTarget(application::Control c) const {
    if (auto* box = qobject_cast<THCodeBox*>(widget(c))) return box->EditPart();
    return widget(c);
}

std::string FieldWidgets::value(application::Control c) const {
    QWidget* w = widget(c);
    if (auto* box = qobject_cast<THCodeBox*>(w)) return box->Text().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().toStdString();
    if (auto* memo = qobject_cast<MemoEdit*>(w)) {
        QString t = memo->toPlainText();
        // Qt keeps memo lines apart with LF, so "a\nb" is returned as "a\r\nb"; show turns it
        // back.
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return t.toStdString();
    }
    auto* edit = qobject_cast<QLineEdit*>(w);
    // displayText keeps the blanks in place, while text drops them. With the mask
    // "!999/99/99;0;_", a shown "091/1_/01" would come from text as "091/1/01", and the empty
    // position would be lost. Without its mask the edit is read below as plain text.
    if (const EditMask* m = mask(c); m && !edit->inputMask().isEmpty())
        return m->value(edit->displayText());
    return edit->text().toStdString();
}

void FieldWidgets::show(application::Control c, std::string_view value) {
    QWidget* w = widget(c);
    if (auto* box = qobject_cast<THCodeBox*>(w)) {
        box->setText(qstr(value));
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A value that is not in the list gives index -1, which leaves the combo box with nothing
        // selected.
        combo->setCurrentIndex(combo->findText(qstr(value), Qt::MatchExactly));
        return;
    }
    if (auto* memo = qobject_cast<MemoEdit*>(w)) {
        QString t = qstr(value);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memo->setValue(t);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(w);
    // In the field being typed into, the caret stays by what it followed; a text put there
    // otherwise is shown from its start.
    const qsizetype before = edit->text().size();
    const int caret = edit->hasFocus() ? edit->cursorPosition() : 0;
    if (const EditMask* m = mask(c)) {
        // A value the mask cannot show as it is (read from a file) is shown without the mask,
        // not cut into its places; the mask comes back with a value that fits.
        const application::FieldInfo& f = fieldInfo(c);
        const bool fits = !maskMisfit(c, scheme_, value);
        const QString want = fits ? m->inputMask(f.upperCase) : QString();
        // Changing the mask makes Qt lay out the text again, so it is set only when it differs
        // from the present one. The mask has to go before setMaxLength, which has no effect while
        // a mask is in force.
        if (edit->inputMask() != want) {
            edit->setInputMask(want);
            if (!fits) edit->setMaxLength(32767);  // the whole value, however long
        }
        edit->setText(fits ? m->shown(value) : qstr(value));
    } else {
        edit->setText(qstr(value));
    }
    // With "12345" and the caret at 5, showing "123" gives shorter = 2 and puts the caret at 3. A
    // longer text makes shorter negative, which counts as 0, so the caret stays where it was. The
    // outer max keeps it from falling below 0.
    const auto shorter = static_cast<int>(before - edit->text().size());
    edit->setCursorPosition(std::max(0, caret - std::max(0, shorter)));
}

// False for a control that has no mask at all, not just for one whose mask is in force.
bool FieldWidgets::unmasked(application::Control c) const {
    const auto* edit = qobject_cast<const QLineEdit*>(widget(c));
    return mask(c) && edit && edit->inputMask().isEmpty();
}

void FieldWidgets::setColor(application::Control c, const QColor& color) {
    QWidget* w = widget(c);
    if (auto* box = qobject_cast<THCodeBox*>(w)) {
        box->setColor(color);
        return;
    }
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    // A combo box that is not editable is drawn by many styles with the Button colour, so Base
    // alone might not show. color still reads Base, which is set for every kind but the code box.
    if (qobject_cast<QComboBox*>(w)) p.setColor(QPalette::Button, color);
    w->setPalette(p);
}

QColor FieldWidgets::color(application::Control c) const {
    QWidget* w = widget(c);
    if (auto* box = qobject_cast<THCodeBox*>(w)) return box->Color();
    return w->palette().color(QPalette::Base);
}

// A combo box matches no branch and is left as it is, since QComboBox has no read-only state.
void FieldWidgets::setReadOnly(application::Control c, bool on) {
    QWidget* w = widget(c);
    if (auto* box = qobject_cast<THCodeBox*>(w)) {
        box->setReadOnly(on);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setReadOnly(on);
    } else if (auto* memo = qobject_cast<MemoEdit*>(w)) {
        memo->setReadOnly(on);
    }
}

}  // namespace zuli::window
