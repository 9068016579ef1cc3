// An open data set across a reconnect of its connection component: the idle timer's drop, a
// disconnect and connect of the program's own, and on PostgreSQL a session the server ended.
// Browsing goes on into the next packet where it was, and refreshing and saving work.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backends.h"
#include "counting_connection.h"
#include "data/connection_components.h"
#include "data/core.h"

using namespace zuli::data;
using zuli::data::testing::BackendTest;
using zuli::data::testing::CountingConnection;

namespace {

enum class Break { Idle, Reopen, ServerKill };

// A real connection that counts the objects alive (base first: it outlives the forwarding).
struct Owner {
    std::unique_ptr<Connection> real;
};
struct Tracked : Owner, CountingConnection {
    Tracked(std::unique_ptr<Connection> c, int& alive)
        : Owner{std::move(c)}, CountingConnection(*real), alive_(alive) {
        ++alive_;
    }
    ~Tracked() override { --alive_; }
    void close() override { real->close(); }
    int& alive_;
};

class ReconnectTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db->execute("CREATE TABLE m (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    }

    void refill() {
        db->execute("DELETE FROM m");
        Transaction t(*db);
        auto st = db->prepare("INSERT INTO m (id, name) VALUES (?, ?)");
        for (int i = 1; i <= 12; ++i) st->execute({std::int64_t{i}, "n" + std::to_string(i)});
        t.commit();
    }

    Value one(const std::string& sql, const std::vector<Value>& params = {}) {
        std::vector<Value> row;
        auto rows = db->query(sql, params);
        return rows->next(row) ? row[0] : Value{};
    }

    // Descriptors of this process open on the database file.
    int openOnFile() const {
        const auto file = std::filesystem::canonical(dir_ / "test.db");
        int n = 0;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(fd.path(), ec) == file) ++n;
        }
        return n;
    }

    // Breaks the component's session as `how` says, then takes the window's step before an
    // action (none after the idle timer: the next statement connects again by itself).
    void breakSession(THRemoteServer& server, Break how) {
        switch (how) {
            case Break::Idle:
                ASSERT_TRUE(server.IdleDisconnect(false));
                return;
            case Break::Reopen:
                server.Disconnect();
                server.Connect();
                return;
            case Break::ServerKill: {
                std::vector<Value> row;
                server.GetDataBase()->query("SELECT pg_backend_pid()")->next(row);
                ASSERT_EQ(one("SELECT pg_terminate_backend(?, 5000)", {row[0]}), Value{true});
                return;
            }
        }
    }
};

TEST_P(ReconnectTest, OpenDataSetsBrowseRefreshAndSaveAfterAReconnect) {
    std::vector<Break> breaks{Break::Idle, Break::Reopen};
    if (isPostgres()) breaks.push_back(Break::ServerKill);
    for (const Break how : breaks) {
        for (const bool keyset : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(how)) + (keyset ? " keyset" : " offset"));
            refill();
            THRemoteServer server([this] { return connect(); });
            server.Connect();
            THrCore core("core");
            core.SetRemoteServer(server.GetDataBase());
            core.SetSQL(keyset ? "SELECT id, name FROM m" : "SELECT id, name FROM m ORDER BY id");
            if (keyset) core.DataSet()->SetKeyFields({"id"});
            core.Open();
            THrQuery& q = *core.DataSet();
            for (int i = 0; i < 4; ++i) core.Next();
            ASSERT_EQ(q.RecNo(), 4);  // the last row of the first packet
            ASSERT_TRUE(q.CanFetchMore());

            breakSession(server, how);
            if (how == Break::ServerKill) {
                // The action that meets the ended session fails and loses nothing it holds.
                try {
                    core.Next();
                    ADD_FAILURE() << "a packet came over an ended session";
                } catch (const DbError& e) {
                    EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << e.message();
                }
                EXPECT_EQ(q.RecNo(), 4);
                EXPECT_EQ(q.RecordCount(), 5);
                server.EnsureConnected();  // the window's step before the next action
            }
            std::vector<std::int64_t> ids;
            while (!q.Eof()) {
                core.Next();
                if (!q.Eof()) ids.push_back(std::get<std::int64_t>(q.FieldValue("id")));
            }
            EXPECT_EQ(ids, (std::vector<std::int64_t>{6, 7, 8, 9, 10, 11, 12}));
            EXPECT_EQ(q.RecordCount(), 12);

            core.Edit();
            q.SetFieldValue("name", std::string("saved"));
            core.TransactSave();
            EXPECT_EQ(one("SELECT name FROM m WHERE id = 12"), Value{std::string("saved")});

            breakSession(server, how);
            if (how == Break::ServerKill) server.EnsureConnected();
            core.Close();
            core.Open();
            EXPECT_EQ(q.RecordCount(), 5);
            core.Last();
            EXPECT_EQ(q.FieldValue("name"), Value{std::string("saved")});
            core.Close();
        }
    }
}

