// The intake register window on 100,000 received applications beside the same on 1,000:
// opening it (from connecting to the database until the master grid shows its first rows and
// the details of the first one), a search for a part of the company name (the query with its
// counts, until the grid shows the ten receipts it finds), and 末筆 (to the last receipt).
// SQLite always; PostgreSQL too when PGHOST or PGPORT names a server (scripts/with-postgres).
// The records are 1,000 imported files, copied under new receipt numbers with their details
// and history; ten of them have a company name of their own.
//
//   register_open_bench [rounds]      median of `rounds` of each (default 7)

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/calendar.h"
#include "components/qt/navigator.h"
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

// The names come from the result's own column information, so no list of columns has to be kept
// here when a table changes. The row itself is not read.
std::vector<std::string> columnsOf(data::Connection& db, const std::string& table) {
    std::vector<std::string> out;
    const auto rows = db.query("SELECT * FROM " + table + " LIMIT 1");
    for (const data::ColumnInfo& c : rows->columns()) out.push_back(c.name);
    return out;
}

// Every record of `table` again `copies` times, its receipt number suffixed with the copy.
void copyRows(data::Connection& db, const std::string& table, int copies) {
    // Both lists grow together: a column's place in names must be the place of its expression in
    // values, since the INSERT matches them by position.
    std::string names, values;
    for (const std::string& c : columnsOf(db, table)) {
        if (table == "state_history" && c == "id") continue;  // numbered by the database
        std::string v = "t." + c;
        // The same suffix is used in each table, so copied details and history still belong to
        // their copied receipt: number N becomes N-3 in copy 3 wherever it appears.
        if (c == "receipt_no") v = "t.receipt_no || '-' || k";
        // Unique like a checksum and as long as one.
        if (c == "file_sha256")
            v = "substr(t.receipt_no || '-' || k || '" + std::string(64, 'x') + "', 1, 64)";
        names += (names.empty() ? "" : ", ") + c;
        values += (values.empty() ? "" : ", ") + v;
    }
    // The recursive part counts k from 1 to copies, and the cross join repeats each source row
    // once per k: 1,000 receipts with 99 copies add 99,000 rows. Its first row exists whatever the
    // limit, so copies = 0 would still add one copy; the caller must ask for at least 1. Numbers
    // with two or more hyphens are left out as sources.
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
    // The ten the search finds, at either size.
    db.execute(
        "UPDATE receipt SET company = 'Zuli Needle Works', company_fold = 'zuli needle works' "
        "WHERE receipt_no IN (SELECT receipt_no FROM receipt ORDER BY receipt_no LIMIT 10)");
    // As the server's autovacuum leaves a table that was filled: analysed, its visibility known.
    if (db.backend() == data::Backend::PostgreSQL) db.execute("VACUUM ANALYZE");
    std::vector<data::Value> row;
    if (!db.query("SELECT COUNT(*) FROM receipt")->next(row) ||
        data::toText(row[0]) != std::to_string(records)) {
        std::fprintf(stderr, "the register holds %s records, not %d\n",
                     row.empty() ? "no" : data::toText(row[0]).c_str(), records);
        std::exit(1);
    }
}

void waitForRows(reg::RegisterWindow& w) {
    QElapsedTimer limit;
    limit.start();
    while (w.gridReceipts->model()->rowCount() == 0 && limit.elapsed() < 60000)
        QApplication::processEvents();
}

