// The register on a primary server and its hot standby: the primary stopped as in a crash in
// the middle of an import, the standby answering queries and refusing changes, then promoted.
// Every committed receipt and state change is on the new primary, nothing is half there, and
// the library, the window and qmrtool go on against it.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "../../support/replica_pair.h"
#include "../../support/tool_processes.h"
#include "components/calendar.h"
#include "components/qt/message_dlg.h"
#include "data/connection_components.h"
#include "data/errors.h"
#include "data/messages.h"
#include "data/qt/ctrl_grid.h"
#include "data/qt/logon_dialog.h"
#include "data/user.h"
#include "files/platform_file.h"
#include "files/server_list.h"
#include "register/import.h"
#include "register/qt/register_dialogs.h"
#include "register/qt/register_logon.h"
#include "register/qt/register_window.h"
#include "register/register.h"
#include "register/register_messages.h"
#include "register/register_roles.h"
#include "register/register_tables.h"

using namespace zuli;
namespace fs = std::filesystem;
using zuli::testing::ReplicaPair;

namespace {

const fs::path kTool = fs::path(ZULI_BINARY_DIR) / "src/cli/qmrtool";

bool pgRequired() {
    const QByteArray v = qgetenv("ZULI_PG_REQUIRED");
    return !v.isEmpty() && v != "0";
}

// Complete applications that differ in their series model, so no two share a checksum.
std::vector<fs::path> applications(const fs::path& folder, int first, int count) {
    const std::string bytes =
        *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files" / "complete.QMR");
    fs::create_directories(folder);
    std::vector<fs::path> out;
    for (int i = first; i < first + count; ++i) {
        std::string b = bytes;
        b.replace(b.find("TYPE=ZL-100"), 11, "TYPE=ZL-" + std::to_string(100000 + i));
        out.push_back(folder / ("app" + std::to_string(i) + ".QMR"));
        files::replaceFile(out.back(), b);
    }
    return out;
}

// The first column of the first row, as text; empty when there is no row.
std::string one(data::Connection& db, const std::string& sql,
                const std::vector<data::Value>& values = {}) {
    auto rows = db.query(sql, values);
    std::vector<data::Value> row;
    return rows->next(row) ? data::toText(row[0]) : std::string();
}

// A connection to a server that calls `beforeCommit` just before each COMMIT goes out, so a
// test can stop the server while the COMMIT is on its way; all else is the connection's own.
class CommitWatch : public data::Connection {
  public:
    CommitWatch(std::unique_ptr<data::Connection> c, std::function<void()>& beforeCommit)
        : c_(std::move(c)), beforeCommit_(beforeCommit) {}
    data::Backend backend() const override { return c_->backend(); }
    std::unique_ptr<data::PreparedStatement> prepare(std::string_view sql) override {
        return c_->prepare(sql);
    }
    std::unique_ptr<data::RowWriter> rowWriter(std::string_view table,
                                               const std::vector<std::string>& columns) override {
        return c_->rowWriter(table, columns);
    }
    void begin() override { c_->begin(); }
    void commit() override {
        if (beforeCommit_) beforeCommit_();
        c_->commit();
    }
    void rollback() override { c_->rollback(); }
    bool inTransaction() const override { return c_->inTransaction(); }
    void savepoint(const std::string& n) override { c_->savepoint(n); }
    void releaseSavepoint(const std::string& n) override { c_->releaseSavepoint(n); }
    void rollbackToSavepoint(const std::string& n) override { c_->rollbackToSavepoint(n); }
    std::string serverName() const override { return c_->serverName(); }
    bool alive() override { return c_->alive(); }
    bool readOnly() const override { return c_->readOnly(); }
    std::string userName() const override { return c_->userName(); }
    void close() override { c_->close(); }

