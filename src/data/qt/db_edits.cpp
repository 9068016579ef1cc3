/*
 * Edits that show one field of a data set and write it back. An edit observes its data set, and
 * each notice ends in Refresh, which shows the field again unless the user is in the middle of
 * typing. The first keystroke in a browsing data set starts an edit, and leaving the control
 * stores the typed text before it is validated. CoreEditBinding ties such an edit to a core's
 * events: the query look, the condition of a query by form, the required-field check and the
 * remembered value.
 */
#include "data/qt/db_edits.h"

#include "components/message_captions.h"
#include "components/qt/focus_moves.h"
#include "components/qt/message_dlg.h"
#include "components/text.h"
#include "data/entry_rules.h"

namespace zuli::data {

using components::DataSetState;

namespace {

// Mask characters of the stored notation and what Qt's input mask calls them.
QChar qtInputChar(QChar c) {
    switch (c.unicode()) {
        case 'L':
            return QLatin1Char('A');
        case 'l':
            return QLatin1Char('a');
        case 'A':
            return QLatin1Char('N');
        case 'a':
            return QLatin1Char('n');
        case 'C':
            return QLatin1Char('X');
        case 'c':
            return QLatin1Char('x');
        // Qt's '9' demands a digit and its '0' merely permits one, the reverse of the stored
        // notation, so the two trade places: "099" becomes "900".
        case '0':
            return QLatin1Char('9');
        case '9':
            return QLatin1Char('0');
        case '#':
            return QLatin1Char('#');
        default:
            // A null character tells setEditMask that c is a literal and not an input position.
            return QChar();
    }
}

// Characters Qt's input mask would not take as themselves; as literals they need a backslash in
// front.
bool qtMeta(QChar c) { return QStringLiteral("AaNnXx90DdHhBb#><![]{}\\;").contains(c); }

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

THDBCustomEdit::THDBCustomEdit(QWidget* parent) : THCustomEdit(parent) {
    // QLineEdit emits textEdited for the user's typing but not for setText, so showing a field's
    // value never starts an edit.
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited(); });
}

THDBCustomEdit::~THDBCustomEdit() {
    if (source_) source_->RemoveObserver(this);
}

void THDBCustomEdit::setDataSource(THrQuery* source) {
    // Setting the same source again must not register the edit a second time.
    if (source == source_) return;
    if (source_) source_->RemoveObserver(this);
    source_ = source;
    if (source_) source_->AddObserver(this);
    Refresh();
}

void THDBCustomEdit::DataSourceGone(components::INavDataSource* source) {
    // With the source forgotten, Refresh finds no field and empties the edit.
    if (source == source_) source_ = nullptr;
    Refresh();
}

void THDBCustomEdit::setDataField(const QString& name) {
    dataField_ = name;
    Refresh();
}

int THDBCustomEdit::FieldNo() const {
    // A closed data set counts as unbound too, so callers need only test for a negative index; an
    // index of 0 or more also proves that source_ is set.
    if (!source_ || !source_->Active() || dataField_.isEmpty()) return -1;
    return source_->FieldIndex(dataField_.toStdString());
}

const FieldDef* THDBCustomEdit::Field() const {
    const int f = FieldNo();
    return f < 0 ? nullptr : &source_->Fields()[static_cast<std::size_t>(f)];
}

// Translates the mask for Qt and keeps one MaskPos for each shown character. "!999/99/99;0;_"
// gives Qt "000/00/00;_", nine positions of which two are literals, and keepLiterals_ false.
void THDBCustomEdit::setEditMask(const QString& mask) {
    editMask_ = mask;
    mask_.clear();
    keepLiterals_ = true;
    blank_ = QLatin1Char('_');
    if (mask.isEmpty()) {
        setInputMask(QString());
        Refresh();
        return;
    }
    const QStringList parts = mask.split(QLatin1Char(';'));
    const QString pattern = parts.value(0);
    if (parts.size() > 1) keepLiterals_ = parts[1] != QLatin1String("0");
    if (parts.size() > 2 && !parts[2].isEmpty()) blank_ = parts[2][0];
    QString qt;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == QLatin1Char('!')) continue;  // how blanks are kept does not change the value here
        // Case switches go to Qt but take up no place in the shown text, so they get no MaskPos.
        if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            qt += c;
            continue;
        }
        const QChar input = qtInputChar(c);
        if (!input.isNull()) {
            mask_.push_back({true, input});
            qt += input;
            continue;
        }
        // A backslash makes the next character a literal even if it is an input letter; as the
        // pattern's last character it stands for itself.
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) c = pattern[++i];
        mask_.push_back({false, c});
        if (qtMeta(c)) qt += QLatin1Char('\\');
        qt += c;
    }
    setInputMask(qt + QLatin1Char(';') + blank_);
    Refresh();
}

