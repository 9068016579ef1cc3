#pragma once
// A primary PostgreSQL server and its hot standby made from it with `pg_basebackup -R`, each on
// a port of its own on 127.0.0.1 in one temporary folder. Replication is synchronous
// (`remote_apply`): a COMMIT returns once the standby has applied it, so a query on the standby
// sees every committed change. As root the servers run as the "postgres" user (they refuse
// root). A watchdog process stops both and removes the folder when the test process ends in
// any way, a crash included; every wait is bounded.

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "data/errors.h"
#include "data/postgres/pg_connection.h"
#include "free_port.h"
#include "server_watchdog.h"

namespace zuli::testing {

class ReplicaPair {
  public:
    // The server programs are not installed: the only reason to skip.
    struct Missing : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    ReplicaPair() {
        for (const char* v : {"15", "16", "17", "14"}) {
            const std::filesystem::path b =
                std::filesystem::path("/usr/lib/postgresql") / v / "bin";
            if (std::filesystem::exists(b / "initdb") &&
                std::filesystem::exists(b / "pg_basebackup"))
                bin_ = b;
            if (!bin_.empty()) break;
        }
        if (bin_.empty()) throw Missing("no PostgreSQL server programs in /usr/lib/postgresql");
        char tmpl[] = "/tmp/zuli_replica_XXXXXX";
        if (!::mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw || ::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0)
                throw std::runtime_error("no \"postgres\" user to run the servers as");
            as_ = "runuser -u postgres -- ";
        }
        watchdog_ = std::make_unique<ServerWatchdog>(
            "for d in " + data(0) + " " + data(1) + "; do " + as_ + program("pg_ctl") +
            " -D $d -m immediate -w -t 30 stop; done; rm -rf " + dir_.string());
        password_ = randomWord();
        const std::filesystem::path pwfile = dir_ / "pw";
        std::ofstream(pwfile) << password_ << "\n";
        std::filesystem::permissions(pwfile, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::others_read);
        // The socket, in the folder only the servers' user reaches, is trusted (the standby
        // streams through it); every TCP client gives the password.
        sh(as_ + program("initdb") + " -D " + data(0) + " -U zuli --auth-local=trust " +
           "--auth-host=scram-sha-256 --pwfile=" + pwfile.string() + " >/dev/null");
        std::filesystem::remove(pwfile);
        ports_[0] = freePort();
        do ports_[1] = freePort();
        while (ports_[1] == ports_[0]);
        start(0, "-c synchronous_standby_names=* -c synchronous_commit=remote_apply");
        sh(as_ + program("pg_basebackup") + " -h " + dir_.string() + " -p " + ports_[0] +
           " -U zuli -D " + data(1) + " -R -X stream -c fast >/dev/null");
        // Promoted, the standby waits for no standby of its own.
        start(1, "-c synchronous_standby_names=");
        waitFor("the standby streaming synchronously", [&] {
            const auto primary = admin(0);
            auto rows = primary->query(
                "SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'");
            std::vector<data::Value> row;
            return rows->next(row) && data::toText(row[0]) == "1";
        });
    }

    ~ReplicaPair() {
        for (int i : {0, 1}) stop(i);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ReplicaPair(const ReplicaPair&) = delete;
    ReplicaPair& operator=(const ReplicaPair&) = delete;

    // "127.0.0.1:PORT", as a server list names it.
    std::string primaryHost() const { return "127.0.0.1:" + ports_[0]; }
    std::string standbyHost() const { return "127.0.0.1:" + ports_[1]; }
    const std::string& password() const { return password_; }

    // The administrator's settings for a database of the pair, without a host; `server` 0 (the
    // primary) or 1 (the standby) adds that one's.
    data::ServerParams params(const std::string& dbname, int server = -1) const {
        data::ServerParams p;
        if (server >= 0) {
            p.host = "127.0.0.1";
            p.port = ports_[server];
        }
        p.user = "zuli";
        p.password = password_;
        p.dbname = dbname;
        return p;
    }
    std::unique_ptr<data::postgres::PgConnection> admin(int server,
                                                        const std::string& dbname = "postgres") {
        return data::postgres::PgConnection::connect(params(dbname, server));
    }

    // As a crash: no shutdown checkpoint, every session cut. The signal `pg_ctl -m immediate`
    // sends, sent at once, so that a test can time the stop to a moment of its own.
    void stopPrimaryImmediately() {
        std::ifstream in(data(0) + "/postmaster.pid");
        pid_t pid = 0;
        if (!(in >> pid) || pid <= 0 || ::kill(pid, SIGQUIT) != 0)
            throw std::runtime_error("the primary is not running");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (::kill(pid, 0) == 0) throw std::runtime_error("the primary did not stop within 30 s");
    }
    void promoteStandby() {
        sh(as_ + program("pg_ctl") + " -D " + data(1) + " -w -t 30 promote >/dev/null");
    }

  private:
    std::string program(const char* name) const { return (bin_ / name).string(); }
    std::string data(int i) const { return (dir_ / (i == 0 ? "primary" : "standby")).string(); }

    void start(int i, const std::string& options) {
        sh(as_ + program("pg_ctl") + " -D " + data(i) + " -l " + data(i) +
           ".log -w -t 30 -o \"-k " + dir_.string() + " -p " + ports_[i] +
           " -c listen_addresses=127.0.0.1 " + options + "\" start >/dev/null");
    }
    void stop(int i) const {
        [[maybe_unused]] const int rc = std::system((as_ + program("pg_ctl") + " -D " + data(i) +
                                                     " -m immediate -w -t 30 stop >/dev/null 2>&1")
                                                        .c_str());
    }

    template <class Condition>
    void waitFor(const char* what, Condition done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            try {
                if (done()) return;
            } catch (const data::DbError&) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error(std::string("no ") + what + " within 30 s");
    }

    // The servers' logs tell why a step failed.
    void sh(const std::string& command) const {
        if (std::system(command.c_str()) == 0) return;
        std::string logs;
        for (int i : {0, 1}) {
            std::ifstream in(data(i) + ".log");
            logs += std::string(std::istreambuf_iterator<char>(in), {});
        }
        throw std::runtime_error("failed: " + command + "\n" + logs);
    }

    static std::string randomWord() {
        std::ifstream in("/dev/urandom", std::ios::binary);
        std::string out;
        for (int i = 0; i < 16; ++i) out += "0123456789abcdef"[in.get() & 15];
        return out;
    }

    std::filesystem::path bin_, dir_;
    std::string as_, password_, ports_[2];
    std::unique_ptr<ServerWatchdog> watchdog_;
};

}  // namespace zuli::testing
