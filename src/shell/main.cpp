// The program: the application object, the main window, the event loop.

#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "application/scheme.h"
#include "components/qt/message_dlg.h"
#include "components/qt/navigator.h"
#include "shell/app_paths.h"
#include "shell/application.h"
#include "shell/base_window.h"

namespace {

using namespace zuli;

// Stands in for the application window until its pages exist.
class MainWindow : public shell::TfmBase {
public:
    explicit MainWindow(shell::ProgramParams params) : TfmBase(std::move(params)) {
        const application::Scheme scheme = shell::ProgramScheme();
        NAV->setVisibleButtons({components::tbbClose});
        const std::string_view id = application::ProgID(scheme);
        // A string_view need not end in a null character, so the length is passed along.
        panProgID->setText(QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size())));
        auto* layout = new QVBoxLayout(panMain);
        const std::string_view caption = application::schemeTexts(scheme).caption;
        layout->addWidget(new QLabel(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), panMain));
        // The stretch takes the spare height and keeps the label at the top.
        layout->addStretch(1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Before the application object, which takes the options it knows out of argv.
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(QString::fromLocal8Bit(argv[i]).toStdString());

    // Must exist before any widget is created. The window is declared later and so is destroyed
    // first.
    shell::TApplication app(argc, argv);
    shell::ProgramParams params(std::move(args));
    // Follows the application object, which Qt needs to find the executable's path.
    params.setProgram(shell::ExecutablePath().string());

    // Declared outside the try block so that the window lives on through the event loop.
    std::unique_ptr<MainWindow> window;
    // Building the window runs outside the event loop, where TApplication::notify cannot catch an
    // error; it is shown here and the program ends with 1.
    try {
        window = std::make_unique<MainWindow>(std::move(params));
    } catch (const std::exception& e) {
        components::ChineseMessageDlg(QString::fromUtf8(e.what()), components::TMsgDlgType::mtError,
                                      {components::TMsgDlgBtn::mbOK});
        return 1;
    }
    window->show();
    return app.exec();
}
