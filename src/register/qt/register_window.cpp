/*
 * Runs the register's main window: a query form and a grid of receipts with a record view below.
 * Queries, refreshes and sorting go through attempt, which brings the connection up with
 * SetConnTorF, runs the operation and reports a failure. They fill the grid with reopen, which
 * also rewrites shown_, the versions of the receipts on screen. changed_ holds the numbers of
 * receipts found to differ from what was shown, and the grid's delegate paints those rows. The
 * constructor only wires the parts together; FirstActivate does the first opening.
 */
#include "register/qt/register_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/qt/navigator.h"
#include "data/entry_rules.h"
#include "data/errors.h"
#include "data/qt/ctrl_grid.h"
#include "data/user.h"
#include "files/platform_file.h"
#include "files/settings_dir.h"
#include "frame/base_texts.h"
#include "register/import.h"
#include "register/qt/qt_text.h"
#include "register/register_messages.h"
#include "register/register_tables.h"

namespace zuli::reg {

namespace {

// The grid's fields that only the commands use: the codes the names stand for, the version.
bool hiddenField(std::string_view field) {
    for (const char* f : {"scheme", "kind", "institution", "state", "file_sha256", "row_version"})
        if (field == f) return true;
    return false;
}

// The failures that failureText words as a lost connection. This is wider than the retry in
// attempt, which repeats an operation for ConnectionLost alone.
bool connectionFailure(const data::DbError& e) {
    using data::ErrorKind;
    return e.kind() == ErrorKind::CantOpen || e.kind() == ErrorKind::ConnectionLost ||
           e.kind() == ErrorKind::CommitUnknown;
}

// Rows others changed since they were shown: a mark before the number and a pale background.
class ChangedRowDelegate : public QStyledItemDelegate {
  public:
    ChangedRowDelegate(std::function<bool(int row)> changed, QObject* parent)
        : QStyledItemDelegate(parent), changed_(std::move(changed)) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base has filled the option by now, so the mark can be put before the finished text
        // and the brush is not overwritten.
        if (!changed_(index.row())) return;
        option->backgroundBrush = QColor(255, 236, 179);
        if (index.column() == 0) option->text = tr8(texts::kChangedMark) + option->text;
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip && changed_(index.row())) {
            // The tip belongs to the whole view, not to a row, so it is set while the mouse is
            // over a changed row and emptied again for other rows below; otherwise it would stay
            // behind.
            view->setToolTip(tr8(texts::kChangedTip));
            return false;
        }
        view->setToolTip({});
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

  private:
    std::function<bool(int)> changed_;
};

QString settingsFile() {
    return QString::fromStdString((files::settingsDirectory() / "QMRREG.ini").string());
}

}  // namespace

