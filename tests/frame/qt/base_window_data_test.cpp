// The base window's services for the data it holds: the close question over every core, the
// local database opened read-only in read-only mode, the idle disconnect that keeps pending work,
// the host written to the launcher's block, and on PostgreSQL the server list with failover and
// the caption naming the host that answered.
#include <QAbstractButton>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLocalSocket>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "components/qt/message_dlg.h"
#include "components/qt/nav_button.h"
#include "components/qt/navigator.h"
#include "components/qt/style_set.h"
#include "data/core.h"
#include "data/errors.h"
#include "data/postgres/pg_connection.h"
#include "data/qt/ctrl_grid.h"
#include "data/qt/date_edits.h"
#include "data/qt/db_edits.h"
#include "frame/application.h"
#include "frame/base_window.h"
#include "frame/data_services.h"
#include "frame/shared_memory.h"

using namespace zuli;
using namespace zuli::components;
using namespace zuli::frame;

namespace {

// An unset variable, an empty one and exactly "0" mean no; other text means yes, "false" and "00"
// included. On yes, a test that finds testServer() empty fails instead of being skipped, so a run
// meant to cover PostgreSQL cannot pass without it.
bool pgRequired() {
    const char* v = std::getenv("ZULI_PG_REQUIRED");
    return v && *v && std::string(v) != "0";
}

// The test server as a server list names it (HOST:PORT); empty when none runs.
std::string testServer() {
    // The port falls back to 5432 both when PGPORT is unset and when it is empty: PGHOST=db alone
    // gives "db:5432". An unset or empty PGHOST gives the empty string, on which the callers skip
    // or fail.
    const char* host = std::getenv("PGHOST");
    const char* port = std::getenv("PGPORT");
    if (!host || !*host) return {};
    return std::string(host) + ":" + (port && *port ? port : "5432");
}

// A table of the test's own, dropped when the test ends however it ends.
struct DropTable {
    // Held by reference, so the connection must outlive this guard. The tests declare the
    // connection first, and locals are destroyed in reverse order.
    data::Connection& c;
    // Pasted into the SQL as it stands, so it has to be a plain identifier. The tests build it
    // from a fixed prefix and the process id.
    std::string table;
    // A failing QCOMPARE or QVERIFY returns from the test at once, which would pass over a DROP
    // written at the end of the body. The destructor runs on that path too. An exception leaving a
    // destructor would end the process, so a DbError is swallowed here.
    ~DropTable() {
        try {
            c.execute("DROP TABLE " + table);
        } catch (const data::DbError&) {
        }
    }
};

}  // namespace

