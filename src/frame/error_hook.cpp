/*
 * Turns an escaped exception into a log line and an error box. HandleException has the exception
 * described first, stops there for a silent abort, and otherwise logs before it shows the box. The
 * log is a single optional shared by the whole program: InstallErrorLog puts a copy in,
 * RemoveErrorLog empties it, and while it is empty errors are only shown.
 */
#include "frame/error_hook.h"

#include <cxxabi.h>

#include <QObject>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "components/navigator_core.h"
#include "components/qt/message_dlg.h"

namespace zuli::frame {

namespace {

std::optional<ActionLog>& errorLog() {
    static std::optional<ActionLog> log;
    return log;
}

std::string demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

}  // namespace

// The last "::" is looked for only before the first '<', so "a::Box<b::C>" gives "Box<b::C>" and
// not "C>".
std::string ShortClassName(std::string_view qualified) {
    const std::size_t templ = qualified.find('<');
    const std::string_view head = qualified.substr(0, templ);
    const std::size_t colons = head.rfind("::");
    return std::string(colons == std::string_view::npos ? qualified : qualified.substr(colons + 2));
}

// Rethrows to learn the type; SilentAbort is caught first, so its bases cannot matter. A null
// pointer gives an empty description that is not silent.
ErrorDescription DescribeError(std::exception_ptr error) {
    ErrorDescription d;
    if (!error) return d;
    try {
        std::rethrow_exception(error);
    } catch (const components::SilentAbort&) {
        d.silent = true;
        d.exceptionClass = "SilentAbort";
    } catch (const std::exception& e) {
        d.exceptionClass = ShortClassName(demangle(typeid(e).name()));
        d.message = e.what();
    } catch (...) {
        // Nothing to call what() on here, so only the type is known: a thrown int is named "int"
        // and has no message.
        const std::type_info* type = abi::__cxa_current_exception_type();
        d.exceptionClass = type ? ShortClassName(demangle(type->name())) : std::string("unknown");
    }
    return d;
}

std::string ErrorLineFor(const QObject* sender, const ErrorDescription& error) {
    if (!sender) return ErrorLogText("", std::nullopt, error.exceptionClass, error.message);
    return ErrorLogText(ShortClassName(sender->metaObject()->className()),
                        sender->objectName().toStdString(), error.exceptionClass, error.message);
}

void InstallErrorLog(const ActionLog& log) { errorLog() = log; }

void RemoveErrorLog() { errorLog().reset(); }

void HandleException(QObject* sender, std::exception_ptr error) {
    const ErrorDescription d = DescribeError(error);
    if (d.silent) return;
    if (const auto& log = errorLog()) log->Write(ErrorLineFor(sender, d));
    QWidget* owner = nullptr;
    if (auto* w = qobject_cast<QWidget*>(sender)) owner = w->window();
    components::ChineseMessageDlg(QString::fromStdString(d.message),
                                  components::MessageType::mtError,
                                  {components::MessageButton::mbOK}, owner);
}

}  // namespace zuli::frame
