// The intake register 收件登錄: the logon, then the register's window.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "components/qt/message_dlg.h"
#include "data/user.h"
#include "frame/app_paths.h"
#include "frame/application.h"
#include "register/qt/register_logon.h"
#include "register/qt/register_window.h"
#include "register/register.h"

int main(int argc, char** argv) {
    using namespace zuli;
    // The arguments are copied before the application object gets argc and argv, because Qt's
    // application classes take the options they know out of them.
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
    frame::Application app(argc, argv);
    frame::ProgramParams params(std::move(args));
    params.setProgram(frame::ExecutablePath().string());

    auto fail = [](const QString& text) {
        components::ChineseMessageDlg(text, components::MessageType::mtError,
                                      {components::MessageButton::mbOK});
        return 1;
    };
    data::TCustomUSER user;
    reg::LogonOutcome logon;
    try {
        logon = reg::logOnToRegister(reg::defaultTarget(), user);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // No register and no message ends the program quietly with 0. With a message, the text is
    // shown and the exit code is 1.
    if (!logon.reg) return logon.message.isEmpty() ? 0 : fail(logon.message);

    std::unique_ptr<reg::RegisterWindow> window;
    try {
        window = std::make_unique<reg::RegisterWindow>(std::move(params), *logon.reg);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    window->show();
    const int rc = app.exec();
    // The window works on *logon.reg and is a widget, so it has to go before both logon and app
    // do.
    window.reset();
    return rc;
}
