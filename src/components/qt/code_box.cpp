/*
 * Joins an edit holding a code and a list showing the matching name into one field. The edit's
 * text is the value, and the list's selection follows it: a text change runs editChanged, which
 * fills the list on first need, selects the name and then emits OnChange. Picking a name writes
 * its code into the edit and so takes the same path. Both parts report focus changes to the box,
 * which passes them on as its own enter and exit.
 */
#include "components/qt/code_box.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <string>
#include <vector>

#include "components/code_matching.h"
#include "components/qt/message_dlg.h"

namespace zuli::components {

namespace {

// Keeps the order, so that an index found in the result is also a row of the list.
std::vector<std::string> toStd(const QStringList& list) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
}

const QColor kSilver(192, 192, 192);

}  // namespace

THCodeBox::THCodeBox(QWidget* parent)
    : QWidget(parent), edit_(new THEdit(this)), combo_(new THComboBox(this)) {
    edit_->setObjectName(QStringLiteral("edit"));
    edit_->setCharCase(EditCharCase::ecUpperCase);
    combo_->setObjectName(QStringLiteral("list"));
    combo_->setEditable(true);
    combo_->lineEdit()->setReadOnly(true);  // names are chosen, never typed
    combo_->setMaxVisibleItems(15);
    combo_->setColor(kSilver);
    // The list is only as wide as the box; long names must not widen it.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(4);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // textChanged also fires for setText, so codes set by the program select their name just as
    // typed ones do.
    connect(edit_, &QLineEdit::textChanged, this, &THCodeBox::editChanged);
    // activated fires only for a user's choice, so the selection made by selectCode does not write
    // back into the edit.
    connect(combo_, &QComboBox::activated, this, &THCodeBox::listPicked);
    // A long name shows from its start, not scrolled to its end.
    connect(combo_, &QComboBox::currentIndexChanged, this,
            [this] { combo_->lineEdit()->setCursorPosition(0); });
    connect(combo_, &THCustomComboBox::OnDropDown, this, &THCodeBox::droppingDown);
    connect(edit_, &THCustomEdit::OnEnter, this, &THCodeBox::partEntered);
    connect(combo_, &THCustomComboBox::OnEnter, this, &THCodeBox::partEntered);
    connect(edit_, &THCustomEdit::OnExit, this, &THCodeBox::partLeft);
    connect(combo_, &THCustomComboBox::OnExit, this, &THCodeBox::partLeft);
    edit_->setOnValid([this](QObject*, bool& canLeave) { checkLeave(canLeave); });

    applyFocusPolicies();
    doLayout();
}

// The child widgets outlive this destructor body and are deleted by the QWidget base. Cutting
// their signals and the OnValid callback first keeps them from calling into a half-destroyed box.
THCodeBox::~THCodeBox() {
    destroying_ = true;
    edit_->disconnect(this);
    combo_->disconnect(this);
    edit_->setOnValid({});
}

QString THCodeBox::Text() const { return edit_->text(); }

// Setting the text already there emits no textChanged, so neither the selection nor OnChange runs.
void THCodeBox::setText(const QString& code) { edit_->setText(code); }

int THCodeBox::ItemIndex() const { return combo_->currentIndex(); }

void THCodeBox::setItemIndex(int n) {
    combo_->setCurrentIndex(n);
    setText(combo_->SelectedValue());
}

QStringList THCodeBox::Items() const {
    QStringList out;
    for (int i = 0; i < combo_->count(); ++i) out << combo_->itemText(i);
    return out;
}

void THCodeBox::setItems(const QStringList& names) {
    combo_->clear();
    combo_->addItems(names);
    // Filling an empty combo selects its first name; the name must follow the code instead.
    selectCode();
}

// Codes and names are parallel lists joined by row number. They arrive in separate calls, so each
// setter selects again.
void THCodeBox::setValues(const QStringList& codes) {
    combo_->setValues(codes);
    selectCode();
}

void THCodeBox::selectCode() {
    combo_->setCurrentIndex(indexOfCode(toStd(combo_->Values()), edit_->text().toStdString()));
}

// The flag is set even when code_ is null and nothing gets filled, so a further LoadItems(true)
// returns at once until the list is unloaded.
void THCodeBox::LoadItems(bool on) {
    if (itemsLoaded_ == on) return;
    itemsLoaded_ = on;
    if (on) {
        // Names already given through setItems are kept rather than replaced.
        if (code_ && combo_->count() == 0) {
            QStringList codes, names;
            code_->FillLists(classify_, codes, names);
            combo_->setValues(codes);
            combo_->addItems(names);
        }
    } else {
        // Unloading empties names and codes but leaves the code in the edit; the next text change
        // or drop-down loads the list again.
        combo_->clear();
        combo_->setValues({});
    }
    selectCode();
}

// An empty box puts off loading its list until a text change or drop-down needs it.
void THCodeBox::Loaded() {
    edit_->StyleLink().Assign(styleLink_);
    if (!edit_->text().isEmpty() && !itemsLoaded_) LoadItems(true);
    combo_->lineEdit()->setReadOnly(true);
}

