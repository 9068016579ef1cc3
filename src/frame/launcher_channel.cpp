#include "frame/launcher_channel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <charconv>

#include "frame/platform.h"

namespace zuli::frame {

LauncherCommand LauncherCommandFor(std::uint64_t word) {
    switch (word) {
        case 0:
            return LauncherCommand::End;
        case 1:
            return LauncherCommand::Minimise;
        case 2:
        case 3:
            return LauncherCommand::Restore;
        case 4:
            return LauncherCommand::Realign;
        default:
            return LauncherCommand::None;
    }
}

std::optional<std::uint64_t> ParseLauncherWord(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
    return value;
}

std::string LauncherSocketName(std::string_view windowClassName) {
    std::string name(windowClassName);
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    if (name.empty() || name == "." || name == "..") return {};
    return name;
}

LauncherChannel::LauncherChannel(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), retry_(new QTimer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &LauncherChannel::acceptClients);
    retry_->setInterval(kLauncherRetryMs);
    connect(retry_, &QTimer::timeout, this, [this] {
        if (tryListen() == ListenResult::Taken) return;
        retry_->stop();
        if (server_->isListening()) emit TookOver(SocketPath());
    });
}

LauncherChannel::~LauncherChannel() { server_->close(); }

ListenResult LauncherChannel::Listen(const std::filesystem::path& folder,
                                     const std::string& windowClassName) {
    const std::string name = LauncherSocketName(windowClassName);
    if (name.empty() || folder.empty()) return ListenResult::Failed;
    path_ = folder / name;
    const ListenResult result = tryListen();
    if (result == ListenResult::Taken) retry_->start();
    return result;
}

ListenResult LauncherChannel::tryListen() {
    const QString path = QString::fromStdString(path_.string());
    // Two copies waiting for the same socket must not remove each other's new one.
    const int lock = platform::lockFile(path_.string() + ".lock");
    if (lock < 0) return ListenResult::Failed;
    // Listening replaces whatever is at the path, so look first: a program that still answers
    // keeps its socket; a file left by one that died is taken over.
    ListenResult result = ListenResult::Failed;
    std::error_code ec;
    QLocalSocket probe;
    if (std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) {
        probe.connectToServer(path);
        if (probe.waitForConnected(200))
            result = ListenResult::Taken;
        else
            QLocalServer::removeServer(path);
    }
    if (result != ListenResult::Taken && server_->listen(path)) result = ListenResult::Listening;
    platform::unlockFile(lock);
    return result;
}

bool LauncherChannel::Listening() const { return server_->isListening(); }

QString LauncherChannel::SocketPath() const { return server_->fullServerName(); }

void LauncherChannel::acceptClients() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readClient(client); });
        if (client->bytesAvailable() > 0) readClient(client);
    }
}

void LauncherChannel::Tell(const QByteArray& line) {
    for (QLocalSocket* client : server_->findChildren<QLocalSocket*>()) {
        if (client->state() == QLocalSocket::ConnectedState) client->write(line);
    }
}

void LauncherChannel::readClient(QLocalSocket* socket) {
    // A command may end the program, and with it this channel, between two lines.
    const QPointer<QLocalSocket> client(socket);
    while (client && client->canReadLine()) {
        const QByteArray line = client->readLine(kLauncherMaxLine + 2);
        if (!line.endsWith('\n')) {
            client->abort();
            return;
        }
        const std::string_view text(line.constData(), static_cast<std::size_t>(line.size() - 1));
        if (const auto word = ParseLauncherWord(text)) {
            const LauncherCommand command = LauncherCommandFor(*word);
            if (command != LauncherCommand::None) emit CommandReceived(command);
        }
    }
    // No line end in sight within a word's length: not a launcher talking.
    if (client && client->bytesAvailable() > static_cast<qint64>(kLauncherMaxLine)) client->abort();
}

}  // namespace zuli::frame
