#pragma once
// The main window's extras in tests: finding them, and starting the program again over the
// same settings and application folders.

#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include "applicant/window_extras.h"
#include "window/autosave.h"
#include "window/problem_list.h"
#include "window/recent_files_menu.h"
#include "window_fixture.h"

namespace zuli::testing {

inline applicant::WindowExtras& extras(const WindowFixture& f) {
    return *f.window->findChild<applicant::WindowExtras*>();
}

// A new window of the program over the fixture's folders, answering as the fixture does. The
// old window is destroyed first, without being closed unless the test closed it: the way a
// crash leaves things.
inline void restart(WindowFixture& f, const QString& programName, const calendar::Clock& clock) {
    f.window.reset();
    f.window = std::make_unique<applicant::TfmBase1>(
        frame::ProgramParams({(f.programFolder() + QLatin1Char('/') + programName).toStdString()}));
    f.window->setClock(clock);
    f.window->setFileDialog(
        [&f](QWidget*, const applicant::FileDialogRequest& r) -> std::optional<QString> {
            f.requests.push_back(r);
            if (f.chosenFiles.empty()) return std::nullopt;
            const QString file = f.chosenFiles.front();
            f.chosenFiles.pop_front();
            return file;
        });
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    f.window->activateWindow();
    WindowFixture::expectActive(f.window.get());
    WindowFixture::settle();
}

// The texts of the problem list's entries, one "page | field | message" per entry.
inline QStringList problemRows(const WindowFixture& f) {
    QStringList out;
    QTreeWidget* tree = extras(f).Problems()->entries();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        out << item->text(0) + QStringLiteral(" | ") + item->text(1) + QStringLiteral(" | ") +
                   item->text(2);
    }
    return out;
}

}  // namespace zuli::testing