RegisterWindow::RegisterWindow(frame::ProgramParams params, Register& reg, QWidget* parent)
    : TfmBase(std::move(params), parent),
      reg_(reg),
      templates_(std::make_unique<printing::ReportTemplates>()) {
    setObjectName(QStringLiteral("fmRegister"));
    panProgID->setText(tr8(texts::kProgram));
    setAcceptDrops(true);

    // The dialogs are called through members that can be replaced, so that commands can run with
    // other answers than those of a real dialog. These are the defaults.
    chooseFiles = [](QWidget* parent) {
        return QFileDialog::getOpenFileNames(parent, tr8(texts::kImportDialog), {},
                                             tr8(texts::kImportFilter));
    };
    chooseState = stateDialog;
    askRemarks = remarksDialog;
    choosePrintTarget = printTargetDialog;
    chooseSavePath = [](QWidget* parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, tr8(texts::kSave), suggested);
    };
    // Anything but Yes counts as no, so a box closed in another way does not confirm.
    confirm = [this](QWidget*, const QString& question) {
        return ConfirmBox(question,
                          {components::MessageButton::mbYes, components::MessageButton::mbNo}) ==
               components::ModalResult::mrYes;
    };

    NAV->setVisibleButtons({components::tbbFirst, components::tbbPrior, components::tbbNext,
                            components::tbbLast, components::tbbClose});
    btnImport = commandButton("btnImport", texts::kImport, "Alt+I", [this] { importChosen(); });
    btnState = commandButton("btnState", texts::kChangeState, "Alt+S", [this] { changeState(); });
    btnRemarks = commandButton("btnRemarks", texts::kRemarks, "Alt+R", [this] { editRemarks(); });
    btnDelete = commandButton("btnDelete", texts::kDelete, "Alt+D", [this] { deleteReceipt(); });
    btnPrintForm = commandButton("btnPrintForm", texts::kPrintForm, "Alt+P",
                                 [this] { printReceipt(ReceiptJob::Form); });
    btnPrintAttachments = commandButton("btnPrintAttachments", texts::kPrintAttachments, "Alt+T",
                                        [this] { printReceipt(ReceiptJob::Attachments); });
    btnExport =
        commandButton("btnExport", texts::kExportFile, "Alt+E", [this] { exportReceipt(); });
    btnNoteVisible = commandButton("btnNoteVisible", texts::kNoteVisible, "Alt+V",
                                   [this] { toggleNoteVisible(); });
    // No rights value means no limit, here as in updateCommands. The button is made just for those
    // who may manage users, instead of being made and disabled.
    if (!reg_.rights() || mayManageUsers(*reg_.rights()))
        btnAccounts = commandButton("btnAccounts", texts::kApplicantAccounts, "Alt+U",
                                    [this] { manageAccounts(); });
    // The command buttons exist by now, so the row can be laid out with them.
    NAV->LayoutButtons();

    progress = new QProgressBar(panMsg);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setMaximumWidth(240);
    progress->hide();
    auto* msgRow = new QHBoxLayout(panMsg);
    msgRow->setContentsMargins(0, 0, 6, 0);
    msgRow->addStretch(1);
    msgRow->addWidget(progress);

    auto* layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    // The order matters: both builders add to the layout just set on panMain, and buildResultLine
    // casts it to QVBoxLayout. The splitter follows, so it comes under the form and the line of
    // counts.
    buildQueryForm(panMain);
    buildResultLine(panMain);
    auto* split = new QSplitter(Qt::Vertical, panMain);
    buildGrid(split);
    record = new RecordView(reg_, !reg_.rights() || mayManageUsers(*reg_.rights()), split);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    // The register reports through this window from now on. The lambda holds the window, which is
    // why the destructor takes it out again.
    reg_.ShowMessage = [this](const std::string& m) { ErrorBox(QString::fromStdString(m)); };
    gridReceipts->setCore(&reg_.receipts());
    // These are connected before anything is opened, so the first rows already set the column
    // widths, enter shown_ and enable the commands.
    connect(gridReceipts->DataModel(), &data::DataSetModel::currentRecordChanged, this,
            [this] { updateCommands(); });
    connect(gridReceipts->DataModel(), &QAbstractItemModel::modelReset, this,
            [this] { restoreColumns(); });
    connect(gridReceipts->DataModel(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first) { rememberShown(first); });
    for (data::THCustomCore* core : reg_.cores()) DataServices().AddCore(core);
    DataServices().AddConnection(&reg_.component());
    NAV->setCore(&reg_.receipts());

    // Changes by others, as the server announces them (none on a local file).
    changeTimer_ = new QTimer(this);
    // In milliseconds. The timer is only prepared here; FirstActivate starts it, and just for
    // PostgreSQL.
    changeTimer_->setInterval(1500);
    connect(changeTimer_, &QTimer::timeout, this, &RegisterWindow::checkForChanges);
    showTitle();
    resize(1180, 760);
}

// The register is held by reference and outlives the window. Without these two lines the
// connection would stay registered with the data services, and a later message would call into a
// window that is gone.
RegisterWindow::~RegisterWindow() {
    DataServices().RemoveConnection(&reg_.component());
    reg_.ShowMessage = nullptr;
}

QToolButton* RegisterWindow::commandButton(const char* name, const char* caption, const char* key,
                                           std::function<void()> command) {
    QToolButton* b = CommandButton(name, caption, std::move(command));
    bindKey(b, key);
    // As wide as its caption, so that the navigator and every command share one row.
    frame::fitCommandButton(b, NAV->ButtonHeight());
    return b;
}

