// The program: the application object, the main window, the report templates, the event loop.

#include <malloc.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "applicant/main_window.h"
#include "applicant/main_window_shots.h"
#include "applicant/open_request.h"
#include "components/qt/ime.h"
#include "components/qt/input_method_bus.h"
#include "components/qt/message_dlg.h"
#include "frame/app_paths.h"
#include "frame/application.h"
#include "printing/job_assembly.h"

int main(int argc, char** argv) {
    using namespace zuli;
    // Qt copies a table of several hundred kilobytes out of the face for each font size it
    // sets up, then frees it: kept in the heap, that room serves the next size's copy instead
    // of a fresh mapping faulted in page by page.
    mallopt(M_MMAP_THRESHOLD, 2 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    // The parameters are ours alone: the application object passes none of them to Qt.
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(QString::fromLocal8Bit(argv[i]).toStdString());

    // A file from the desktop's "open" is no launcher parameter.
    const auto fileToOpen = applicant::FileToOpen(args);
    if (fileToOpen) args.resize(1);

    frame::Application app(argc, argv);
    applicant::SetDesktopIdentity(frame::ProgramScheme());
    // The fields switch the desktop's input method through IBus or Fcitx 5 when one runs.
    components::LoadDefaultIme();
    components::SetImeSwitcher(components::BusImeSwitcher());
    frame::ProgramParams params(std::move(args));
    params.setProgram(frame::ExecutablePath().string());

    std::unique_ptr<applicant::TfmBase1> window;
    try {
        window = std::make_unique<applicant::TfmBase1>(std::move(params));
    } catch (const std::exception& e) {
        components::ChineseMessageDlg(QString::fromUtf8(e.what()), components::MessageType::mtError,
                                      {components::MessageButton::mbOK});
        return 1;
    }
    // The report templates live until the program ends.
    auto templates = std::make_unique<printing::ReportTemplates>();
    window->setTemplates(templates.get());
    if (fileToOpen) applicant::OpenAtStart(*window, QString::fromStdString(*fileToOpen));
    window->show();
    applicant::ScheduleScreenshots(*window);
    return app.exec();
}
