// The core's events, states and links in their order, on an embedded database.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/core.h"
#include "data/sqlite/sqlite_connection.h"

using namespace zuli::data;
using zuli::components::NavQuery;

namespace {

// Drives one core over an in-memory table of three rows and compares the callbacks it fires with
// expected lists. The fixture hooks the save, delete and cancel events so that they append their
// names to a shared vector, which a test clears before the step it measures. Changes go in through
// the data set, the core's Transact calls write them, and plain SQL on the same connection shows
// what reached the table. The other tests attach links and data set handlers of their own and read
// a second, local list. Parameters must be set before the core is opened, because the SQL filters
// on :K.
class CoreEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        db = sqlite::SqliteConnection::openMemory();
        db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, kind INTEGER)");
        db->execute("INSERT INTO t VALUES (1, 'a', 1), (2, 'b', 2), (3, 'c', 2)");
        core.SetRemoteServer(db.get());
        // With K = 2 this gives rows 2 and 3, with K = 1 only row 1, so a record count shows which
        // value was bound.
        core.SetSQL("SELECT id, name, kind FROM t WHERE kind = :K ORDER BY id");
        // Each handler keeps the bare pointer to its name, which is enough because the names are
        // string literals and live as long as the program.
        auto log = [this](const char* name) {
            return [this, name](THCustomCore&) { events.push_back(name); };
        };
        core.OnBeforeSave = log("BeforeSave");
        core.OnAfterSave = log("AfterSave");
        core.OnBeforeDelete = log("BeforeDelete");
        core.OnAfterDelete = log("AfterDelete");
        core.OnBeforeCancel = log("BeforeCancel");
        core.OnAfterCancel = log("AfterCancel");
        core.OnBeforeTransactSave = log("BeforeTransactSave");
        core.OnAfterTransactSave = log("AfterTransactSave");
        core.OnDoneTransactSave = log("DoneTransactSave");
        core.OnBeforeTransactDelete = log("BeforeTransactDelete");
        core.OnAfterTransactDelete = log("AfterTransactDelete");
        core.OnDoneTransactDelete = log("DoneTransactDelete");
        core.OnBeforeTransactCancel = log("BeforeTransactCancel");
        core.OnAfterTransactCancel = log("AfterTransactCancel");
        core.OnDoneTransactCancel = log("DoneTransactCancel");
    }
    // Declared before the core, so it is destroyed after it: the core holds only the raw pointer
    // given to SetRemoteServer.
    std::unique_ptr<sqlite::SqliteConnection> db;
    THrCore core{"core"};
    std::vector<std::string> events;
};