// The button must have its text already, since the tool tip is made from it. The action is a child
// of the button and goes with it, so the captured pointer stays valid as long as the key works.
void RegisterWindow::bindKey(QAbstractButton* button, const char* key) {
    // The window's action, not the button's: the key works also when the navigator's row has
    // no room left to show the button.
    auto* action = new QAction(button);
    action->setShortcut(QKeySequence(QString::fromLatin1(key)));
    action->setShortcutContext(Qt::WindowShortcut);
    // The action does not follow the button's enabled state, so it is tested at the moment the key
    // is pressed: a command that updateCommands has switched off cannot be reached by its key.
    connect(action, &QAction::triggered, button, [button] {
        if (button->isEnabled()) button->click();
    });
    addAction(action);
    button->setProperty("key", QString::fromLatin1(key));
    button->setToolTip(tr8(texts::kKeyTip).arg(button->text(), QString::fromLatin1(key)));
}

void RegisterWindow::buildQueryForm(QWidget* parent) {
    queryForm = new QueryForm(parent);
    queryForm->setObjectName(QStringLiteral("queryForm"));
    // Creates one button, stores it in the member passed by reference and binds it to a method of
    // this window. The member pointer is captured by value, because the connection outlives this
    // function.
    const auto button = [&](QPushButton*& b, const char* name, const char* caption, const char* key,
                            void (RegisterWindow::*command)()) {
        b = new QPushButton(tr8(caption), queryForm);
        b->setObjectName(QString::fromLatin1(name));
        // A click leaves the focus where it is: a date being typed is tested once, here.
        b->setFocusPolicy(Qt::NoFocus);
        bindKey(b, key);
        connect(b, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
        queryForm->buttonRow()->addWidget(b);
    };
    button(btnQuery, "btnQuery", texts::kRunQuery, "Alt+Q", &RegisterWindow::runQuery);
    button(btnQueryAll, "btnQueryAll", texts::kClearQuery, "Alt+A", &RegisterWindow::clearQuery);
    button(btnRefresh, "btnRefresh", texts::kRefresh, "F5", &RegisterWindow::refresh);
    // Replaces the tip that bindKey gave this button, because a query can be started by more than
    // one key.
    btnQuery->setToolTip(tr8(texts::kKeyTip).arg(btnQuery->text(), tr8(texts::kQueryKeys)));
    connect(queryForm, &QueryForm::entered, this, &RegisterWindow::runQuery);
    parent->layout()->addWidget(queryForm);
}

void RegisterWindow::buildResultLine(QWidget* parent) {
    auto* row = new QHBoxLayout;
    lbCounts = new QLabel(parent);
    lbCounts->setObjectName(QStringLiteral("lbCounts"));
    row->addWidget(lbCounts, 1);
    const auto button = [&](QPushButton*& b, const char* name, const char* caption, const char* key,
                            void (RegisterWindow::*command)()) {
        b = new QPushButton(tr8(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        bindKey(b, key);
        connect(b, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
        row->addWidget(b);
    };
    button(btnDayList, "btnDayList", texts::kDayList, "Alt+L", &RegisterWindow::printDayList);
    button(btnCsv, "btnCsv", texts::kExportCsv, "Alt+C", &RegisterWindow::exportCsv);
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(row);
}

void RegisterWindow::buildGrid(QWidget* parent) {
    gridReceipts = new data::THDBCtrlGrid(parent);
    gridReceipts->setObjectName(QStringLiteral("gridReceipts"));
    gridReceipts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridReceipts->setItemDelegate(new ChangedRowDelegate(
        [this](int row) {
            // Called for each cell painted, so the empty set is tested first and spares the
            // lookup. Marks are looked up by receipt number, not by row, so they stay with their
            // receipts when the grid is sorted anew.
            data::THrQuery* q = reg_.receipts().DataSet();
            return !changed_.empty() && q->Active() && row < q->RecordCount() &&
                   changed_.count(data::toText(q->RowValue(row, q->FieldIndex("receipt_no"))));
        },
        gridReceipts));
    QHeaderView* header = gridReceipts->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { sortBy(column); });
    // What the user widens is kept (restoring blocks the header's signals).
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Widths are kept under the field's name, so they hold when columns stand in another
        // order. A width of zero, as a collapsed column has, is not remembered.
        data::THrQuery* q = reg_.receipts().DataSet();
        if (q->Active() && column < static_cast<int>(q->Fields().size()) && width > 0)
            widths_[q->Fields()[static_cast<std::size_t>(column)].name] = width;
    });
    // Mouse presses arrive at the viewport and key presses at the grid itself, so eventFilter has
    // to watch both.
    gridReceipts->viewport()->installEventFilter(this);
    gridReceipts->installEventFilter(this);
}

void RegisterWindow::fillInstitutions() {
    // Both lists start with an empty entry, which stands for no choice of institution. They are
    // filled in step: a name and its code share one index.
    QStringList names{QString()}, codes{QString()};
    auto rows = reg_.db().query("SELECT code, name FROM institution ORDER BY code");
    std::vector<data::Value> row;
    while (rows->next(row)) {
        codes << QString::fromStdString(data::toText(row[0]));
        names << QString::fromStdString(data::toText(row[1]));
    }
    queryForm->setInstitutions(names, codes);
}

void RegisterWindow::FirstActivate() {
    // Before the first reopen, so that the first query already comes in the saved order and the
    // columns find their saved widths.
    restoreOrder();
    attempt([this] {
        fillInstitutions();
        reopen({});
        if (record->gridAudit) reg_.auditTrail().Open();
    });
    // The first rows first; the counts of every receipt a moment later. It is no command: a
    // connection lost meanwhile is the next command's to tell.
    QTimer::singleShot(0, this, [this] {
        // Not run through attempt, which would open an error box. On a failure the line of counts
        // just stays as it was. The window is the timer's context, so the call is dropped if the
        // window is destroyed first.
        try {
            showCounts(reg_.count(query_));
        } catch (const std::exception&) {
        }
    });
    if (reg_.backend() == data::Backend::PostgreSQL) changeTimer_->start();
}

void RegisterWindow::showTitle() {
    QString title = tr8(texts::kProgram);
    if (reg_.user() && !reg_.user()->ID().empty())
        title += tr8(texts::kUserTitle) + QString::fromStdString(reg_.user()->ID());
    if (!reg_.address().empty() && reg_.backend() == data::Backend::PostgreSQL)
        title += qs(frame::texts::kCaptionServer) + QString::fromStdString(reg_.address());
    setWindowTitle(title);
    // The platform puts the application's display name after a title that does not end with
    // it: the same text, so that the bar reads the title once.
    QGuiApplication::setApplicationDisplayName(title);
}

void RegisterWindow::showEvent(QShowEvent* event) {
    TfmBase::showEvent(event);
    showTitle();
}

// Runs when the current record changes and after each reopen. A command that changes data needs
// its bit in the rights and a window that is not read-only; printing and exporting need just a
// current row. Import needs no row, so it also works on an empty list.
void RegisterWindow::updateCommands() {
    const std::optional<std::uint8_t> rights = reg_.rights();
    auto may = [&](std::uint8_t right) { return !ReadOnly() && (!rights || (*rights & right)); };
    data::THrQuery* q = reg_.receipts().DataSet();
    const bool any = q && q->Active() && q->RecNo() >= 0;
    btnImport->setEnabled(may(components::kRightAdd));
    btnState->setEnabled(any && may(components::kRightModify));
    btnRemarks->setEnabled(any && may(components::kRightModify));
    btnNoteVisible->setEnabled(any && may(components::kRightModify));
    btnDelete->setEnabled(any && may(components::kRightDelete));
    btnPrintForm->setEnabled(any);
    btnPrintAttachments->setEnabled(any);
    btnExport->setEnabled(any);
    btnCsv->setEnabled(any);
}

void RegisterWindow::showCounts(const QueryCounts& counts) {
    QString text = tr8(texts::kQueryDone).arg(counts.total);
    for (const auto& [state, n] : counts.byState)
        text += tr8(texts::kCountGap) + tr8(texts::kStateCount).arg(qs(stateName(state))).arg(n);
    lbCounts->setText(text);
}

bool RegisterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!gridReceipts) return TfmBase::eventFilter(watched, event);  // still being built
    const bool gridEvent = watched == gridReceipts->viewport() || watched == gridReceipts;
    const bool press = event->type() == QEvent::MouseButtonPress ||
                       (event->type() == QEvent::KeyPress && watched == gridReceipts);
    if (gridEvent && press && reg_.receipts().Active()) {
        // A row clicked after the connection went: connect again (or say why not) before the
        // details of the row are read, and go to the row that was clicked.
        const bool live = reg_.component().Connected() && reg_.db().alive();
        // Tested before the press is passed on, because the grid would otherwise move to the row
        // and read its details on a dead connection.
        if (!live) {
            // The receipt number is taken now: attempt fetches the rows again on the new
            // connection, and the row index may then point to another receipt.
            std::string target = gridReceipt();
            if (event->type() == QEvent::MouseButtonPress) {
                const QModelIndex at =
                    gridReceipts->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                data::THrQuery* q = reg_.receipts().DataSet();
                if (at.isValid() && at.row() < q->RecordCount())
                    target = data::toText(q->RowValue(at.row(), q->FieldIndex("receipt_no")));
            }
            attempt([this, target] { reopen(target); }, nullptr, true);
            // The mouse press is swallowed, since its position belongs to the rows from before. A
            // key press goes on and acts on the reopened grid.
            return event->type() == QEvent::MouseButtonPress;
        }
    }
    return TfmBase::eventFilter(watched, event);
}

