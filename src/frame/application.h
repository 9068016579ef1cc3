#pragma once
// The program's application object: it catches every error that escapes an event handler and
// hands it to the error hook, so one failed command never ends the program. Qt's option parser
// sees the program's name only: the launcher's parameters ("-style", "-display" among them)
// belong to the program, which reads them from argv itself.

#include <QApplication>
#include <QTranslator>

namespace zuli::frame {

// Standard error's last line when Qt cannot start (no display to be reached).
inline constexpr const char* kStartFailed = "無法開啟視窗：顯示器無法連線或無法使用。";

class Application : public QApplication {
    Q_OBJECT
  public:
    // argv is left as it is; Qt gets a copy of argv[0] alone. When Qt cannot start, the
    // program ends here with kStartFailed and exit code 1 instead of aborting.
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    QTranslator qtTexts_;
};

}  // namespace zuli::frame
