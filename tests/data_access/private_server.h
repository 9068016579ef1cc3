#pragma once
// A PostgreSQL server of one test's own, on a Unix socket in a temporary folder, so that the
// test may stop and start it without disturbing the shared one. As root the server runs as the
// "postgres" user (the server refuses to run as root).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/postgres/pg_connection.h"

namespace zuli::data::testing {

class PrivateServer {
  public:
    PrivateServer() {
        for (const auto& v : {"15", "16", "17", "14", "13"}) {
            const std::filesystem::path b =
                std::filesystem::path("/usr/lib/postgresql") / v / "bin";
            if (std::filesystem::exists(b / "initdb")) {
                bin_ = b;
                break;
            }
        }
        if (bin_.empty()) throw std::runtime_error("no initdb");
        char tmpl[] = "/tmp/zuli_pg_XXXXXX";
        if (!::mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
        asUser_ = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
        if (::geteuid() == 0) sh("chown postgres " + dir_.string());
        port_ = std::to_string(30000 + ::getpid() % 20000);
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

    void start() {
        sh(asUser_ + (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() + " -l " +
           (dir_ / "log").string() + " -w -o \"-k " + dir_.string() + " -p " + port_ +
           " -c listen_addresses=''\" start >/dev/null");
    }
    // As a crash: no shutdown checkpoint, every session cut.
    void stopImmediately() {
        sh(asUser_ + (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() +
           " -m immediate -w stop >/dev/null");
    }

    ServerParams params() const {
        ServerParams p;
        p.host = dir_.string();
        p.port = port_;
        p.user = "zuli";
        p.dbname = "postgres";
        return p;
    }

  private:
    static void sh(const std::string& cmd) {
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("failed: " + cmd);
    }
    std::filesystem::path bin_, dir_;
    std::string asUser_, port_;
};

}  // namespace zuli::data::testing