// Each test works on a fresh temporary folder that holds its own database file, so no rows carry
// over from one test to the next. Message boxes are answered by the hook that init() installs; a
// test steers it through answer and reads afterwards in boxes what was asked.
class BaseWindowDataTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Text of each message box the hook has seen since init(), in order. Its size also shows
    // whether a question was asked a second time.
    QStringList boxes;
    QString answer;  // caption of the button to press; the first one when empty

    // The program path comes first and the eight parameters follow, so p8 is the eighth. The tests
    // pass "QR" there for a read-only window and keep the default for one that may write.
    ProgramParams params(const QString& p8 = "Q") const {
        std::vector<std::string> args{dir->filePath("QMR1121").toStdString()};
        for (const QString& s :
             QStringList{"X", "secret", "王小明", "p4", "p5", "DATAMC01", "系統", p8})
            args.push_back(s.toStdString());
        return ProgramParams(args);
    }
    // Gives the same path throughout one test, so a second window can reopen the file that a first
    // one filled.
    std::filesystem::path database() const { return dir->filePath("zuli.db").toStdString(); }

    // Needs a connection that may write, and runs once per database file because CREATE TABLE
    // fails on a table that exists. The tests rely on both rows: record 1 is "a", record 2 is "b".
    void fill(data::Connection& c) {
        c.execute("CREATE TABLE m (id INTEGER PRIMARY KEY, name TEXT)");
        c.execute("INSERT INTO m VALUES (1, 'a'), (2, 'b')");
    }

  private slots:
    // Qt Test calls this before each test function. Assigning the new folder destroys the old
    // QTemporaryDir and with it the files of the test before.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        boxes.clear();
        answer.clear();
        SetMessageDlgHook([this](QMessageBox& b) {
            boxes << b.text();
            // Presses the first button whose caption equals answer, or simply the first button
            // when answer is empty. The return stops after one click, as an empty answer would
            // otherwise match each button in turn. If no caption matches, nothing is pressed.
            for (QAbstractButton* button : b.buttons()) {
                if (answer.isEmpty() || button->text() == answer) {
                    button->click();
                    return;
                }
            }
        });
    }
    // The hook captures this test object, so it is taken out again after each test.
    void cleanup() { SetMessageDlgHook({}); }

    void closeAsksAboutEveryCore() {
        TfmBase w(params());
        auto connection = w.OpenDataConnection({}, database());
        fill(*connection->GetDataBase());
        data::THrCore shown("shown"), other("other");
        // Both cores share one connection and one query and are both registered with the window,
        // so they differ only in which of them the navigator is given below.
        for (data::THrCore* core : {&shown, &other}) {
            core->SetRemoteServer(connection->GetDataBase());
            core->SetSQL("SELECT id, name FROM m");
            core->Open();
            w.DataServices().AddCore(core);
        }
        w.NAV->setCore(&shown);
        w.show();
        // The core the navigator does not drive holds the change.
        other.Edit();
        // Fields count from 0 in the order of the SELECT, so 1 is name and 0 would be the key.
        other.DataSet()->SetFieldText(1, "changed");
        // This is the caption of the button that declines, so close() must return false and the
        // window must stay.
        answer = "否";
        QVERIFY(!w.close());
        QCOMPARE(boxes, QStringList{QString::fromUtf8("資料尚未儲存,確定結束？")});
        QVERIFY(w.isVisible());
        // Dropping the change leaves nothing unsaved. The second close therefore goes through
        // without a question, and the count of boxes stays at one.
        other.Cancel();
        QVERIFY(w.close());
        QCOMPARE(boxes.size(), 1);
    }

    void launchersEndAsksAboutUnsavedData() {
        TfmBase w(params());
        auto connection = w.OpenDataConnection({}, database());
        fill(*connection->GetDataBase());
        data::THrCore core("core");
        core.SetRemoteServer(connection->GetDataBase());
        core.SetSQL("SELECT id, name FROM m");
        core.Open();
        w.DataServices().AddCore(&core);
        w.show();
        const QString path = w.LauncherSocketPath();
        // An empty path means that this window holds no socket, so there is nothing to send the
        // command through.
        if (path.isEmpty()) QSKIP("no launcher channel here");
        core.Edit();
        core.DataSet()->SetFieldText(1, "changed");
        answer = "否";
        QLocalSocket launcher;
        launcher.connectToServer(path);
        QVERIFY(launcher.waitForConnected(2000));
        // The word 0 on a line of its own asks the program to end. With a change pending it must
        // lead to the same question as closing the window does.
        launcher.write("0\n");
        launcher.flush();
        // The window reads the socket from the event loop, so the box appears some time after the
        // write. The macro keeps events running until the list matches or its time is up.
        QTRY_COMPARE(boxes, QStringList{QString::fromUtf8("資料尚未儲存,確定結束？")});
        QVERIFY(w.isVisible());
    }

    void dataEditsNotInChineseModeOpenNoNamedInputMethod() {
        TfmBase w(params());
        auto* open = new data::THDBEdit(w.panMain);
        auto* chinese = new data::THCoreDBDateEdit(w.panMain);
        // Both edits are given the same name, so an empty name later can only be the work of
        // FinishCreation(), which drops it for imOpen and keeps it for imChinese.
        open->Ime().setImeName("倉頡");
        open->Ime().setImeMode(ImeMode::imOpen);
        chinese->Ime().setImeName("倉頡");
        chinese->Ime().setImeMode(ImeMode::imChinese);
        w.FinishCreation();
        QCOMPARE(open->Ime().ImeName(), QString());
        QCOMPARE(chinese->Ime().ImeName(), QString("倉頡"));
    }

    void readOnlyModeOpensTheDatabaseReadOnly() {
        {
            TfmBase w(params());
            // The table has to be made by a window that may write. The inner scope ends that
            // window before the read-only one opens the same file.
            fill(*w.OpenDataConnection({}, database())->GetDataBase());
        }
        TfmBase w(params("QR"));
        QVERIFY(w.ReadOnly());
        auto connection = w.OpenDataConnection({}, database());
        QVERIFY(connection->GetDataBase()->readOnly());
        // The refusal comes from the connection itself, so a statement that goes past the buttons
        // of the window is stopped as well.
        QVERIFY_THROWS_EXCEPTION(data::DbError,
                                 connection->GetDataBase()->execute("DELETE FROM m"));
    }

    void idleDisconnectKeepsPendingWorkAndTheNextActionReconnects() {
        TfmBase w(params());
        auto connection = w.OpenDataConnection({}, database());
        fill(*connection->GetDataBase());
        data::THrCore core("core");
        core.SetRemoteServer(connection->GetDataBase());
        core.SetSQL("SELECT id, name FROM m");
        core.Open();
        w.DataServices().AddCore(&core);
        w.NAV->setCore(&core);
        core.Edit();
        core.DataSet()->SetFieldText(1, "pending");
        // Shortens the idle time to one millisecond, starts the timer and runs events until it has
        // stopped. As it was started just before, finding it inactive means that it has fired.
        auto fireIdle = [&] {
            w.TimerBeDisConn->setInterval(1);
            w.TimerBeDisConn->start();
            QTRY_VERIFY(!w.TimerBeDisConn->isActive());
        };
        // The first firing meets an edited record and must leave the connection open. After
        // Cancel() nothing is pending, and the second firing closes it.
        fireIdle();
        QVERIFY(connection->Connected());
        core.Cancel();
        fireIdle();
        QVERIFY(!connection->Connected());
        // Before the next action the window connects again.
        w.NAV->ClickButton(tbbNext);
        QVERIFY(connection->Connected());
        // The core stood on record 1 when the connection was dropped. Reaching "b" shows that Next
        // moved on from there, so the position outlived the disconnect.
        QCOMPARE(core.DataSet()->FieldText(1), std::string("b"));
    }

    // Read-only: Display look, InQuery look while a query is entered; the grid keeps its own.
    void readOnlyLookAndQueryLook() {
        {
            // A writable window prepares the file first, because the read-only window under test
            // could not create tables or change rows.
            TfmBase w(params());
            auto c = w.OpenDataConnection({}, database());
            fill(*c->GetDataBase());
            c->GetDataBase()->execute(
                "CREATE TABLE d (id INTEGER PRIMARY KEY, mid INTEGER, item TEXT)");
            c->GetDataBase()->execute("INSERT INTO d VALUES (1, 1, 'x'), (2, 1, 'y')");
            c->GetDataBase()->execute("ALTER TABLE m ADD COLUMN day DATE");
            c->GetDataBase()->execute("UPDATE m SET day = '2024-02-01'");
        }
        TfmBase w(params("QR"));
        auto connection = w.OpenDataConnection({}, database());
        data::THrCore core("core"), detail("detail");
        core.SetRemoteServer(connection->GetDataBase());
        core.SetSQL("SELECT id, name, day FROM m");
        detail.SetRemoteServer(connection->GetDataBase());
        detail.SetSQL("SELECT id, mid, item FROM d");
        // The detail rows are those of d whose mid equals the id of the current record of m. Both
        // rows of d have mid 1, so they belong to the first master record.
        detail.SetMaster(&core);
        detail.SetMasterFields("id");
        detail.SetLinkFields("mid");
        auto* layout = new QGridLayout(w.panMain);
        auto* name = new data::THDBEdit(w.panMain);
        auto* id = new data::THDBEdit(w.panMain);
        auto* day = new data::THCoreDBDateEdit(w.panMain);
        auto* grid = new data::THDBCtrlGrid(w.panMain);
        // soIgnore keeps this field out of the query conditions. That is why id must keep its
        // Display look further down, while name and day change to the InQuery look.
        id->setSQLScript({data::TSQLOperation::soIgnore, data::TSQLComm::scEqual});
        layout->addWidget(new QLabel("編號"), 0, 0);
        layout->addWidget(id, 0, 1);
        layout->addWidget(new QLabel("名稱"), 0, 2);
        layout->addWidget(name, 0, 3);
        layout->addWidget(new QLabel("日期"), 0, 4);
        layout->addWidget(day, 0, 5);
        layout->addWidget(grid, 1, 0, 1, 6);
        // Naming the pair type with the common base class lets edits of different classes share
        // one list.
        for (auto [edit, field] : {std::pair<data::THDBCustomEdit*, const char*>{id, "id"},
                                   {name, "name"},
                                   {day, "day"}})
            edit->setDataField(field);
        id->setCore(&core);
        name->setCore(&core);
        day->setCore(&core);
        grid->setCore(&detail);
        w.NAV->setCore(&core);
        core.Open();
        w.DataServices().AddCore(&core);
        w.resize(900, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.NAV->VisibleButtons().mask(), kReadOnlyButtons.mask());
        QCOMPARE(name->StyleLink().ControlType(), ctDisplay);
        QCOMPARE(grid->StyleLink().ControlType(), ctNone);
        QCOMPARE(name->Color(), w.StyleSet()->Display().Color());
        const QByteArray shots = qgetenv("ZULI_SHOTS_DIR");
        // Pictures are saved only when ZULI_SHOTS_DIR is set; otherwise the lambda returns at once
        // and the test runs the same without them.
        auto shoot = [&](const char* file) {
            if (shots.isEmpty()) return;
            QDir().mkpath(QString::fromLocal8Bit(shots));
            w.grab().save(QString::fromLocal8Bit(shots) + "/" + file);
        };
        shoot("read_only.png");
        w.NAV->ClickButton(tbbEnterQuery);
        QCOMPARE(w.panDBMode->text(), QString::fromUtf8("查詢"));
        QCOMPARE(w.panMsg->text(), QString::fromUtf8("請輸入查詢欄位資料"));
        QCOMPARE(name->StyleLink().ControlType(), ctInQuery);
        QCOMPARE(day->StyleLink().ControlType(), ctInQuery);
        QCOMPARE(id->StyleLink().ControlType(), ctDisplay);  // its condition is ignored
        QCOMPARE(name->Color(), w.StyleSet()->InQuery().Color());
        name->setFocus();
        // The text goes into name alone, so it is the one condition of the query. It matches
        // record 2 and not record 1, which gives the single record expected below.
        QTest::keyClicks(name, "b");
        shoot("read_only_query.png");
        w.NAV->Button(tbbExecQuery)->click();
        QCOMPARE(w.panMsg->text(), QString::fromUtf8("查詢結果如下"));
        QCOMPARE(core.DataSet()->RecordCount(), 1);
        QCOMPARE(name->text(), QString("b"));
        QCOMPARE(name->StyleLink().ControlType(), ctDisplay);
        // The read-only connection refuses what the buttons no longer offer.
        QVERIFY_THROWS_EXCEPTION(data::DbError,
                                 connection->GetDataBase()->execute("DELETE FROM m"));
    }

    void serverNameInTheLaunchersBlockIsCut() {
        char block[256];
        // Filling the block with a visible byte makes one left unwritten show up. A zeroed block
        // would hide a missing terminator.
        std::memset(block, 'x', sizeof block);
        WriteServerName(block, sizeof block, "ap1.example");
        QCOMPARE(QByteArray(block), QByteArray("ap1.example"));
        // The name takes 11 bytes and its terminator one more. A zero in the last byte as well
        // shows that the old content at the end of the block was overwritten too.
        QCOMPARE(block[255], '\0');
        const std::string longName(300, 'h');
        WriteServerName(block, sizeof block, longName);
        // Of 300 bytes, 255 fit, since the last of the 256 is needed for the terminator.
        QCOMPARE(std::strlen(block), std::size_t{255});
        // Never inside a character: 254 bytes and a three-byte character leave 254.
        WriteServerName(block, sizeof block, std::string(254, 'h') + "主機");
        // The block still held 255 bytes of h from the call before, so a length of 254 also proves
        // that a new terminator was written at the earlier place.
        QCOMPARE(std::strlen(block), std::size_t{254});
    }

    // The server ends the window's session; the next action connects again before it runs, and
    // the pending change is saved once.
    void lostConnectionIsMadeAgainBeforeTheNextAction() {
        const std::string live = testServer();
        if (live.empty()) {
            if (pgRequired()) QFAIL("no PostgreSQL server");
            QSKIP("no PostgreSQL server");
        }
        // The process id keeps test runs on the same machine from using each other's table.
        const std::string table = "zw_" + std::to_string(QCoreApplication::applicationPid());
        // A session separate from the window's. It survives when that one is ended, and as another
        // session it sees only what the window has committed.
        auto admin = data::postgres::PgConnection::connect({});
        admin->execute("CREATE TABLE " + table + " (id int PRIMARY KEY, name text)");
        admin->execute("INSERT INTO " + table + " VALUES (1, 'a'), (2, 'b')");
        // Declared before the window and its connection, so it is destroyed after them. DROP TABLE
        // needs an exclusive lock and would wait for a session that still had a transaction open
        // on the table.
        const DropTable drop{*admin, table};
        TfmBase w(params());
        auto connection = w.DataServices().OpenConnection({live}, {}, {}, false);
        data::THrCore core("core");
        core.SetRemoteServer(connection->GetDataBase());
        core.SetSQL("SELECT id, name FROM " + table);
        core.Open();
        w.DataServices().AddCore(&core);
        w.NAV->setCore(&core);
        w.show();
        core.Edit();
        core.DataSet()->SetFieldText(1, "x");
        std::vector<data::Value> row;
        // Asks through the window's own connection, so the id is that of the very session admin
        // ends on the next line. The edit made above is held in the core and not yet on the
        // server.
        connection->GetDataBase()->query("SELECT pg_backend_pid()")->next(row);
        admin->execute("SELECT pg_terminate_backend(?)", {row[0]});
        w.NAV->Button(tbbOK)->click();
        QCOMPARE(boxes, QStringList{});
        QVERIFY(!core.UpdatesPending());
        std::vector<data::Value> saved;
        admin->query("SELECT name FROM " + table + " WHERE id = 1")->next(saved);
        QCOMPARE(std::get<std::string>(saved[0]), std::string("x"));
        std::vector<data::Value> now;
        connection->GetDataBase()->query("SELECT pg_backend_pid()")->next(now);
        // PostgreSQL gives each session its own backend process. A different id proves that the
        // window connected anew.
        QVERIFY(now[0] != row[0]);  // a new session
    }

    // After the idle timer's drop on the server, the grid's scroll and the navigator browse on
    // into packets not loaded yet, and a save goes to the new session.
    void idleDisconnectOnTheServerBrowsesIntoTheNextPacket() {
        const std::string live = testServer();
        if (live.empty()) {
            if (pgRequired()) QFAIL("no PostgreSQL server");
            QSKIP("no PostgreSQL server");
        }
        const std::string table = "zp_" + std::to_string(QCoreApplication::applicationPid());
        auto admin = data::postgres::PgConnection::connect({});
        admin->execute("CREATE TABLE " + table + " (id int PRIMARY KEY, name text)");
        // Makes twelve rows, n1 to n12, which is more than two packets of five and so leaves a
        // third one partly filled.
        admin->execute("INSERT INTO " + table +
                       " SELECT g, 'n' || g FROM generate_series(1, 12) g");
        const DropTable drop{*admin, table};
        TfmBase w(params());
        auto connection = w.DataServices().OpenConnection({live}, {}, {}, false);
        data::THrCore core("core");
        core.SetRemoteServer(connection->GetDataBase());
        core.SetSQL("SELECT id, name FROM " + table);
        core.DataSet()->SetKeyFields({"id"});
        auto* grid = new data::THDBCtrlGrid(w.panMain);
        grid->setCore(&core);
        w.NAV->setCore(&core);
        core.Open();
        w.DataServices().AddCore(&core);
        for (int i = 0; i < 4; ++i) w.NAV->ClickButton(tbbNext);
        // Record numbers start at 0, so four steps from the first record end on 4, the fifth row.
        // The grid then has five rows: one packet is loaded and its last record is the current
        // one.
        QCOMPARE(core.DataSet()->RecNo(), 4);
        QCOMPARE(grid->model()->rowCount(), 5);
        w.TimerBeDisConn->setInterval(1);
        w.TimerBeDisConn->start();
        QTRY_VERIFY(!connection->Connected());

        // The model must offer more rows although the connection is closed at this moment;
        // otherwise a scrolling grid would stop at row 5.
        QVERIFY(grid->model()->canFetchMore({}));
        grid->model()->fetchMore({});
        QCOMPARE(grid->model()->rowCount(), 10);
        // Fetching grows the grid from 5 to 10 rows but must not move the current record.
        QCOMPARE(core.DataSet()->RecNo(), 4);
        // Only 10 of the 12 rows are loaded here, so going to the last record has to bring in the
        // remaining two.
        w.NAV->ClickButton(tbbLast);
        QCOMPARE(boxes, QStringList{});
        QCOMPARE(core.DataSet()->FieldText(0), std::string("12"));
        core.Edit();
        core.DataSet()->SetFieldText(1, "last");
        w.NAV->ClickButton(tbbOK);
        QCOMPARE(boxes, QStringList{});
        std::vector<data::Value> saved;
        admin->query("SELECT name FROM " + table + " WHERE id = 12")->next(saved);
        QCOMPARE(std::get<std::string>(saved[0]), std::string("last"));
    }

    void serverListFailsOverAndTheCaptionNamesTheHost() {
        const std::string live = testServer();
        if (live.empty()) {
            if (pgRequired()) QFAIL("no PostgreSQL server");
            QSKIP("no PostgreSQL server");
        }
        TfmBase w(params());
        // Taken before connecting, because ShowConnectedServers() adds to the title and the check
        // below needs the part that stood there before.
        const QString caption = w.windowTitle();
        std::vector<std::string> tried;
        // The handler already in place is kept and called from the new one, so the window still
        // hears of each host while the test records it.
        auto told = w.DataServices().OnHostTried;
        w.DataServices().OnHostTried = [&](const std::string& h) {
            tried.push_back(h);
            told(h);
        };
        // Nothing is expected to listen on port 1 of this machine, so the first entry fails and
        // the live server, second in the list, has to answer.
        auto connection = w.DataServices().OpenConnection({"127.0.0.1:1", live}, {}, {}, false);
        w.ShowConnectedServers();
        QCOMPARE(tried, (std::vector<std::string>{"127.0.0.1:1", live}));
        // The block holds the entry as the list names it, with its port, whereas the caption and
        // the display name below show the host alone.
        QCOMPARE(QByteArray(static_cast<const char*>(w.SharedMemory().Memory())),
                 QByteArray::fromStdString(live));
        const QString host = QString::fromUtf8(std::getenv("PGHOST"));
        QCOMPARE(w.windowTitle(), caption + QString::fromUtf8("　連線AP：") + host);
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString::fromUtf8("系統 AP:") + host);
        // None answering: an error, no connection.
        QVERIFY_THROWS_EXCEPTION(data::DbError,
                                 w.DataServices().OpenConnection({"127.0.0.1:1"}, {}, {}, false));
        // Still the one server that answered before: the attempt that failed has added no name.
        QCOMPARE(w.DataServices().ServerNames().size(), std::size_t{1});
    }
};

int main(int argc, char** argv) {
    // Must come before anything asks for a standard path. It sends those paths to test locations
    // and keeps the user's own files out of the run.
    QStandardPaths::setTestModeEnabled(true);
    Application app(argc, argv);
    BaseWindowDataTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "base_window_data_test.moc"
