/*
 * Switches the desktop's input method over D-Bus. switchTo() asks framework() which daemon is
 * there; that answer is kept in framework_, and while it is None each call searches again, Fcitx 5
 * before IBus. IBus is then sent one SetGlobalEngine, while Fcitx 5 goes through askFcitx5(),
 * which repeats the switch a limited number of times until a current method is reported. Replies
 * arrive through watchers owned by the object, and a reply showing that the daemon went away
 * resets framework_, so the next switch starts with a fresh search.
 */
#include "components/qt/input_method_bus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace zuli::components {

namespace {

// Qt keeps its connections in a table by name; QDBusConnection(kIBusConnection) finds this one
// again, so no connection object is stored.
const QString kIBusConnection = QStringLiteral("zuli-ibus");
const QString kIBusService = QStringLiteral("org.freedesktop.IBus");
const QString kIBusPath = QStringLiteral("/org/freedesktop/IBus");
const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxPath = QStringLiteral("/controller");
const QString kFcitxInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");
const QString kDefaultLatin = QStringLiteral("xkb:us::eng");
constexpr int kCallTimeoutMs = 2000;
constexpr int kFcitxTries = 20;
constexpr int kFcitxRetryMs = 100;

// Read from the files themselves: libdbus aborts the program when asked for an id it lacks.
QString machineId() {
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString id = QString::fromLatin1(f.readLine().trimmed());
        if (!id.isEmpty()) return id;
    }
    return {};
}

// Without an address in the environment or at the usual place, libdbus would start a bus of
// its own for the X display; there is no Fcitx 5 to find on such a bus anyway.
bool sessionBusKnown() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// The daemon went away (as opposed to refusing one request, such as an unknown engine).
bool lost(QDBusError::ErrorType type) {
    switch (type) {
        case QDBusError::Disconnected:
        case QDBusError::NoServer:
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::ServiceUnknown:
            return true;
        default:
            return false;
    }
}

// The name in an IBus engine description (its third field), however deep in variants it comes.
QString engineName(QVariant value) {
    // A property reply wraps its value in a variant, and the description may sit in another, so
    // unwrap until something else is left.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() != qMetaTypeId<QDBusArgument>()) return {};
    const QDBusArgument desc = value.value<QDBusArgument>();
    if (desc.currentType() != QDBusArgument::StructureType) return {};
    QString type, name;
    QVariantMap attachments;
    desc.beginStructure();
    // The fields come in wire order, so name can be reached only after type and attachments are
    // read.
    desc >> type >> attachments >> name;
    desc.endStructure();
    return name;
}

}  // namespace

QString ImeEngineFor(const QString& name) {
    if (name == QStringLiteral("注音") || name == QStringLiteral("新注音"))
        return QStringLiteral("chewing");
    return name;
}

QString IBusAddressFile() {
    const QString file = qEnvironmentVariable("IBUS_ADDRESS_FILE");
    if (!file.isEmpty()) return file;
    const QString id = machineId();
    if (id.isEmpty()) return {};
    QString host = QStringLiteral("unix");
    QString number = QStringLiteral("0");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    // A Wayland display goes before DISPLAY and is used whole: wayland-0 gives a file name ending
    // in -unix-wayland-0.
    if (!wayland.isEmpty()) {
        number = wayland;
    } else {
        const QString display = qEnvironmentVariable("DISPLAY");
        if (display.isEmpty()) return {};
        // With :0 the colon is at 0 and the host stays unix. With localhost:10.0 the host is
        // localhost and the rest, 10.0, is cut at the dot to 10.
        const qsizetype colon = display.indexOf(QLatin1Char(':'));
        if (colon > 0) host = display.left(colon);
        QString rest = display.mid(colon + 1);
        rest.truncate(rest.indexOf(QLatin1Char('.')) < 0 ? rest.size()
                                                         : rest.indexOf(QLatin1Char('.')));
        number = rest;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ibus/bus/") + id + QLatin1Char('-') + host + QLatin1Char('-') + number;
}

QString IBusAddress() {
    const QString env = qEnvironmentVariable("IBUS_ADDRESS");
    if (!env.isEmpty()) return env;
    const QString path = IBusAddressFile();
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Only the prefix is cut off, since an address has equals signs of its own:
    // IBUS_ADDRESS=unix:path=/tmp/x yields unix:path=/tmp/x.
    const QByteArray key = "IBUS_ADDRESS=";
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith(key)) return QString::fromLocal8Bit(line.mid(key.size()));
    }
    return {};
}

InputMethodBus::InputMethodBus(QObject* parent) : QObject(parent) {}

// Qt's table of connections outlives this object, so the named one has to be closed here.
InputMethodBus::~InputMethodBus() { dropIBus(); }

ImeFramework InputMethodBus::framework() {
    if (framework_ == ImeFramework::IBus && !QDBusConnection(kIBusConnection).isConnected())
        dropIBus();
    if (framework_ == ImeFramework::None) {
        // Fcitx 5 can stand in for IBus and write its address file; its own controller wins.
        if (findFcitx5())
            framework_ = ImeFramework::Fcitx5;
        else if (findIBus())
            framework_ = ImeFramework::IBus;
    }
    return framework_;
}