// One open, in seconds: the register connected, the window shown with its first rows.
double openOnce(const Open& open) {
    const auto t0 = std::chrono::steady_clock::now();
    reg::Register r(open());
    reg::RegisterWindow w(frame::ProgramParams({"QMRREG"}), r);
    w.show();
    waitForRows(w);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (w.gridReceipts->model()->rowCount() == 0) {
        std::fprintf(stderr, "the register showed no rows\n");
        std::exit(1);
    }
    return s;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A search inside the company name, in seconds: the query, its counts and the rows shown.
double searchOnce(const Open& open) {
    reg::Register r(open());
    reg::RegisterWindow w(frame::ProgramParams({"QMRREG"}), r);
    w.show();
    waitForRows(w);
    w.queryForm->edCompanyPart->setText(QStringLiteral("needle"));
    const auto t0 = std::chrono::steady_clock::now();
    w.runQuery();
    QApplication::processEvents();
    const double s = seconds(t0);
    if (w.gridReceipts->model()->rowCount() != 10) {
        std::fprintf(stderr, "the search showed %d rows, not 10\n",
                     w.gridReceipts->model()->rowCount());
        std::exit(1);
    }
    return s;
}

// 末筆, in seconds: from the first receipt to the last one shown.
double lastOnce(const Open& open) {
    reg::Register r(open());
    reg::RegisterWindow w(frame::ProgramParams({"QMRREG"}), r);
    w.show();
    waitForRows(w);
    std::vector<data::Value> row;
    if (!r.db().query("SELECT MAX(receipt_no) FROM receipt")->next(row)) std::exit(1);
    const auto t0 = std::chrono::steady_clock::now();
    w.NAV->ClickButton(components::tbbLast);
    QApplication::processEvents();
    const double s = seconds(t0);
    if (w.currentReceipt() != data::toText(row[0])) {
        std::fprintf(stderr, "末筆 went to %s, not %s\n", w.currentReceipt().c_str(),
                     data::toText(row[0]).c_str());
        std::exit(1);
    }
    return s;
}

double median(const std::function<double()>& once, int rounds) {
    std::vector<double> t;
    once();  // warm: fonts, caches
    for (int i = 0; i < rounds; ++i) t.push_back(once());
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Open, search, last: the medians at one size.
struct Times {
    double open, search, last;
};

Times measure(const Open& open, int rounds) {
    return {median([&] { return openOnce(open); }, rounds),
            median([&] { return searchOnce(open); }, rounds),
            median([&] { return lastOnce(open); }, rounds)};
}

void report(const char* backend, double small, double large) {
    const double ratio = large / small;
    std::printf("%-22s %8.1f ms %8.1f ms %7.2f  %s\n", backend, small * 1e3, large * 1e3, ratio,
                ratio <= 1.5 ? "within 1.50" : "NOT within 1.50");
}

void reportAll(const char* backend, const Times& small, const Times& large) {
    const std::string b = backend;
    report((b + " open").c_str(), small.open, large.open);
    report((b + " search").c_str(), small.search, large.search);
    report((b + " 末筆").c_str(), small.last, large.last);
}

// The schema name is captured by value in both functions, so the Open stays valid after the
// caller's string is gone. The search path belongs to a session, so it is set on each new
// connection; table names without a schema then resolve to this run's schema.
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

    std::printf("The register window, %d rounds, medians\n", rounds);
    std::printf("%-22s %11s %11s %7s\n", "", "1,000", "100,000", "ratio");
    Times times[2];
    const int sizes[2] = {kFiles, 100 * kFiles};
    for (int i = 0; i < 2; ++i) {
        const std::string file = (folder / ("r" + std::to_string(sizes[i]) + ".db")).string();
        const Open open = [file] { return reg::connect(reg::parseTarget(file)); };
        fill(open, paths, sizes[i]);
        times[i] = measure(open, rounds);
    }
    reportAll("SQLite", times[0], times[1]);

    if (std::getenv("PGHOST") || std::getenv("PGPORT")) {
        std::vector<std::string> schemas;
        for (int i = 0; i < 2; ++i) {
            schemas.push_back("zuli_open_bench_" + std::to_string(::getpid()) + "_" +
                              std::to_string(i));
            data::postgres::PgConnection::connect({})->execute("CREATE SCHEMA " + schemas[i]);
            fill(pgSchema(schemas[i]), paths, sizes[i]);
            times[i] = measure(pgSchema(schemas[i]), rounds);
        }
        reportAll("PostgreSQL", times[0], times[1]);
        for (const auto& s : schemas)
            data::postgres::PgConnection::connect({})->execute("DROP SCHEMA " + s + " CASCADE");
    }
    fs::remove_all(folder);
    return 0;
}