// Each reconnect replaces the connection object; the one replaced goes once no statement holds
// it, not when the component goes, while data sets left idle across every reconnect still
// browse and save.
TEST_P(ReconnectTest, ReplacedConnectionsAreFreedAndIdleDataSetsStillWork) {
    refill();
    int alive = 0;
    THRemoteServer server([&] { return std::make_unique<Tracked>(connect(), alive); });
    server.Connect();
    auto& handle = dynamic_cast<ConnectionHandle&>(*server.GetDataBase());
    THrCore used("used"), idle("idle");
    for (THrCore* c : {&used, &idle}) {
        c->SetRemoteServer(server.GetDataBase());
        c->SetSQL("SELECT id, name FROM m");
        c->DataSet()->SetKeyFields({"id"});
        c->Open();
    }
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // Rows open across the reconnect keep the one replaced until they are dropped.
        auto rows = server.GetDataBase()->query("SELECT id FROM m ORDER BY id");
        std::vector<Value> row;
        ASSERT_TRUE(rows->next(row));
        if (i % 2) {
            server.Disconnect();
            server.Connect();
        } else {
            ASSERT_TRUE(server.IdleDisconnect(false));
            server.EnsureConnected();
        }
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(handle.replacedAlive(), 1u);
        rows.reset();
        ASSERT_EQ(alive, 1);
        EXPECT_EQ(handle.replacedAlive(), 0u);
        used.Last();
        ASSERT_EQ(used.DataSet()->FieldValue("id"), Value{std::int64_t{12}});
        used.First();
    }
    std::vector<std::int64_t> ids;
    for (idle.DataSet()->First(); !idle.DataSet()->Eof(); idle.Next())
        ids.push_back(std::get<std::int64_t>(idle.DataSet()->FieldValue("id")));
    EXPECT_EQ(ids.size(), 12u);
    idle.Edit();
    idle.DataSet()->SetFieldValue("name", std::string("idle"));
    idle.TransactSave();
    EXPECT_EQ(one("SELECT name FROM m WHERE id = 12"), Value{std::string("idle")});
    EXPECT_EQ(alive, 1);
}

// A statement kept past its component fails as on a lost connection, its connection gone.
TEST_P(ReconnectTest, AStatementKeptPastItsComponentFailsAsOnALostConnection) {
    refill();
    int alive = 0;
    std::unique_ptr<PreparedStatement> kept;
    {
        THRemoteServer server([&] { return std::make_unique<Tracked>(connect(), alive); });
        server.Connect();
        kept = server.GetDataBase()->prepare("SELECT COUNT(*) FROM m");
        kept->query({});
    }
    EXPECT_EQ(alive, 0);
    try {
        kept->execute({});
        ADD_FAILURE() << "a statement ran without its component";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost);
    }
}

// The embedded database's file is closed with the session, statements and all, and opened
// again for the next one.
class SqliteFileReconnectTest : public ReconnectTest {};

TEST_P(SqliteFileReconnectTest, TheFileIsClosedWithTheSession) {
    refill();
    const int before = openOnFile();  // the test's own connection
    THRemoteServer server([this] { return connect(); });
    server.Connect();
    THrCore core("core");
    core.SetRemoteServer(server.GetDataBase());
    core.SetSQL("SELECT id, name FROM m");
    core.DataSet()->SetKeyFields({"id"});
    core.Open();
    EXPECT_EQ(openOnFile(), before + 1);
    ASSERT_TRUE(server.IdleDisconnect(false));
    EXPECT_EQ(openOnFile(), before);
    core.Last();
    EXPECT_EQ(core.DataSet()->FieldValue("id"), Value{std::int64_t{12}});
    EXPECT_EQ(openOnFile(), before + 1);

    // A statement kept from a closed connection fails as on a lost one, never touching what
    // the library freed.
    auto direct = connect();
    auto kept = direct->prepare("SELECT id FROM m ORDER BY id");
    auto rows = kept->query({});
    std::vector<Value> row;
    ASSERT_TRUE(rows->next(row));
    direct->close();
    EXPECT_FALSE(direct->alive());
    for (auto* use : {+[](PreparedStatement&s, RowStream&) { s.execute({}); },
                      +[](PreparedStatement&, RowStream&r) {
                          std::vector<Value> v;
                          r.next(v);
                      }}) {
        try {
            use(*kept, *rows);
            ADD_FAILURE() << "a closed database answered";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost);
        }
    }
    EXPECT_THROW(direct->prepare("SELECT 1"), DbError);
    EXPECT_EQ(openOnFile(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReconnectTest, ::testing::Values("sqlite_file", "postgres"),
                         [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Backends, SqliteFileReconnectTest, ::testing::Values("sqlite_file"),
                         [](const auto& info) { return info.param; });

}  // namespace
