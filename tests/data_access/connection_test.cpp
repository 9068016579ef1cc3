// Connections and their faults: placeholders, files that are no database, read-only
// connections, the server list, refused logons and rights, and a server that dies before COMMIT.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "../support/without_dac_override.h"
#include "backends.h"
#include "data/connection_components.h"
#include "data/core.h"
#include "data/messages.h"
#include "data/postgres/pg_sql.h"
#include "private_server.h"

using namespace zuli::data;
using zuli::data::testing::BackendTest;
using zuli::data::testing::pgRequired;
using zuli::data::testing::uniqueName;

namespace {

// The scanner must tell a placeholder from a question mark that is mere text. In the second case
// the marks in the string, the quoted name and the line comment stay, and the two others become $1
// and $2. The third covers a doubled quote and a backslash before a quote in an E string, neither
// of which ends the string.
TEST(Placeholders, NumberedOutsideQuotesCommentsAndDollarQuotes) {
    struct Case {
        const char* sql;
        const char* numbered;
        // How many question marks were replaced; a $1 already in the statement counts as 0.
        int count;
    } cases[] = {
        {"SELECT ? , x::int FROM t WHERE a = ?", "SELECT $1 , x::int FROM t WHERE a = $2", 2},
        {"SELECT '?', \"?\" , ? -- ?\n, ?", "SELECT '?', \"?\" , $1 -- ?\n, $2", 2},
        {"SELECT 'it''s ?', E'\\' ?', ?", "SELECT 'it''s ?', E'\\' ?', $1", 1},
        {"SELECT $q$ ? $q$, /* ? */ ?", "SELECT $q$ ? $q$, /* ? */ $1", 1},
        {"SELECT $1", "SELECT $1", 0},
    };
    for (const Case& c : cases) {
        const auto n = postgres::numberPlaceholders(c.sql);
        EXPECT_EQ(n.sql, c.numbered) << c.sql;
        EXPECT_EQ(n.count, c.count) << c.sql;
    }
}

// Named parameters become question marks, and their names are returned in the order of their
// positions, ready for binding. The colons in a quoted string and in a :: cast are not parameters.
TEST(ParameterScan, NamesOutsideQuotesAndCastsLeftAlone) {
    ScannedSql s = scanParams("SELECT * FROM T WHERE A = :A AND B = '::x'");
    EXPECT_EQ(s.sql, "SELECT * FROM T WHERE A = ? AND B = '::x'");
    EXPECT_EQ(s.names, std::vector<std::string>{"A"});
    // A name in double quotes may hold a blank and is returned without the quotes.
    s = scanParams("SELECT x::int FROM T WHERE a = :\"My Name\" OR b IN (:B,:A);");
    EXPECT_EQ(s.sql, "SELECT x::int FROM T WHERE a = ? OR b IN (?,?);");
    EXPECT_EQ(s.names, (std::vector<std::string>{"My Name", "B", "A"}));
}

// The message depends on both the kind of change and the kind of error: a duplicate key gives one
// code on insert and another on update. An error without a text of its own, like the foreign key
// here, shows the database's message and code, joined by a carriage return.
TEST(Reconcile, CodesAndMessages) {
    struct Case {
        UpdateKind kind;
        ErrorKind error;
        int code;
        std::string message;
    } cases[] = {
        {UpdateKind::Modify, ErrorKind::Conflict, 1, texts::kChangedByOther},
        {UpdateKind::Delete, ErrorKind::Conflict, 1, texts::kChangedByOther},
        {UpdateKind::Insert, ErrorKind::DuplicateKey, 9729, texts::kDuplicateOnInsert},
        {UpdateKind::Modify, ErrorKind::DuplicateKey, 9996, texts::kDuplicateOnUpdate},
        {UpdateKind::Insert, ErrorKind::Permission, 0, texts::kNoAddRight},
        {UpdateKind::Delete, ErrorKind::Permission, 0, texts::kNoDeleteRight},
        {UpdateKind::Modify, ErrorKind::ReadOnly, 0, texts::kReadOnlyData},
        {UpdateKind::Insert, ErrorKind::ForeignKey, 0, "錯誤訊息：bad ref\r錯誤代號：23503"},
    };
    for (const Case& c : cases) {
        // Every case carries the same raw message and code, so a row that expects a fixed text
        // also shows that the raw one was left out.
        const ReconcileInfo r = reconcile(c.kind, DbError(c.error, "bad ref", "23503"));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(texts::applyFailed("Core1"), "資料異動失敗!!! (Core1)");
}

// The text typed for a field becomes a condition with a placeholder and a bound value, converted
// to the type of the field. The value itself does not become part of the SQL.
TEST(FieldConditions, BindTheTextByTheFieldsType) {
    const FieldDef text{"CNAME", "", "", FieldType::Text};
    const FieldDef num{"KIND", "KIND_COL", "", FieldType::Integer};
    const FieldDef flt{"COL", "", "", FieldType::Float};
    const FieldDef calc{"C", "", "", FieldType::Text, FieldKind::Calculated};
    const FieldDef flag{"F", "", "", FieldType::Boolean};
    // Default options on a text field mean a prefix search that ignores case: AB'C is bound as
    // AB'C%, and its quote needs no escaping because it is a value.
    Condition c = FieldCondition(&text, {}, "AB'C");
    EXPECT_EQ(c.text, "LOWER(CNAME COLLATE \"C\") LIKE LOWER(? COLLATE \"C\") ESCAPE '\\'");
    EXPECT_EQ(c.values, std::vector<Value>{std::string("AB'C%")});
    c = FieldCondition(&num, {TSQLOperation::soOR, TSQLComm::scLIKE}, "3");
    EXPECT_EQ(c.text, "KIND_COL = ?");  // LIKE on a number is "="; the origin name is the column
    EXPECT_EQ(c.join, Join::Or);
    EXPECT_EQ(c.values, std::vector<Value>{std::int64_t{3}});
    c = FieldCondition(&flt, {TSQLOperation::soAND, TSQLComm::scBig}, "2.5");
    EXPECT_EQ(c.text, "COL > ?");
    EXPECT_EQ(c.values, std::vector<Value>{2.5});
    // Text that is not wholly a number is refused with an exception instead of being cut down to
    // the leading 3.
    EXPECT_THROW(FieldCondition(&num, {}, "3 OR 1=1"), std::invalid_argument);
    // From here on nothing can be searched for, and the result is an empty condition rather than
    // an error: an ignored operation, empty text, a calculated or Boolean field, and no field at
    // all.
    EXPECT_TRUE(FieldCondition(&text, {TSQLOperation::soIgnore, TSQLComm::scEqual}, "x").empty());
    EXPECT_TRUE(FieldCondition(&text, {}, "").empty());
    EXPECT_TRUE(FieldCondition(&calc, {}, "x").empty());
    EXPECT_TRUE(FieldCondition(&flag, {}, "1").empty());
    EXPECT_TRUE(FieldCondition(nullptr, {}, "x").empty());
    EXPECT_EQ(NormaliseFieldList("A;;B;"), "A;B");
}

TEST(SqliteFile, MissingReadOnlyAndNotADatabase) {
    const auto dir = std::filesystem::temp_directory_path() / uniqueName("zuli_file_");
    std::filesystem::create_directories(dir);
    // Turns the exception of an action into its kind. An action that succeeds gives Other, so an
    // open that should have failed does not pass the comparisons below.
    auto kindOf = [](auto open) {
        try {
            open();
        } catch (const DbError& e) {
            return e.kind();
        }
        return ErrorKind::Other;
    };
    // The two flags are readOnly and create. Without create, a missing file is an error.
    EXPECT_EQ(kindOf([&] {
                  sqlite::SqliteConnection::open(dir / "missing.db", {false, false});
              }),
              ErrorKind::CantOpen);
    // Read-only wins over create: the file is still not made, as the check after this one
    // confirms.
    EXPECT_EQ(kindOf([&] {
                  sqlite::SqliteConnection::open(dir / "missing.db", {true, true});
              }),
              ErrorKind::CantOpen);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db"));
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before it is opened as a database.
    std::ofstream(dir / "text.db")
        << "This is not a database file, just some text that is long enough.\n";
    EXPECT_EQ(kindOf([&] { sqlite::SqliteConnection::open(dir / "text.db"); }),
              ErrorKind::NotADatabase);

    // The connection is a temporary too, closed again before the file is opened read-only.
    sqlite::SqliteConnection::open(dir / "real.db")->execute("CREATE TABLE t (a INTEGER)");
    auto ro = sqlite::SqliteConnection::open(dir / "real.db", {true, false});
    EXPECT_TRUE(ro->readOnly());
    EXPECT_EQ(kindOf([&] { ro->execute("INSERT INTO t VALUES (1)"); }), ErrorKind::ReadOnly);
    ro.reset();

    // A file the user may not write: opened, but every write refused.
    std::filesystem::permissions(dir / "real.db", std::filesystem::perms::owner_read);
    {
        // Mode bits do not hold back a process with root's override, so the refusal can be tested
        // only while this guard is active. The inner block ends the guard and closes the
        // connection before the directory is removed.
        WithoutDacOverride asUser;
        ASSERT_TRUE(asUser.active());
        auto c = sqlite::SqliteConnection::open(dir / "real.db");
        EXPECT_TRUE(c->readOnly());
        EXPECT_EQ(kindOf([&] { c->execute("INSERT INTO t VALUES (1)"); }), ErrorKind::ReadOnly);
    }
    std::filesystem::remove_all(dir);
}

// FTS5 keeps statements of its own on the connection: the close finalizes only the program's
// and leaves those to the library (finalizing them twice corrupted the heap).
TEST(SqliteFile, AVirtualTableOnTheConnectionClosesCleanly) {
    const auto dir = std::filesystem::temp_directory_path() / uniqueName("zuli_vtab_");
    std::filesystem::create_directories(dir);
    // The first round creates the virtual table and closes it in the same session; the second
    // opens a file that already contains it.
    for (int round = 0; round < 2; ++round) {
        auto c = sqlite::SqliteConnection::open(dir / "v.db");
        if (round == 0) {
            c->execute("CREATE VIRTUAL TABLE t USING fts5(a, tokenize = 'trigram')");
            c->execute("INSERT INTO t (a) VALUES ('needle works'), ('haystack')");
        }
        auto kept = c->prepare("SELECT a FROM t WHERE t MATCH ?");  // outlives the close
        // The trigram tokenizer finds parts of words: "eedl" consists of the trigrams eed and edl,
        // both in "needle". The inner quotes make it one phrase.
        auto rows = kept->query({std::string("\"eedl\"")});
        std::vector<Value> row;
        ASSERT_TRUE(rows->next(row));
        EXPECT_EQ(toText(row[0]), "needle works");
        rows.reset();
        c->close();
        // The statement object still exists after the close, but using it must give an error and
        // not reach the closed database.
        EXPECT_THROW(kept->query({std::string("x")}), DbError);
    }
    std::filesystem::remove_all(dir);
}

TEST(Components, IdleDisconnectNeverDropsPendingWork) {
    int opened = 0;
    // The factory runs once for each connect, so the counter shows exactly when a new connection
    // was made.
    THRemoteServer server([&] {
        ++opened;
        return sqlite::SqliteConnection::openMemory();
    });
    server.Connect();
    Connection* db = server.GetDataBase();
    db->begin();
    // An open transaction alone prevents the drop, even though the caller passes false.
    EXPECT_FALSE(server.IdleDisconnect(false));
    db->rollback();
    // Passing true prevents it as well, now that no transaction is open. Only with neither does
    // the next call disconnect.
    EXPECT_FALSE(server.IdleDisconnect(true));
    EXPECT_TRUE(server.IdleDisconnect(false));
    EXPECT_FALSE(server.Connected());
    // The next statement after the idle timer's drop connects again.
    EXPECT_EQ(db->execute("CREATE TABLE t (a INTEGER)"), 0);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(server.Connected());
    // A disconnect of the program's own stays until it connects again.
    server.Disconnect();
    EXPECT_THROW(db->execute("SELECT 1"), DbError);
    EXPECT_EQ(opened, 2);
    server.EnsureConnected();
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(server.GetDataBase(), db);  // the same object for the cores that hold it
    // A new in-memory database is empty, so creating the same table again succeeds.
    EXPECT_EQ(db->execute("CREATE TABLE t (a INTEGER)"), 0);
}

// The hosts of a server list, each standing in by one SQLite file: a primary opens it
// read-write, a hot standby read-only, a stopped host refuses.
class ListHosts {
  public:
    enum class State { Down, Standby, Primary };
    ListHosts() : dir_(std::filesystem::temp_directory_path() / uniqueName("zuli_hosts_")) {
        std::filesystem::create_directories(dir_);
        sqlite::SqliteConnection::open(dir_ / "db")->execute("CREATE TABLE t (a INTEGER)");
    }
    ~ListHosts() { std::filesystem::remove_all(dir_); }
    // The returned function keeps a pointer to this object, which must therefore outlive the list
    // that uses it.
    HostConnector connector() {
        return [this](const std::string& host) -> std::unique_ptr<Connection> {
            // Noted before the host can refuse, so hosts that are down appear in the record too.
            tried.push_back(host);
            // A host that was given no state counts as down.
            const State s = state.contains(host) ? state[host] : State::Down;
            if (s == State::Down) throw DbError(ErrorKind::CantOpen, "connection refused", "08001");
            return sqlite::SqliteConnection::open(
                dir_ / "db", {.readOnly = s == State::Standby, .create = false});
        };
    }
    std::map<std::string, State> state;
    std::vector<std::string> tried;

  private:
    std::filesystem::path dir_;
};

TEST(Components, ServerListPrefersAHostThatTakesChanges) {
    using S = ListHosts::State;
    using Hosts = std::vector<std::pair<std::string, S>>;
    // In the first case a refuses, b answers but is read-only, and the search goes on to c, which
    // takes changes. With preferWritable false the same hosts stop at b, and c is not asked.
    struct Case {
        Hosts hosts;
        bool preferWritable;
        std::string chosen;
        bool readOnly;
        std::vector<std::string> tried;
    } cases[] = {
        {Hosts{{"a", S::Down}, {"b", S::Standby}, {"c", S::Primary}},
         true,
         "c",
         false,
         {"a", "b", "c"}},
        {Hosts{{"a", S::Primary}, {"b", S::Standby}}, true, "a", false, {"a"}},
        // Only standbys answer: the first of them serves, read-only.
        {Hosts{{"a", S::Standby}, {"b", S::Down}, {"c", S::Standby}},
         true,
         "a",
         true,
         {"a", "b", "c"}},
        // Opened read-only anyway: the first host that answers will do.
        {Hosts{{"a", S::Down}, {"b", S::Standby}, {"c", S::Primary}}, false, "b", true, {"a", "b"}},
    };
    for (const Case& c : cases) {
        // Fresh hosts for each case, so the record of tried names starts empty; declared before
        // the list, they also outlive it.
        ListHosts hosts;
        std::vector<std::string> names;
        for (const auto& [name, state] : c.hosts) {
            names.push_back(name);
            hosts.state[name] = state;
        }
        THMIDASConnection list(names, hosts.connector());
        // Has to be set before Connect, which is where the host is chosen.
        list.PreferWritable = c.preferWritable;
        list.Connect();
        EXPECT_EQ(list.ComputerName(), c.chosen) << c.chosen;
        EXPECT_EQ(list.GetDataBase()->readOnly(), c.readOnly) << c.chosen;
        EXPECT_EQ(hosts.tried, c.tried) << c.chosen;
    }
}

// After falling back to a standby, EnsureConnected is the point where the list looks for a primary
// again. The test follows it through a failed search, two situations in which it must not search,
// and the move itself.
TEST(Components, OnAStandbyAnActionLooksForThePrimaryAgain) {
    using S = ListHosts::State;
    ListHosts hosts;
    hosts.state = {{"p", S::Down}, {"s", S::Standby}};
    THMIDASConnection list({"p", "s"}, hosts.connector());
    // With no waiting time, each EnsureConnected may search at once and the test needs no sleep.
    list.RetryWritableAfter = std::chrono::milliseconds(0);
    list.Connect();
    Connection* db = list.GetDataBase();
    ASSERT_EQ(list.ComputerName(), "s");
    // The primary still down: the standby in use serves on, and is not opened again.
    hosts.tried.clear();
    list.EnsureConnected();
    // Only p is asked: the standby s is the host already in use.
    EXPECT_EQ(hosts.tried, std::vector<std::string>{"p"});
    EXPECT_EQ(list.ComputerName(), "s");
    EXPECT_TRUE(db->readOnly());
    // Back, but not looked for inside a transaction, nor sooner than the interval.
    hosts.state["p"] = S::Primary;
    hosts.tried.clear();
    // Moving to another connection would lose the open transaction, so the search has to wait
    // although the interval has passed.
    db->begin();
    list.EnsureConnected();
    db->rollback();
    // The transaction is over, so now the interval of an hour is the only thing that holds the
    // search back.
    list.RetryWritableAfter = std::chrono::hours(1);
    list.EnsureConnected();
    EXPECT_TRUE(hosts.tried.empty());
    // The next action moves to it, on the object the cores hold.
    list.RetryWritableAfter = std::chrono::milliseconds(0);
    list.EnsureConnected();
    EXPECT_EQ(hosts.tried, std::vector<std::string>{"p"});
    EXPECT_EQ(list.ComputerName(), "p");
    EXPECT_EQ(list.GetDataBase(), db);
    // The insert goes through the pointer fetched while the standby was in use, and the result of
    // 1 row shows that the connection behind it now takes writes.
    EXPECT_EQ(db->execute("INSERT INTO t VALUES (1)"), 1);
    hosts.tried.clear();
    // On a host that takes changes there is nothing better to look for, so no host is tried.
    list.EnsureConnected();
    EXPECT_TRUE(hosts.tried.empty());
}

// The PostgreSQL server of the test command.
class PgTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The base leaves db null when it skips or fails, and a return inside it does not end this
        // method.
        if (IsSkipped() || HasFatalFailure()) return;
        db->execute("CREATE TABLE m (id INTEGER PRIMARY KEY, name VARCHAR(20))");
        db->execute("INSERT INTO m VALUES (1, 'one')");
        role_ = uniqueName("zr_");
    }
    // Must run before the base closes db. DROP OWNED comes first because PostgreSQL refuses to
    // drop a role that still holds rights. Tests that create no role fail on that first statement,
    // and the error is swallowed.
    void TearDown() override {
        if (db && !role_.empty()) {
            try {
                db->execute("DROP OWNED BY " + role_);
                db->execute("DROP ROLE " + role_);
            } catch (const DbError&) {
            }
        }
        BackendTest::TearDown();
    }
    // Changes the user and password only; the other parameters keep their defaults, so the logon
    // goes to the same server.
    ServerParams as(const std::string& user, const std::string& password) {
        ServerParams p;
        p.user = user;
        p.password = password;
        return p;
    }
    std::string role_;
};

