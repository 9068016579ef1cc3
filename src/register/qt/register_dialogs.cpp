/*
 * Builds the modal dialogs of the register and the length-limited text editor two of them share. A
 * dialog lives on the stack of its function, runs with exec, and comes back as an optional: a
 * value after OK, nothing after Cancel. What was typed before and the reason it was refused are
 * passed in by the caller, so the functions keep no state between two tries.
 */
#include "register/qt/register_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "register/qt/qt_text.h"
#include "register/register.h"
#include "register/register_messages.h"
#include "register/register_tables.h"

namespace zuli::reg {

namespace {

// Characters as the database counts them (a character outside the BMP is one, not two).
int characters(const QString& text) { return static_cast<int>(text.toUcs4().size()); }

// The dialog is the parent and so deletes the box. The two connections are what make exec return
// Accepted or Rejected; the callers rely on that result alone to tell OK from Cancel.
QDialogButtonBox* okCancel(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(tr8(texts::kOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr8(texts::kCancel));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

LimitedTextEdit::LimitedTextEdit(int limit, QWidget* parent)
    : QWidget(parent), limit_(limit), edit_(new QPlainTextEdit(this)), count_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit_->setObjectName(QStringLiteral("edText"));
    // Tab leaves the editor for the next field, so a tab character cannot be typed with that key.
    edit_->setTabChangesFocus(true);
    count_->setObjectName(QStringLiteral("lbCount"));
    count_->setAlignment(Qt::AlignRight);
    layout->addWidget(edit_, 1);
    layout->addWidget(count_);
    connect(edit_, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::enforce);
    // Nothing has changed yet, so no signal has come: this first call fills the counter with zero
    // of the limit.
    enforce();
}

QString LimitedTextEdit::text() const { return edit_->toPlainText(); }

// Replacing the text fires textChanged, so enforce also cuts and counts a text set from code. The
// cursor has to be moved afterwards because setPlainText leaves it at the start.
void LimitedTextEdit::setText(const QString& text) {
    edit_->setPlainText(text);
    edit_->moveCursor(QTextCursor::End);
}

// Runs after each change of the text and counts code points, not UTF-16 units. With a limit of 5,
// "abcdefg" counts 7, is cut to "abcde" and the counter shows 5 of 5. Cutting the UCS-4 list also
// keeps a surrogate pair from being split in half.
void LimitedTextEdit::enforce() {
    const QString text = edit_->toPlainText();
    int n = characters(text);
    if (n > limit_) {
        // What goes past the limit is not taken: the text up to it stays, the cursor at its end.
        const QList<uint> kept = text.toUcs4().mid(0, limit_);
        // Without the blocker the setPlainText below would fire textChanged and enter enforce
        // again from inside itself.
        const QSignalBlocker quiet(edit_);
        edit_->setPlainText(
            QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size()));
        edit_->moveCursor(QTextCursor::End);
        QApplication::beep();
        n = limit_;
    }
    count_->setText(tr8(texts::kCharacterCount).arg(n).arg(limit_));
}

// The label is made even for an empty reason, so the callers add it without a test; while hidden
// it takes no room in their layout.
QLabel* reasonLabel(const QString& reason, QWidget* parent) {
    auto* label = new QLabel(reason, parent);
    label->setObjectName(QStringLiteral("lbReason"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
    label->setVisible(!reason.isEmpty());
    return label;
}

std::optional<StateChoice> stateDialog(QWidget* parent, const std::string& current,
                                       const StateChoice& typed, const QString& reason,
                                       const QString& title) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgState"));
    dialog.setWindowTitle(title);
    auto* form = new QFormLayout(&dialog);
    form->addRow(reasonLabel(reason, &dialog));
    auto* states = new QComboBox(&dialog);
    states->setObjectName(QStringLiteral("cbNewState"));
    // The qualifier is needed because the local combo box named states hides the function. The
    // entry shows the name and carries the code as its data, which is what is compared and
    // returned.
    for (const StateInfo& s : reg::states())
        if (s.code != current) states->addItem(qs(s.name), qs(s.code));
    // findData gives -1 when nothing was chosen before or the earlier choice is no longer offered;
    // the first entry then stays selected.
    if (const int at = states->findData(QString::fromStdString(typed.state)); at >= 0)
        states->setCurrentIndex(at);
    auto* note = new LimitedTextEdit(static_cast<int>(kTextLimit), &dialog);
    note->setText(QString::fromStdString(typed.note));
    note->editor()->setMinimumSize(420, 120);
    form->addRow(tr8(texts::kNewState), states);
    form->addRow(tr8(texts::kNote), note);
    form->addRow(okCancel(dialog));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Both strings are copied out here, before the dialog and its child widgets are destroyed on
    // return. With no entry in the box the state comes back empty.
    return StateChoice{states->currentData().toString().toStdString(), note->text().toStdString()};
}

// An emptied text confirmed with OK returns an empty string, which is not the same as the nullopt
// of Cancel: callers must test the optional, not the text.
std::optional<QString> remarksDialog(QWidget* parent, const QString& text, const QString& reason) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgRemarks"));
    dialog.setWindowTitle(tr8(texts::kRemarks));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(reasonLabel(reason, &dialog));
    auto* edit = new LimitedTextEdit(static_cast<int>(kTextLimit), &dialog);
    edit->setText(text);
    edit->editor()->setMinimumSize(480, 200);
    layout->addWidget(edit, 1);
    layout->addWidget(okCancel(dialog));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return edit->text();
}

std::optional<PrintTarget> printTargetDialog(QWidget* parent) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(tr8(texts::kPrint));
    dialog.setLabelText(tr8(texts::kPrintTo));
    const QStringList items{tr8(texts::kPreview), tr8(texts::kPrinter), tr8(texts::kPdfFile)};
    dialog.setComboBoxItems(items);
    dialog.setOkButtonText(tr8(texts::kOk));
    dialog.setCancelButtonText(tr8(texts::kCancel));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The position in the list is the enum value: 0 is Preview, 1 Printer, 2 Pdf. The items must
    // keep the order of PrintTarget, and their texts must differ, because indexOf takes the first
    // match.
    return static_cast<PrintTarget>(items.indexOf(dialog.textValue()));
}

}  // namespace zuli::reg
