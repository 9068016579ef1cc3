#pragma once
// The program's application object: it catches every error that escapes an event handler and
// hands it to the error hook, so one failed command never ends the program.

#include <QApplication>
#include <QTranslator>

namespace zuli::shell {

class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    QTranslator qtTexts_;
};

}  // namespace zuli::shell