bool InputMethodBus::findFcitx5() {
    if (!sessionBusKnown()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The bus itself answers this question, so asking does not start Fcitx 5. The answer is waited
    // for, up to 2000 ms, because framework() must have it before it can choose.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << kFcitxService;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().toBool();
}

bool InputMethodBus::findIBus() {
    const QString address = IBusAddress();
    if (address.isEmpty()) return false;
    // connectToBus() hands back an existing connection of the same name, so without this a daemon
    // restarted at a new address would not be reached.
    dropIBus();
    const QDBusConnection bus = QDBusConnection::connectToBus(address, kIBusConnection);
    // Set before the check, so that dropIBus() also clears the name after a failed attempt.
    ibusConnected_ = true;
    if (!bus.isConnected()) {
        dropIBus();
        return false;
    }
    readLatinEngine();
    return true;
}

void InputMethodBus::dropIBus() {
    if (ibusConnected_) QDBusConnection::disconnectFromBus(kIBusConnection);
    ibusConnected_ = false;
    if (framework_ == ImeFramework::IBus) framework_ = ImeFramework::None;
}

void InputMethodBus::readLatinEngine() {
    // The default goes in first because the answer comes later: a switch to Latin before then, or
    // after a failed request, uses the US layout.
    latinEngine_ = kDefaultLatin;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kIBusService, kIBusPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kIBusService << QStringLiteral("GlobalEngine");
    auto* watch = new QDBusPendingCallWatcher(
        QDBusConnection(kIBusConnection).asyncCall(get, kCallTimeoutMs), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        const QString name = engineName(reply.arguments().front());
        // Only a keyboard layout serves as Latin input; had the user been in an engine such as
        // chewing, the default stays.
        if (name.startsWith(QStringLiteral("xkb:"))) latinEngine_ = name;
    });
}

void InputMethodBus::call(const QString& service, const QString& path, const QString& interface,
                          const QString& method, const QVariantList& args) {
    // The answer can come up to 2000 ms later. Remembering the framework used now keeps a late
    // failure from throwing away another one found in the meantime.
    const ImeFramework sent = framework_;
    QDBusConnection bus = sent == ImeFramework::IBus ? QDBusConnection(kIBusConnection)
                                                     : QDBusConnection::sessionBus();
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    auto* watch = new QDBusPendingCallWatcher(bus.asyncCall(message, kCallTimeoutMs), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this,
            [this, sent](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (!w->isError() || !lost(w->error().type()) || framework_ != sent) return;
                if (sent == ImeFramework::IBus)
                    dropIBus();
                else
                    framework_ = ImeFramework::None;
            });
}

// tries counts the present round too: started at 20, it allows 20 switches with 19 waits of 100 ms
// between them, about 1.9 s plus the time the answers take.
void InputMethodBus::askFcitx5(quint64 request, int tries) {
    if (fcitxLatin_)
        call(kFcitxService, kFcitxPath, kFcitxInterface, QStringLiteral("Deactivate"), {});
    else
        call(kFcitxService, kFcitxPath, kFcitxInterface, QStringLiteral("SetCurrentIM"),
             {fcitxEngine_});
    // Fcitx 5 switches the input context that had the focus last. A field focused before the
    // program's context reached Fcitx 5 finds none, so the request is made again until one is
    // there, unless a newer one came.
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        kFcitxService, kFcitxPath, kFcitxInterface, QStringLiteral("CurrentInputMethod"));
    auto* watch = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(ask, kCallTimeoutMs), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this,
            [this, request, tries](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                // Only a good reply with an empty name, the sign that no input context was there,
                // leads to another round; an error or a method's name ends the chain.
                if (request != fcitxRequest_ || tries <= 1 || framework_ != ImeFramework::Fcitx5 ||
                    reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
                    !reply.arguments().front().toString().isEmpty())
                    return;
                QTimer::singleShot(kFcitxRetryMs, this, [this, request, tries] {
                    // Asked again because a newer switch or the loss of the daemon may have come
                    // during the wait.
                    if (request == fcitxRequest_ && framework_ == ImeFramework::Fcitx5)
                        askFcitx5(request, tries - 1);
                });
            });
}

void InputMethodBus::switchTo(const QString& name, ImeMode mode) {
    const bool latin = mode == ImeMode::imClose || mode == ImeMode::imDisable;
    // Latin input needs no name, so an empty one is refused only for the other modes.
    if (!latin && name.isEmpty()) return;
    switch (framework()) {
        case ImeFramework::None:
            return;
        case ImeFramework::Fcitx5:
            fcitxLatin_ = latin;
            fcitxEngine_ = ImeEngineFor(name);
            // The new number ends older retry chains at their next check, so an earlier engine
            // cannot replace this one. The two members are set first because every round reads
            // them afresh.
            askFcitx5(++fcitxRequest_, kFcitxTries);
            return;
        case ImeFramework::IBus:
            call(kIBusService, kIBusPath, kIBusService, QStringLiteral("SetGlobalEngine"),
                 {latin ? latinEngine_ : ImeEngineFor(name)});
            return;
    }
}

ImeSwitcher BusImeSwitcher() {
    return [](const QString& name, ImeMode mode) {
        // One object serves all copies of the switcher. The application owns it, and QPointer
        // turns null when it is deleted, so a call before the application exists or after it is
        // gone just returns.
        static QPointer<InputMethodBus> bus;
        if (!bus) {
            if (!QCoreApplication::instance()) return;
            bus = new InputMethodBus(QCoreApplication::instance());
        }
        bus->switchTo(name, mode);
    };
}

}  // namespace zuli::components