  private:
    std::unique_ptr<data::Connection> c_;
    std::function<void()>& beforeCommit_;
};

// The register database on both servers, the administrator's user and password.
reg::DatabaseTarget serverList(const ReplicaPair& servers) {
    reg::DatabaseTarget t;
    t.kind = reg::DatabaseTarget::Kind::ServerList;
    t.hosts = {servers.primaryHost(), servers.standbyHost()};
    t.server = servers.params("zuli");
    return t;
}

const std::string& hostInUse(reg::Register& r) {
    return dynamic_cast<data::THMIDASConnection&>(r.component()).ComputerName();
}

void shoot(QWidget* w, const char* name) {
    const QByteArray folder = qgetenv("ZULI_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

void logOnWhenAsked(const QString& name, const QString& password) {
    QTimer::singleShot(0, [name, password] {
        data::LogonDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((dialog = qobject_cast<data::LogonDialog*>(w))) break;
        QVERIFY(dialog);
        dialog->UserName()->setText(name);
        dialog->Password()->setText(password);
        dialog->LogonButton()->click();
    });
}

// Nothing of a receipt is missing: every detail table holds as many lines for each receipt as
// for `sample` (all files are the same application but for one model name), and every receipt
// has its import line and stands in the state its last history line names. The receipts that
// break this, as a count.
int halfApplied(data::Connection& db, const std::string& sample) {
    int broken = 0;
    for (const reg::DetailTable& t : reg::detailTables()) {
        const std::string table(t.table);
        const std::string lines =
            one(db, "SELECT COUNT(*) FROM " + table + " WHERE receipt_no = ?", {sample});
        broken += std::stoi(one(db,
                                "SELECT COUNT(*) FROM receipt r WHERE (SELECT COUNT(*) FROM " +
                                    table + " d WHERE d.receipt_no = r.receipt_no) <> ?",
                                {std::int64_t{std::stoi(lines)}}));
    }
    broken += std::stoi(
        one(db,
            "SELECT COUNT(*) FROM receipt r WHERE NOT EXISTS (SELECT 1 FROM state_history h "
            "WHERE h.receipt_no = r.receipt_no AND h.from_state IS NULL) OR r.state <> (SELECT "
            "h.to_state FROM state_history h WHERE h.receipt_no = r.receipt_no ORDER BY h.id DESC "
            "LIMIT 1)"));
    return broken;
}

}  // namespace

// The servers, or a skip where the server programs are missing and no server must be there;
// any other failure to start them fails the test.
#define START_SERVERS(servers)                              \
    std::unique_ptr<ReplicaPair> servers;                   \
    try {                                                   \
        servers = std::make_unique<ReplicaPair>();          \
    } catch (const ReplicaPair::Missing& e) {               \
        if (pgRequired()) QFAIL(e.what());                  \
        QSKIP(e.what());                                    \
    } catch (const std::exception& e) {                     \
        QFAIL(e.what());                                    \
    }                                                       \
    try {                                                   \
        servers->admin(0)->execute("CREATE DATABASE zuli"); \
    } catch (const data::DbError& e) {                      \
        QFAIL(e.message().c_str());                         \
    }

class StandbyTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QStringList boxes;
    calendar::FixedClock clock{{2026, 12, 22}};

    fs::path folder(const std::string& name) { return fs::path(dir.path().toStdString()) / name; }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("ZULI_WINDIR", dir.path().toUtf8());
        components::SetMessageDlgHook([this](QMessageBox& box) {
            if (boxes.isEmpty() && box.text() == QString::fromUtf8(data::texts::kReadOnlyData)) {
                box.adjustSize();
                shoot(&box, "register-standby-import.png");
            }
            boxes << box.text();
        });
    }
    void cleanupTestCase() { components::SetMessageDlgHook({}); }

