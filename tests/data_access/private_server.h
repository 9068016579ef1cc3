#pragma once
// A PostgreSQL server of one test's own in a temporary folder, so that the test may stop and
// start it without disturbing the shared one: on a Unix socket there, or (Listen::Loopback)
// also on a free TCP port of 127.0.0.1 for programs that connect by host and port. As root the
// server runs as the "postgres" user (the server refuses to run as root). A watchdog stops it
// and removes the folder however the test process ends.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "../support/free_port.h"
#include "../support/server_watchdog.h"
#include "data/postgres/pg_connection.h"

namespace zuli::data::testing {

class PrivateServer {
  public:
    // The server programs are not installed: the only reason to skip.
    struct Missing : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    enum class Listen { Socket, Loopback };

    explicit PrivateServer(Listen listen = Listen::Socket) : listen_(listen) {
        for (const auto& v : {"15", "16", "17", "14", "13"}) {
            const std::filesystem::path b =
                std::filesystem::path("/usr/lib/postgresql") / v / "bin";
            if (std::filesystem::exists(b / "initdb")) {
                bin_ = b;
                break;
            }
        }
        if (bin_.empty()) throw Missing("no PostgreSQL server programs in /usr/lib/postgresql");
        char tmpl[] = "/tmp/zuli_pg_XXXXXX";
        if (!::mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
        asUser_ = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
        if (::geteuid() == 0) sh("chown postgres " + dir_.string());
        watchdog_ = std::make_unique<zuli::testing::ServerWatchdog>(
            asUser_ + (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() +
            " -m immediate -w -t 30 stop; rm -rf " + dir_.string());
        port_ = listen_ == Listen::Loopback ? zuli::testing::freePort()
                                            : std::to_string(30000 + ::getpid() % 20000);
        sh(asUser_ + (bin_ / "initdb").string() + " -D " + (dir_ / "data").string() +
           " -A trust -U zuli >/dev/null");
        start();
    }
    ~PrivateServer() {
        [[maybe_unused]] const int stopped =
            std::system((asUser_ + (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() +
                         " -m immediate stop >/dev/null 2>&1")
                            .c_str());
        std::filesystem::remove_all(dir_);
    }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    void start() {
        const std::string addresses = listen_ == Listen::Loopback ? "127.0.0.1" : "''";
        sh(asUser_ + (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() + " -l " +
           (dir_ / "log").string() + " -w -t 30 -o \"-k " + dir_.string() + " -p " + port_ +
           " -c listen_addresses=" + addresses + "\" start >/dev/null");
    }
    // As a crash: no shutdown checkpoint, every session cut.
    void stopImmediately() { stop("immediate"); }
    // As an administrator's restart: the sessions' transactions rolled back, a clean shutdown.
    void stopFast() { stop("fast"); }

    // Connected through the socket.
    ServerParams params() const {
        ServerParams p;
        p.host = dir_.string();
        p.port = port_;
        p.user = "zuli";
        p.dbname = "postgres";
        return p;
    }
    // Listen::Loopback: the database's URL by host and port, as `--db` takes it.
    std::string url(const std::string& dbname) const {
        return "postgresql://zuli@127.0.0.1:" + port_ + "/" + dbname;
    }

  private:
    void stop(const char* mode) {
        sh(asUser_ + (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() + " -m " +
           mode + " -w -t 30 stop >/dev/null");
    }
    static void sh(const std::string& cmd) {
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("failed: " + cmd);
    }
    Listen listen_;
    std::filesystem::path bin_, dir_;
    std::string asUser_, port_;
    std::unique_ptr<zuli::testing::ServerWatchdog> watchdog_;
};

}  // namespace zuli::data::testing
