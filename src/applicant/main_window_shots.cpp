/*
 * Renders the window's pages to PNG files and then ends the program, when an environment variable
 * names the folder to write to. A timer set before the event loop runs hands over to one routine,
 * which can first read an application file and picture its problem list. It then walks a fixed
 * table of kind, sub-kind and page. Kinds and pages are changed inside the form's run, and the
 * window is grabbed only after pending events are worked off, so that each picture shows the new
 * state.
 */
#include "applicant/main_window_shots.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <optional>
#include <vector>

#include "applicant/main_window.h"
#include "applicant/window_extras.h"
#include "files/application_commands.h"
#include "window/form_view.h"
#include "window/problem_list.h"

namespace zuli::applicant {

namespace {

using application::KindButton;
using application::Page;

struct Shot {
    const char* name;
    KindButton button;
    // Clicked after the kind button, and only when it is 0 or more.
    int subKind;  // -1: leave it
    Page page;
};

// Nothing is reset between rows, so a row with -1 keeps the sub-kind left by the rows before it.
// The name must be unique: the leading digit is shared by several rows, and equal names would
// write the same file.
const std::vector<Shot>& shots() {
    static const std::vector<Shot> all = {
        {"1-kind", KindButton::RadioButton1, -1, Page::TabSheet1},
        {"2-applicant", KindButton::RadioButton1, -1, Page::TabSheet14},
        {"3-sites", KindButton::RadioButton1, -1, Page::TabSheet5},
        {"3-product-codes", KindButton::RadioButton1, -1, Page::TabSheet7},
        {"3-product-categories", KindButton::RadioButton1, -1, Page::TabSheet4},
        {"3-series", KindButton::RadioButton1, -1, Page::TabSheet8},
        {"3-reports", KindButton::RadioButton1, -1, Page::TabSheet9},
        {"3-certificates", KindButton::RadioButton1, -1, Page::TabSheet10},
        {"4-changes", KindButton::RadioButton2, 2, Page::TabSheet3},
        {"4-filing", KindButton::RadioButton2, 3, Page::TabSheet11},
        {"4-authorisation", KindButton::RadioButton2, 4, Page::TabSheet12},
        {"3-conversion", KindButton::RadioButton3, -1, Page::TabSheet13},
    };
    return all;
}

// Handling one event can post another, such as a layout change that asks for a repaint. Five
// passes let such chains run out while the loop stays bounded.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void takeAll(TfmBase1& w, const QString& folder) {
    QDir().mkpath(folder);
    window::FormView& form = *w.Form();
    application::FormState& state = form.state();
    // Reading from a bare pointer stops at the terminating zero, so the text behind ProgID has to
    // be zero-terminated.
    const QString prog = QString::fromUtf8(application::ProgID(w.Scheme()).data());
    const QString file = qEnvironmentVariable("ZULI_SCREENSHOTS_FILE");
    if (!file.isEmpty()) {
        (void)form.run([&] {
            // The open command asks this callable for its path, so answering with the file at once
            // takes the place of a dialog.
            w.Commands().open([&]() -> std::optional<std::string> { return file.toStdString(); });
            return application::Flow::Go;
        });
        // Every problem of the file at once, as "檢查全部" lists them, before the kinds change.
        if (auto* extras = w.findChild<WindowExtras*>()) {
            // Looked up among the window's children, so a window without the extras just goes
            // without this picture.
            extras->checkAll();
            settle();
            w.grab().save(QDir(folder).filePath(prog + QStringLiteral("-check-all.png")));
            // Hidden again to keep the list out of the page pictures that follow.
            extras->Problems()->hide();
        }
    }
    for (const Shot& s : shots()) {
        (void)form.run([&] {
            // The kind comes before the sub-kind, and both before the test below, because they
            // decide which pages are shown.
            state.clickKindButton(s.button);
            if (s.subKind >= 0) state.clickSubKind(s.subKind);
            return application::Flow::Go;
        });
        // Pages the scheme or the kind does not show are left out.
        bool shown = true;
        // Climbs from the page through its parents. One hidden ancestor is enough to leave the
        // page out, even if the page itself counts as shown.
        for (std::optional<Page> p = s.page; p; p = application::pageInfo(*p).parent)
            shown = shown && state.pageShown(*p);
        if (!shown) continue;
        (void)form.run([&] {
            state.turnTo(s.page);
            return application::Flow::Go;
        });
        settle();
        // The second row gives the program's ID followed by "-2-applicant.png".
        w.grab().save(QDir(folder).filePath(prog + QLatin1Char('-') + QLatin1String(s.name) +
                                            QStringLiteral(".png")));
    }
}

}  // namespace

bool ScheduleScreenshots(TfmBase1& window) {
    const QString folder = qEnvironmentVariable("ZULI_SCREENSHOTS");
    if (folder.isEmpty()) return false;
    // The delay of 1.5 seconds leaves time for the window to appear and for work queued at the
    // start. The window is the timer's context, so the call is dropped if the window goes first
    // and the captured reference is not used after that; the folder is a local and is copied.
    QTimer::singleShot(1500, &window, [&window, folder] {
        takeAll(window, folder);
        QCoreApplication::exit(0);
    });
    return true;
}

}  // namespace zuli::applicant