    // Runs of imports and state changes; in each the primary stops in the third import (at
    // once in the first run, a few milliseconds later in the others, so that some stops meet
    // the COMMIT). What the register said was committed is all on the promoted standby.
    void failoverLosesNoCommittedReceipt() {
        constexpr int kRuns = 8, kImports = 8, kFiles = 12;
        int committedAll = 0, lostAll = 0, unknownAll = 0, unknownIn = 0;
        for (int run = 0; run < kRuns; ++run) {
            START_SERVERS(servers);
            std::function<void()> beforeCommit;
            const reg::DatabaseTarget target = serverList(*servers);
            reg::Register r(std::make_unique<data::THMIDASConnection>(
                target.hosts,
                [&, pg = data::postgres::hostConnector(target.server)](const std::string& host) {
                    return std::make_unique<CommitWatch>(pg(host), beforeCommit);
                }));
            // The first run stops the primary at a file of the third import, the others while
            // its COMMIT is on the way: up to 2 ms after it went out.
            std::mt19937 random(1000 + run);
            const std::size_t stopAt = run == 0 ? 1 + random() % kFiles : 0;
            const auto delay = std::chrono::microseconds(run == 0 ? 0 : random() % 2000);
            std::string stopFailed;
            std::jthread stopper;                          // joined before what it uses goes
            std::map<std::string, std::string> committed;  // file name: receipt number
            std::map<std::string, std::string> states;     // receipt number: its state
            std::vector<fs::path> inDoubt;                 // the files of the failed import
            bool commitUnknown = false, stateFailed = false;
            const fs::path files = folder("run" + std::to_string(run));
            for (int i = 0; i < kImports && inDoubt.empty() && !stateFailed; ++i) {
                const auto paths = applications(files, i * kFiles, kFiles);
                reg::ImportOptions options;
                options.clock = &clock;
                options.batch = 4;  // several batches before the COMMIT
                if (i == 2 && stopAt > 0)
                    options.progress = [&](std::size_t done, std::size_t, const fs::path&) {
                        if (done == stopAt) servers->stopPrimaryImmediately();
                    };
                if (i == 2 && stopAt == 0)
                    beforeCommit = [&] {
                        if (stopper.joinable()) return;  // the import's COMMIT only
                        stopper = std::jthread([&servers, &stopFailed, delay] {
                            std::this_thread::sleep_for(delay);
                            try {
                                servers->stopPrimaryImmediately();
                            } catch (const std::exception& e) {
                                stopFailed = e.what();
                            }
                        });
                    };
                std::vector<std::string> numbers;
                try {
                    for (const reg::ImportOutcome& o : reg::importFiles(r, paths, options)) {
                        QVERIFY2(o.accepted(), o.refusal.c_str());
                        committed[o.file.filename().string()] = o.receiptNo;
                        states[o.receiptNo] = "RECEIVED";
                        numbers.push_back(o.receiptNo);
                    }
                } catch (const data::DbError& e) {
                    QVERIFY2(e.kind() == data::ErrorKind::ConnectionLost ||
                                 e.kind() == data::ErrorKind::CommitUnknown,
                             e.message().c_str());
                    commitUnknown = e.kind() == data::ErrorKind::CommitUnknown;
                    inDoubt = paths;
                    break;
                }
                // Two of them move on, each change a transaction of its own; one that meets
                // the stop is either whole or not there at all (checked below).
                for (std::size_t k = 0; k < 2 && !stateFailed; ++k) {
                    try {
                        r.changeState({numbers[k], r.version(numbers[k]).value_or(0)}, "REVIEW",
                                      "run " + std::to_string(run));
                        states[numbers[k]] = "REVIEW";
                    } catch (const std::exception&) {
                        states.erase(numbers[k]);
                        stateFailed = true;
                    }
                }
            }
            beforeCommit = nullptr;
            if (stopper.joinable()) stopper.join();
            QVERIFY2(stopFailed.empty(), stopFailed.c_str());
            QVERIFY2(!inDoubt.empty() || stateFailed, "the primary's stop was never felt");
            qInfo("run %d: stop at %s + %lld us: %s", run,
                  stopAt ? ("file " + std::to_string(stopAt)).c_str() : "the COMMIT",
                  static_cast<long long>(delay.count()),
                  stateFailed     ? "a state change failed"
                  : commitUnknown ? "the import's COMMIT answer was lost"
                                  : "the import failed");

            // Only the standby answers: queries work, changes get the read-only message.
            r.component().EnsureConnected();
            QCOMPARE(hostInUse(r), servers->standbyHost());
            QVERIFY(r.db().readOnly());
            const std::string some = committed.begin()->second;
            QVERIFY(r.select(some));
            try {
                r.changeState({some, r.version(some).value_or(0)}, "APPROVED", "x");
                QFAIL("a standby took a change");
            } catch (const reg::RegisterError& e) {
                QCOMPARE(std::string(e.what()), std::string(data::texts::kReadOnlyData));
            }
            QVERIFY_THROWS_EXCEPTION(data::EUserRole,
                                     reg::importFiles(r, applications(files, 900, 1)));

            // Promoted, the same session takes changes. The files of the failed import go in
            // again: all of them, or (a COMMIT whose answer was lost) all refused as received.
            servers->promoteStandby();
            r.component().EnsureConnected();
            QVERIFY(!r.db().readOnly());
            std::size_t received = 0;
            for (const reg::ImportOutcome& o : reg::importFiles(r, inDoubt)) {
                if (o.accepted()) continue;
                QVERIFY2(o.refusal.starts_with(reg::texts::kAlreadyReceived), o.refusal.c_str());
                ++received;
            }
            QVERIFY(received == 0 || received == inDoubt.size());
            if (!commitUnknown) QCOMPARE(received, std::size_t{0});
            unknownAll += commitUnknown;
            unknownIn += commitUnknown && received > 0;
            r.changeState({some, r.version(some).value_or(0)}, "APPROVED", "after the promotion");
            states[some] = "APPROVED";

            auto db = servers->admin(1, "zuli");
            int lost = 0;
            for (const auto& [file, no] : committed)
                lost +=
                    one(*db, "SELECT receipt_no FROM receipt WHERE file_name = ?", {file}) != no;
            for (const auto& [no, state] : states)
                QCOMPARE(one(*db, "SELECT state FROM receipt WHERE receipt_no = ?", {no}), state);
            QCOMPARE(halfApplied(*db, some), 0);
            QCOMPARE(one(*db, "SELECT COUNT(*) - COUNT(DISTINCT file_sha256) FROM receipt"),
                     std::string("0"));
            QCOMPARE(lost, 0);
            committedAll += static_cast<int>(committed.size());
            lostAll += lost;
        }
        qInfo(
            "standby failover: %d runs, %d receipts committed, %d lost, %d imports whose COMMIT "
            "answer was lost (%d of them found in)",
            kRuns, committedAll, lostAll, unknownAll, unknownIn);
    }

