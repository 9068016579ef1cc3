// A register on a server set up as the README says: `qmrtool register init`, then users made
// with `qmrtool user add --role`. What each role may do is tried with psql as that role, and a
// role with rights on only some tables is told what it lacks when the tool opens the register.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "../support/tool_processes.h"
#include "register/schema.h"
#include "register_fixture.h"

namespace zuli::cli {
namespace {

using namespace testing;
using data::Value;

const fs::path kPsql = "/usr/bin/psql";

// Login roles are the server's, not the database's: they go after the test's database.
struct TestRoles {
    std::vector<std::string> names;
    ~TestRoles() {
        for (const std::string& n : names) {
            try {
                ServerDatabase::admin()->execute("DROP ROLE IF EXISTS " + n);
            } catch (const data::DbError&) {
            }
        }
    }
};

class RegisterRolesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / uniqueName("zuli_roles_");
        fs::create_directories(dir_);
        server_ = std::make_unique<ServerDatabase>();
        ZULI_NEED_SERVER_DATABASE(*server_);
        const auto init = run(kTool, {"register", "init", "--db", server_->url()});
        ASSERT_EQ(init.code, 0) << init.err;
        EXPECT_NE(init.out.find("(created)"), std::string::npos) << init.out;
    }
    void TearDown() override {
        server_.reset();
        fs::remove_all(dir_);
    }

    ToolProcesses::Run run(const fs::path& program, const std::vector<std::string>& args,
                           const ToolProcesses::Setting& setting = {}) {
        ToolProcesses one(dir_);
        one.start(program, args, setting);
        return one.wait(std::chrono::seconds(60))[0];
    }

    // A user of the role, made as the README says; its name.
    std::string addUser(const std::string& role) {
        const std::string name = uniqueName("zt_" + role + "_");
        roles_.names.push_back(name);
        const auto added = run(kTool, {"user", "add", name, "--role", role, "--db", server_->url()},
                               {password(name) + "\n", {}});
        EXPECT_EQ(added.code, 0) << added.err;
        return name;
    }
    static std::string password(const std::string& name) { return "pw-" + name; }

    // The tool or psql as that user.
    ToolProcesses::Setting as(const std::string& name) const {
        return {{}, {"PGUSER=" + name, "PGPASSWORD=" + password(name)}};
    }
    ToolProcesses::Run psql(const std::string& name, const std::string& sql) {
        return run(kPsql,
                   {"-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-d", server_->name(), "-c", sql},
                   as(name));
    }
    fs::path file(int n) {
        const fs::path p = dir_ / ("f" + std::to_string(n) + ".QMR");
        std::ofstream(p, std::ios::binary) << variant(n);
        return p;
    }

    fs::path dir_;
    TestRoles roles_;  // before the database: dropped after it
    std::unique_ptr<ServerDatabase> server_;
};

TEST_F(RegisterRolesTest, EachRoleHoldsExactlyWhatItNeedsTriedWithPsql) {
    const std::string viewer = addUser("viewer"), clerk = addUser("clerk"),
                      supervisor = addUser("supervisor");

    // The clerk receives files through the tool; the viewer may not, but reads them back.
    const auto imported =
        run(kTool, {"import", file(1).string(), "--db", server_->url()}, as(clerk));
    ASSERT_EQ(imported.code, 0) << imported.err;
    const std::string no = imported.out.substr(imported.out.rfind(' ') + 1, 12);
    const auto refused =
        run(kTool, {"import", file(2).string(), "--db", server_->url()}, as(viewer));
    EXPECT_EQ(refused.code, 2) << refused.out;
    const auto exported = run(kTool, {"export", no, "-o", "-", "--db", server_->url()}, as(viewer));
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, variant(1));

    const std::string where = " WHERE receipt_no = '" + no + "'";
    const std::string history =
        "INSERT INTO state_history (receipt_no, changed_by, changed_at, to_state) VALUES ('" + no +
        "', 'x', '2026-12-22 10:00:00', 'REVIEW')";
    const std::string audit =
        "INSERT INTO audit_trail (at, actor, action) VALUES ('2026-12-22 10:00:00', 'x', "
        "'LOGON')";
    struct Case {
        std::string user, sql;
        bool allowed;
    };
    const std::vector<Case> cases{
        {viewer, "SELECT count(*) FROM receipt JOIN site USING (receipt_no)", true},
        {viewer, "UPDATE receipt SET remarks = 'v'" + where, false},
        {viewer, history, false},
        {viewer, "DELETE FROM site", false},
        {clerk, "UPDATE receipt SET remarks = 'c', state = 'REVIEW'" + where, true},
        {clerk, history, true},
        {clerk, "UPDATE receipt SET file_data = 'eA=='" + where, false},
        {clerk, "UPDATE receipt SET file_sha256 = 'x'" + where, false},
        {clerk, "UPDATE state_history SET note = 'c'", false},
        {clerk, "DELETE FROM state_history", false},
        {clerk, "DELETE FROM site", false},
        {clerk, "DELETE FROM receipt", false},
        {supervisor, "UPDATE receipt SET file_data = 'eA=='" + where, false},
        {supervisor, "UPDATE state_history SET note = 's'", false},
        {supervisor, "DELETE FROM state_history", false},
        // Its history goes with it, by the tables' own cascade.
        {supervisor, "DELETE FROM receipt" + where, true},
        // The audit trail: every role adds its lines (a logon), only supervisors read them,
        // nobody changes one.
        {viewer, audit, true},
        {viewer, "SELECT count(*) FROM audit_trail", false},
        {clerk, audit, true},
        {clerk, "UPDATE audit_trail SET actor = 'c'", false},
        {supervisor, "SELECT count(*) FROM audit_trail", true},
        {supervisor, "DELETE FROM audit_trail", false},
        {viewer, "SELECT count(*) FROM receipt_kind JOIN audit_action ON true", true},
    };
    for (const Case& c : cases) {
        const auto r = psql(c.user, c.sql);
        EXPECT_EQ(r.code == 0, c.allowed) << c.user << ": " << c.sql << "\n" << r.err;
        if (!c.allowed) {
            EXPECT_NE(r.err.find("permission denied"), std::string::npos) << r.err;
        }
    }
    const auto left = server_->connect();
    auto rows =
        left->query("SELECT (SELECT count(*) FROM receipt) + (SELECT count(*) FROM state_history)");
    std::vector<Value> row;
    ASSERT_TRUE(rows->next(row));
    EXPECT_EQ(data::toText(row[0]), "0");
}

