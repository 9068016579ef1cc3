#pragma once
// Where the program keeps its own settings files (the applicant memory): the folder named by
// ZULI_WINDIR when it is set, else the user's configuration folder.

#include <filesystem>

#include "application/scheme.h"

namespace zuli::files {

// $ZULI_WINDIR; else $XDG_CONFIG_HOME/zuli (an absolute XDG_CONFIG_HOME only); else
// $HOME/.config/zuli; else the working folder. The folder need not exist yet.
std::filesystem::path settingsDirectory();

// The applicant memory of the scheme: the settings folder and "QMR1121.ini" or "QMR1122.ini".
std::filesystem::path GetIniPath(application::Scheme scheme);

}  // namespace zuli::files