    // A clerk's window on the servers of ZULICFG.ini and qmrtool on both in its URL: while only
    // the standby answers they read and are refused changes, after the promotion they change
    // again.
    void windowAndToolGoOnAfterPromotion() {
        START_SERVERS(servers);
        {
            reg::Register made(reg::connect(serverList(*servers)));
            made.db().execute("CREATE ROLE clerk LOGIN PASSWORD 'secret-pw'");
            reg::grantRole(made.db(), "clerk", reg::Role::Clerk);
        }
        files::replaceFile(folder(files::kServerConfigName),
                           "[APServer]\r\napserver1=" + servers->primaryHost() +
                               "\r\napserver2=" + servers->standbyHost() + "\r\ndatabase=zuli\r\n");
        const auto paths = applications(folder("window"), 0, 6);
        data::TCustomUSER user;
        logOnWhenAsked(QStringLiteral("clerk"), QStringLiteral("secret-pw"));
        reg::LogonOutcome logon = reg::logOnToRegister(reg::defaultTarget(), user);
        QVERIFY2(logon.reg, qPrintable(logon.message));
        reg::Register& r = *logon.reg;
        reg::RegisterWindow w(frame::ProgramParams({"QMRREG"}), r);
        w.setClock(&clock);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.importFiles(
            {QString::fromStdString(paths[0].string()), QString::fromStdString(paths[1].string())});
        const auto rows = [&] { return w.gridReceipts->model()->rowCount(); };
        QCOMPARE(rows(), 2);
        std::string no;  // the receipt the window shows once on the standby
        // The clerk picks 審查中 with a note; a refusal brings the real dialog back with the
        // reason, which is shot and given up.
        QStringList reasons;
        w.chooseState = [&](QWidget* parent, const std::string& current,
                            const reg::StateChoice& typed, const QString& reason,
                            const QString& title) -> std::optional<reg::StateChoice> {
            reasons << reason;
            if (reason.isEmpty()) return reg::StateChoice{"REVIEW", "開始審查"};
            QTimer::singleShot(0, [] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                shoot(dialog, "register-standby-refused.png");
                dialog->reject();
            });
            return reg::stateDialog(parent, current, typed, reason, title);
        };
        const auto stateOf = [&] {
            return one(*servers->admin(1, "zuli"), "SELECT state FROM receipt WHERE receipt_no = ?",
                       {no});
        };

