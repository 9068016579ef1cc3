#include "frame/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "frame/error_hook.h"

namespace zuli::frame {

namespace {

// QApplication keeps references to its argc and argv for its whole life.
int qtArgc = 1;
char* qtArgv[2] = {nullptr, nullptr};

QtMessageHandler qtHandler = nullptr;

// Qt gives up on a display it cannot reach (or a platform it cannot load) with a fatal error,
// which aborts the program and leaves a core dump behind. That is no fault of the program:
// it says so and ends with a plain failure.
void startMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    qtHandler(type, context, text);
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "%s\n", kStartFailed);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

int& programNameOnly(char** argv) {
    static char fallback[] = "QMR1121";
    qtArgv[0] = argv && argv[0] ? argv[0] : fallback;
    qtArgc = 1;
    qtHandler = qInstallMessageHandler(startMessage);
    return qtArgc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(programNameOnly(argv), qtArgv) {
    (void)argc;
    qInstallMessageHandler(qtHandler);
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

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(receiver, std::current_exception());
        return false;
    }
}

}  // namespace zuli::frame
