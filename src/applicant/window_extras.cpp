/*
 * Adds tool buttons, shortcuts, autosave, recent files and file dropping to the main window
 * through one object that the window owns. The constructor builds the parts and then connects them
 * to the window's signals, so saving, opening or clearing an application marks the autosave clean
 * and updates the recent files or the problem list where that applies. The problem list is made
 * when first asked for, and refreshes before that do nothing. One event filter, installed on the
 * window and its widgets, carries file drops to openFile() and makes the first Show event start
 * the recovery offer.
 */
#include "applicant/window_extras.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <filesystem>

#include "applicant/main_window.h"
#include "application/rules_fields.h"
#include "components/qt/navigator.h"
#include "files/applicant_memory.h"
#include "files/application_commands.h"
#include "files/recovery.h"
#include "window/accessibility.h"
#include "window/autosave.h"
#include "window/form_history.h"
#include "window/form_view.h"
#include "window/problem_list.h"
#include "window/recent_files_menu.h"
#include "window/submission_status_dialog.h"
#include "window/submit_dialog.h"

namespace zuli::applicant {

namespace {

// The first application file among the dropped ones.
QString droppedApplication(const QMimeData* mime) {
    // A drag without URLs, such as plain text, gives an empty string, which callers read as "not
    // for us".
    if (!mime || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        // suffix() is the part after the last dot, and upper-casing it lets "case.qmr" match as
        // well. "case.qmr.bak" gives "BAK" and is passed over.
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toUpper();
        if (suffix == QStringLiteral("QMR") || suffix == QStringLiteral("WLD"))
            return url.toLocalFile();
    }
    return {};
}

}  // namespace

// The window is the QObject parent and so deletes this object. Its form, navigator and message
// panel must already exist, because they are used here without a null test.
WindowExtras::WindowExtras(TfmBase1& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("WindowExtras"));
    window::FormView& view = *window.Form();
    const auto status = [&window](const QString& text) { window.ShowStatus(text); };

    autosave_ = new window::Autosave(view, files::recoveryFile(window.Scheme()), window);
    autosave_->setStatusSink(status);
    connect(&window, &frame::TfmBase::ending, autosave_, &window::Autosave::finish);

    recent_ = new window::RecentFilesMenu(window.Scheme(),
                                          window::RecentFilesMenu::defaultSettingsFile(), &window);
    recent_->setOpener([&window](const QString& file) { window.openFile(file); });
    recent_->setStatusSink(status);

    // Beside the window's commands on the navigator, like them taking no focus.
    const auto toolButton = [&window](const char* name, const QString& caption) {
        // The navigator is the parent, so the button belongs to its row and is deleted with it.
        auto* b = new QToolButton(window.NAV);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        frame::fitCommandButton(b, window.NAV->ButtonHeight());
        return b;
    };
    CheckAllButton =
        toolButton("CheckAllButton", QString::fromUtf8(window::kCheckAllCaption) +
                                         QLatin1Char(' ') + QString::fromLatin1(kCheckAllKey));
    connect(CheckAllButton, &QToolButton::clicked, this, &WindowExtras::checkAll);
    // Undo and redo as arrows, so that the row still fits a 1024-pixel window; their tool tips
    // say what they would take back or make again.
    const auto arrowButton = [&window](const char* name, QAction* action) {
        auto* b = new QToolButton(window.NAV);
        b->setObjectName(QString::fromLatin1(name));
        // With a default action the button takes its icon, tool tip and enabled state from that
        // action and triggers it when clicked, so no further connection is needed.
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAccessibleName(action->text());
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        // The arrow and a little room: every pixel counts in that row.
        const int h = window.NAV->ButtonHeight();
        // With a button height of 30 the icon is 21 pixels square and the button 27 wide.
        b->setIconSize(QSize(h - 9, h - 9));
        b->resize(h - 3, h);
        return b;
    };
    UndoButton = arrowButton("UndoButton", view.history().undoAction());
    RedoButton = arrowButton("RedoButton", view.history().redoAction());
    RecentButton = toolButton("RecentButton", QString::fromUtf8(window::kRecentFilesCaption));
    RecentButton->setMenu(recent_);
    RecentButton->setPopupMode(QToolButton::InstantPopup);
    // toolButton() fitted this button before it had a menu, so it is fitted again with the menu
    // and popup mode in place.
    frame::fitCommandButton(RecentButton, window.NAV->ButtonHeight());
    SubmitButton = toolButton("SubmitButton", QString::fromUtf8(window::kSubmitCaption));
    connect(SubmitButton, &QToolButton::clicked, this, &WindowExtras::submitOnline);
    // Laid out once, after the last button has been created and sized.
    window.NAV->LayoutButtons();