TEST_F(CoreEvents, StatesAndTransactEventsInOrder) {
    EXPECT_EQ(core.State(), CoreState::Inactive);
    EXPECT_EQ(core.PacketRecords(), 5);
    EXPECT_EQ(core.DataSet()->Name(), "DataSet");
    core.DataSet()->SetParam("K", std::int64_t{2});
    core.Open();
    EXPECT_EQ(core.State(), CoreState::Browsing);
    EXPECT_EQ(core.DataSet()->RecordCount(), 2);  // the :K parameter is bound
    core.Edit();
    EXPECT_EQ(core.State(), CoreState::Editing);
    core.DataSet()->SetFieldValue("name", std::string("B"));
    // No PostRecord comes before this: the save itself posts the open edit, which is why the state
    // is back to Browsing afterwards.
    core.TransactSave();
    EXPECT_EQ(core.State(), CoreState::Browsing);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeTransactSave", "BeforeSave", "AfterSave",
                                                "AfterTransactSave", "DoneTransactSave"}));
    EXPECT_FALSE(core.Applied());  // UpdatesDone cleared it

    events.clear();
    core.Insert();
    EXPECT_EQ(core.State(), CoreState::Inserting);
    core.TransactCancel();
    EXPECT_EQ(core.State(), CoreState::Browsing);
    EXPECT_EQ(events,
              (std::vector<std::string>{"BeforeTransactCancel", "BeforeCancel", "AfterCancel",
                                        "AfterTransactCancel", "DoneTransactCancel"}));

    events.clear();
    core.TransactDelete();
    EXPECT_EQ(events,
              (std::vector<std::string>{"BeforeTransactDelete", "BeforeDelete", "AfterDelete",
                                        "AfterTransactDelete", "DoneTransactDelete"}));
    auto rows = db->query("SELECT COUNT(*) FROM t");
    std::vector<Value> row;
    rows->next(row);
    // The count covers the whole table, not the filtered set: three rows less the deleted one.
    EXPECT_EQ(row[0], Value{std::int64_t{2}});

    // An error inside rolls back and reaches the caller; the Done event does not come.
    events.clear();
    // This replaces the logging handler, so AfterSave is missing from the list below. It throws
    // while the transaction is still open, after the row has been written, so the count of 'never'
    // proves the rollback.
    core.OnAfterSave = [](THCustomCore&) { throw std::runtime_error("stop"); };
    core.Edit();
    core.DataSet()->SetFieldValue("name", std::string("never"));
    EXPECT_THROW(core.TransactSave(), std::runtime_error);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeTransactSave", "BeforeSave"}));
    EXPECT_FALSE(db->inTransaction());
    rows = db->query("SELECT COUNT(*) FROM t WHERE name = 'never'");
    rows->next(row);
    EXPECT_EQ(row[0], Value{std::int64_t{0}});
    // The rollback undoes the database only. The change stays in the log and could be saved again.
    EXPECT_TRUE(core.UpdatesPending());
    core.Close();
    EXPECT_EQ(core.State(), CoreState::Inactive);

    // A query the database refuses: the error reaches the caller and the core stays closed.
    core.SetSQL("SELECT nothing FROM t");
    EXPECT_THROW(core.Open(), DbError);
    EXPECT_FALSE(core.Active());
    EXPECT_EQ(core.State(), CoreState::Inactive);
}

TEST_F(CoreEvents, LinksHearOfQueriesRolesAndRemainsAndGiveTheirConditions) {
    std::vector<std::string> heard;
    // The third link is given no core and so is not counted: Links() holds two.
    TCoreDataLink name(&core), kind(&core), gone;
    name.OnQueryBegin = [&] { heard.push_back("name QueryBegin"); };
    kind.OnQueryBegin = [&] { heard.push_back("kind QueryBegin"); };
    name.OnQueryEnd = [&] { heard.push_back("name QueryEnd"); };
    name.OnRoleChange = [&] { heard.push_back("name RoleChange"); };
    kind.OnRemain = [&](int k) { heard.push_back("kind Remain" + std::to_string(k)); };
    name.OnDataSourceChange = [&](THrQuery* q) {
        heard.push_back(q ? "name DataSource " + q->Name() : "none");
    };
    // The conditions are built from the addresses of these two definitions, so they have to be
    // alive whenever BuildQuery calls the handlers.
    const FieldDef nameField{"name", "name", "", FieldType::Text};
    const FieldDef kindField{"kind", "kind", "", FieldType::Integer};
    name.OnSQLScript = [&] {
        return FieldCondition(&nameField, {TSQLOperation::soOR, TSQLComm::scLIKE}, "a");
    };
    kind.OnSQLScript = [&] {
        return FieldCondition(&kindField, {TSQLOperation::soOR, TSQLComm::scEqual}, "2");
    };
    EXPECT_EQ(core.Links().size(), 2u);

    core.DataSet()->SetParam("K", std::int64_t{1});
    core.Open();
    core.QueryBegin();
    EXPECT_EQ(core.State(), CoreState::Query);
    NavQuery q = core.BuildQuery();
    ASSERT_EQ(q.conditions.size(), 2u);
    // The typed text is not part of the condition; it is bound to the question mark. The ESCAPE
    // clause lets a backslash take the special meaning from % and _ in it.
    EXPECT_EQ(q.conditions[0].text,
              "LOWER(name COLLATE \"C\") LIKE LOWER(? COLLATE \"C\") ESCAPE '\\'");
    core.SetQuery(q);
    core.QueryEnd();
    // The new SQL has no :K, so the two conditions alone decide which rows come.
    core.SetSQL("SELECT id, name, kind FROM t ORDER BY id");
    core.SetQuery(q);
    core.Open();
    // Row 1 matches by its name and rows 2 and 3 by their kind. Joined with AND, no row would
    // match.
    EXPECT_EQ(core.DataSet()->RecordCount(), 3);  // name 'a%' OR kind 2
    core.RemainNotice(1);
    core.SetRoleRights(15);
    THrQuery other("Other");
    core.SetDataSet(&other);
    EXPECT_EQ(core.DataSet(), &other);
    // Null does not leave the core without a data set: it goes back to its own, and the link hears
    // "DataSet" rather than "none".
    core.SetDataSet(nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "name QueryBegin", "kind QueryBegin", "name QueryEnd", "kind Remain1",
                         "name RoleChange", "name DataSource Other", "name DataSource DataSet"}));
    {
        THrQuery shortLived("Short");
        core.SetDataSet(&shortLived);
    }  // a data set going first leaves the core its own
    EXPECT_EQ(core.DataSet(), &core.OwnDataSet());
    EXPECT_EQ(heard.back(), "name DataSource DataSet");
    core.Open();
    EXPECT_EQ(core.DataSet()->RecordCount(), 3);
    {
        TCoreDataLink shortLived(&core);
        EXPECT_EQ(core.Links().size(), 3u);
    }
    EXPECT_EQ(core.Links().size(), 2u);
    auto detail = std::make_unique<THrCore>("detail");
    detail->SetMaster(&core);
    // A master may not be one of the core's own details, nor the core itself, since either would
    // close a circle.
    EXPECT_THROW(core.SetMaster(detail.get()), std::invalid_argument);
    EXPECT_THROW(core.SetMaster(&core), std::invalid_argument);
    EXPECT_EQ(core.Details().size(), 1u);
    // A detail that is destroyed takes itself out of its master's list, so no dangling pointer
    // stays behind.
    detail.reset();
    EXPECT_TRUE(core.Details().empty());
}

