// The program: the application object, the main window, the report templates, the event loop.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "components/qt/ime.h"
#include "components/qt/input_method_bus.h"
#include "components/qt/message_dlg.h"
#include "printing/job_assembly.h"
#include "shell/app_paths.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "shell/main_window_shots.h"
#include "shell/open_request.h"

int main(int argc, char** argv) {
    using namespace zuli;
    // The parameters are ours alone: the application object passes none of them to Qt.
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(QString::fromLocal8Bit(argv[i]).toStdString());

    // A file from the desktop's "open" is no launcher parameter.
    const auto fileToOpen = shell::FileToOpen(args);
    if (fileToOpen) args.resize(1);

    shell::TApplication app(argc, argv);
    shell::SetDesktopIdentity(shell::ProgramScheme());
    // The fields switch the desktop's input method through IBus or Fcitx 5 when one runs.
    components::LoadDefaultIme();
    components::SetImeSwitcher(components::BusImeSwitcher());
    shell::ProgramParams params(std::move(args));
    params.setProgram(shell::ExecutablePath().string());

    std::unique_ptr<shell::TfmBase1> window;
    try {
        window = std::make_unique<shell::TfmBase1>(std::move(params));
    } catch (const std::exception& e) {
        components::ChineseMessageDlg(QString::fromUtf8(e.what()), components::TMsgDlgType::mtError,
                                      {components::TMsgDlgBtn::mbOK});
        return 1;
    }
    // The report templates live until the program ends.
    auto templates = std::make_unique<printing::ReportTemplates>();
    window->setTemplates(templates.get());
    if (fileToOpen) shell::OpenAtStart(*window, QString::fromStdString(*fileToOpen));
    window->show();
    shell::ScheduleScreenshots(*window);
    return app.exec();
}
