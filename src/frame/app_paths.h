#pragma once
// Where the program finds itself: the executable and the scheme its name selects. The settings
// folder is files::settingsDirectory().

#include <filesystem>

#include "application/scheme.h"

namespace zuli::frame {

// The running executable's full path.
std::filesystem::path ExecutablePath();

// The scheme the running executable's file name selects.
application::Scheme ProgramScheme();

}  // namespace zuli::frame