// Two failures are kept apart: a host that cannot be reached sends the list on to the next one,
// while a refused logon ends the search, since it is an answer from a live server.
TEST_P(PgTest, ServerListSkipsADeadHostAndStopsAtARefusedLogon) {
    const char* host = std::getenv("PGHOST");
    const char* port = std::getenv("PGPORT");
    const std::string live =
        std::string(host && *host ? host : "localhost") + ":" + (port && *port ? port : "5432");
    std::vector<std::string> tried;
    // Nothing is expected to listen on port 1, so the first entry stands for a dead host.
    THMIDASConnection servers({"127.0.0.1:1", live}, postgres::hostConnector({}));
    servers.OnConnecting = [&](const std::string& h) { tried.push_back(h); };
    servers.Connect();
    EXPECT_EQ(tried, (std::vector<std::string>{"127.0.0.1:1", live}));
    EXPECT_EQ(servers.ComputerName(), live);
    EXPECT_EQ(servers.ServerName(), host && *host ? host : "localhost");
    // The idle timer ends the session; the next action connects again through the list.
    const std::string pid = "SELECT pg_backend_pid()";
    std::vector<Value> row;
    // The backend's process id identifies the session, so a different id later proves a new
    // connection.
    servers.GetDataBase()->query(pid)->next(row);
    const Value before = row[0];
    EXPECT_TRUE(servers.IdleDisconnect(false));
    EXPECT_FALSE(servers.Connected());
    // The server ends the backend shortly after the session is closed.
    Value left;
    // Polls up to 50 times with 20 ms between, about one second in all, because the backend ends a
    // little after the client has closed.
    for (int i = 0; i < 50; ++i) {
        // Asked through the fixture's own connection; a query through the list would make it
        // connect again.
        db->query("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {before})->next(row);
        left = row[0];
        if (left == Value{std::int64_t{0}}) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(left, Value{std::int64_t{0}});
    tried.clear();
    // The query triggers the reconnect, which starts from the first host of the list again and not
    // from the last good one.
    servers.GetDataBase()->query(pid)->next(row);
    EXPECT_EQ(tried, (std::vector<std::string>{"127.0.0.1:1", live}));
    EXPECT_NE(row[0], before);

    db->execute("CREATE ROLE " + role_ + " LOGIN PASSWORD 'Right-1'");
    tried.clear();
    // The password differs from the role's only in the case of one letter. The live host comes
    // first here, so trying the second would show up in the record.
    THMIDASConnection refused({live, "127.0.0.1:1"}, postgres::hostConnector(as(role_, "right-1")));
    refused.OnConnecting = [&](const std::string& h) { tried.push_back(h); };
    try {
        refused.Connect();
        ADD_FAILURE() << "a wrong password connected";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::AuthFailed);
        // The message may reach the user or a log, so it must not contain the password.
        EXPECT_EQ(e.message().find("right-1"), std::string::npos);
    }
    EXPECT_EQ(tried, std::vector<std::string>{live});

    THMIDASConnection none({"127.0.0.1:1"}, postgres::hostConnector({}));
    try {
        none.Connect();
        ADD_FAILURE() << "connected to a closed port";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::CantOpen);
        // rfind with position 0 tests for a prefix: the message must begin with the host and go on
        // with the reason it gave.
        EXPECT_EQ(e.message().rfind("No server available (127.0.0.1:1: ", 0), 0u) << e.message();
    }
}