void THCodeBox::setStyleLink(const TStyleLink& source) {
    styleLink_.Assign(source);
    edit_->StyleLink().Assign(source);
}

void THCodeBox::editChanged() {
    if (destroying_) return;
    if (!itemsLoaded_) LoadItems(true);
    selectCode();
    // Emitted last, so that a handler finds the list loaded and the selection already updated.
    emit OnChange(edit_);
}

void THCodeBox::listPicked(int index) {
    if (index >= 0) setText(combo_->SelectedValue());
}

void THCodeBox::droppingDown() {
    if (!itemsLoaded_) LoadItems(true);
    emit OnDropDown(this);
}

// An accepted code leaves canLeave as it came. The delayed message has the box as its context
// object, so it is dropped if the box is destroyed first.
void THCodeBox::checkLeave(bool& canLeave) {
    if (!rejectsCodeOnLeave(edit_->text().toStdString(), edit_->isModified(),
                            toStd(combo_->Values()))) {
        return;
    }
    canLeave = false;
    // The box comes once the focus is back, so no other field sees it come and go.
    QTimer::singleShot(0, this, [this] {
        QApplication::beep();
        ChineseMessageDlg(QString::fromUtf8(kUnknownCodeMessage.data(),
                                            static_cast<qsizetype>(kUnknownCodeMessage.size())),
                          MessageType::mtError, MessageButtons{MessageButton::mbOK}, window());
    });
}

void THCodeBox::partEntered() {
    combo_->lineEdit()->setReadOnly(true);
    // Moving between the edit and the list stays inside the box, so OnEnter is emitted only on the
    // first entry.
    if (inside_) return;
    inside_ = true;
    emit OnEnter(this);
}

void THCodeBox::partLeft() {
    QWidget* now = QApplication::focusWidget();
    // Focus that went to the other part, or to the list's inner line edit, has not left the box.
    // No focus widget at all counts as leaving.
    if (now && isAncestorOf(now)) return;
    inside_ = false;
    emit OnExit(this);
}

void THCodeBox::setEditWidth(int width) {
    editWidth_ = width;
    doLayout();
    // The size hints include the edit's width, so the surrounding layout has to ask for them
    // again.
    updateGeometry();
}

void THCodeBox::setEditVisible(bool on) {
    editVisible_ = on;
    edit_->setVisible(on);
    applyFocusPolicies();
    doLayout();
    updateGeometry();
}

void THCodeBox::setTabStop(bool on) {
    tabStop_ = on;
    applyFocusPolicies();
}

void THCodeBox::applyFocusPolicies() {
    edit_->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
    // Without the edit part the list takes its place in the tab order.
    combo_->setFocusPolicy(editVisible_ ? Qt::ClickFocus : Qt::StrongFocus);
    // Focus given to the box itself goes to the edit, or to the list when the edit is hidden.
    setFocusProxy(editVisible_ ? static_cast<QWidget*>(edit_) : combo_);
}

void THCodeBox::setReadOnly(bool on) {
    readOnly_ = on;
    edit_->setReadOnly(on);
    combo_->setReadOnly(on);
    // Must follow combo_->setReadOnly, so that turning read-only off cannot leave the names open
    // to typing.
    combo_->lineEdit()->setReadOnly(true);
}

void THCodeBox::doLayout() {
    if (layingOut_) return;
    layingOut_ = true;
    const int h = combo_->sizeHint().height();
    edit_->setGeometry(0, 0, editWidth_, h);
    if (editVisible_) {
        // One pixel separates the parts: at width 300 with an 80-pixel edit the list starts at 81
        // and is 219 wide. In a box narrower than the edit its width stops at 0.
        combo_->setGeometry(editWidth_ + 1, 0, qMax(0, width() - editWidth_ - 1), h);
    } else {
        combo_->setGeometry(0, 0, width(), h);
    }
    layingOut_ = false;
    // Runs after the guard is cleared, so the resize it causes may lay out again; that pass finds
    // the height already fixed and ends. The fixed height matches the h + 2 in sizeHint.
    if (minimumHeight() != h + 2 || maximumHeight() != h + 2) setFixedHeight(h + 2);
}

QSize THCodeBox::sizeHint() const {
    const QSize list = combo_->sizeHint();
    const int editPart = editVisible_ ? editWidth_ + 1 : 0;
    // The list asks for at least 120 pixels; minimumSizeHint leaves that floor out, so a tight
    // layout can go narrower.
    return {editPart + qMax(list.width(), 120), list.height() + 2};
}

QSize THCodeBox::minimumSizeHint() const {
    const QSize list = combo_->minimumSizeHint();
    const int editPart = editVisible_ ? editWidth_ + 1 : 0;
    return {editPart + list.width(), list.height() + 2};
}

void THCodeBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    doLayout();
}

void THCodeBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font changes the list's preferred height, from which both parts and the fixed height
    // are derived.
    if (event->type() == QEvent::FontChange) {
        doLayout();
        updateGeometry();
    }
}

}  // namespace zuli::components