    connect(addKey("ActionCheckAll", kCheckAllKey), &QAction::triggered, this,
            &WindowExtras::checkAll);
    // The key opens the same menu as a click on the button, so both ways share one list.
    connect(addKey("ActionRecentFiles", kRecentFilesKey), &QAction::triggered, RecentButton,
            &QToolButton::showMenu);
    connect(addKey("ActionWorkbook", kWorkbookKey), &QAction::triggered, &window,
            &TfmBase1::SpeedButton69Click);
    connect(addKey("ActionSubmit", window::kSubmitKey), &QAction::triggered, this,
            &WindowExtras::submitOnline);
    connect(addKey("ActionSubmissionStatus", window::kStatusKey), &QAction::triggered, this,
            [&window] { window::showSubmissionStatus(&window, window.Form()->state()); });
    setKeyTip(SubmitButton, QKeySequence(QString::fromLatin1(window::kSubmitKey)));
    setKeyTip(CheckAllButton, QKeySequence(QString::fromLatin1(kCheckAllKey)));
    setKeyTip(RecentButton, QKeySequence(QString::fromLatin1(kRecentFilesKey)));
    setKeyTip(window.SpeedButton69, QKeySequence(QString::fromLatin1(kWorkbookKey)));

    // A save changes the file but not the form's content, so the problem list is left alone here,
    // while opening and clearing refresh it.
    connect(&window, &TfmBase1::applicationSaved, this, [this](const QString& file) {
        autosave_->markClean();
        recent_->add(file);
    });
    connect(&window, &TfmBase1::applicationOpened, this, [this](const QString& file) {
        autosave_->markClean();
        recent_->add(file);
        refreshProblems();
    });
    // A cleared form has no file name, so nothing joins the recent files.
    connect(&window, &TfmBase1::applicationCleared, this, [this] {
        autosave_->markClean();
        refreshProblems();
    });

    window::makeAccessible(view, window, *window.panMsg);

    // Dropped files, wherever on the window they land.
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // A drag goes to the innermost widget that accepts drops, such as a text field, and a filter
    // sees just the events of objects it is installed on. Filtering the window alone would miss
    // those drops.
    for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(this);
    // Widgets of a page made later did not exist during the loop above, so they get the filter
    // when their page is made.
    connect(&view, &window::FormView::pageMade, this, [this, &view](application::Page p) {
        for (QWidget* w : view.pages().sheet(p)->findChildren<QWidget*>())
            w->installEventFilter(this);
    });
}

// Returns the same list on later calls. The window is its parent and owns it.
window::ProblemList* WindowExtras::Problems() {
    if (problems_) return problems_;
    problems_ = new window::ProblemList(*window_.Form(), window_.Clock(), &window_);
    // Hidden before it joins the window, which would show it otherwise.
    problems_->hide();
    window_.addDockWidget(Qt::BottomDockWidgetArea, problems_);
    // Files dropped on it open as anywhere else on the window.
    problems_->installEventFilter(this);
    for (QWidget* w : problems_->findChildren<QWidget*>()) w->installEventFilter(this);
    return problems_;
}

void WindowExtras::refreshProblems() {
    // Tests the pointer instead of calling Problems(), which would create the list just because a
    // file was opened.
    if (problems_) problems_->refresh();
}

QAction* WindowExtras::addKey(const char* name, const char* key) {
    auto* a = new QAction(&window_);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(QString::fromLatin1(key)));
    // The shortcut works wherever the focus is within this window, but not while another top-level
    // window is active. The action must be added to the window for that, as no menu holds it.
    a->setShortcutContext(Qt::WindowShortcut);
    static_cast<QWidget&>(window_).addAction(a);
    return a;
}

void WindowExtras::checkAll() { Problems()->runChecks(); }

void WindowExtras::submitOnline() {
    // Only the last path component is passed on: "cases/A.QMR" becomes "A.QMR".
    const std::filesystem::path named(window_.Commands().suggestedName());
    window::runOnlineSubmission(&window_, window_.Form()->state(), window_.Clock(),
                                named.filename().string());
}

void WindowExtras::offerRecovery() {
    if (offered_) return;
    // Set before the offer is made, so that a Show event arriving while it is still open cannot
    // start a second one.
    offered_ = true;
    const auto outcome = autosave_->offerRecovery(application::fieldRulesHook(&window_.Memory()));
    // With any other outcome there is no restored content to list problems for or to announce.
    if (outcome != window::Autosave::Offer::Restored) return;
    refreshProblems();
    window_.ShowStatus(
        QString::fromUtf8(files::recovery_texts::Restored.data(),
                          static_cast<qsizetype>(files::recovery_texts::Restored.size())));
}

// Returns true when the event has been dealt with and must go no further. False leaves it to the
// watched widget, so dragging text into a field still works.
bool WindowExtras::dragEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (droppedApplication(e->mimeData()).isEmpty()) return false;
            e->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const QString file = droppedApplication(e->mimeData());
            if (file.isEmpty()) return false;
            e->acceptProposedAction();
            // After the drop has finished: reading may show boxes.
            QTimer::singleShot(0, &window_, [this, file] { window_.openFile(file); });
            return true;
        }
        default:
            return false;
    }
}

bool WindowExtras::eventFilter(QObject* watched, QEvent* event) {
    // The zero timer lets the showing finish before a question appears. Two Show events in quick
    // succession may queue two calls, and the flag in offerRecovery() turns the second into
    // nothing. The event itself is still passed on.
    if (watched == &window_ && event->type() == QEvent::Show && !offered_)
        QTimer::singleShot(0, this, &WindowExtras::offerRecovery);
    if (dragEvent(event)) return true;
    return QObject::eventFilter(watched, event);
}

WindowExtras* installWindowExtras(TfmBase1& window) { return new WindowExtras(window); }

}  // namespace zuli::applicant