// Called at the start of each round of attempt. On a live connection it just passes the call on;
// if the connection had gone, it also brings the window back to where it was, so the operation
// that follows finds the rows open.
void RegisterWindow::SetConnTorF(bool connect) {
    const bool dropped = connect && (!reg_.component().Connected() || !reg_.db().alive());
    // Read before the base reconnects, while the old rows still tell which receipt was current.
    const std::string showing = dropped ? gridReceipt() : std::string();
    TfmBase::SetConnTorF(connect);
    if (!dropped) return;
    // Set by failureText, so the message comes just after a failure was reported; a connection
    // that had been closed without one comes back silently.
    if (lostConnection_) {
        ShowStatus(tr8(texts::kReconnected).arg(QString::fromStdString(reg_.address())));
        lostConnection_ = false;
    }
    if (!reg_.receipts().Active()) return;
    // The statements of the open queries went with the old connection; what others changed
    // meanwhile shows as on a refresh.
    const std::map<std::string, std::int64_t> before = shown_;
    reopen(showing);
    for (const auto& [no, version] : shown_)
        if (const auto it = before.find(no); it != before.end() && it->second != version)
            changed_.insert(no);
    if (record->gridAudit && reg_.auditTrail().Active()) {
        reg_.auditTrail().Close();
        reg_.auditTrail().Open();
    }
}

