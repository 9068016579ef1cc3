/*
 * Builds a window with a navigator bar, a title row and an empty work area, and keeps connection,
 * status texts and control states in step with the navigator. The constructor lays out the frame
 * and wires the signals; the first show runs FinishCreation, which links the controls to the style
 * set and, for a launched program, installs the error log and opens the launcher channel.
 * navBeforeActive connects or vetoes an action, while navAfterActive and navDone update texts,
 * buttons and the idle timer. Closing and the launcher's end command ask the same question about
 * unsaved data.
 */
#include "frame/base_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/navigator_core.h"
#include "components/qt/message_dlg.h"
#include "components/qt/navigator.h"
#include "components/qt/style_set.h"
#include "data/qt/db_edits.h"
#include "files/settings_dir.h"
#include "frame/app_paths.h"
#include "frame/base_texts.h"
#include "frame/default_styles.h"
#include "frame/error_hook.h"
#include "frame/launcher_channel.h"
#include "frame/platform.h"
#include "frame/server_list.h"
#include "frame/shared_memory.h"

namespace zuli::frame {

using namespace components;

namespace {

// Windows alive; the first one made while none is alive is the application's main window.
int liveWindows = 0;

// The size is passed along because a string_view need not end in a zero byte.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* titlePanel(const char* name, const QColor& textColour, QWidget* parent) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMargin(2);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, textColour);
    panel->setPalette(palette);
    return panel;
}

// Every styled control of the window, not those inside another styled control.
template <typename F>
void forEachStyled(QObject* parent, F&& f) {
    for (QObject* child : parent->children()) {
        if (auto* styled = dynamic_cast<StyledControl*>(child)) {
            f(child, styled->StyleLink());
            // No descent here: the parts inside a styled control are left to that control.
            continue;
        }
        forEachStyled(child, f);
    }
}

// Labels and control grids keep their look in read-only mode.
bool keepsTypeWhenReadOnly(const QObject* control) {
    if (qobject_cast<const QLabel*>(control)) return true;
    // Matched by the end of the class name, so no grid type has to be known here; a renamed grid
    // class would lose its exemption.
    return QByteArray(control->metaObject()->className()).endsWith("CtrlGrid");
}

// The hourglass for the length of a scope, also when it ends in an error.
struct BusyCursor {
    // Qt stacks override cursors, so one set needs exactly one restore; a copied object would
    // restore twice, hence no copying.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TfmBase::TfmBase(ProgramParams params, QWidget* parent)
    : QMainWindow(parent), params_(std::move(params)) {
    // The launcher's block first: without it the window is not made at all.
    sharedMemory_ = std::make_unique<TSharedMemory>(PerUserBlockName(), kLauncherBlockSize);
    // Taken before the count goes up; a later window skips the folder preparation, the application
    // title and the server list.
    const bool firstWindow = liveWindows == 0;
    ++liveWindows;
    // Runs before the log is written and the server list read: an old file is not moved once its
    // name exists in the new folder, so a fresh Action.Log there would strand the old one.
    if (firstWindow) (void)files::prepareSettingsDirectory();

    // Without a program name in the parameters the running executable stands in; the log's place,
    // the name in its lines and the program date all come from this path.
    if (params_.Program().empty()) params_.setProgram(ExecutablePath().string());
    const std::filesystem::path exe = params_.Program();
    log_ = ActionLog(ActionLog::Locate(exe, files::settingsDirectory()), exe.filename().string());

    styleSet_ = new TStyleSet(this);
    styleSet_->setObjectName(QStringLiteral("StyleSet"));
    ApplyDefaultStyles(*styleSet_);
    // Everything without a style of its own, message boxes included, in the program's face.
    // The window itself too: it took the old font when it was made, and its children are
    // sized by the font they get now.
    QApplication::setFont(DefaultFrameFont());
    setFont(DefaultFrameFont());

    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("frame"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    NAV = new THCoreNavigator(frame);
    NAV->setObjectName(QStringLiteral("NAV"));
    NAV->setVisibleButtons({tbbAdd, tbbModify, tbbDelete, tbbOK, tbbEnterQuery, tbbExecQuery,
                            tbbPrior, tbbNext, tbbCancel, tbbClose});
    NAV->setButtonWidth(112);
    NAV->setButtonHeight(25);
    NAV->setShowHotKey(true);
    NAV->setAutoSize(true);
    NAV->setHotKey(THNavHotKey());
    // Errors from the navigator take the same path as those caught in Application::notify, with
    // NAV as the sender.
    NAV->setErrorHandler([this](std::exception_ptr error) { HandleException(NAV, error); });
    column->addWidget(NAV);

    panTitle = new QWidget(frame);
    panTitle->setObjectName(QStringLiteral("panTitle"));
    auto* row = new QHBoxLayout(panTitle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    panProgID = titlePanel("panProgID", Qt::blue, panTitle);
    panMsg = titlePanel("panMsg", QColor(0x80, 0, 0), panTitle);  // maroon
    panDBMode = titlePanel("panDBMode", QColor(0x80, 0, 0), panTitle);
    panDBMode->setAlignment(Qt::AlignCenter);
    panDBMode->setMinimumWidth(80);
    panDBMode->setText(qs(texts::ModeName(dmBrowse)));
    row->addWidget(panProgID);
    // The stretch of 1 gives the message panel the width that the two panels beside it leave over.
    row->addWidget(panMsg, 1);
    row->addWidget(panDBMode);
    column->addWidget(panTitle);

    panMain = new QWidget(frame);
    panMain->setObjectName(QStringLiteral("panMain"));
    column->addWidget(panMain, 1);
    setCentralWidget(frame);

    TimerBeDisConn = new QTimer(this);
    TimerBeDisConn->setObjectName(QStringLiteral("TimerBeDisConn"));
    // Set but not started: FinishCreation starts it first, and restartIdleTimer after a navigator
    // action.
    TimerBeDisConn->setInterval(kIdleInterval);
    connect(TimerBeDisConn, &QTimer::timeout, this, [this] {
        // A QTimer repeats by default; stopping it first makes this one disconnect per idle
        // period, even when SetConnTorF throws.
        TimerBeDisConn->stop();
        try {
            SetConnTorF(false);
        } catch (const std::exception&) {
            // An idle disconnect that fails leaves the connection as it was.
        }
    });

    connect(NAV, &THCoreNavigator::BeforeActive, this, &TfmBase::navBeforeActive);
    connect(NAV, &THCoreNavigator::AfterActive, this, &TfmBase::navAfterActive);
    connect(NAV, &THCoreNavigator::OnDone, this, &TfmBase::navDone);
    connect(NAV, &THCoreNavigator::OnDBModeChange, this, &TfmBase::navModeChange);

    // Parameters, caption.
    if (const auto modified = platform::fileModifiedLocal(exe))
        programDate_ = RocProgramDate(*modified);
    // Kept apart from the window title: ShowConnectedServers appends to this base text, so
    // repeated calls do not pile up server names.
    caption_ = qs(WindowCaption(params_, programDate_));
    setWindowTitle(caption_);
    data_->OnHostTried = [this](const std::string& host) { serverTried(host); };
    windowClassName_ = params_.WindowClassName();

    if (firstWindow) {
        if (!params_.Param(7).empty()) components::SetApplicationTitle(qs(params_.Param(7)));
        servers_ =
            frame::ServerList(files::settingsDirectory() / kServerConfigName, params_.TestMode(),
                              params_.TestServerSection(), TestServerAddress());
    }

    // Maximised; the screen's size also where no window manager maximises.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    // Key preview: the window sees the keys of its controls before they do.
    qApp->installEventFilter(this);
}

TfmBase::~TfmBase() {
    qApp->removeEventFilter(this);
    // Written only when startLaunched logged the start, so a window that was never shown leaves no
    // end line without its start line.
    if (created_ && params_.Launched()) log_.Write(kEndLogText);
    if (loggingErrors_) RemoveErrorLog();
    --liveWindows;
    // Deleted by hand while the window's controls still exist; as a child of the window it would
    // otherwise go later, in the base destructor.
    delete styleSet_;
    styleSet_ = nullptr;
    // An exception leaving a destructor would end the program, so it is reported here, without a
    // sender because the window is half gone.
    try {
        sharedMemory_->Release();
    } catch (...) {
        HandleException(nullptr, std::current_exception());
    }
}

// Called from showEvent rather than the constructor, because controls made by a derived class's
// constructor do not exist before then. The flag makes later shows harmless.
void TfmBase::FinishCreation() {
    if (created_) return;
    created_ = true;

    linkControls(this);
    if (ReadOnly()) NAV->setVisibleButtons(kReadOnlyButtons);

    // As the window's system window is made.
    log_.Trim();
    if (params_.Launched()) startLaunched();
    if (params_.IdleTimerWanted()) TimerBeDisConn->start();
}

// For controls made after the first show. Before that it does nothing, since FinishCreation links
// the whole window anyway. Pass the container: linkControls looks for edits and read-only types
// below `under`, not at `under` itself.
void TfmBase::FinishControls(QWidget* under) {
    if (created_ && under) linkControls(under);
}

void TfmBase::linkControls(QObject* under) {
    LinkStyledControls(under, styleSet_);
    // Data edits not set to the Chinese input method open no particular one.
    for (auto* edit : under->findChildren<data::THDBCustomEdit*>()) {
        if (edit->Ime().mode() != ImeMode::imChinese) edit->Ime().setImeName(QString());
    }
    if (ReadOnly()) setStyledControlTypes(under, false);
}

// The error log goes in first, so errors in the rest of the start are logged too; loggingErrors_
// tells the destructor to take it out again.
void TfmBase::startLaunched() {
    InstallErrorLog(log_);
    loggingErrors_ = true;
    log_.Write(params_.StartLogText());

    launcher_ = new LauncherChannel(this);
    launcher_->setObjectName(QStringLiteral("LauncherChannel"));
    // Both signals are connected before Listen, so nothing the channel reports from then on is
    // missed.
    connect(launcher_, &LauncherChannel::CommandReceived, this, &TfmBase::runLauncherCommand);
    connect(launcher_, &LauncherChannel::TookOver, this, [this](const QString& path) {
        log_.Write(texts::LauncherChannelTakenOver(path.toStdString()));
    });
    const auto folder = platform::userRuntimeFolder();
    const ListenResult result =
        folder ? launcher_->Listen(*folder, windowClassName_) : ListenResult::Failed;
    if (result == ListenResult::Taken)
        log_.Write(texts::LauncherChannelBusy(launcher_->WaitingPath().toStdString()));
    else if (result == ListenResult::Failed)
        log_.Write(texts::LauncherChannelFailed(windowClassName_));
}

// Empty when the launcher did not start the program, as launcher_ is then never made, and while
// the channel is not listening.
QString TfmBase::LauncherSocketPath() const {
    return launcher_ && launcher_->Listening() ? launcher_->SocketPath() : QString();
}

void TfmBase::runLauncherCommand(LauncherCommand command) {
    switch (command) {
        case LauncherCommand::End:
            // Unsaved data is asked about first, as on closing; otherwise the loop ends at once.
            if (hasUnsavedChanges() &&
                ConfirmBox(qs(texts::kCloseUnsaved), mbYesNo) != ModalResult::mrYes)
                break;
            // exit() ends the event loop without passing through closeEvent, which is why the
            // question and this signal are repeated here.
            emit ending();
            QCoreApplication::exit(0);
            break;
        case LauncherCommand::Minimise:
            showMinimized();
            break;
        case LauncherCommand::Restore:
            // Only the minimised bit is cleared, so a maximised window comes back maximised:
            // Maximized|Minimized (2|1) becomes Maximized|Active (2|8).
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            show();
            raise();
            activateWindow();
            break;
        case LauncherCommand::Realign:
            Realign();
            break;
        case LauncherCommand::None:
            break;
    }
}

void TfmBase::Realign() {
    // The layout settles the navigator's size before its buttons are placed within it.
    if (QLayout* l = centralWidget()->layout()) l->activate();
    NAV->LayoutButtons();
    repaint();
}

// --- messages --------------------------------------------------------------------------------

void TfmBase::ShowStatus(const QString& text) {
    if (panMsg->text() == text) return;
    panMsg->setText(text);
    // Painted at once rather than through the event loop, so that "saving" or "querying" shows
    // while the action itself keeps the loop busy.
    panMsg->repaint();
}

void TfmBase::ErrorBox(const QString& text, MessageButtons buttons) {
    QApplication::beep();
    ChineseMessageDlg(text, MessageType::mtError, buttons, this);
}

ModalResult TfmBase::InfoBox(const QString& text, MessageButtons buttons) {
    return ChineseMessageDlg(text, MessageType::mtInformation, buttons, this);
}

ModalResult TfmBase::ConfirmBox(const QString& text, MessageButtons buttons) {
    return ChineseMessageDlg(text, MessageType::mtConfirmation, buttons, this);
}

// --- events ----------------------------------------------------------------------------------

bool TfmBase::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !activated_) {
        // Set before FirstActivate runs: a dialog opened in there can activate the window again,
        // which must not start it a second time.
        activated_ = true;
        const BusyCursor busy;
        FirstActivate();
    }
    return QMainWindow::event(event);
}

void TfmBase::showEvent(QShowEvent* event) {
    FinishCreation();
    if (!data_->ServerNames().empty()) ShowConnectedServers();
    QMainWindow::showEvent(event);
}

bool TfmBase::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the application and sees events for every object. The widget check makes
    // the cast valid, and the window check leaves the keys of dialogs and other windows alone.
    // Returning true keeps the key from the focused control.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (NAV->HandleHotKey(static_cast<QKeyEvent*>(event))) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmBase::closeEvent(QCloseEvent* event) {
    if (hasUnsavedChanges() &&
        ConfirmBox(qs(texts::kCloseUnsaved), mbYesNo) != ModalResult::mrYes) {
        // Ignoring the event keeps the window open, and `ending` is not emitted.
        event->ignore();
        return;
    }
    emit ending();
    QMainWindow::closeEvent(event);
}

void TfmBase::SetConnTorF(bool connect) { data_->SetConnected(connect); }

// With servers A and B the window title names both after caption_, while the application's display
// name is set anew each round and ends up with B.
void TfmBase::ShowConnectedServers() {
    QString caption = caption_;
    for (const std::string& name : data_->ServerNames()) {
        caption += qs(texts::kCaptionServer) + qs(name);
        QGuiApplication::setApplicationDisplayName(qs(params_.Param(7)) + qs(texts::kTitleServer) +
                                                   qs(name));
    }
    setWindowTitle(caption);
}

// Passes the host to the launcher twice: in the shared block and, once a channel object exists, as
// a line such as "AP:host1" with a line feed.
void TfmBase::serverTried(const std::string& host) {
    WriteServerName(sharedMemory_->Memory(), sharedMemory_->Size(), host);
    if (launcher_) launcher_->Tell(QByteArray("AP:") + QByteArray::fromStdString(host) + '\n');
}

bool TfmBase::TakesQueryCondition(QObject* control) const {
    const auto* edit = dynamic_cast<const data::THDBCustomEdit*>(control);
    return edit && edit->TakesQueryCondition();
}

// --- navigator -------------------------------------------------------------------------------

bool TfmBase::hasActiveCore() const {
    return NAV->Core() && NAV->DataSource() && NAV->DataSource()->Active();
}

// Three places can hold unsaved work: the data module, the navigator's core, and the record being
// edited. The first is asked even when no core is set.
bool TfmBase::hasUnsavedChanges() const {
    if (data_->UpdatesPending()) return true;
    INavCore* core = NAV->Core();
    if (!core) return false;
    INavDataSource* data = NAV->DataSource();
    return core->UpdatesPending() || (data && data->Active() && data->Modified());
}

// Asymmetric on purpose of the query flag: true opens just the controls that take a condition,
// false puts everything but labels and grids back to display.
void TfmBase::setStyledControlTypes(QObject* under, bool query) {
    forEachStyled(under, [&](QObject* control, TStyleLink& link) {
        if (keepsTypeWhenReadOnly(control)) return;
        if (!query) {
            link.setControlType(ctDisplay);
        } else if (TakesQueryCondition(control)) {
            link.setControlType(ctInQuery);
        }
    });
}

void TfmBase::restartIdleTimer() {
    TimerBeDisConn->stop();
    // Outside browse mode the timer stays stopped, so an idle disconnect cannot hit a half-entered
    // record or query.
    if (NAV->DBMode() != dmBrowse) return;
    TimerBeDisConn->setInterval(kIdleInterval);
    if (params_.IdleTimerWanted()) TimerBeDisConn->start();
}

void TfmBase::navBeforeActive(TButtonID id, bool& canActive) {
    // Stopped before connecting, so the idle disconnect cannot fire during the action, for
    // instance while a dialog runs its own event loop.
    TimerBeDisConn->stop();
    try {
        SetConnTorF(true);
    } catch (const std::exception& e) {
        // No server answers: the action does not run.
        ErrorBox(QString::fromUtf8(e.what()));
        canActive = false;
        return;
    }
    // Shown only once the connection stands; a refused action leaves the old status text.
    if (id == tbbOK) ShowStatus(qs(texts::kSaving));
    if (id == tbbExecQuery) ShowStatus(qs(texts::kQuerying));
}

void TfmBase::navAfterActive(TButtonID id) {
    INavCore* core = NAV->Core();
    INavDataSource* data = NAV->DataSource();
    switch (id) {
        case tbbOK:
            // Updates still pending after OK mean that the save did not go through.
            ShowStatus(qs(core && core->UpdatesPending() ? texts::kSaveFailed : texts::kSaveDone));
            break;
        case tbbEnterQuery:
            ShowStatus(qs(texts::kEnterConditions));
            break;
        case tbbExecQuery: {
            // Empty as the navigator sees it: at the beginning and at the end at once.
            const bool empty = !data || !data->Active() || (data->Bof() && data->Eof());
            ShowStatus(qs(empty ? texts::kNoMatch : texts::kQueryResult));
            break;
        }
        case tbbPrior:
        case tbbNext:
        case tbbCancel:
            ShowStatus(QString());
            break;
        default:
            break;
    }
    restartIdleTimer();
}

void TfmBase::navDone(TButtonID id) {
    INavDataSource* data = NAV->DataSource();
    // Back at the first record the button is switched off, unless it already is.
    if (id == tbbPrior && NAV->Core() && data && data->Active() && data->Bof() &&
        NAV->Button(tbbPrior)->isEnabled()) {
        NAV->Button(tbbPrior)->setEnabled(false);
    }
    // Records come in packets: at the last loaded one, load the next before deciding.
    if (id == tbbNext && NAV->Core() && data && data->Active() && data->Eof()) {
        if (data->CanFetchMore()) data->FetchMore();
        // Eof is asked again after the fetch: if new records arrived it is false and the button
        // stays usable; with nothing left to fetch it is still true and the button goes off.
        NAV->Button(tbbNext)->setEnabled(!data->Eof());
    }
    // Read-only controls open for conditions while a query is entered, and close again when it
    // runs or is cancelled.
    if (ReadOnly()) {
        if (id == tbbEnterQuery) setStyledControlTypes(this, true);
        if (id == tbbExecQuery || id == tbbCancel) setStyledControlTypes(this, false);
    }
}

void TfmBase::navModeChange(TDBMode mode) {
    // Blank without an active data source, when a mode would mean nothing. Query and delete modes
    // keep the status line as it is; the prompt for conditions comes from navAfterActive.
    panDBMode->setText(hasActiveCore() ? qs(texts::ModeName(mode)) : QString());
    switch (mode) {
        case dmBrowse:
            ShowStatus(QString());
            break;
        case dmAdd:
            ShowStatus(qs(texts::kEnterNew));
            break;
        case dmModify:
            ShowStatus(qs(texts::kEnterChanges));
            break;
        default:
            break;
    }
}

QToolButton* TfmBase::CommandButton(const char* name, const char* caption,
                                    std::function<void()> command) {
    auto* b = new QToolButton(NAV);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without focus of its own, a click leaves the focus in the control being edited.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    // An empty std::function would throw when called, so it is not connected. With the window as
    // context, the connection ends with it.
    if (command) connect(b, &QToolButton::clicked, this, std::move(command));
    return b;
}

// Font, text and menu must be set beforehand, as the width is worked out once: a 60-pixel text
// gives 68, and with a 12-pixel menu arrow 80.
void fitCommandButton(QToolButton* button, int height) {
    const QFontMetrics fm(button->font());
    // Eight pixels of room: with 線上送件 the applicant's row still fits a 1024-pixel window.
    int width = fm.horizontalAdvance(button->text()) + 8;
    if (button->menu())
        width += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    button->resize(width, height);
}

}  // namespace zuli::frame