TEST_F(RegisterRolesTest, RegisterInitRenewsEveryUsersGrantsOverWhatAnUpgradeAdded) {
    const std::string viewer = addUser("viewer"), clerk = addUser("clerk");
    // As an upgrade would: a column the clerks may change, a table every role reads.
    {
        const auto owner = server_->connect();
        owner->execute("ALTER TABLE receipt ADD COLUMN extra VARCHAR(10)");
        owner->execute("DROP TABLE receipt_state");
        owner->execute("CREATE TABLE receipt_state (code VARCHAR(12) PRIMARY KEY)");
    }
    EXPECT_NE(psql(clerk, "UPDATE receipt SET extra = 'x'").code, 0);
    EXPECT_NE(psql(viewer, "SELECT * FROM receipt_state").code, 0);
    const auto init = run(kTool, {"register", "init", "--db", server_->url()});
    ASSERT_EQ(init.code, 0) << init.err;
    EXPECT_NE(init.out.find("(already), the grants of 2 users renewed"), std::string::npos)
        << init.out;
    struct Case {
        std::string user, sql;
        bool allowed;
    };
    const std::vector<Case> cases{
        {clerk, "UPDATE receipt SET extra = 'x'", true},
        {clerk, "UPDATE receipt SET file_sha256 = 'x'", false},
        {clerk, "SELECT * FROM receipt_state", true},
        {viewer, "SELECT * FROM receipt_state", true},
        {viewer, "UPDATE receipt SET extra = 'x'", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(psql(c.user, c.sql).code == 0, c.allowed) << c.user << ": " << c.sql;
}

TEST_F(RegisterRolesTest, AnOlderRegisterIsUpgradedByItsOwnerAndEveryUserKeepsItsRole) {
    {
        const auto owner = server_->connect();
        owner->execute("DROP SCHEMA public CASCADE");
        owner->execute("CREATE SCHEMA public");
        reg::upgradeSchema(*owner, 1);
    }
    const std::string viewer = addUser("viewer");
    const std::vector<std::string> exportOne{"export", "1151222-0001", "-o",
                                             "-",      "--db",         server_->url()};
    // A user may not upgrade: the administrator is named.
    const auto refused = run(kTool, exportOne, as(viewer));
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("收件登錄的資料表需要升級"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("qmrtool register init"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("permission denied"), std::string::npos) << refused.err;

    // The owner's next use upgrades; the table the upgrade made is the viewer's to read too.
    EXPECT_EQ(run(kTool, exportOne).code, 1);
    EXPECT_EQ(psql(viewer, "SELECT count(*) FROM receipt_state").code, 0);
    EXPECT_EQ(run(kTool, exportOne, as(viewer)).code, 1);  // no such receipt, nothing missing
}

TEST_F(RegisterRolesTest, ARoleWithRightsOnSomeTablesIsToldWhatItLacks) {
    const std::string viewer = addUser("viewer");
    // The old way: rights on the receipts alone.
    const std::string partial = uniqueName("zt_partial_");
    roles_.names.push_back(partial);
    const auto added =
        run(kTool,
            {"user", "add", partial, "--rights", "q", "--table", "receipt", "--db", server_->url()},
            {password(partial) + "\n", {}});
    ASSERT_EQ(added.code, 0) << added.err;
    // And one that lost its rights on one table.
    ASSERT_EQ(psql(viewer, "SELECT 1").code, 0);
    server_->connect()->execute("REVOKE ALL ON state_history FROM " + viewer);

    struct Case {
        std::string user;
        std::vector<std::string> named, notNamed;
    };
    const std::vector<Case> cases{
        {partial, {"register_meta (SELECT)"}, {"receipt ("}},
        {viewer, {"state_history (SELECT)"}, {"site (", "receipt ("}},
    };
    for (const Case& c : cases) {
        const auto r =
            run(kTool, {"export", "1151222-0001", "-o", "-", "--db", server_->url()}, as(c.user));
        EXPECT_EQ(r.code, 2) << c.user << r.out;
        EXPECT_EQ(r.err.find("permission denied"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("缺少收件登錄資料表的權限"), std::string::npos) << r.err;
        for (const std::string& n : c.named) EXPECT_NE(r.err.find(n), std::string::npos) << r.err;
        for (const std::string& n : c.notNamed)
            EXPECT_EQ(r.err.find(n), std::string::npos) << r.err;
    }
    // Once it may read the version, the partial role hears of every other table it lacks.
    server_->connect()->execute("GRANT SELECT ON register_meta TO " + partial);
    const auto r =
        run(kTool, {"export", "1151222-0001", "-o", "-", "--db", server_->url()}, as(partial));
    EXPECT_EQ(r.code, 2);
    for (const char* t : {"site (SELECT)", "state_history (SELECT)", "institution (SELECT)"})
        EXPECT_NE(r.err.find(t), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zuli::cli