// Does more than word the error: for a connection failure it also sets lostConnection_, which
// makes the next successful reconnection announce itself, and writes the first line to the status
// bar. It must therefore be called once per failure reported.
QString RegisterWindow::failureText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const data::DbError*>(&e)) {
        if (connectionFailure(*db)) {
            lostConnection_ = true;
            const QString line =
                tr8(texts::kCannotConnect).arg(QString::fromStdString(reg_.address()));
            ShowStatus(line);
            return line + QLatin1Char('\n') + QString::fromStdString(db->message());
        }
        return QString::fromStdString(db->message());
    }
    return QString::fromUtf8(e.what());
}

// Runs an operation on a live connection and returns whether it went through. The failure text
// goes to reason if given, so a dialog can show it and open again, otherwise to an error box.
// retryRead may be set just for operations that do no harm when run twice; after a write, a lost
// connection leaves open whether it took effect.
bool RegisterWindow::attempt(const std::function<void()>& operation, QString* reason,
                             bool retryRead, bool* retryable) {
    bool done = false;
    if (retryable) *retryable = false;
    // A second round happens in one case: a read lost its connection in round 0. SetConnTorF then
    // reconnects and the operation starts again from its beginning. If round 1 loses the
    // connection too, the error is reported.
    for (int round = 0; round < 2 && !done; ++round) {
        try {
            SetConnTorF(true);
            operation();
            done = true;
        } catch (const data::DbError& e) {
            // A read that met the lost connection goes again on a new one.
            if (retryRead && round == 0 && e.kind() == data::ErrorKind::ConnectionLost) continue;
            const QString text = failureText(e);
            if (retryable) *retryable = true;
            if (reason)
                *reason = text;
            else
                ErrorBox(text);
            break;
        } catch (const std::exception& e) {
            // What was typed may go through another time; a missing right never does.
            if (retryable) *retryable = dynamic_cast<const RegisterError*>(&e) != nullptr;
            const QString text = failureText(e);
            if (reason)
                *reason = text;
            else
                ErrorBox(text);
            break;
        }
    }
    // The idle time counts from the last command, as after a navigator action.
    TimerBeDisConn->stop();
    if (Params().IdleTimerWanted()) TimerBeDisConn->start();
    return done;
}

