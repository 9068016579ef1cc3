/*
 * Sets up what a test needs to talk to a real qmr-intake over HTTPS. DatabaseTest turns its
 * parameter into dbText, which IntakeProcess passes to the service as --db, while TlsFiles writes
 * the certificate and key the service gets and the CA its clients trust. IntakeProcess forks the
 * program and learns its port from the log, so a test checks TlsFiles::ok first, then listening(),
 * and uses url() after that. The log, certificates and SQLite file lie in a TempFolder built
 * before the objects using it, so it is removed after them.
 */
#pragma once
// What the service's tests share: a register database of their own (a SQLite file, or a
// PostgreSQL database made for the test and dropped after it), applicants' files, a CA and a
// certificate made with openssl, and qmr-intake running as a child process on loopback.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../data_access/backends.h"
#include "data/postgres/pg_connection.h"
#include "files/platform_file.h"
#include "register/database.h"

namespace zuli::intake::testing {

namespace fs = std::filesystem;

inline constexpr const char* kTaxA = "12345675";  // the fixtures' own 統一編號
inline constexpr const char* kTaxB = "04595257";

inline std::string fixtureBytes(const char* name) {
    return *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files" / name);
}

// A complete application of `taxNo`, made distinct by `n` (its own SHA-256).
inline std::string applicationOf(const std::string& taxNo, int n = 0) {
    std::string bytes = fixtureBytes("complete.QMR");
    // "COMPANYID=" has 10 characters, so find() + 10 is the first digit of the number; eight
    // characters replace eight, and the rest of the file keeps its place.
    bytes.replace(bytes.find("COMPANYID=12345675") + 10, 8, taxNo);
    const auto at = bytes.find("TYPE=ZL-100");
    // The 11 characters of "TYPE=ZL-100" give way to 100 + n: n = 0 leaves the bytes as they were,
    // n = 7 gives ZL-107, and n = 999 gives ZL-1099, one byte longer.
    bytes.replace(at, 11, "TYPE=ZL-" + std::to_string(100 + n));
    return bytes;
}

inline std::string incomplete() { return fixtureBytes("incomplete.QMR"); }

// A folder of the test's own, removed after it.
class TempFolder {
  public:
    TempFolder() : path_(fs::temp_directory_path() / data::testing::uniqueName("zuli_intake_")) {
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // With an error_code a failed removal is not thrown out of the destructor; a leftover
        // folder does not fail the test.
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A register database for one test on the parameter's backend: "sqlite" or "postgres".
class DatabaseTest : public ::testing::TestWithParam<std::string> {
  protected:
    // FAIL and GTEST_SKIP return from this function alone, so a derived SetUp has to look at
    // IsSkipped() and HasFatalFailure() before it goes on.
    void SetUp() override {
        if (GetParam() == "postgres") {
            try {
                auto admin = data::postgres::PgConnection::connect({});
                // Set after the connection succeeds and before the CREATE: with no server it stays
                // empty and TearDown has nothing to drop.
                database_ = data::testing::uniqueName("zi_");
                admin->execute("CREATE DATABASE " + database_);
            } catch (const data::DbError& e) {
                if (data::testing::pgRequired()) FAIL() << "no PostgreSQL server: " << e.message();
                GTEST_SKIP() << "no PostgreSQL server (" << e.message() << ")";
            }
            dbText = "postgresql:///" + database_;
        } else {
            dbText = (folder.path() / "register.db").string();
        }
        target = reg::parseTarget(dbText);
    }
    void TearDown() override {
        if (database_.empty()) return;
        try {
            // A derived fixture's register and service are members, destroyed after TearDown, so
            // their sessions may still be open here; without FORCE the server would refuse the
            // DROP.
            data::postgres::PgConnection::connect({})->execute("DROP DATABASE " + database_ +
                                                               " WITH (FORCE)");
        } catch (const data::DbError&) {
        }
    }
    bool isPostgres() const { return GetParam() == "postgres"; }
    const std::string& databaseName() const { return database_; }

    // As a member of the base class it is built before a derived fixture's TlsFiles, which writes
    // into it, and destroyed after that fixture's service.
    TempFolder folder;
    std::string dbText;
    reg::DatabaseTarget target;

  private:
    std::string database_;
};

#define ZULI_ON_INTAKE_BACKENDS(Suite)                                                 \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values("sqlite", "postgres"), \
                             [](const auto& info) { return info.param; })

// Returns the wait status of std::system, not the exit code: 0 means success, anything else needs
// WIFEXITED and WEXITSTATUS.
inline int shell(const std::string& command) { return std::system(command.c_str()); }

// A CA and a certificate for localhost and 127.0.0.1 that it signed, made with openssl.
struct TlsFiles {
    explicit TlsFiles(const fs::path& dir, const std::string& name = "ca")
        : ca(dir / (name + ".pem")),
          cert(dir / (name + "-cert.pem")),
          key(dir / (name + "-key.pem")) {
        const std::string d = dir.string();
        const std::string caKey = d + "/" + name + ".key", csr = d + "/" + name + ".csr",
                          ext = d + "/" + name + ".ext";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // openssl reads it.
        std::ofstream(ext) << "subjectAltName=DNS:localhost,IP:127.0.0.1\n";
        // -nodes leaves the keys without a pass phrase, so neither openssl nor the service has to
        // ask for one.
        const std::string curve = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        // Self-signed CA, then a key with its signing request, then the CA's signature on it; the
        // first step to fail skips the rest and leaves ok false.
        ok = shell("openssl req -x509" + curve + " -keyout " + caKey + " -out " + ca.string() +
                   " -subj /CN=ZuliTestCA -days 2 2>/dev/null") == 0 &&
             shell("openssl req" + curve + " -keyout " + key.string() + " -out " + csr +
                   " -subj /CN=localhost 2>/dev/null") == 0 &&
             shell("openssl x509 -req -in " + csr + " -CA " + ca.string() + " -CAkey " + caKey +
                   " -CAcreateserial -out " + cert.string() + " -days 2 -extfile " + ext +
                   " 2>/dev/null") == 0;
    }
    fs::path ca, cert, key;
    bool ok = false;
};

inline std::string programPath(const char* relative) {
    return (fs::path(ZULI_BINARY_DIR) / relative).string();
}

// qmr-intake in a child process, its standard error in a file; SIGKILLed at the end unless it
// was stopped before.
class IntakeProcess {
  public:
    IntakeProcess(const std::string& db, const TlsFiles& tls, const fs::path& log,
                  std::vector<std::string> extra = {})
        : log_(log) {
        std::vector<std::string> args = {programPath("src/intake/qmr-intake"),
                                         "--listen",
                                         "127.0.0.1:0",
                                         "--db",
                                         db,
                                         "--cert",
                                         tls.cert.string(),
                                         "--key",
                                         tls.key.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // Taken before the fork: the death signal covers only a parent that dies after prctl, and
        // a changed getppid() shows one that died earlier.
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test killed outright takes its service with it.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
            std::FILE* f = std::freopen(log.c_str(), "w", stderr);
            (void)f;
            // The pointers refer to the strings in args, which must stay unchanged until execv;
            // the list has to end in a null pointer.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Its line says it accepts connections (at most 20 s).
        for (int i = 0; i < 400 && port_.empty(); ++i) {
            const std::string text = logText();
            const auto at = text.find("listening on https://127.0.0.1:");
            if (at != std::string::npos) {
                const auto from = at + std::string("listening on https://127.0.0.1:").size();
                // The port counts only once its newline is there, since a line read half written
                // could yield 432 for 43210.
                const auto end = text.find('\n', from);
                if (end != std::string::npos) port_ = text.substr(from, end - from);
            }
            if (port_.empty()) {
                // A child that ended early, on a bad option for example, is reaped here, and the
                // wait stops without using up the 20 s.
                if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    ~IntakeProcess() { kill(SIGKILL); }
    IntakeProcess(const IntakeProcess&) = delete;
    IntakeProcess& operator=(const IntakeProcess&) = delete;

    // Tells that a port was read at the start; it stays true after the process was stopped or
    // killed.
    bool listening() const { return !port_.empty(); }
    const std::string& port() const { return port_; }
    std::string url() const { return "https://localhost:" + port_; }
    pid_t pid() const { return pid_; }

    std::string logText() const {
        std::ifstream in(log_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Does not wait, so the child still has to be reaped by stop(), kill() or the destructor.
    void signal(int sig) const {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    // Its exit code after `sig`; -1 when it died by a signal or did not end within 20 s.
    int stop(int sig = SIGTERM) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        for (int i = 0; i < 400; ++i) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(SIGKILL);
        return -1;
    }
    // Waits without a limit for the child to end, so the signal must be one that ends it. Setting
    // pid_ to -1 makes later calls do nothing, rather than signal a number the system may have
    // given to another process.
    void kill(int sig) {
        if (pid_ <= 0) return;
        ::kill(pid_, sig);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
    }

  private:
    fs::path log_;
    pid_t pid_ = -1;
    int status_ = 0;
    std::string port_;
};

}  // namespace zuli::intake::testing
