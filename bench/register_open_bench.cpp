// Opening the intake register window on 100,000 received applications beside opening it on
// 1,000: from connecting to the database until the master grid shows its first rows and the
// details of the first one. SQLite always; PostgreSQL too when PGHOST or PGPORT names a server
// (scripts/with-postgres). The records are 1,000 imported files, copied under new receipt
// numbers with their details and history.
//
//   register_open_bench [rounds]      median of `rounds` opens each (default 7)

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/calendar.h"
#include "data/connection_components.h"
#include "data/postgres/pg_connection.h"
#include "data/qt/ctrl_grid.h"
#include "frame/program_params.h"
#include "register/database.h"
#include "register/import.h"
#include "register/qt/register_window.h"
#include "register/register.h"
#include "register/register_tables.h"
#include "register_files.h"

namespace fs = std::filesystem;
using namespace zuli;

namespace {

constexpr int kFiles = 1000;
using Open = std::function<std::unique_ptr<data::ConnectionComponent>()>;

std::vector<std::string> columnsOf(data::Connection& db, const std::string& table) {
    std::vector<std::string> out;
    const auto rows = db.query("SELECT * FROM " + table + " LIMIT 1");
    for (const data::ColumnInfo& c : rows->columns()) out.push_back(c.name);
    return out;
}

// Every record of `table` again `copies` times, its receipt number suffixed with the copy.
void copyRows(data::Connection& db, const std::string& table, int copies) {
    std::string names, values;
    for (const std::string& c : columnsOf(db, table)) {
        if (table == "state_history" && c == "id") continue;  // numbered by the database
        std::string v = "t." + c;
        if (c == "receipt_no") v = "t.receipt_no || '-' || k";
        // Unique like a checksum and as long as one.
        if (c == "file_sha256")
            v = "substr(t.receipt_no || '-' || k || '" + std::string(64, 'x') + "', 1, 64)";
        names += (names.empty() ? "" : ", ") + c;
        values += (values.empty() ? "" : ", ") + v;
    }
    db.execute(
        "WITH RECURSIVE copies(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM copies WHERE k < " +
        std::to_string(copies) + ") INSERT INTO " + table + " (" + names + ") SELECT " + values +
        " FROM " + table + " t CROSS JOIN copies WHERE t.receipt_no NOT LIKE '%-%-%'");
}

void fill(const Open& open, const std::vector<fs::path>& paths, int records) {
    reg::Register r(open());
    calendar::FixedClock clock({2026, 12, 22});
    reg::ImportOptions o;
    o.clock = &clock;
    for (const auto& out : reg::importFiles(r, paths, o))
        if (!out.accepted()) {
            std::fprintf(stderr, "%s refused: %s\n", out.file.c_str(), out.refusal.c_str());
            std::exit(1);
        }
    const int copies = records / kFiles - 1;
    data::Connection& db = r.db();
    if (copies > 0) {
        db.begin();
        copyRows(db, "receipt", copies);
        for (const reg::DetailTable& t : reg::detailTables())
            copyRows(db, std::string(t.table), copies);
        copyRows(db, "state_history", copies);
        db.commit();
    }
    if (db.backend() == data::Backend::PostgreSQL) db.execute("ANALYZE");
    std::vector<data::Value> row;
    if (!db.query("SELECT COUNT(*) FROM receipt")->next(row) ||
        data::toText(row[0]) != std::to_string(records)) {
        std::fprintf(stderr, "the register holds %s records, not %d\n",
                     row.empty() ? "no" : data::toText(row[0]).c_str(), records);
        std::exit(1);
    }
}

// One open, in seconds: the register connected, the window shown with its first rows.
double openOnce(const Open& open) {
    const auto t0 = std::chrono::steady_clock::now();
    reg::Register r(open());
    reg::RegisterWindow w(frame::ProgramParams({"QMRREG"}), r);
    w.show();
    QElapsedTimer limit;
    limit.start();
    while (w.gridReceipts->model()->rowCount() == 0 && limit.elapsed() < 60000)
        QApplication::processEvents();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (w.gridReceipts->model()->rowCount() == 0) {
        std::fprintf(stderr, "the register showed no rows\n");
        std::exit(1);
    }
    return s;
}

double median(const Open& open, int rounds) {
    std::vector<double> t;
    openOnce(open);  // warm: fonts, caches
    for (int i = 0; i < rounds; ++i) t.push_back(openOnce(open));
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void report(const char* backend, double small, double large) {
    const double ratio = large / small;
    std::printf("%-11s %8.1f ms %8.1f ms %7.2f  %s\n", backend, small * 1e3, large * 1e3, ratio,
                ratio <= 1.5 ? "within 1.50" : "NOT within 1.50");
}

Open pgSchema(const std::string& schema) {
    return [schema] {
        auto c = std::make_unique<data::THRemoteServer>([schema] {
            auto pgc = data::postgres::PgConnection::connect({});
            pgc->execute("SET search_path TO " + schema);
            return pgc;
        });
        c->Connect();
        return c;
    };
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform's note on size hints, once per window, says nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (!m.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const fs::path folder =
        fs::temp_directory_path() / ("zuli_register_open_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    qputenv("ZULI_WINDIR", folder.string().c_str());
    const auto paths = bench::makeRegisterFiles(folder, kFiles);

    std::printf("Opening the register window, %d rounds, medians\n", rounds);
    std::printf("%-11s %11s %11s %7s\n", "", "1,000", "100,000", "ratio");
    double times[2];
    const int sizes[2] = {kFiles, 100 * kFiles};
    for (int i = 0; i < 2; ++i) {
        const std::string file = (folder / ("r" + std::to_string(sizes[i]) + ".db")).string();
        const Open open = [file] { return reg::connect(reg::parseTarget(file)); };
        fill(open, paths, sizes[i]);
        times[i] = median(open, rounds);
    }
    report("SQLite", times[0], times[1]);

    if (std::getenv("PGHOST") || std::getenv("PGPORT")) {
        std::vector<std::string> schemas;
        for (int i = 0; i < 2; ++i) {
            schemas.push_back("zuli_open_bench_" + std::to_string(::getpid()) + "_" +
                              std::to_string(i));
            data::postgres::PgConnection::connect({})->execute("CREATE SCHEMA " + schemas[i]);
            fill(pgSchema(schemas[i]), paths, sizes[i]);
            times[i] = median(pgSchema(schemas[i]), rounds);
        }
        report("PostgreSQL", times[0], times[1]);
        for (const auto& s : schemas)
            data::postgres::PgConnection::connect({})->execute("DROP SCHEMA " + s + " CASCADE");
    }
    fs::remove_all(folder);
    return 0;
}