// Tells the receipt from the rows in memory, without moving the dataset or needing the connection,
// so it can be used when the connection is gone. The grid's row comes first; if it is out of range
// the dataset's own row is taken. Empty when there is no row.
std::string RegisterWindow::gridReceipt() {
    data::THrQuery* q = reg_.receipts().DataSet();
    if (!q || !q->Active() || q->RecordCount() == 0) return {};
    int row = gridReceipts->currentIndex().row();
    if (row < 0 || row >= q->RecordCount()) row = q->RecNo();
    return row < 0 ? std::string() : data::toText(q->RowValue(row, q->FieldIndex("receipt_no")));
}

// The grid's current row and the dataset's record can differ. This moves the dataset to the grid's
// row, and does nothing if they agree or while a record is being edited.
void RegisterWindow::followGrid() {
    data::THrQuery* q = reg_.receipts().DataSet();
    if (!q || !q->Active() || q->State() != components::DataSetState::Browse) return;
    const int row = gridReceipts->currentIndex().row();
    if (row < 0 || row >= q->RecordCount() || row == q->RecNo()) return;
    // Moving reads the row's details: on a live connection (a new one goes to the grid's row).
    attempt(
        [&] {
            // Read again inside the operation: attempt may have reconnected and reopened the list,
            // and the row found above may then be out of range or already current.
            const int now = gridReceipts->currentIndex().row();
            if (now >= 0 && now < q->RecordCount() && now != q->RecNo()) q->MoveToRow(now);
        },
        nullptr, true);
}

// The receipt that commands work on. Unlike gridReceipt it first moves the dataset to the grid's
// row, which may reconnect and read details. currentVersion and currentScheme read the dataset's
// record, so call this before them.
std::string RegisterWindow::currentReceipt() {
    followGrid();
    data::THrQuery* q = reg_.receipts().DataSet();
    if (!q || !q->Active() || q->RecordCount() == 0 || q->RecNo() < 0) return {};
    return data::toText(q->FieldValue("receipt_no"));
}

// Gives 0 when the field holds no integer. There is no test for an open dataset, so a current
// record is required.
std::int64_t RegisterWindow::currentVersion() {
    data::THrQuery* q = reg_.receipts().DataSet();
    const data::Value& v = q->FieldValue("row_version");
    const auto* n = std::get_if<std::int64_t>(&v);
    return n ? *n : 0;
}

std::string RegisterWindow::currentScheme() {
    data::THrQuery* q = reg_.receipts().DataSet();
    return q && q->RecNo() >= 0 ? data::toText(q->FieldValue("scheme")) : std::string();
}

// The current receipt comes first, then the other selected rows from top to bottom, each with the
// version it was read with. With rows 2, 4 and 7 selected and 4 current, the result is 4, 2, 7.
std::vector<ReceiptRef> RegisterWindow::selectedReceipts() {
    std::vector<ReceiptRef> out;
    const std::string current = currentReceipt();
    if (current.empty()) return out;
    out.push_back({current, currentVersion()});
    data::THrQuery* q = reg_.receipts().DataSet();
    const int no = q->FieldIndex("receipt_no"), version = q->FieldIndex("row_version");
    QModelIndexList rows = gridReceipts->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    for (const QModelIndex& i : rows) {
        // The current row is already in the list, and a row past the end can no longer be read.
        if (i.row() >= q->RecordCount() || i.row() == q->RecNo()) continue;
        const auto* v = std::get_if<std::int64_t>(&q->RowValue(i.row(), version));
        out.push_back({data::toText(q->RowValue(i.row(), no)), v ? *v : 0});
    }
    return out;
}

// Notes the versions from row first to the end, so when more rows are loaded just the new ones are
// read. emplace leaves a number already noted as it is; for newer versions to count, shown_ must
// be cleared first, as reopen does.
void RegisterWindow::rememberShown(int first) {
    data::THrQuery* q = reg_.receipts().DataSet();
    if (!q->Active()) return;
    const int no = q->FieldIndex("receipt_no"), version = q->FieldIndex("row_version");
    for (int row = std::max(0, first); row < q->RecordCount(); ++row) {
        const auto* v = std::get_if<std::int64_t>(&q->RowValue(row, version));
        shown_.emplace(data::toText(q->RowValue(row, no)), v ? *v : 0);
    }
}

