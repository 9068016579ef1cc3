// THCoreNavigator: what a click does (the steps around every action and the action table).

#include <QGuiApplication>
#include <QPointer>

#include "components/qt/message_dlg.h"
#include "components/qt/navigator.h"

namespace zuli::components {

namespace {

// Insert counts as editing too, so a new, still unposted record is treated like a changed one; a
// null source means not editing.
bool editing(const INavDataSource* source) {
    if (!source) return false;
    const DataSetState state = source->State();
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

// The text is a string_view, which need not end in a zero byte, so its size is passed along.
// Deletion offers OK and Cancel, any other question Yes and No, and each is compared with its own
// accepting answer: whatever else the dialog returns counts as a refusal.
bool confirm(NavQuestion question, QWidget* parent) {
    const std::string_view text = NavQuestionText(question);
    const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (question == NavQuestion::ConfirmDelete) {
        return ChineseMessageDlg(message, MessageType::mtConfirmation, mbOKCancel, parent) ==
               ModalResult::mrOk;
    }
    return ChineseMessageDlg(message, MessageType::mtConfirmation, mbYesNo, parent) ==
           ModalResult::mrYes;
}

std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// Notes each button's own enabled flag first: WA_ForceDisabled is set only by an explicit disable,
// not by a disabled parent, so the saved flags can be put back unchanged after an error. A button
// disabled in its own right returns at once, without signals. A vetoed or refused action still
// counts as a normal return, so it gets the refresh and OnDone.
void THCoreNavigator::ClickButton(TButtonID id) {
    std::array<bool, kButtonCount> saved{};
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        saved[i] = !buttons_[i]->testAttribute(Qt::WA_ForceDisabled);
    }
    if (!saved[id]) return;

    const QPointer<THCoreNavigator> self(this);
    try {
        runAction(id);
        if (!self) return;  // the action closed and freed the window
        // Entering a query is left out so that the button states set by hand in actionEnterQuery
        // are not recomputed.
        if (id != tbbEnterQuery) {
            DataChanged();
            EditingChanged();
        }
    } catch (const SilentAbort&) {
        // A silent abort passes through before the general handler: no flags are restored and
        // OnDone is not emitted.
        throw;
    } catch (...) {
        // An action may switch buttons before it fails, as when Open throws in actionExecQuery, so
        // every flag goes back to its value before the click. The guard covers an action that
        // freed the navigator and then threw.
        if (self) {
            for (std::size_t i = 0; i < kButtonCount; ++i) buttons_[i]->setEnabled(saved[i]);
            emit OnDone(id);
        }
        throw;
    }
    emit OnDone(id);
}

// Help and close return before askFirst, so they work without a core, write no pending edit and
// cannot be vetoed through BeforeActive. Each path that reaches finish emits AfterActive; a veto,
// a refused delete or a refused cancel leaves early and skips it.
void THCoreNavigator::runAction(TButtonID id) {
    if (id == tbbHelp) {
        finish(id);
        return;
    }
    if (id == tbbClose) {
        window()->close();
        if (dataSource_) SetDBMode(dmBrowse);
        finish(id);
        return;
    }
    if (!askFirst(id)) return;
    // Everything else drives the core; without one there is nothing to drive.
    if (core_) {
        switch (id) {
            case tbbFirst:
                core_->First();
                break;
            case tbbPrior:
                core_->Prior();
                break;
            case tbbNext:
                core_->Next();
                break;
            case tbbLast:
                core_->Last();
                break;
            case tbbAdd:
                core_->Insert();
                core_->RemainNotice(2);
                break;
            case tbbModify:
                // Edit is skipped when the record is already in edit or insert state.
                if (!editing(dataSource_)) core_->Edit();
                break;
            case tbbDelete:
                if (!actionDelete()) return;
                break;
            case tbbCopyRecord:
                actionCopyRecord();
                break;
            case tbbOK:
                if (core_->HasMaster()) {
                    core_->Save();
                } else {
                    core_->TransactSave();
                }
                core_->RemainNotice(1);
                break;
            case tbbEnterQuery:
                actionEnterQuery();
                break;
            case tbbExecQuery:
                actionExecQuery();
                break;
            case tbbCancel:
                if (!actionCancel()) return;
                break;
            case tbbHelp:
            case tbbClose:
                break;
        }
    }
    finish(id);
}

// The focused control writes its pending text before BeforeActive is emitted, so a handler
// deciding on the veto already sees the typed value. That write stays even when the handler then
// refuses the action.
bool THCoreNavigator::askFirst(TButtonID id) {
    if (parentWidget()) {
        QWidget* focused = window()->focusWidget();
        emit OnExit(focused);
        writePendingEdit(focused);
    }
    bool canActive = true;
    emit BeforeActive(id, canActive);
    return canActive;
}

void THCoreNavigator::writePendingEdit(QWidget* control) {
    if (!control) return;
    if (auto* edit = dynamic_cast<INavPendingEdit*>(control)) edit->WritePendingEdit();
    // A radio button writes through the group it belongs to.
    if (auto* group = dynamic_cast<INavPendingEdit*>(control->parentWidget())) {
        group->WritePendingEdit();
    }
}

void THCoreNavigator::finish(TButtonID id) {
    // Help leaves the focus where it is. activeControl_ is a QPointer, so a control destroyed in
    // the meantime reads as null here.
    if (id != tbbHelp && activeControl_ && activeControl_->isVisible() &&
        activeControl_->isEnabled()) {
        activeControl_->setFocus();
    }
    emit AfterActive(id);
}

bool THCoreNavigator::actionDelete() {
    // The mode changes before the question is asked, so it is already dmDelete while the dialog is
    // open.
    SetDBMode(dmDelete);
    // Refused: no finishing; the refresh after the click returns the mode to browse.
    if (confirmDelete_ && !confirm(NavQuestion::ConfirmDelete, window())) return false;
    if (core_->HasMaster()) {
        core_->Delete();
    } else {
        core_->TransactDelete();
    }
    return true;
}

void THCoreNavigator::actionCopyRecord() {
    // The values must be read before PostRecord and Insert, because the insert makes a new record
    // current. An open edit is posted first, and the copy then fills the new record.
    const std::vector<NavValue> values =
        dataSource_ ? dataSource_->RecordValues() : std::vector<NavValue>{};
    if (editing(dataSource_)) core_->PostRecord();
    core_->Insert();
    if (dataSource_) dataSource_->SetRecordValues(values);
}

void THCoreNavigator::actionEnterQuery() {
    SetDBMode(dmQuery);
    if (dataSource_) dataSource_->Insert();  // the blank record that takes the conditions
    core_->QueryBegin();
    // No refresh follows this action, so these states hold until the query is run or cancelled.
    buttons_[tbbExecQuery]->setEnabled(true);
    buttons_[tbbCancel]->setEnabled(true);
    buttons_[tbbEnterQuery]->setEnabled(false);
    buttons_[tbbAdd]->setEnabled(false);
    buttons_[tbbOK]->setEnabled(false);
}

// The conditions live in the blank record inserted by actionEnterQuery, so BuildQuery has to read
// them before Cancel discards that record. Extra lines follow the built ones in a fixed order:
// queryParam_ if it is set, then whatever the OnQueryParam handlers supply. Override cursors are
// stacked and each restore pops one, hence the loop until none is left.
void THCoreNavigator::actionExecQuery() {
    NavQuery query = core_->BuildQuery();
    if (!queryParam_.isEmpty()) query.lines.push_back(toUtf8(queryParam_));
    QString param;
    emit OnQueryParam(param);
    query.lines.push_back(toUtf8(param));
    core_->SetQuery(query);
    if (dataSource_) dataSource_->Cancel();
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    // Closes the query state opened by QueryBegin before the core opens with the new query.
    core_->QueryEnd();
    core_->Open();
    buttons_[tbbEnterQuery]->setEnabled(true);
    buttons_[tbbExecQuery]->setEnabled(false);
}

// In query mode the condition record is dropped without a question and errors are swallowed;
// otherwise modified data needs a confirmation, and false leaves record and buttons untouched.
// Both ways then meet at the core's Cancel, whose errors do propagate.
bool THCoreNavigator::actionCancel() {
    if (mode_ == dmQuery) {
        // Leaving query mode must not get stuck on a failing condition record.
        try {
            if (dataSource_) dataSource_->Cancel();
        } catch (...) {
        }
        try {
            core_->QueryEnd();
        } catch (...) {
        }
    } else {
        if (dataSource_ && dataSource_->Modified() &&
            !confirm(NavQuestion::DiscardEdits, window())) {
            return false;
        }
        core_->TransactCancel();
    }
    buttons_[tbbEnterQuery]->setEnabled(true);
    buttons_[tbbExecQuery]->setEnabled(false);
    core_->Cancel();
    return true;
}

}  // namespace zuli::components