int THDBCustomEdit::maskLength() const { return static_cast<int>(mask_.size()); }

std::string THDBCustomEdit::TypedValue() const {
    if (mask_.empty()) return text().toStdString();
    // text() leaves out the blanks of a masked edit, which would shift the later positions;
    // displayText() keeps one character for each MaskPos.
    const QString shown = displayText();
    QString value;
    for (std::size_t i = 0; i < mask_.size(); ++i) {
        const QChar c =
            static_cast<qsizetype>(i) < shown.size() ? shown[static_cast<qsizetype>(i)] : blank_;
        if (mask_[i].input) {
            value += c == blank_ ? QLatin1Char(' ') : c;
        } else if (keepLiterals_) {
            value += mask_[i].ch;
        }
    }
    // With the mask "999/99/99;0;_", a shown "081/1_/__" becomes "0811" and three spaces, and is
    // cut to "0811".
    return rtrim(value.toStdString());
}

void THDBCustomEdit::showValue(const std::string& value) {
    if (mask_.empty()) {
        setText(QString::fromStdString(value));
        return;
    }
    const QString v = QString::fromStdString(value);
    QString shown;
    // k walks the value while the loop walks the mask; it passes a literal only when the value
    // holds the separators. Without them "0811205" shows as "081/12/05".
    qsizetype k = 0;
    for (const MaskPos& p : mask_) {
        if (!p.input) {
            shown += p.ch;
            if (keepLiterals_) ++k;
            continue;
        }
        const QChar c = k < v.size() ? v[k] : blank_;
        ++k;
        shown += c == QLatin1Char(' ') ? blank_ : c;
    }
    setText(shown);
}

bool THDBCustomEdit::InQuery() const {
    const THCustomCore* core = BoundCore();
    return core && core->State() == CoreState::Query;
}

std::string THDBCustomEdit::FieldShownValue() const { return source_->FieldText(FieldNo()); }

void THDBCustomEdit::Refresh() {
    // While StoreValue or Edit runs, a notice from the data set must not replace the text being
    // written.
    if (refreshing_) return;
    const bool editing = source_ && (source_->State() == DataSetState::Edit ||
                                     source_->State() == DataSetState::Insert);
    // What the user is typing stays until it is written.
    if (editing && hasFocus() && isModified()) return;
    const int f = FieldNo();
    showValue(f < 0 ? std::string() : FieldShownValue());
    setModified(false);
    // Only a browsing data set that refuses changes locks the edit; an unbound edit stays
    // writable.
    setReadOnly(f >= 0 && source_->State() == DataSetState::Browse && !source_->CanModify());
}

void THDBCustomEdit::userEdited() {
    if (refreshing_ || FieldNo() < 0 || source_->State() != DataSetState::Browse) return;
    // The typed character is already in the text when the edit starts, so a Refresh during Edit()
    // would lose it.
    refreshing_ = true;
    try {
        if (THCustomCore* core = BoundCore()) {
            core->Edit();
        } else {
            source_->Edit();
        }
        refreshing_ = false;
    } catch (const std::exception& e) {
        // The flag must be down before Refresh, which would otherwise return at once and leave the
        // refused text on show.
        refreshing_ = false;
        setModified(false);
        Refresh();
        ReportError(QString::fromUtf8(e.what()));
    }
}

void THDBCustomEdit::StoreValue() {
    const std::string v = TypedValue();
    // An empty text clears the field instead of storing an empty string; blanks of a mask were
    // already trimmed away.
    if (v.empty()) {
        source_->ClearField(FieldNo());
    } else {
        source_->SetFieldText(FieldNo(), v);
    }
}