// Runs query_ again and goes to the given receipt, or to the first row if it is empty or no longer
// found. It reports nothing itself and lets exceptions out, so callers run it inside attempt.
// changed_ is left alone: whoever calls decides whether the marks stay.
void RegisterWindow::reopen(const std::string& receiptNo) {
    data::THrCore& core = reg_.receipts();
    core.SetQuery({{query_}, {}});
    core.Open();
    if (!receiptNo.empty()) {
        data::THrQuery& q = *core.DataSet();
        // The search goes row by row with the dataset's own cursor, so finding a receipt far down
        // moves through the rows before it.
        q.First();
        while (!q.Eof() && data::toText(q.FieldValue("receipt_no")) != receiptNo) q.Next();
        if (q.Eof()) q.First();
    }
    // The details of the same receipt are read again too: a change adds to its history.
    for (data::THCustomCore* d : core.Details()) {
        d->Close();
        d->Open();
    }
    // Opening has already called rememberShown through the model's signals, but that kept the old
    // versions of known receipts. Clearing and noting again gives the versions now on screen.
    shown_.clear();
    rememberShown();
    NAV->DataChanged();
    updateCommands();
    if (gridReceipts->currentIndex().isValid())
        gridReceipts->scrollTo(gridReceipts->currentIndex());
}

// Empty when the form holds something that cannot be read; the callback has then told the user.
// Today's date comes from clock_ if one is set, otherwise from the system clock.
std::optional<ReceiptQuery> RegisterWindow::formQuery() {
    return queryForm->query(clock_, (clock_ ? *clock_ : systemClock_).today(),
                            [this] { ErrorBox(tr8(data::kDateInputError)); });
}

void RegisterWindow::runQuery() {
    const std::optional<ReceiptQuery> form = formQuery();
    if (!form) return;
    // Set before the attempt, so the new condition stays even if the query fails, and the next
    // reopen uses it.
    query_ = reg_.condition(*form);
    changed_.clear();
    QueryCounts counts;
    if (attempt(
            [&] {
                // Rows and counts are read in one operation, so a retry repeats both and they
                // belong to the same condition.
                reopen({});
                counts = reg_.count(query_);
            },
            nullptr, true)) {
        showCounts(counts);
        ShowStatus(tr8(texts::kQueryDone).arg(counts.total));
    }
}

void RegisterWindow::clearQuery() {
    queryForm->clear();
    runQuery();
}

void RegisterWindow::refresh() {
    // Copied first of all: currentReceipt and attempt may reconnect, which rewrites shown_, and
    // the comparison below would then miss what changed before that.
    const std::map<std::string, std::int64_t> before = shown_;
    QueryCounts counts;
    const std::string at = currentReceipt();
    if (!attempt(
            [&] {
                reopen(at);
                counts = reg_.count(query_);
            },
            nullptr, true))
        return;
    changed_.clear();
    // The marks are worked out afresh. With A at 3 and B at 5 before, and A at 4, B at 5 and C at
    // 1 now, just A is marked; C is new to the list and has nothing to compare with.
    for (const auto& [no, version] : shown_)
        if (const auto it = before.find(no); it != before.end() && it->second != version)
            changed_.insert(no);
    showCounts(counts);
    if (record->gridAudit)
        attempt([this] {
            reg_.auditTrail().Close();
            reg_.auditTrail().Open();
        });
    ShowStatus(changed_.empty() ? tr8(texts::kQueryDone).arg(counts.total)
                                : tr8(texts::kChangedElsewhere).arg(changed_.size()));
    gridReceipts->viewport()->update();
}

void RegisterWindow::checkForChanges() {
    // The timer goes on while the connection is down. The poll leaves reconnecting to the commands
    // and does not run through attempt, so it opens no error box and does not restart the idle
    // time.
    if (!reg_.component().Connected()) return;
    std::vector<std::string> announced;
    try {
        announced = reg_.announcedChanges();
        for (const std::string& no : announced) {
            const auto it = shown_.find(no);
            if (it == shown_.end() || changed_.count(no)) continue;
            // Our own changes were read again already: only a version not shown counts.
            const std::optional<std::int64_t> now = reg_.version(no);
            // A receipt with no version any more is marked too. For one shown at version 3, a 3
            // from the database leaves it unmarked and a 4 marks it.
            if (!now || *now != it->second) changed_.insert(no);
        }
    } catch (const std::exception&) {
        return;  // the next command says what became of the connection
    }
    if (announced.empty() || changed_.empty()) return;
    ShowStatus(tr8(texts::kChangedElsewhere).arg(changed_.size()));
    gridReceipts->viewport()->update();
}