TEST_P(PgTest, ARoleWithoutInsertGetsTheRightsMessage) {
    db->execute("CREATE ROLE " + role_ + " LOGIN PASSWORD 'pw-1'");
    // A right on the table is not enough: without USAGE on the schema the role could not reach the
    // table at all.
    db->execute("GRANT USAGE ON SCHEMA " + schema_ + " TO " + role_);
    db->execute("GRANT SELECT, UPDATE ON m TO " + role_);
    // The core receives a bare pointer to this connection, which is declared earlier and so
    // outlives it.
    auto limited = postgres::PgConnection::connect(as(role_, "pw-1"));
    limited->execute("SET search_path TO " + schema_);
    THrCore core("core");
    std::vector<std::string> messages;
    core.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
    core.SetRemoteServer(limited.get());
    core.SetSQL("SELECT id, name FROM m");
    core.Open();
    core.Insert();
    core.DataSet()->SetFieldValue("id", std::int64_t{2});
    core.PostRecord();
    // The user is told twice, in different ways: ShowMessage gets the specific reason, and the
    // exception carries the general text with the name of the core.
    EXPECT_THAT([&] { core.TransactSave(); },
                ::testing::ThrowsMessage<ApplyError>(::testing::StrEq("資料異動失敗!!! (core)")));
    EXPECT_EQ(messages, std::vector<std::string>{texts::kNoAddRight});
    // Discards the refused insert, so that the next save has only the UPDATE to send.
    core.CancelUpdates();
    core.Edit();
    core.DataSet()->SetFieldValue("name", std::string("uno"));
    core.TransactSave();  // UPDATE is granted
    // Read through the other connection, which sees the new name only if the save was committed.
    auto rows = db->query("SELECT name FROM m WHERE id = 1");
    std::vector<Value> row;
    ASSERT_TRUE(rows->next(row));
    EXPECT_EQ(row[0], Value{std::string("uno")});
}

