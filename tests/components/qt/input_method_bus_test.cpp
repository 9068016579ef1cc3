// Finding the desktop's input-method framework, offscreen and with none running. Switching for
// real, with an IBus daemon and chewing, is tests/window/ibus.

#include "components/qt/input_method_bus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <utility>
#include <vector>

using namespace zuli::components;

namespace {

// Environment variables set for one scope, restored after it.
class Env {
  public:
    // An empty optional means the variable did not exist before, so it is removed again. That
    // differs from one that existed with an empty value, which gets its empty value back.
    ~Env() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    // A null QString removes the variable, while an empty but non-null one would set it to
    // nothing. The tests pass QString() to hide what the machine running them has set.
    void set(const char* name, const QString& value) {
        keep(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }

  private:
    // Only the first call for a name saves anything. IBUS_ADDRESS_FILE is set twice in one test,
    // and a second save would record the test's own value as the one to restore.
    void keep(const char* name) {
        for (const auto& s : saved_)
            if (s.first == name) return;
        saved_.push_back({name, qEnvironmentVariableIsSet(name)
                                    ? std::optional<QByteArray>(qgetenv(name))
                                    : std::nullopt});
    }
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// Qt takes a plain function as message handler, which cannot capture anything, so the list has to
// live outside the test.
QStringList messages;
void collect(QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; }

}  // namespace

// Both tests steer the search through environment variables alone, and Env puts these back even
// when a check fails and returns early.
class InputMethodBusTest : public QObject {
    Q_OBJECT
  private slots:
    // A display without a host counts as "unix", so ":0.1" gives "unix-0" with the screen dropped,
    // while "box:3.0" gives "box-3". When a Wayland display is set as well, its whole name is used
    // instead.
    void addressFileFollowsTheDisplay_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("ending");
        QTest::newRow("local display") << ":77" << QString() << "-unix-77";
        QTest::newRow("screen number dropped") << ":0.1" << QString() << "-unix-0";
        QTest::newRow("remote host") << "box:3.0" << QString() << "-box-3";
        QTest::newRow("wayland first") << ":5"
                                       << "wayland-1"
                                       << "-unix-wayland-1";
    }
    void addressFileFollowsTheDisplay() {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, ending);
        QTemporaryDir config;
        Env env;
        // This variable overrides the computed path, so it must be absent here. The end of the
        // test sets it and expects its value back unchanged.
        env.set("IBUS_ADDRESS_FILE", QString());
        env.set("XDG_CONFIG_HOME", config.path());
        env.set("DISPLAY", display);
        env.set("WAYLAND_DISPLAY", wayland);
        const QString file = IBusAddressFile();
        QVERIFY2(file.startsWith(config.path() + "/ibus/bus/"), qPrintable(file));
        QVERIFY2(file.endsWith(ending), qPrintable(file));
        // The machine's id stands between the folder and the display.
        const QString id = file.mid(config.path().size() + 10).chopped(ending.size());
        QCOMPARE(id.size(), 32);

        env.set("IBUS_ADDRESS_FILE", "/elsewhere/bus");
        QCOMPARE(IBusAddressFile(), QStringLiteral("/elsewhere/bus"));
    }

    // A daemon that died leaves its address file behind; without a session bus there is no
    // Fcitx 5. Switching then finds nothing, does nothing and logs nothing.
    void nothingRunsNothingHappens() {
        QTemporaryDir dir;
        Env env;
        // Every route to a running framework is closed before the bus object is made, or the
        // result would depend on the desktop the test runs on.
        env.set("IBUS_ADDRESS", QString());
        env.set("IBUS_ADDRESS_FILE", QString());
        env.set("DBUS_SESSION_BUS_ADDRESS", QString());
        env.set("WAYLAND_DISPLAY", QString());
        env.set("XDG_RUNTIME_DIR", dir.path());
        env.set("XDG_CONFIG_HOME", dir.path());
        env.set("DISPLAY", ":91");
        const QString stale = IBusAddressFile();
        // The temporary folder is empty, so the folders above the address file have to be made
        // before it can be opened.
        QVERIFY(QDir().mkpath(QFileInfo(stale).path()));
        QFile file(stale);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The address names a socket that is never created. It must still be read from the file,
        // as the check below shows, so the failure comes at connecting.
        file.write("IBUS_ADDRESS=unix:path=" + dir.filePath("gone").toLocal8Bit() +
                   "\nIBUS_DAEMON_PID=999999\n");
        file.close();
        QCOMPARE(IBusAddress(), "unix:path=" + dir.filePath("gone"));

        messages.clear();
        // Installed only now, so that messages from the preparation are not counted. The earlier
        // handler returns before the checks, which report through the normal output.
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        InputMethodBus bus;
        bus.switchTo(QStringLiteral("注音"), ImeMode::imChinese);
        bus.switchTo(QString(), ImeMode::imClose);
        const ImeFramework found = bus.framework();
        // Gives work put off to the event loop a chance to run and to log while the messages are
        // still being collected.
        QCoreApplication::processEvents();
        qInstallMessageHandler(previous);
        QCOMPARE(found, ImeFramework::None);
        QCOMPARE(messages, QStringList());
    }
};

QTEST_MAIN(InputMethodBusTest)
#include "input_method_bus_test.moc"
