#include "shell/app_paths.h"

#include <QCoreApplication>

namespace zuli::shell {

std::filesystem::path ExecutablePath() {
    return QCoreApplication::applicationFilePath().toStdString();
}

application::Scheme ProgramScheme() {
    return application::schemeFromExecutable(ExecutablePath().string());
}

}  // namespace zuli::shell