TEST_P(PgTest, AReadOnlyConnectionRefusesWrites) {
    ServerParams p;
    p.readOnly = true;
    auto ro = postgres::PgConnection::connect(p);
    // A read-only session still accepts SET, so the insert below finds the table and is refused
    // for being a write.
    ro->execute("SET search_path TO " + schema_);
    try {
        ro->execute("INSERT INTO m VALUES (5, 'x')");
        ADD_FAILURE() << "a read-only session wrote";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ReadOnly);
        EXPECT_EQ(e.code(), "25006");
    }
}

// These tests need roles and sessions of a real server, so they run with this one value. Without a
// name function the case is numbered 0.
INSTANTIATE_TEST_SUITE_P(Backends, PgTest, ::testing::Values("postgres"));

// Covers the worst moment for a save: the changes are applied, but the server is gone before
// COMMIT is answered. The program cannot know the outcome, so it must keep the changes, and saving
// them again must leave one row and not two.
TEST(PgServerStops, BetweenApplyAndCommitTheLogStaysAndTheNextSaveDoesNotRepeat) {
    // A server of its own, because the test stops it and the shared one serves other tests.
    std::unique_ptr<zuli::data::testing::PrivateServer> server;
    try {
        server = std::make_unique<zuli::data::testing::PrivateServer>();
    } catch (const std::exception& e) {
        if (pgRequired()) FAIL() << e.what();
        GTEST_SKIP() << e.what();
    }
    const auto params = server->params();
    // The factory is used twice with the same parameters, for the first connect and again after
    // the restart.
    THRemoteServer remote([&] { return postgres::PgConnection::connect(params); });
    remote.Connect();
    Connection* db = remote.GetDataBase();
    db->execute("CREATE TABLE m (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    THrCore core("core");
    core.SetRemoteServer(db);
    core.SetSQL("SELECT id, name FROM m");
    core.Open();
    core.Insert();
    core.DataSet()->SetFieldValue("id", std::int64_t{1});
    core.DataSet()->SetFieldValue("name", std::string("kept"));
    core.PostRecord();
    // The hook runs after the changes were sent and before the commit, so stopping the server here
    // hits exactly that gap.
    core.OnAfterTransactSave = [&](THCustomCore&) { server->stopImmediately(); };
    try {
        core.TransactSave();
        ADD_FAILURE() << "a save without a server succeeded";
    } catch (const DbError& e) {
        // A kind of its own and not an ordinary failure, since the commit may or may not have
        // taken effect.
        EXPECT_EQ(e.kind(), ErrorKind::CommitUnknown) << e.message();
        EXPECT_EQ(e.code(), "08006");
    }
    // The change log survives, and the data set remembers that its last commit is open.
    EXPECT_TRUE(core.UpdatesPending());
    EXPECT_TRUE(core.DataSet()->CommitUnknown());

    server->start();
    // Cleared before the next save, which would otherwise stop the server again.
    core.OnAfterTransactSave = nullptr;
    // Connects again behind the same db pointer that the core holds.
    remote.EnsureConnected();
    core.TransactSave();
    EXPECT_FALSE(core.UpdatesPending());
    auto rows = db->query("SELECT COUNT(*) FROM m WHERE name = 'kept'");
    std::vector<Value> row;
    ASSERT_TRUE(rows->next(row));
    // A count of 0 would mean the change was lost in the stop; 1 shows that the second save
    // brought it in.
    EXPECT_EQ(row[0], Value{std::int64_t{1}});
}

}  // namespace
