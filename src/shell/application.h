#pragma once
// The program's application object: it catches every error that escapes an event handler and
// hands it to the error hook, so one failed command never ends the program. Qt's option parser
// sees the program's name only: the launcher's parameters ("-style", "-display" among them)
// belong to the program, which reads them from argv itself.

#include <QApplication>
#include <QTranslator>

namespace zuli::shell {

class TApplication : public QApplication {
    Q_OBJECT
  public:
    // argv is left as it is; Qt gets a copy of argv[0] alone.
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    QTranslator qtTexts_;
};

}  // namespace zuli::shell