void THDBCustomEdit::WritePendingEdit() {
    // During a query by form the text is a condition, read by TypedCondition, and not a value for
    // the record.
    if (FieldNo() < 0 || InQuery()) return;
    const DataSetState s = source_->State();
    if (s != DataSetState::Edit && s != DataSetState::Insert) return;
    refreshing_ = true;
    try {
        StoreValue();
    } catch (...) {
        // The edit stays marked as modified here, so the refused text survives for the user to
        // correct.
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
    setModified(false);
}

void THDBCustomEdit::DoExit() {
    // Filling comes first so that what it puts into the text is written too; validation runs only
    // after the write has succeeded.
    FillOnExit();
    try {
        WritePendingEdit();
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
        if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
        return;
    }
    ValidOnExit();
}

void THDBCustomEdit::finishAutoSkip(bool) {
    if (!AutoSkip() || hasSelectedText()) return;
    if (!mask_.empty()) {
        // The cursor at the last mask position is not enough: a mask with nothing typed keeps the
        // focus.
        if (cursorPosition() == maskLength() && !TypedValue().empty()) {
            components::MoveFocus(this, false);
        }
        return;
    }
    // Without a mask the limit is compared in bytes, not characters.
    if (MaxLength() > 0 && caretBytes() == static_cast<std::size_t>(MaxLength()) &&
        !text().isEmpty()) {
        components::MoveFocus(this, false);
    }
}

void THDBCustomEdit::ReportError(const QString& text) {
    components::ChineseMessageDlg(text, components::MessageType::mtError,
                                  {components::MessageButton::mbOK}, window());
}

// --- the core's events

CoreEditBinding::CoreEditBinding(THDBCustomEdit& edit, components::TStyleIO& style)
    : edit_(edit), style_(style) {
    link_.OnDataSourceChange = [this](THrQuery* q) { edit_.setDataSource(q); };
    link_.OnQueryBegin = [this] {
        // An edit without a field, or one that takes no part in the condition, keeps its usual
        // look.
        if (edit_.FieldNo() >= 0 && style_.StyleSet() &&
            script_.Operation != TSQLOperation::soIgnore) {
            style_.StyleSet()->InQuery().ApplyTo(&edit_);
        }
    };
    link_.OnQueryEnd = [this] {
        if (style_.StyleSet()) style_.StyleSet()->RefreshLinks();
    };
    link_.OnSQLScript = [this] {
        return MakeCondition ? MakeCondition(script_) : TypedCondition(edit_, script_);
    };
    link_.OnCheckData = [this] { checkData(); };
    link_.OnRemain = [this](int kind) { remain(kind); };
}

void CoreEditBinding::setCore(THCustomCore* core) {
    // The link changes first, then the edit follows the core's data set; a null core unbinds both.
    link_.SetCore(core);
    edit_.setDataSource(core ? core->DataSet() : nullptr);
}

// An empty field stops the check with ERequiredField when the style demands an entry; otherwise an
// empty text that is not null is cleared.
void CoreEditBinding::checkData() {
    const int f = edit_.FieldNo();
    if (f < 0) return;
    THrQuery* q = edit_.DataSource();
    if (!q->FieldText(f).empty()) return;
    if (style_.ControlType() == components::ctMustKeyin) {
        // The focus moves before the throw, so the user lands on the field the message names.
        if (edit_.isVisible() && edit_.isEnabled()) edit_.setFocus(Qt::OtherFocusReason);
        throw ERequiredField(requiredFieldMessage(edit_.DisplayLabel().toStdString()));
    }
    if (!q->FieldIsNull(f)) q->ClearField(f);
}

void CoreEditBinding::remain(int kind) {
    const int f = edit_.FieldNo();
    if (!style_.Remain() || f < 0) return;
    THrQuery* q = edit_.DataSource();
    // Kind 1 remembers the field's value, and kind 2 puts it back, which needs a value remembered
    // earlier and a data set that is editing or inserting.
    if (kind == 1) {
        style_.setRememberedValue(QString::fromStdString(q->FieldText(f)));
    } else if (kind == 2 && style_.RememberedValue().isValid() &&
               (q->State() == DataSetState::Edit || q->State() == DataSetState::Insert)) {
        q->SetFieldText(f, style_.RememberedValue().toString().toStdString());
    }
}

THCoreDBEdit::THCoreDBEdit(QWidget* parent) : THDBCustomEdit(parent) {}

Condition TypedCondition(const THDBCustomEdit& edit, const TSQLScript& script) {
    return FieldCondition(edit.Field(), script, edit.TypedValue());
}

}  // namespace zuli::data

// Its own meta-object code in its own object: a window links only the controls it uses.
#include "moc_db_edits.cpp"
