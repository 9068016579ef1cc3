/*
 * Asks Qt for the running executable's path, which needs the application object, and derives the
 * scheme from it.
 */
#include "frame/app_paths.h"

#include <QCoreApplication>

namespace zuli::frame {

std::filesystem::path ExecutablePath() {
    return QCoreApplication::applicationFilePath().toStdString();
}

application::Scheme ProgramScheme() {
    return application::schemeFromExecutable(ExecutablePath().string());
}

}  // namespace zuli::frame
