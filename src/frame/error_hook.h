#pragma once
// Unhandled errors of the program: every error that escapes an event handler is shown in the
// standard error box and, once a launched main window has turned logging on, written to the
// action log. The program then goes on.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "frame/action_log.h"

class QObject;

namespace zuli::frame {

struct ErrorDescription {
    std::string exceptionClass;  // without namespaces ("runtime_error")
    std::string message;         // what(), empty for errors that carry none
    bool silent = false;         // an abort that ends a command without a message
};

ErrorDescription DescribeError(std::exception_ptr error);

// "zuli::components::THCodeBox" -> "THCodeBox"; template arguments are left alone.
std::string ShortClassName(std::string_view qualified);

// The action-log text for an error raised while `sender` handled an event (none: no sender).
std::string ErrorLineFor(const QObject* sender, const ErrorDescription& error);

// Turns the logging of unhandled errors on (into `log`) or off.
void InstallErrorLog(const ActionLog& log);
void RemoveErrorLog();

// Logs the error when logging is on, then shows it in the error box; a silent abort does
// neither.
void HandleException(QObject* sender, std::exception_ptr error);

}  // namespace zuli::frame
