/*
 * Lays out the search fields in two rows and turns what they hold into a ReceiptQuery. The form
 * runs no query itself: Enter in a field emits entered(), and its owner then calls query(). Both
 * combo boxes keep a list of codes parallel to the names shown, with the blank choice at index 0,
 * and reading and clearing the form rely on that.
 */
#include "register/qt/query_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "components/qt/combo_boxes.h"
#include "data/entry_rules.h"
#include "data/qt/date_edits.h"
#include "register/qt/qt_text.h"
#include "register/register_messages.h"
#include "register/register_tables.h"

namespace zuli::reg {

namespace {

QString receiptHeading(std::string_view column) { return qs(columnCaption("receipt", column)); }

// "115/12/01" as the register stores a date, from the date edit's seven digits.
std::string storedDate(const std::string& digits) {
    // "1151201" becomes "115/12/01". Text of another length, such as that of an empty date edit,
    // gives an empty string, which stands for no date.
    if (digits.size() != 7) return {};
    return digits.substr(0, 3) + "/" + digits.substr(3, 2) + "/" + digits.substr(5, 2);
}

std::string chosenCode(components::THiComboBox* combo) {
    const int at = combo->currentIndex();
    // Index 0 is the blank choice and -1 means nothing chosen, so both give an empty code. The
    // upper bound covers a box with fewer codes than names.
    return at > 0 && at < combo->Values().size() ? combo->Values()[at].toStdString()
                                                 : std::string();
}

}  // namespace

QueryForm::QueryForm(QWidget* parent) : QGroupBox(tr8(texts::kQueryBox), parent) {
    auto* grid = new QGridLayout(this);
    int column = 0;
    // `column` moves on by the span of what was put, so the order of the calls below is the order
    // on screen.
    const auto put = [&](int row, QWidget* w, int span = 1) {
        grid->addWidget(w, row, column, 1, span);
        column += span;
    };
    const auto label = [&](int row, const QString& text) { put(row, new QLabel(text, this)); };
    const auto line = [&](const char* name, int width, int maxLength = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(width);
        if (maxLength) e->setMaxLength(maxLength);
        return e;
    };
    label(0, receiptHeading("received_date"));
    edFrom = new data::THDBDateEdit(this);
    edFrom->setObjectName(QStringLiteral("edFrom"));
    put(0, edFrom);
    label(0, tr8(texts::kUntil));
    edTo = new data::THDBDateEdit(this);
    edTo->setObjectName(QStringLiteral("edTo"));
    put(0, edTo);
    label(0, receiptHeading("receipt_no"));
    edQueryNo = line("edQueryNo", 120, 20);
    put(0, edQueryNo);
    label(0, receiptHeading("tax_no"));
    edTaxPrefix = line("edTaxPrefix", 90, 8);
    put(0, edTaxPrefix);
    label(0, receiptHeading("institution"));
    cbInstitution = new components::THiComboBox(this);
    cbInstitution->setObjectName(QStringLiteral("cbInstitution"));
    cbInstitution->setMinimumWidth(200);
    put(0, cbInstitution);
    // The second row starts again at the left. Its two wide fields span three columns, so it ends
    // at column 10 just as the first row's ten widgets do, and the buttons follow from there.
    column = 0;
    label(1, receiptHeading("company") + tr8(texts::kContains));
    edCompanyPart = line("edCompanyPart", 160);
    put(1, edCompanyPart, 3);
    label(1, receiptHeading("product") + tr8(texts::kContains));
    edProductPart = line("edProductPart", 120);
    put(1, edProductPart, 3);
    label(1, receiptHeading("state"));
    cbState = new components::THiComboBox(this);
    cbState->setObjectName(QStringLiteral("cbState"));
    // Both lists start with an empty entry, which keeps names and codes in step and makes index 0
    // mean any state.
    QStringList names{QString()}, codes{QString()};
    for (const StateInfo& s : states()) {
        names << qs(s.name);
        codes << qs(s.code);
    }
    cbState->addItems(names);
    cbState->setValues(codes);
    put(1, cbState);
    buttons_ = new QHBoxLayout;
    // The grid takes over the button layout here. The window fills it later through buttonRow().
    grid->addLayout(buttons_, 1, column, 1, 4);
    grid->setColumnStretch(12, 1);
    fields_ = {edFrom,        edTo,          edQueryNo,     edTaxPrefix,
               cbInstitution, edCompanyPart, edProductPart, cbState};
    // The fields get their key presses looked at by eventFilter first. A field added to the form
    // needs its place in fields_ too, or Enter in it asks for nothing.
    for (QObject* w : fields_) w->installEventFilter(this);
}

void QueryForm::setInstitutions(const QStringList& names, const QStringList& codes) {
    // The names and codes must run parallel and begin with a blank entry, because chosenCode and
    // clear() treat index 0 as no institution.
    cbInstitution->clear();
    cbInstitution->addItems(names);
    cbInstitution->setValues(codes);
}

std::optional<ReceiptQuery> QueryForm::query(const calendar::Clock* clock,
                                             const calendar::Date& today,
                                             const std::function<void()>& refuse) {
    ReceiptQuery q;
    // The two dates go through the same steps, the start first, and the first one that is not
    // valid ends the reading with no query.
    for (auto [edit, out] : {std::pair{edFrom, &q.from}, std::pair{edTo, &q.to}}) {
        // The clock is set before the text is completed to a full date.
        edit->setClock(clock);
        if (!data::dateTextValid(edit->MaskMode(), edit->TypedValue(), today)) {
            // The refusal is reported before the focus is set, so that a message box shown by it
            // does not take the focus away again.
            refuse();
            edit->setFocus(Qt::OtherFocusReason);
            return std::nullopt;
        }
        *out = storedDate(edit->CompletedDate());
    }
    q.receiptNo = edQueryNo->text().trimmed().toStdString();
    q.taxPrefix = edTaxPrefix->text().trimmed().toStdString();
    q.company = edCompanyPart->text().trimmed().toStdString();
    q.product = edProductPart->text().trimmed().toStdString();
    q.institution = chosenCode(cbInstitution);
    q.state = chosenCode(cbState);
    return q;
}

void QueryForm::clear() {
    edFrom->clear();
    edTo->clear();
    for (QLineEdit* e : {edQueryNo, edTaxPrefix, edCompanyPart, edProductPart}) e->clear();
    cbInstitution->setCurrentIndex(0);
    cbState->setCurrentIndex(0);
}

bool QueryForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        std::find(fields_.begin(), fields_.end(), watched) != fields_.end()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries the keypad modifier, so that one is let through.
        // With Shift, Ctrl or Alt the key goes on to the field as usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            emit entered();
            // True stops the key here, so the field does not handle it as well.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace zuli::reg
