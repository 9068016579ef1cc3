/*
 * Resolves the settings folder and the executable's path through the environment and Qt.
 */
#include "shell/app_paths.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "shell/platform.h"

namespace zuli::shell {

std::filesystem::path SettingsDirectory() {
    if (auto dir = platform::environment("ZULI_WINDIR"); dir && !dir->empty()) return *dir;
    // Qt builds this path from the organization and application names, so they must be set
    // beforehand.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
}

std::filesystem::path ExecutablePath() {
    return QCoreApplication::applicationFilePath().toStdString();
}

}  // namespace zuli::shell
