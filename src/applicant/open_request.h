#pragma once
// A file handed over by the desktop: double-clicking a .QMR or .WLD file starts the program
// with that file as its only parameter. The launcher always passes eight parameters, so one
// parameter that names an existing application file can only mean "open it".

#include <optional>
#include <string>
#include <vector>

#include "application/scheme.h"

class QString;

namespace zuli::applicant {

class TfmBase1;

// args[0] is the program. The file's absolute path when args holds exactly one parameter and
// it names an existing regular file ending in .QMR or .WLD (any case); none otherwise.
std::optional<std::string> FileToOpen(const std::vector<std::string>& args);

// Reads the file as the open command does once the event loop runs, after the recovery offer
// has been answered. Call before showing the window.
void OpenAtStart(TfmBase1& window, const QString& path);

// The desktop entry and icon of the scheme, so that docks and task bars match the window to
// its menu entry: "tw.gov.zuli.qmr1121" or "tw.gov.zuli.qmr1122". The icon is set once the
// event loop runs.
std::string DesktopId(application::Scheme scheme);
void SetDesktopIdentity(application::Scheme scheme);

}  // namespace zuli::applicant
