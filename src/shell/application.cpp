#include "shell/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <exception>

#include "shell/error_hook.h"

namespace zuli::shell {

namespace {

// QApplication keeps references to its argc and argv for its whole life.
int qtArgc = 1;
char* qtArgv[2] = {nullptr, nullptr};

int& programNameOnly(char** argv) {
    static char fallback[] = "QMR1121";
    qtArgv[0] = argv && argv[0] ? argv[0] : fallback;
    qtArgc = 1;
    return qtArgc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(programNameOnly(argv), qtArgv) {
    (void)argc;
    // One settings folder for both schemes, whatever the executable is called.
    setOrganizationName(QStringLiteral("Vantor"));
    setApplicationName(QStringLiteral("zuli"));
    // Qt's own dialogs (file dialogs, print preview, overwrite question) speak the program's
    // language, whatever the machine's locale.
    if (qtTexts_.load(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan),
                      QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(receiver, std::current_exception());
        return false;
    }
}

}  // namespace zuli::shell
