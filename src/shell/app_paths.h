#pragma once
// Where the program finds its files: the settings folder that stands in for the Windows
// directory (applicant memory, server list), the executable itself and the scheme its name
// selects.

#include <filesystem>

#include "application/scheme.h"

namespace zuli::shell {

// ZULI_WINDIR when set, else the per-user configuration folder of the program.
std::filesystem::path SettingsDirectory();

// The running executable's full path.
std::filesystem::path ExecutablePath();

// The scheme the running executable's file name selects.
application::Scheme ProgramScheme();

}  // namespace zuli::shell
