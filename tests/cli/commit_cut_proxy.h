#pragma once
// A TCP proxy on the loopback in front of a PostgreSQL server that passes everything on until a
// client sends COMMIT: it passes the COMMIT to the server, waits for the server's answer, and
// then cuts the client off without that answer, as a network that fails at that moment would.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class CommitCutProxy {
  public:
    // The server: a Unix socket folder (as PGHOST may name) or a host address, and its port.
    CommitCutProxy(std::string host, std::string port)
        : host_(std::move(host)), port_(std::move(port)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        listenPort_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~CommitCutProxy() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    CommitCutProxy(const CommitCutProxy&) = delete;
    CommitCutProxy& operator=(const CommitCutProxy&) = delete;

    // 0 when the proxy could not listen.
    int port() const { return listenPort_; }
    // How many COMMITs the server answered and the client never heard of.
    int cut() const { return cut_; }

  private:
    // The simple-query message of COMMIT as libpq sends it: 'Q', its length, the text.
    static std::string commitMessage() {
        return std::string(
            "Q\0\0\0\x0b"
            "COMMIT\0",
            12);
    }

    int upstream() const {
        if (!host_.empty() && host_[0] == '/') {
            const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            const std::string path = host_ + "/.s.PGSQL." + port_;
            if (path.size() >= sizeof a.sun_path) return -1;
            path.copy(a.sun_path, path.size());
            if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
            ::close(s);
            return -1;
        }
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(std::stoi(port_.empty() ? "5432" : port_)));
        ::inet_pton(AF_INET, host_ == "localhost" || host_.empty() ? "127.0.0.1" : host_.c_str(),
                    &a.sin_addr);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
        ::close(s);
        return -1;
    }

    // One connection at a time is enough: the tool makes one.
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const int server = upstream();
            if (server >= 0) relay(client, server);
            ::close(client);
            if (server >= 0) ::close(server);
        }
    }

    void relay(int client, int server) {
        const std::string commit = commitMessage();
        std::string recent;  // the client's last bytes, for a COMMIT split between reads
        char buffer[65536];
        while (!stop_) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 100) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
                if (n <= 0) return;
                const int to = i == 0 ? server : client;
                if (!sendAll(to, buffer, static_cast<std::size_t>(n))) return;
                if (i != 0) continue;
                recent.append(buffer, static_cast<std::size_t>(n));
                if (recent.find(commit) != std::string::npos) {
                    // The server's answer is read and dropped; then the client hears nothing.
                    pollfd answer{server, POLLIN, 0};
                    if (::poll(&answer, 1, 5000) > 0 && ::read(server, buffer, sizeof buffer) > 0)
                        ++cut_;
                    return;
                }
                if (recent.size() > commit.size()) recent.erase(0, recent.size() - commit.size());
            }
        }
    }

    static bool sendAll(int fd, const char* data, std::size_t n) {
        while (n > 0) {
            const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
            if (w <= 0) return false;
            data += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }

    std::string host_, port_;
    int listener_ = -1;
    int listenPort_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> cut_{0};
    std::thread thread_;
};
