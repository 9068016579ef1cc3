/*
 * Edits an ROC date through a mask that depends on the mode, and translates between the typed
 * digits and the ISO text of a date field. On leaving, the text is filled up and tested before it
 * is stored; a text field keeps digits where a date field gets ISO text. The core-linked edit uses
 * the same conversion for its query condition.
 */
#include "data/qt/date_edits.h"

#include <QKeyEvent>

namespace zuli::data {

THDBDateEdit::THDBDateEdit(QWidget* parent) : THDBCustomEdit(parent) {
    THDBCustomEdit::setEditMask(QString::fromUtf8(dateMask(mode_)));
}

void THDBDateEdit::setMaskMode(TDateMaskMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    THDBCustomEdit::setEditMask(QString::fromUtf8(dateMask(mode_)));
}

// The argument is ignored, and the mask is set again only if it differs from the mode's own.
void THDBDateEdit::setEditMask(const QString&) {
    const QString own = QString::fromUtf8(dateMask(mode_));
    if (EditMask() != own) THDBCustomEdit::setEditMask(own);
}

// A clock that was set is not owned and must outlive its use here.
calendar::Date THDBDateEdit::Today() const {
    static const calendar::SystemClock system;
    return (clock_ ? clock_ : &system)->today();
}

std::string THDBDateEdit::CompletedDate() const {
    return completeDate(mode_, TypedValue(), Today());
}

// ROC year 113 is 2024, so 1130215 stands for 15 February 2024.
std::string THDBDateEdit::IsoDate() const { return rocToIso(CompletedDate()); }

bool THDBDateEdit::DateField() const {
    const FieldDef* f = Field();
    return f && (f->type == FieldType::Date || f->type == FieldType::DateTime);
}

// Accepted without action, so neither the base edit nor a parent widget acts on them.
void THDBDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        event->accept();
        return;
    }
    THDBCustomEdit::keyPressEvent(event);
}

void THDBDateEdit::DoExit() {
    // Must come before the test, which reads the filled text.
    FillOnExit();
    if (dateCheck_ && !dateTextValid(mode_, TypedValue(), Today())) {
        ReportError(QString::fromUtf8(kDateInputError));
        if (!errorSkip_) {
            // A hidden or disabled edit cannot take the focus back. Without ErrorSkip nothing is
            // stored in either case.
            if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
            return;
        }
        // Leaving with a bad date: a date field keeps its value, a text field takes the digits.
        if (!DateField())
            THDBCustomEdit::DoExit();
        else
            ValidOnExit();
        return;
    }
    THDBCustomEdit::DoExit();
}

std::string THDBDateEdit::FieldShownValue() const {
    const std::string text = THDBCustomEdit::FieldShownValue();
    return DateField() ? isoToDigits(mode_, text) : text;
}

// An empty edit clears a date field instead of going through the conversion.
void THDBDateEdit::StoreValue() {
    if (!DateField()) {
        THDBCustomEdit::StoreValue();
        return;
    }
    if (TypedValue().empty()) {
        DataSource()->ClearField(FieldNo());
    } else {
        DataSource()->SetFieldText(FieldNo(), IsoDate());
    }
}

THCoreDBDateEdit::THCoreDBDateEdit(QWidget* parent) : THDBDateEdit(parent) {
    binding_.MakeCondition = [this](const TSQLScript& script) { return DateCondition(script); };
}

// Changes a copy, so the edit's own script keeps LIKE. Commands other than LIKE stay as they are,
// and a text field or an empty edit takes the ordinary typed condition.
Condition THCoreDBDateEdit::DateCondition(const TSQLScript& script) const {
    if (!DateField() || TypedValue().empty()) return TypedCondition(*this, script);
    TSQLScript s = script;
    if (s.Command == TSQLComm::scLIKE) s.Command = TSQLComm::scEqual;
    return FieldCondition(Field(), s, IsoDate());
}

}  // namespace zuli::data

// Its own meta-object code in its own object: a window links only the controls it uses.
#include "moc_date_edits.cpp"
