#pragma once
// The desktop's input method, switched over D-Bus: Fcitx 5 through its controller on the
// session bus, else IBus on the daemon's own bus. When neither runs, a switch does nothing and
// says nothing. Calls never wait for an answer, so a daemon that hangs cannot hold the window.

#include <QObject>
#include <QString>

#include "components/qt/ime.h"

namespace zuli::components {

enum class ImeFramework { None, IBus, Fcitx5 };

// The engine behind an input-method name: 注音 (and 新注音) is chewing in IBus and Fcitx 5 alike;
// any other name is taken as the engine's own ("rime", "cangjie5").
QString ImeEngineFor(const QString& name);

// The file where this display's IBus daemon writes its address, as the IBus clients find it:
// IBUS_ADDRESS_FILE, else $XDG_CONFIG_HOME/ibus/bus/<machine id>-<host>-<display number>.
QString IBusAddressFile();
// The address of a running IBus daemon: IBUS_ADDRESS, else the file's when the daemon it names
// is alive; empty when none runs.
QString IBusAddress();

class InputMethodBus : public QObject {
    Q_OBJECT
  public:
    explicit InputMethodBus(QObject* parent = nullptr);
    ~InputMethodBus() override;

    // The framework found, looked for again when none was or the last one went away.
    ImeFramework framework();
    // The named method for every mode but closed and disabled, which ask for Latin input.
    void switchTo(const QString& name, ImeMode mode);

  private:
    bool findFcitx5();
    bool findIBus();
    void dropIBus();
    void call(const QString& service, const QString& path, const QString& interface,
              const QString& method, const QVariantList& args);
    void readLatinEngine();
    void askFcitx5(quint64 request, int tries);

    ImeFramework framework_ = ImeFramework::None;
    bool ibusConnected_ = false;
    // IBus has no "off": Latin input is the keyboard layout the user had when we came, or the
    // US one.
    QString latinEngine_;
    // The latest request to Fcitx 5, made again while it finds no input context.
    quint64 fcitxRequest_ = 0;
    bool fcitxLatin_ = false;
    QString fcitxEngine_;
};

// A switcher for SetImeSwitcher over one InputMethodBus that lives as long as the program.
ImeSwitcher BusImeSwitcher();

}  // namespace zuli::components