void RegisterWindow::sortBy(int column) {
    data::THrQuery* q = reg_.receipts().DataSet();
    if (!q->Active() || column < 0 || column >= static_cast<int>(q->Fields().size())) return;
    const std::string field = q->Fields()[static_cast<std::size_t>(column)].name;
    // A click on another column sorts ascending, a click on the same one turns the direction
    // round: ascending, then descending, then ascending again. orderColumn_ must still hold the
    // old column here, so it is set on the next line.
    orderDescending_ = field == orderColumn_ && !orderDescending_;
    orderColumn_ = field;
    reg_.setOrder(orderColumn_, orderDescending_);
    const std::string at = currentReceipt();
    attempt([&] { reopen(at); }, nullptr, true);
}

// Named after the actor, so people who share one settings file keep separate widths and orders.
QString RegisterWindow::settingsGroup() {
    return QStringLiteral("receipts/") + QString::fromStdString(reg_.actor());
}

void RegisterWindow::saveColumns() {
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(settingsGroup());
    for (const auto& [field, width] : widths_)
        s.setValue(QStringLiteral("width/") + QString::fromStdString(field), width);
    s.setValue(QStringLiteral("order"), QString::fromStdString(orderColumn_));
    s.setValue(QStringLiteral("descending"), orderDescending_);
}

// The reverse of saveColumns. The order is read before the inner group is opened, since the keys
// after that are looked up under width; a field is then found as the group's width/field, just as
// it was written.
void RegisterWindow::restoreOrder() {
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(settingsGroup());
    orderColumn_ = s.value(QStringLiteral("order")).toString().toStdString();
    orderDescending_ = s.value(QStringLiteral("descending")).toBool();
    // A saved column the register does not accept is forgotten, so the header shows no arrow for
    // an order that is not in force.
    if (!reg_.setOrder(orderColumn_, orderDescending_)) orderColumn_.clear();
    s.beginGroup(QStringLiteral("width"));
    for (const QString& field : s.childKeys())
        widths_[field.toStdString()] = s.value(field).toInt();
}

// Runs after each reset of the model, which can bring back default widths and show the code
// columns again. A field with a known width gets it; others are fitted once and remembered.
void RegisterWindow::restoreColumns() {
    data::THrQuery* q = reg_.receipts().DataSet();
    if (!q->Active()) return;
    QHeaderView* header = gridReceipts->horizontalHeader();
    const QSignalBlocker quiet(header);
    int sorted = -1;
    for (std::size_t i = 0; i < q->Fields().size(); ++i) {
        const int section = static_cast<int>(i);
        const std::string& name = q->Fields()[i].name;
        gridReceipts->setColumnHidden(section, hiddenField(name));
        if (name == orderColumn_) sorted = section;
        if (hiddenField(name)) continue;
        const auto width = widths_.find(name);
        if (width != widths_.end()) {
            gridReceipts->setColumnWidth(section, width->second);
            continue;
        }
        // The first time: as wide as what the first rows hold, within reason (without rows,
        // for now only as wide as its heading).
        gridReceipts->resizeColumnToContents(section);
        // At most 320 pixels: contents 500 wide give 320, contents 90 wide give 90. The width is
        // stored by hand below because the blocked header does not report it.
        const int fitted = std::min(gridReceipts->columnWidth(section), 320);
        gridReceipts->setColumnWidth(section, fitted);
        if (q->RecordCount() > 0) widths_[name] = fitted;
    }
    // With sorted still -1, no column carries the arrow.
    header->setSortIndicator(sorted, orderDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void RegisterWindow::closeEvent(QCloseEvent* event) {
    // Saved before the base handles the event, while the grid and the register are certainly still
    // there.
    saveColumns();
    TfmBase::closeEvent(event);
}

}  // namespace zuli::reg