        // qmrtool as the administrator runs it, both servers in its URL.
        const std::string url =
            "postgresql://zuli@" + servers->primaryHost() + "," + servers->standbyHost() + "/zuli";
        int runs = 0;
        const auto qmrtool = [&](std::vector<std::string> args) {
            const fs::path out = folder("tool" + std::to_string(++runs));
            fs::create_directories(out);
            ToolProcesses tool(out);
            args.insert(args.end(), {"--db", url});
            tool.start(kTool, args, {{}, {"PGPASSWORD=" + servers->password()}});
            return tool.wait(std::chrono::seconds(60)).front();
        };
        const ToolProcesses::Run before = qmrtool({"import", paths[2].string()});
        QVERIFY2(before.code == 0, before.err.c_str());

        servers->stopPrimaryImmediately();
        boxes.clear();
        w.findChild<QPushButton*>(QStringLiteral("btnQueryAll"))->click();
        QCOMPARE(boxes, QStringList());
        QCOMPARE(hostInUse(r), servers->standbyHost());
        QCOMPARE(rows(), 3);
        no = w.currentReceipt();
        const fs::path stored =
            folder("window") / data::toText(r.receipts().DataSet()->FieldValue("file_name"));
        QCOMPARE(stateOf(), std::string("RECEIVED"));
        w.btnState->click();
        QCOMPARE(reasons.size(), 2);
        QVERIFY2(reasons[1].startsWith(QString::fromUtf8(data::texts::kReadOnlyData)),
                 qPrintable(reasons[1]));
        QCOMPARE(boxes, QStringList());
        QCOMPARE(stateOf(), std::string("RECEIVED"));
        boxes.clear();
        w.importFiles({QString::fromStdString(paths[3].string())});
        QCOMPARE(boxes, QStringList{QString::fromUtf8(data::texts::kReadOnlyData)});
        QCOMPARE(rows(), 3);
        shoot(&w, "register-standby.png");
        const ToolProcesses::Run refused = qmrtool({"import", paths[4].string()});
        QCOMPARE(refused.code, 2);
        QVERIFY2(refused.err.find(data::texts::kReadOnlyData) != std::string::npos,
                 refused.err.c_str());
        const fs::path exported = folder("exported.QMR");
        const ToolProcesses::Run read = qmrtool({"export", no, "-o", exported.string()});
        QVERIFY2(read.code == 0, read.err.c_str());
        QCOMPARE(files::readWholeFile(exported), files::readWholeFile(stored));

        servers->promoteStandby();
        boxes.clear();
        reasons.clear();
        w.btnState->click();
        QCOMPARE(reasons, QStringList{QString()});
        QCOMPARE(boxes, QStringList());
        QCOMPARE(stateOf(), std::string("REVIEW"));
        w.importFiles({QString::fromStdString(paths[3].string())});
        QCOMPARE(rows(), 4);
        const ToolProcesses::Run after = qmrtool({"import", paths[4].string()});
        QVERIFY2(after.code == 0, after.err.c_str());
        QVERIFY2(QString::fromStdString(after.out).contains(
                     QRegularExpression(QStringLiteral(": \\d{7}-\\d{4}\n"))),
                 after.out.c_str());
    }
};

QTEST_MAIN(StandbyTest)
#include "standby_test.moc"
