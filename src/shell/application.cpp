#include "shell/application.h"

#include <exception>

#include "shell/error_hook.h"

namespace zuli::shell {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // One settings folder for both schemes, whatever the executable is called.
    setOrganizationName(QStringLiteral("Vantor"));
    setApplicationName(QStringLiteral("zuli"));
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
