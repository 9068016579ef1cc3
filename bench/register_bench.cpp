// Times importing 1,000 application files into the intake register beside `qmrtool check` over
// the same files in the same run (the check command called in-process for each file, so no
// process start is counted against the check). SQLite always; PostgreSQL too when PGHOST or
// PGPORT names a server (scripts/with-postgres).
//
//   register_bench [repeats]      best of `repeats` runs each (default 3)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

constexpr int kFiles = 1000;

double seconds(auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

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

double importAll(const std::vector<fs::path>& paths,
                 const std::function<std::unique_ptr<data::ConnectionComponent>()>& open) {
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

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path folder =
        fs::temp_directory_path() / ("zuli_register_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto paths = bench::makeRegisterFiles(folder, kFiles);

    const bool pg = std::getenv("PGHOST") || std::getenv("PGPORT");
    double check = 1e9, sqlite = 1e9, postgres = 1e9;
    for (int run = 0; run < repeats; ++run) {
        check = std::min(check, checkAll(paths));
        const fs::path file = folder / ("register" + std::to_string(run) + ".db");
        sqlite = std::min(sqlite, importAll(paths, [&] {
                              return reg::connect(reg::parseTarget(file.string()));
                          }));
        if (pg) {
            const std::string schema =
                "zuli_bench_" + std::to_string(::getpid()) + "_" + std::to_string(run);
            data::postgres::PgConnection::connect({})->execute("CREATE SCHEMA " + schema);
            postgres = std::min(postgres, importAll(paths, [&] {
                                    auto c = std::make_unique<data::THRemoteServer>([schema] {
                                        auto pgc = data::postgres::PgConnection::connect({});
                                        pgc->execute("SET search_path TO " + schema);
                                        return pgc;
                                    });
                                    c->Connect();
                                    return c;
                                }));
            data::postgres::PgConnection::connect({})->execute("DROP SCHEMA " + schema +
                                                               " CASCADE");
        }
    }
    fs::remove_all(folder);
    std::printf("qmrtool check, %d files:        %8.1f ms\n", kFiles, check * 1e3);
    const auto verdict = [](double ratio) {
        return ratio <= 2.0 ? "within 2.00" : "NOT within 2.00";
    };
    std::printf("import into SQLite, %d files:   %8.1f ms   ratio %.2f (%s)\n", kFiles,
                sqlite * 1e3, sqlite / check, verdict(sqlite / check));
    if (pg)
        std::printf("import into PostgreSQL, %d files: %6.1f ms   ratio %.2f (%s)\n", kFiles,
                    postgres * 1e3, postgres / check, verdict(postgres / check));
    return 0;
}
