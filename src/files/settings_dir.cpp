#include "files/settings_dir.h"

#include <cstdlib>
#include <string>

namespace zuli::files {

namespace {

const char* nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

std::filesystem::path settingsDirectory() {
    if (const char* windir = nonEmptyEnv("ZULI_WINDIR")) return windir;
    if (const char* xdg = nonEmptyEnv("XDG_CONFIG_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "zuli";
    if (const char* home = nonEmptyEnv("HOME")) return std::filesystem::path(home) / ".config" / "zuli";
    return ".";
}

std::filesystem::path GetIniPath(application::Scheme scheme) {
    return settingsDirectory() / (std::string(application::ProgID(scheme)) + ".ini");
}

}  // namespace zuli::files
