#pragma once
// The one place that decides where the program keeps its own files: the applicant memories, the
// server list, the recovery files, the recent-files list and, when the executable's folder is
// not ours, the action log. The folder named by ZULI_WINDIR when it is set, else the user's
// configuration folder of the organisation and program: ~/.config/Vantor/zuli.

#include <filesystem>
#include <vector>

#include "application/scheme.h"

namespace zuli::files {

// $ZULI_WINDIR; else $XDG_CONFIG_HOME/Vantor/zuli (an absolute XDG_CONFIG_HOME only); else
// $HOME/.config/Vantor/zuli; else the working folder. The folder need not exist yet.
std::filesystem::path settingsDirectory();

// Makes the settings folder ready at start: created when missing (the user's alone, 0700; a
// folder of our own that others could read is closed too, unless ZULI_WINDIR names it), files
// that older versions kept in ~/.config/zuli moved over once, and the temporary files of
// writers that were killed removed. Returns the files moved. Never throws.
std::vector<std::filesystem::path> prepareSettingsDirectory();

// The applicant memory of the scheme: the settings folder and "QMR1121.ini" or "QMR1122.ini".
std::filesystem::path GetIniPath(application::Scheme scheme);

}  // namespace zuli::files
