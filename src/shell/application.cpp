#include "shell/application.h"

#include <exception>

#include <QLibraryInfo>
#include <QLocale>

#include "shell/error_hook.h"

namespace zuli::shell {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // One settings folder for both schemes, whatever the executable is called.
    setOrganizationName(QStringLiteral("Vantor"));
    setApplicationName(QStringLiteral("zuli"));
    // Qt's own dialogs (file dialogs, print preview, overwrite question) speak the program's
    // language, whatever the machine's locale.
    if (qtTexts_.load(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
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
