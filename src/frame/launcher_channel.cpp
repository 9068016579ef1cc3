#include "frame/launcher_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <charconv>
#include <cstring>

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

struct LauncherChannel::Client {
    int fd = -1;
    QSocketNotifier* reading = nullptr;
    QSocketNotifier* writing = nullptr;  // while lines told wait to go out
    QByteArray in, out;
};

namespace {

bool addressOf(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string name = path.string();
    std::memset(&address, 0, sizeof address);
    if (name.empty() || name.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    return true;
}

// Whether a program answers on the socket at the path; one too busy to take the call at once
// answers too, and keeps its socket.
bool answers(const std::filesystem::path& path) {
    sockaddr_un address;
    if (!addressOf(path, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const bool answered =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EAGAIN;
    ::close(fd);
    return answered;
}

}  // namespace

LauncherChannel::LauncherChannel(QObject* parent) : QObject(parent), retry_(new QTimer(this)) {
    retry_->setInterval(kLauncherRetryMs);
    connect(retry_, &QTimer::timeout, this, [this] {
        if (tryListen() == ListenResult::Taken) return;
        retry_->stop();
        if (Listening()) emit TookOver(SocketPath());
    });
}

LauncherChannel::~LauncherChannel() { close(); }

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
    // Two copies waiting for the same socket must not remove each other's new one.
    const int lock = platform::lockFile(path_.string() + ".lock");
    if (lock < 0) return ListenResult::Failed;
    // Listening needs the path free, so look first: a program that still answers keeps its
    // socket; a file left by one that died is taken over.
    ListenResult result = ListenResult::Failed;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) {
        if (answers(path_))
            result = ListenResult::Taken;
        else
            ::unlink(path_.c_str());
    }
    sockaddr_un address;
    if (result != ListenResult::Taken && addressOf(path_, address)) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // The user's own before it takes a call, whatever the process's file mode mask.
        if (fd >= 0 &&
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::chmod(path_.c_str(), S_IRWXU) == 0 && ::listen(fd, SOMAXCONN) == 0) {
            listening_ = fd;
            accepting_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            connect(accepting_, &QSocketNotifier::activated, this, &LauncherChannel::acceptClients);
            result = ListenResult::Listening;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    platform::unlockFile(lock);
    return result;
}

bool LauncherChannel::Listening() const { return listening_ >= 0; }

QString LauncherChannel::SocketPath() const {
    return Listening() ? QString::fromStdString(path_.string()) : QString();
}

void LauncherChannel::acceptClients() {
    for (;;) {
        const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // none waiting
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->reading = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        Client* c = client.get();
        connect(client->reading, &QSocketNotifier::activated, this, [this, c] { readClient(*c); });
        clients_.push_back(std::move(client));
    }
}

void LauncherChannel::Tell(const QByteArray& line) {
    // writeClient may drop a client that has gone.
    std::vector<Client*> now;
    for (const auto& c : clients_) now.push_back(c.get());
    for (Client* c : now) {
        c->out.append(line);
        writeClient(*c);
    }
}

void LauncherChannel::writeClient(Client& client) {
    while (!client.out.isEmpty()) {
        const ssize_t n = ::send(client.fd, client.out.constData(),
                                 static_cast<std::size_t>(client.out.size()), MSG_NOSIGNAL);
        if (n > 0) {
            client.out.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!client.writing) {
                client.writing = new QSocketNotifier(client.fd, QSocketNotifier::Write, this);
                Client* c = &client;
                connect(client.writing, &QSocketNotifier::activated, this,
                        [this, c] { writeClient(*c); });
            }
            client.writing->setEnabled(true);
            return;
        }
        drop(client);  // the launcher has gone
        return;
    }
    if (client.writing) client.writing->setEnabled(false);
}

void LauncherChannel::readClient(Client& client) {
    // A command may end the program, and with it this channel, between two lines.
    const QPointer<LauncherChannel> alive(this);
    char bytes[256];
    for (;;) {
        const ssize_t n = ::read(client.fd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {  // the launcher hung up, or the connection broke
            drop(client);
            return;
        }
        client.in.append(bytes, n);
        for (qsizetype end; (end = client.in.indexOf('\n')) >= 0;) {
            // A line longer than a word: not a launcher talking.
            if (end > static_cast<qsizetype>(kLauncherMaxLine)) {
                drop(client);
                return;
            }
            const std::string line(client.in.constData(), static_cast<std::size_t>(end));
            client.in.remove(0, end + 1);
            if (const auto word = ParseLauncherWord(line)) {
                const LauncherCommand command = LauncherCommandFor(*word);
                if (command != LauncherCommand::None) emit CommandReceived(command);
                if (!alive) return;
            }
        }
        // No line end in sight within a word's length: not a launcher either.
        if (client.in.size() > static_cast<qsizetype>(kLauncherMaxLine)) {
            drop(client);
            return;
        }
    }
}

void LauncherChannel::drop(Client& client) {
    // Called from the client's own notifiers: they go once their signal has returned.
    for (QSocketNotifier* n : {client.reading, client.writing})
        if (n) {
            n->setEnabled(false);
            n->deleteLater();
        }
    ::close(client.fd);
    std::erase_if(clients_, [&](const auto& c) { return c.get() == &client; });
}

void LauncherChannel::close() {
    while (!clients_.empty()) drop(*clients_.back());
    if (!Listening()) return;
    delete accepting_;
    accepting_ = nullptr;
    ::close(listening_);
    listening_ = -1;
    ::unlink(path_.c_str());
}

}  // namespace zuli::frame
