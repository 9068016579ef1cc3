// The data core against the bare database, side by side in one run:
//  1. applying 10,000 inserted records with one TransactSave, beside a bare loop of one prepared
//     INSERT in one transaction, same rows (SQLite file, and PostgreSQL when a server answers at
//     PGHOST/PGPORT/PGUSER);
//  2. opening a core and showing its first packet on 1,000 rows and on 1,000,000 rows, with the
//     rows the data set holds and the growth of the resident memory while opening;
//  3. Last() on an open core (its first packet held) on 1,000 rows and on 100,000 rows, by key
//     fields and by offset, beside one plain read of the 100,000 rows with the bare API.
//
//   data_bench [repeats] [apply|first|last]   best of `repeats` runs each (default 5); every
//                                             part unless one is named

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/core.h"
#include "data/errors.h"
#include "data/postgres/pg_connection.h"
#include "data/sqlite/sqlite_connection.h"

using namespace zuli::data;
namespace fs = std::filesystem;

namespace {

constexpr int kRecords = 10000;

double seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string nameOf(int i) { return "佐立電機股份有限公司第" + std::to_string(i) + "廠"; }

// Best of `repeats`: the core's TransactSave and the bare loop, each on an emptied table.
void applyBench(const char* backend, Connection& db, int repeats) {
    db.execute("DROP TABLE IF EXISTS bench_apply");
    db.execute(
        "CREATE TABLE bench_apply (id INTEGER PRIMARY KEY, name VARCHAR(60), amount DOUBLE "
        "PRECISION)");
    double core = 1e9, bare = 1e9;
    for (int r = 0; r < repeats; ++r) {
        db.execute("DELETE FROM bench_apply");
        THrCore c("bench");
        c.SetRemoteServer(&db);
        c.SetSQL("SELECT id, name, amount FROM bench_apply");
        c.Open();
        THrQuery& q = *c.DataSet();
        // Each insert goes before the current record: entered from the last id down, the data
        // set holds (and applies) them in the bare loop's order.
        for (int i = kRecords - 1; i >= 0; --i) {
            c.Insert();
            q.SetFieldValue(0, std::int64_t{i});
            q.SetFieldValue(1, nameOf(i));
            q.SetFieldValue(2, i * 0.25);
            c.PostRecord();
        }
        core = std::min(core, seconds([&] { c.TransactSave(); }));
        c.Close();

        db.execute("DELETE FROM bench_apply");
        bare = std::min(
            bare, seconds([&] {
                Transaction t(db);
                auto st = db.prepare("INSERT INTO bench_apply (id, name, amount) VALUES (?, ?, ?)");
                for (int i = 0; i < kRecords; ++i)
                    st->execute({std::int64_t{i}, nameOf(i), i * 0.25});
                t.commit();
            }));
    }
    std::printf(
        "%-10s apply %d inserts: TransactSave %8.1f ms   bare prepared loop %8.1f ms   ratio "
        "%.2f\n",
        backend, kRecords, core * 1e3, bare * 1e3, core / bare);
    db.execute("DROP TABLE bench_apply");
}

void fill(Connection& db, const std::string& table, int rows) {
    db.execute("DROP TABLE IF EXISTS " + table);
    db.execute("CREATE TABLE " + table +
               " (id INTEGER PRIMARY KEY, name VARCHAR(60), amount DOUBLE PRECISION)");
    if (db.backend() == Backend::PostgreSQL) {
        db.execute("INSERT INTO " + table +
                       " SELECT g, 'name ' || g, g * 0.5 FROM generate_series(1, ?) g",
                   {std::int64_t{rows}});
        db.execute("ANALYZE " + table);
    } else {
        db.execute(
            "WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < ?) "
            "INSERT INTO " +
                table + " SELECT g, 'name ' || g, g * 0.5 FROM s",
            {std::int64_t{rows}});
    }
}

void firstPacketBench(const char* backend, Connection& db, int repeats) {
    fill(db, "bench_small", 1000);
    fill(db, "bench_large", 1000000);
    struct Result {
        double time = 1e9;
        int rows = 0;
        long kb = 0;
    } small, large;
    for (int r = 0; r < repeats; ++r) {
        for (const auto& [table, result] :
             {std::pair{"bench_small", &small}, std::pair{"bench_large", &large}}) {
            THrCore c("bench");
            c.SetRemoteServer(&db);
            c.SetSQL(std::string("SELECT id, name, amount FROM ") + table);
            c.DataSet()->SetKeyFields({"id"});
            const long before = residentKb();
            result->time = std::min(result->time, seconds([&] { c.Open(); }));
            result->kb = std::max(result->kb, residentKb() - before);
            result->rows = c.DataSet()->RecordCount();
        }
    }
    std::printf(
        "%-10s first packet: 1,000 rows %7.3f ms (%d held, +%ld KB)   1,000,000 rows %7.3f ms (%d "
        "held, "
        "+%ld KB)   ratio %.2f\n",
        backend, small.time * 1e3, small.rows, small.kb, large.time * 1e3, large.rows, large.kb,
        large.time / small.time);
    db.execute("DROP TABLE bench_small");
    db.execute("DROP TABLE bench_large");
}

// Every row of `sql` into memory with the bare API: what reading the rest at once is held to.
double plainRead(Connection& db, const std::string& sql, std::size_t& rows) {
    return seconds([&] {
        std::vector<std::vector<Value>> all;
        auto st = db.prepare(sql);
        auto stream = st->query({});
        std::vector<Value> row;
        while (stream->next(row)) all.push_back(row);
        rows = all.size();
    });
}

void lastBench(const char* backend, Connection& db, int repeats) {
    constexpr int kSmall = 1000, kLarge = 100000;
    fill(db, "bench_small", kSmall);
    fill(db, "bench_large", kLarge);
    for (const bool keyed : {true, false}) {
        double small = 1e9, large = 1e9, plain = 1e9;
        int heldLarge = 0;
        for (int r = 0; r < repeats; ++r) {
            for (const auto& [table, rows, best] : {std::tuple{"bench_small", kSmall, &small},
                                                    std::tuple{"bench_large", kLarge, &large}}) {
                THrCore c("bench");
                c.SetRemoteServer(&db);
                // Without key fields the SQL's own order pages by offset.
                c.SetSQL(std::string("SELECT id, name, amount FROM ") + table +
                         (keyed ? "" : " ORDER BY id"));
                if (keyed) c.DataSet()->SetKeyFields({"id"});
                c.Open();
                *best = std::min(*best, seconds([&] { c.Last(); }));
                if (std::get<std::int64_t>(c.DataSet()->FieldValue("id")) != rows)
                    throw DbError(ErrorKind::Other, "Last() did not reach the last row");
                if (rows == kLarge) heldLarge = c.DataSet()->RecordCount();
            }
            std::size_t read = 0;
            plain = std::min(
                plain, plainRead(db, "SELECT id, name, amount FROM bench_large ORDER BY id", read));
        }
        std::printf(
            "%-10s Last() by %-6s: 1,000 rows %8.3f ms   100,000 rows %8.3f ms (%d held)   ratio "
            "%.2f   plain read of 100,000 rows %8.3f ms   ratio %.2f\n",
            backend, keyed ? "key" : "offset", small * 1e3, large * 1e3, heldLarge, large / small,
            plain * 1e3, large / plain);
    }
    db.execute("DROP TABLE bench_small");
    db.execute("DROP TABLE bench_large");
}

void runParts(const char* backend, Connection& db, int repeats, const std::string& part) {
    if (part.empty() || part == "apply") applyBench(backend, db, repeats);
    if (part.empty() || part == "first") firstPacketBench(backend, db, repeats);
    if (part.empty() || part == "last") lastBench(backend, db, repeats);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string part = argc > 2 ? argv[2] : "";
    const fs::path dir =
        fs::temp_directory_path() / ("zuli_data_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    try {
        auto sqlite = sqlite::SqliteConnection::open(dir / "bench.db");
        runParts("SQLite", *sqlite, repeats, part);
    } catch (const DbError& e) {
        std::fprintf(stderr, "SQLite: %s\n", e.what());
        fs::remove_all(dir);
        return 1;
    }
    fs::remove_all(dir);
    std::unique_ptr<postgres::PgConnection> pg;
    try {
        pg = postgres::PgConnection::connect({});
    } catch (const DbError& e) {
        std::printf("PostgreSQL: no server (%s)\n", e.what());
        return 0;
    }
    try {
        runParts("PostgreSQL", *pg, repeats, part);
    } catch (const DbError& e) {
        std::fprintf(stderr, "PostgreSQL: %s\n", e.what());
        return 1;
    }
    return 0;
}
