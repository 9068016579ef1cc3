// Times 1,000 online submissions through qmr-intake (one instance on loopback with its default
// workers, a few clients at once, each logged on before the clock starts) beside `qmrtool import`
// of the same files into a fresh database of the same kind, in the same run: submissions per
// second, p50 and p99 of a submission, and the ratio of the two times (goal: at most 1.5). SQLite
// always; PostgreSQL too when PGHOST or PGPORT names a server (scripts/with-postgres).
//
//   intake_bench [clients...]   a row for each number of clients at once (default 8 32 64)

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/postgres/pg_connection.h"
#include "files/platform_file.h"
#include "intake/client/intake_client.h"
#include "register/accounts.h"
#include "register/register.h"
#include "register_files.h"

namespace fs = std::filesystem;
using namespace zuli;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFiles = 1000;
constexpr const char* kAccount = "12345675";
constexpr const char* kPassword = "bench-password";

double since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Returns the raw status of std::system, not a decoded exit code: callers may only compare it with
// 0, which means the shell command succeeded.
int run(const std::string& command) { return std::system(command.c_str()); }

// The certificate the service shows, from a CA of this run.
void makeCertificates(const fs::path& d) {
    const std::string curve = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    std::ofstream(d / "ext") << "subjectAltName=DNS:localhost,IP:127.0.0.1\n";
    const std::string s = d.string();
    // The || chain runs the commands in order and stops at the first non-zero status. The CA comes
    // first because the third command signs the service's request with its key.
    if (run("openssl req -x509" + curve + " -keyout " + s + "/ca.key -out " + s +
            "/ca.pem -subj /CN=BenchCA -days 1 2>/dev/null") ||
        run("openssl req" + curve + " -keyout " + s + "/key.pem -out " + s +
            "/req.csr -subj /CN=localhost 2>/dev/null") ||
        run("openssl x509 -req -in " + s + "/req.csr -CA " + s + "/ca.pem -CAkey " + s +
            "/ca.key -CAcreateserial -out " + s + "/cert.pem -days 1 -extfile " + s +
            "/ext 2>/dev/null")) {
        std::fprintf(stderr, "openssl could not make the certificates\n");
        std::exit(1);
    }
}

// A database of its own for each side: a SQLite file, or a PostgreSQL database made for it.
struct Database {
    // `text` is what --db and openRegister take. `pgName` stays empty for a SQLite file, which
    // tells the destructor that there is nothing to drop.
    std::string text, pgName;
    ~Database() {
        // PostgreSQL refuses to drop the database a session is connected to, so this goes through
        // a connection with default settings; FORCE ends sessions still open on it.
        if (!pgName.empty())
            data::postgres::PgConnection::connect({})->execute("DROP DATABASE " + pgName +
                                                               " WITH (FORCE)");
    }
};

std::unique_ptr<Database> database(bool pg, const fs::path& folder, const std::string& name) {
    auto d = std::make_unique<Database>();
    if (pg) {
        // The process id keeps runs going on at the same time apart: pid 4321 and name "imported8"
        // give zuli_intake_bench_4321_imported8.
        d->pgName = "zuli_intake_bench_" + std::to_string(::getpid()) + "_" + name;
        data::postgres::PgConnection::connect({})->execute("CREATE DATABASE " + d->pgName);
        d->text = "postgresql:///" + d->pgName;
    } else {
        d->text = (folder / (name + ".db")).string();
    }
    return d;
}

// Seconds for one qmrtool process importing all the paths, its start and its reading of the files
// included; the command line is put together before the clock starts.
double importTime(const std::vector<fs::path>& paths, const std::string& db) {
    std::string command = std::string(ZULI_QMRTOOL) + " import --db '" + db + "'";
    for (const auto& p : paths) command += " " + p.string();
    command += " >/dev/null";
    const auto t0 = Clock::now();
    if (run(command) != 0) {
        std::fprintf(stderr, "qmrtool import failed\n");
        std::exit(1);
    }
    return since(t0);
}

// `seconds` is the wall time of the whole batch, not the sum of the latencies, which overlap when
// several clients run at once. The latencies are in seconds too and come back sorted ascending.
struct Submissions {
    double seconds = 0;
    std::vector<double> latencies;
};