TEST_F(CoreEvents, DataSetEventsFilterAndErrors) {
    THrQuery& q = *core.DataSet();
    std::vector<std::string> heard;
    q.OnStateChange = [&](THrQuery& d) {
        heard.push_back("state " + std::to_string(int(d.State())));
    };
    // True keeps the row. The values stand in the order of the SELECT, so index 1 is the name.
    q.OnFilterRecord = [](const THrQuery&, const std::vector<Value>& row) {
        return row[1] != Value{std::string("b")};
    };
    q.OnPostError = [&](THrQuery&, const std::exception& e) {
        heard.push_back(std::string("post error ") + e.what());
    };
    q.SetParam("K", std::int64_t{2});
    core.Open();
    EXPECT_EQ(q.RecordCount(), 1);  // "b" left out
    EXPECT_EQ(q.FieldValue("name"), Value{std::string("c")});
    core.Edit();
    // The edit was opened while no rights were set. Posting checks again, so a right withdrawn in
    // between still stops the change. The refused post changes no state: the last "state 1" comes
    // from Cancel.
    core.SetRoleRights(zuli::components::kRightAdd);
    EXPECT_THROW(core.PostRecord(), EUserRole);
    core.SetRoleRights(std::nullopt);
    core.Cancel();
    EXPECT_EQ(heard, (std::vector<std::string>{"state 1", "state 2",
                                               "post error 你沒有修改資料集權限，請洽系統管理員！",
                                               "state 1"}));

    // DeleteAll: the events of a delete around it, and every row of the set gone.
    events.clear();
    // The set must be opened again without the filter, or "b" would not be among the rows to
    // delete.
    q.OnFilterRecord = nullptr;
    core.Close();
    core.Open();
    // One pair of events covers the whole set, although two rows go. The row of kind 1 lies
    // outside the query and stays.
    core.DeleteAll();
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeDelete", "AfterDelete"}));
    auto rows = db->query("SELECT COUNT(*) FROM t");
    std::vector<Value> row;
    rows->next(row);
    EXPECT_EQ(row[0], Value{std::int64_t{1}});
}

}  // namespace
