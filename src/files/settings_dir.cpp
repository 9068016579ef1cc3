#include "files/settings_dir.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "files/platform_file.h"

namespace zuli::files {

namespace {

const char* nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The user's configuration folder; none without HOME.
std::optional<std::filesystem::path> configHome() {
    if (const char* xdg = nonEmptyEnv("XDG_CONFIG_HOME");
        xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg);
    if (const char* home = nonEmptyEnv("HOME")) return std::filesystem::path(home) / ".config";
    return std::nullopt;
}

// What earlier versions wrote to ~/.config/zuli.
bool isOurOldFile(const std::string& name) {
    for (const char* prefix : {"QMR1121.", "QMR1122."}) {
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(8);
        if (rest == "ini" || rest == "ini.lock" || rest.rfind("recovery", 0) == 0) return true;
    }
    return name == "recent.ini" || name == "ZULICFG.ini" || name == "Action.Log";
}

void moveFile(const std::filesystem::path& from, const std::filesystem::path& to,
              std::error_code& ec) {
    std::filesystem::rename(from, to, ec);
    if (!ec) return;
    // Another file system: copy, then remove the old one only when the copy is complete.
    ec.clear();
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec);
    if (!ec) std::filesystem::remove(from, ec);
}

}  // namespace

std::filesystem::path settingsDirectory() {
    if (const char* windir = nonEmptyEnv("ZULI_WINDIR")) return windir;
    if (const auto config = configHome()) return *config / "Vantor" / "zuli";
    return ".";
}

std::vector<std::filesystem::path> prepareSettingsDirectory() {
    std::vector<std::filesystem::path> moved;
    const std::filesystem::path folder = settingsDirectory();
    const bool ownFolder = nonEmptyEnv("ZULI_WINDIR") == nullptr;
    try {
        makePrivateFolder(folder, ownFolder);
    } catch (const FileError&) {
        return moved;  // every later write reports it with its own file name
    }
    removeStaleTemporaries(folder);
    const auto config = configHome();
    if (!ownFolder || !config) return moved;

    const std::filesystem::path old = *config / "zuli";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileEc;
        // A file already in the new place is the newer one; the old copy stays where it is.
        if (!isOurOldFile(name) || !it->is_regular_file(fileEc) ||
            std::filesystem::exists(folder / name, fileEc))
            continue;
        moveFile(it->path(), folder / name, fileEc);
        if (!fileEc) moved.push_back(folder / name);
    }
    std::filesystem::remove(old, ec);  // only when nothing of anyone's is left in it
    return moved;
}

std::filesystem::path GetIniPath(application::Scheme scheme) {
    return settingsDirectory() / (std::string(application::ProgID(scheme)) + ".ini");
}

}  // namespace zuli::files