Submissions submitAll(const std::vector<std::string>& files, const std::string& db,
                      const fs::path& folder, int clients) {
    {
        // The inner block lets go of the register before the service is started on the same
        // database. The account has to be activated with the code addApplicant returns before the
        // clients can log on with its password.
        auto r = reg::openRegister(db);
        const std::string code = reg::addApplicant(r->db(), kAccount, reg::unixNow());
        reg::activateApplicant(r->db(), kAccount, code, kPassword, reg::unixNow());
    }
    const fs::path log = folder / "intake.log";
    const pid_t pid = ::fork();
    // The child leaves only through execl or _exit, so it never runs the parent's destructors, one
    // of which would drop the database in use.
    if (pid == 0) {
        if (!std::freopen(log.c_str(), "w", stderr)) ::_exit(127);
        // Port 0 lets the system pick a free port; the parent learns which one from the log that
        // the child's stderr now goes to.
        const std::string cert = (folder / "cert.pem").string(),
                          key = (folder / "key.pem").string();
        ::execl(ZULI_INTAKE, ZULI_INTAKE, "--listen", "127.0.0.1:0", "--db", db.c_str(), "--cert",
                cert.c_str(), "--key", key.c_str(), "--attempts-per-minute", "100000",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string port;
    // Waits at most 400 x 25 ms = 10 s. A log that does not exist yet reads as empty and is tried
    // again.
    for (int i = 0; i < 400 && port.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const std::string text = files::readWholeFile(log).value_or("");
        const std::string mark = "listening on https://127.0.0.1:";
        if (const auto at = text.find(mark); at != std::string::npos)
            port = text.substr(at + mark.size(), text.find('\n', at) - at - mark.size());
    }
    if (port.empty()) {
        std::fprintf(stderr, "qmr-intake did not start\n");
        std::exit(1);
    }
    // One session for each thread, so none is shared; logging on here keeps it out of the measured
    // time.
    std::vector<std::unique_ptr<intake::client::IntakeClient>> sessions;
    for (int c = 0; c < clients; ++c) {
        intake::client::ClientOptions o;
        o.urls = {"https://localhost:" + port};
        o.caFile = (folder / "ca.pem").string();
        sessions.push_back(std::make_unique<intake::client::IntakeClient>(o));
        sessions.back()->logOn(kAccount, kPassword);
    }
    Submissions s;
    std::mutex mutex;
    // Shared by the threads: each fetches the next index atomically, so every file is submitted
    // once and a quick client takes more of them than a slow one.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto t0 = Clock::now();
    std::vector<std::thread> threads;
    // `c` is captured by value because the loop goes on changing it; the rest is by reference and
    // outlives the threads, which are joined below.
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            for (std::size_t i = next++; i < files.size(); i = next++) {
                const auto t = Clock::now();
                try {
                    // A result marked `earlier` fails the run too, since each file should be new
                    // to this database.
                    if (sessions[c]->submit("QMR1121", "app.QMR", files[i]).earlier) failed = true;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "submission failed: %s\n", e.what());
                    failed = true;
                }
                std::lock_guard lock(mutex);
                s.latencies.push_back(since(t));
            }
        });
    for (auto& t : threads) t.join();
    s.seconds = since(t0);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // Checked only after the service has been stopped and reaped, so that a failed run does not
    // leave it behind.
    if (failed) std::exit(1);
    std::sort(s.latencies.begin(), s.latencies.end());
    return s;
}

void report(const char* backend, int clients, const Submissions& s, double import) {
    // Quantile by index into the sorted latencies, which must not be empty: with 1000 of them, 0.5
    // reads index 500 and 0.99 index 990. The min keeps q = 1 inside the list.
    const auto at = [&](double q) {
        return s.latencies[std::min(
            s.latencies.size() - 1,
            static_cast<std::size_t>(q * static_cast<double>(s.latencies.size())))];
    };
    const double ratio = s.seconds / import;
    std::printf(
        "%-10s %3d clients, %d submissions: %7.1f ms (%6.0f/s, p50 %5.1f ms, p99 %5.1f ms)   "
        "qmrtool import: %8.1f ms   ratio %.2f (%s)\n",
        backend, clients, kFiles, s.seconds * 1e3, kFiles / s.seconds, at(0.5) * 1e3,
        at(0.99) * 1e3, import * 1e3, ratio, ratio <= 1.5 ? "within 1.50" : "NOT within 1.50");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    // Zero, negative or non-numeric arguments become 1 client.
    for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {8, 32, 64};
    const fs::path folder =
        fs::temp_directory_path() / ("zuli_intake_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    makeCertificates(folder);
    const auto paths = bench::makeRegisterFiles(folder, kFiles);
    std::vector<std::string> files;
    // Read before any timing, so submissions are sent from memory, while qmrtool reads the same
    // files itself.
    for (const auto& p : paths) files.push_back(*files::readWholeFile(p));

    // false stands for SQLite, true for PostgreSQL.
    std::vector<bool> backends = {false};
    if (std::getenv("PGHOST") || std::getenv("PGPORT")) backends.push_back(true);
    for (const bool pg : backends)
        for (const int clients : counts) {
            const std::string row = std::to_string(clients);
            // The import is timed again for each row, just before the submissions it is compared
            // with. Both databases go out of scope at the end of the round, which drops the
            // PostgreSQL ones; SQLite files stay until the folder is removed.
            const auto imported = database(pg, folder, "imported" + row);
            const double import = importTime(paths, imported->text);
            const auto submitted = database(pg, folder, "submitted" + row);
            report(pg ? "PostgreSQL" : "SQLite", clients,
                   submitAll(files, submitted->text, folder, clients), import);
        }
    fs::remove_all(folder);
    return 0;
}
