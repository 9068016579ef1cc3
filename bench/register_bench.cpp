// Times importing 1,000 application files into the intake register beside loading the very rows
// that import wrote into the same tables (made by the program, with their keys, foreign keys and
// indexes) with the databases' own bulk loaders, in one transaction each: the sqlite3 shell's
// `.import` for SQLite, `psql`'s `\copy` for PostgreSQL (when PGHOST or PGPORT names a server,
// as scripts/with-postgres does). The loaders' start and connection (the same program run on
// an empty script) are taken off their times; the import is timed on a connected register. The
// sqlite3 shell's CSV has no null: the rows' nulls load as empty texts.
//
//   register_bench [runs]      each run imports and loads once (default 10)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/qmrtool.h"
#include "data/postgres/pg_connection.h"
#include "register/database.h"
#include "register/import.h"
#include "register/register.h"
#include "register_files.h"

namespace fs = std::filesystem;
using namespace zuli;

namespace {

// Generates a folder of application files once, then repeats a cycle over the same paths: check
// them all, import them into a fresh SQLite file and, if a server is named, into a fresh
// PostgreSQL schema. checkAll and importAll each return elapsed seconds and end the process if a
// file is refused, so a time that is reported covers the full set. main keeps the smallest time of
// each kind and divides the import times by the check time.
constexpr int kFiles = 1000;

double seconds(auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// The loader on `script` less the best of three runs of it on `empty`.
double loaderTime(const std::string& loader, const fs::path& script, const fs::path& empty) {
    double bare = 1e9;
    for (int i = 0; i < 3; ++i)
        bare = std::min(bare, seconds([&] { run(loader + " < " + empty.string()); }));
    const double full = seconds([&] { run(loader + " < " + script.string()); });
    return std::max(0.0, full - bare);
}

// The tables an import writes with the columns it gives, then the day's counter it moves.
std::vector<reg::ImportedTable> importedTables() {
    std::vector<reg::ImportedTable> t = reg::importedTables();
    t.push_back({"receipt_counter", {"day", "last_no"}});
    return t;
}

std::string columnList(const reg::ImportedTable& t) {
    std::string out;
    for (const std::string& c : t.columns) out += (out.empty() ? "" : ", ") + c;
    return " (" + out + ")";
}

// The date is fixed to the same day as the clock in importAll, so both sides judge the files as of
// one date and the result does not depend on when the benchmark runs.
double checkAll(const std::vector<fs::path>& paths) {
    return seconds([&] {
        for (const auto& p : paths) {
            std::ostringstream out, err;
            if (cli::run({"check", p.string(), "--today", "20261222"}, out, err) != 0) {
                std::fprintf(stderr, "check failed on %s: %s%s", p.c_str(), out.str().c_str(),
                             err.str().c_str());
                std::exit(1);
            }
        }
    });
}

using Opener = std::function<std::unique_ptr<data::ConnectionComponent>()>;

double importAll(const std::vector<fs::path>& paths, const Opener& open) {
    reg::Register r(open());
    calendar::FixedClock clock({2026, 12, 22});
    reg::ImportOptions o;
    o.clock = &clock;
    std::size_t accepted = 0;
    const double t = seconds([&] {
        for (const auto& out : reg::importFiles(r, paths, o)) accepted += out.accepted();
    });
    if (accepted != paths.size()) {
        std::fprintf(stderr, "only %zu of %zu files went in\n", accepted, paths.size());
        std::exit(1);
    }
    return t;
}

// The register's tables, empty, made as the program makes them.
void makeRegister(const Opener& open) { reg::Register made(open()); }

std::string count(data::Connection& db, const std::string& table) {
    auto rows = db.query("SELECT COUNT(*) FROM " + table);
    std::vector<data::Value> row;
    return rows->next(row) ? data::toText(row[0]) : "";
}

struct Figures {
    double ours = 0, reference = 0;
};

Figures sqliteRun(const std::vector<fs::path>& paths, const fs::path& folder, int n) {
    const fs::path ours = folder / ("ours" + std::to_string(n) + ".db");
    const fs::path theirs = folder / ("theirs" + std::to_string(n) + ".db");
    const auto opener = [](const fs::path& f) -> Opener {
        return [f] { return reg::connect(reg::parseTarget(f.string())); };
    };
    Figures fig;
    fig.ours = importAll(paths, opener(ours));
    makeRegister(opener(theirs));
    std::ofstream script(folder / "load.sqlite"), empty(folder / "empty.sqlite");
    for (std::ofstream* s : {&script, &empty})
        *s << ".bail on\nPRAGMA foreign_keys = ON;\nBEGIN;\n";
    // The shell's .import fills every column of the table in order: all of them go.
    for (const reg::ImportedTable& t : importedTables()) {
        const fs::path csv = folder / (t.table + ".csv");
        run("sqlite3 -csv " + ours.string() + " 'SELECT * FROM " + t.table + "' > " + csv.string());
        script << ".import --csv " << csv.string() << " " << t.table << "\n";
    }
    for (std::ofstream* s : {&script, &empty}) {
        *s << "COMMIT;\n";
        s->close();
    }
    fig.reference =
        loaderTime("sqlite3 " + theirs.string(), folder / "load.sqlite", folder / "empty.sqlite");
    auto check = reg::connect(reg::parseTarget(theirs.string()));
    if (count(*check->GetDataBase(), "receipt") != std::to_string(kFiles)) {
        std::fprintf(stderr, "the sqlite3 shell loaded no %d receipts\n", kFiles);
        std::exit(1);
    }
    return fig;
}

Figures postgresRun(const std::vector<fs::path>& paths, const fs::path& folder, int n) {
    const std::string stem = "zuli_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n);
    const std::string ours = stem + "_ours", theirs = stem + "_theirs";
    const auto opener = [](const std::string& schema) -> Opener {
        return [schema] {
            auto c = std::make_unique<data::THRemoteServer>([schema] {
                auto pgc = data::postgres::PgConnection::connect({});
                pgc->execute("SET search_path TO " + schema);
                return pgc;
            });
            c->Connect();
            return c;
        };
    };
    auto admin = data::postgres::PgConnection::connect({});
    admin->execute("CREATE SCHEMA " + ours);
    admin->execute("CREATE SCHEMA " + theirs);
    Figures fig;
    fig.ours = importAll(paths, opener(ours));
    makeRegister(opener(theirs));
    std::ofstream dump(folder / "dump.psql");
    std::ofstream script(folder / "load.psql"), empty(folder / "empty.psql");
    for (std::ofstream* s : {&script, &empty})
        *s << "\\set ON_ERROR_STOP on\nSET search_path TO " << theirs << ";\nBEGIN;\n";
    for (const reg::ImportedTable& t : importedTables()) {
        const fs::path file = folder / (t.table + ".copy");
        dump << "\\copy " << ours << "." << t.table << columnList(t) << " TO '" << file.string()
             << "'\n";
        script << "\\copy " << t.table << columnList(t) << " FROM '" << file.string() << "'\n";
    }
    for (std::ofstream* s : {&script, &empty}) {
        *s << "COMMIT;\n";
        s->close();
    }
    dump.close();
    run("psql -X -q -v ON_ERROR_STOP=1 < " + (folder / "dump.psql").string());
    fig.reference = loaderTime("psql -X -q", folder / "load.psql", folder / "empty.psql");
    if (count(*admin, theirs + ".receipt") != std::to_string(kFiles)) {
        std::fprintf(stderr, "psql loaded no %d receipts\n", kFiles);
        std::exit(1);
    }
    admin->execute("DROP SCHEMA " + ours + " CASCADE");
    admin->execute("DROP SCHEMA " + theirs + " CASCADE");
    return fig;
}

// Each run's pair, then the median ratio against the goal and the range of the ratios.
void report(const char* what, const char* reference, const std::vector<Figures>& runs,
            double goal) {
    std::vector<double> ratios;
    std::printf("%s, %d files, ours / %s (ms):", what, kFiles, reference);
    for (const Figures& f : runs) {
        std::printf("  %.1f / %.1f", f.ours * 1e3, f.reference * 1e3);
        ratios.push_back(f.ours / f.reference);
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    std::printf("\n  ratio median %.2f (%s %.2f), range %.2f-%.2f\n", median,
                median <= goal ? "within" : "NOT within", goal, ratios.front(), ratios.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const fs::path folder =
        fs::temp_directory_path() / ("zuli_register_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder / "files");
    const auto paths = bench::makeRegisterFiles(folder / "files", kFiles);

    const bool pg = std::getenv("PGHOST") || std::getenv("PGPORT");
    double check = 1e9;
    std::vector<Figures> sqlite, postgres;
    for (int n = 0; n < runs; ++n) {
        check = std::min(check, checkAll(paths));
        sqlite.push_back(sqliteRun(paths, folder, n));
        if (pg) postgres.push_back(postgresRun(paths, folder, n));
    }
    fs::remove_all(folder);
    std::printf("qmrtool check of the same files, for scale: %.1f ms\n", check * 1e3);
    report("import into SQLite", "sqlite3 .import", sqlite, 1.25);
    if (pg) report("import into PostgreSQL", "psql \\copy", postgres, 1.2);
    return 0;
}
