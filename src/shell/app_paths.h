#pragma once
// Where the program finds its files: the settings folder that stands in for the Windows
// directory (applicant memory, server list), and the executable itself.

#include <filesystem>

namespace zuli::shell {

// ZULI_WINDIR when set, else the per-user configuration folder of the program.
std::filesystem::path SettingsDirectory();

// The running executable's full path.
std::filesystem::path ExecutablePath();

}  // namespace zuli::shell
