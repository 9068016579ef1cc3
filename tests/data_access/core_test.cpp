// The data core and its data set on every backend: what a save leaves in the database, what it
// refuses and with which message, and what never reaches the database.

#include "data/core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "backends.h"
#include "counting_connection.h"
#include "data/messages.h"

using namespace zuli::data;
using zuli::components::DataSetState;
using zuli::components::NavQuery;
using zuli::data::testing::BackendTest;
using zuli::data::testing::CountingConnection;

namespace {

// Runs the core through edits, saves, deletes and cursor moves and then judges the result by
// counting rows with plain SQL, not by what the core reports. The fixture creates a master table
// and two detail tables, and its setUp helper ties a core to a connection, a query and optional
// key fields and collects the messages meant for the user. A posted record waits in the data set's
// change log until a Transact call applies it in one transaction, so a test can look at the
// database before and after. Where the number of statements matters, the core works through a
// counting wrapper while the checks use the plain connection.
std::string text(const Value& v) { return toText(v); }

class CoreTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip or a fatal failure in the base only ends the base's own function, so without this
        // line the tables would be created on a connection that may not exist.
        if (IsSkipped() || HasFatalFailure()) return;
        db->execute(
            "CREATE TABLE m (id INTEGER PRIMARY KEY, name VARCHAR(60), amount DOUBLE PRECISION)");
        // The foreign key fixes the order of a save: a master's row has to go in before its
        // details and come out after them.
        db->execute(
            "CREATE TABLE d1 (mid INTEGER NOT NULL REFERENCES m(id), line INTEGER NOT NULL, "
            "qty INTEGER NOT NULL, PRIMARY KEY (mid, line))");
        // This table has no primary key, and its unique code lets a test make a detail fail while
        // the master's row is good.
        db->execute(
            "CREATE TABLE d2 (mid INTEGER NOT NULL REFERENCES m(id), code VARCHAR(10) NOT NULL "
            "UNIQUE)");
    }

    // Rows get ids 1 to n, so a second call needs an empty table or the primary key refuses it.
    // One transaction and one prepared statement keep the fills of thousands of rows short.
    void fillMasters(int n) {
        Transaction t(*db);
        auto st = db->prepare("INSERT INTO m (id, name, amount) VALUES (?, ?, ?)");
        for (int i = 1; i <= n; ++i) {
            st->execute({std::int64_t{i}, "name" + std::to_string(i), i * 1.5});
        }
        t.commit();
    }

    // Table and condition go into the statement as written, so a caller may pass any SQL
    // condition. The result is read as a 64-bit integer, and any other type of value would throw.
    std::int64_t count(const std::string& table, const std::string& where = "1=1") {
        auto rows = db->query("SELECT COUNT(*) FROM " + table + " WHERE " + where);
        std::vector<Value> row;
        rows->next(row);
        return std::get<std::int64_t>(row[0]);
    }

    void setUp(THrCore& core, Connection& c, const std::string& sql,
               std::vector<std::string> keys = {}) {
        // The core keeps the address of the connection, so the tests declare a counting wrapper or
        // a second connection before the core that uses it.
        core.SetRemoteServer(&c);
        core.SetSQL(sql);
        if (!keys.empty()) core.DataSet()->SetKeyFields(std::move(keys));
        core.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    }

    std::vector<std::string> messages;
};

TEST_P(CoreTest, HostileValuesAreDataAndLikeMatchesThemLiterally) {
    // The values hold what SQL text, LIKE patterns and placeholder parsers treat specially:
    // quotes, a statement end, wildcards, the escape sign, a cast and three placeholder styles,
    // besides characters of three and four bytes in UTF-8.
    const std::vector<std::string> values = {
        "'",
        "x'); DROP TABLE m; --",
        "50%",
        "a_b",
        "back\\slash",
        "x::int",
        "$1",
        ":A",
        "?",
        "\xee\x80\x80\xee\x80\x81",  // the Big5 user area as it reaches us (private use)
        "\xf0\x9f\x98\x80"};
    THrCore core("core");
    setUp(core, *db, "SELECT id, name FROM m", {"id"});
    core.Open();
    for (std::size_t i = 0; i < values.size(); ++i) {
        core.Insert();
        core.DataSet()->SetFieldValue("id", std::int64_t(i + 1));
        core.DataSet()->SetFieldValue("name", values[i]);
        core.PostRecord();
    }
    // A decoy for every pattern: what LIKE would match if % and _ were wildcards.
    core.Insert();
    // Unescaped, "50%" would match this name as well, and the prefix check in the loop below would
    // fail on it.
    core.DataSet()->SetFieldValue("id", std::int64_t{100});
    core.DataSet()->SetFieldValue("name", std::string("50X aXb"));
    core.PostRecord();
    core.TransactSave();
    // Eleven values and the decoy make twelve rows, all written by one save.
    EXPECT_EQ(count("m"), static_cast<std::int64_t>(values.size() + 1));

    const FieldDef* name = &core.DataSet()->Fields()[1];
    for (const std::string& v : values) {
        Condition c = FieldCondition(name, {TSQLOperation::soAND, TSQLComm::scLIKE}, v);
        core.SetQuery(NavQuery{{c}, {}});
        core.Open();
        ASSERT_GE(core.DataSet()->RecordCount(), 1) << v;
        for (int i = 0; i < core.DataSet()->RecordCount(); ++i) {
            // Finding the value by rfind at position 0 means that the name starts with it,
            // compared byte by byte.
            EXPECT_EQ(text(core.DataSet()->FieldValue("name")).rfind(v, 0), 0u) << v;
            core.Next();
        }
        c = FieldCondition(name, {TSQLOperation::soAND, TSQLComm::scEqual}, v);
        core.SetQuery(NavQuery{{c}, {}});
        core.Open();
        ASSERT_EQ(core.DataSet()->RecordCount(), 1) << v;
        EXPECT_EQ(text(core.DataSet()->FieldValue("name")), v);
    }
    // The table still exists with all its rows, so the DROP TABLE text was stored and searched for
    // but not run.
    EXPECT_EQ(count("m"), static_cast<std::int64_t>(values.size() + 1));
}

TEST_P(CoreTest, QueryByFormKeepsTheFixedConditionAndOrderAndGroupsTheOrs) {
    // Nine rows keep 'name1%' down to id 1. A tenth would be called name10 and match too.
    fillMasters(9);
    THrCore core("core");
    setUp(core, *db, "SELECT id, name, amount FROM m WHERE id <> 3 ORDER BY id DESC");
    const FieldDef nameField{"name", "name", "", FieldType::Text};
    const FieldDef idField{"id", "id", "", FieldType::Integer};
    // name LIKE 'name1%' OR id <= 3, with the fixed id <> 3: ids 1, 2 (name1 is id 1).
    NavQuery q;
    q.conditions.push_back(
        FieldCondition(&nameField, {TSQLOperation::soOR, TSQLComm::scLIKE}, "name1"));
    q.conditions.push_back(
        FieldCondition(&idField, {TSQLOperation::soOR, TSQLComm::scSmallEqual}, "3"));
    q.conditions.push_back(FieldCondition(&idField, {TSQLOperation::soAND, TSQLComm::scBig}, "1"));
    // A form field left empty gives a condition with no text, which must not narrow the result.
    q.conditions.push_back(
        FieldCondition(&nameField, {TSQLOperation::soAND, TSQLComm::scLIKE}, ""));
    core.SetQuery(q);
    core.Open();
    std::vector<std::int64_t> ids;
    // The limit of 20 ends the loop even if the end of the set were not reported.
    for (int i = 0; i < 20 && !core.DataSet()->Eof(); ++i) {
        ids.push_back(std::get<std::int64_t>(core.DataSet()->FieldValue("id")));
        core.Next();
    }
    // (id > 1) AND (name LIKE 'name1%' OR id <= 3), without 3, newest first.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2}));

    // No condition at all: the SQL as written.
    core.SetQuery({});
    core.Open();
    // A packet holds five rows by default, so the count is complete only after going to the end.
    // Nine rows less the excluded id 3 are eight, and the descending order puts id 1 last.
    core.Last();
    EXPECT_EQ(core.DataSet()->RecordCount(), 8);
    EXPECT_EQ(std::get<std::int64_t>(core.DataSet()->FieldValue("id")), 1);
}

TEST_P(CoreTest, DatesMatchTheDaysTheirRocOrIsoTextNames) {
    db->execute("CREATE TABLE dt (id INTEGER PRIMARY KEY, day DATE, at TIMESTAMP)");
    // Rows 1 and 3 share a day in different years, and row 4 is a leap day. The times run from
    // midnight to one second before the next, so a comparison with a bare day must take in the
    // whole day.
    db->execute(
        "INSERT INTO dt VALUES (1, '2024-02-01', '2024-02-01 10:30:00'), "
        "(2, '2024-03-01', '2024-03-01 00:00:00'), (3, '2023-02-01', '2023-02-01 23:59:59'), "
        "(4, '2024-02-29', '2024-02-29 12:00:00')");
    THrCore core("core");
    setUp(core, *db, "SELECT id, day, at FROM dt ORDER BY id");
    core.Open();
    // These are copies, because the core is opened again for each case and the data set rebuilds
    // what it holds.
    const FieldDef day = core.DataSet()->Fields()[1];
    const FieldDef at = core.DataSet()->Fields()[2];
    ASSERT_EQ(day.type, FieldType::Date);
    ASSERT_EQ(at.type, FieldType::DateTime);
    using Ids = std::vector<std::int64_t>;
    // A ROC year is the Western year less 1911, so 1130201 is 2024-02-01. Seven digits name a day,
    // five a month, three a year, and four a month and day in every year.
    const struct {
        const FieldDef* field;
        TSQLComm comm;
        const char* typed;
        Ids ids;
    } cases[] = {
        {&day, TSQLComm::scLIKE, "2024-0", {1, 2, 4}},  // no date form: the text's prefix
        {&day, TSQLComm::scEqual, "2024-03-01", {2}},
        {&day, TSQLComm::scBigEqual, "2024-02-01", {1, 2, 4}},
        {&day, TSQLComm::scEqual, "1130201", {1}},
        {&day, TSQLComm::scLIKE, "1130229", {4}},
        {&day, TSQLComm::scLIKE, "11302", {1, 4}},   // a month
        {&day, TSQLComm::scLIKE, "113", {1, 2, 4}},  // a year
        {&day, TSQLComm::scBig, "11302", {2}},       // after February
        {&day, TSQLComm::scSmallEqual, "113/02/01", {1, 3}},
        {&day, TSQLComm::scSmall, "113年02月01日", {3}},
        {&day, TSQLComm::scLIKE, "0201", {1, 3}},  // the first of February of every year
        {&at, TSQLComm::scEqual, "1130201", {1}},  // any time of that day
        {&at, TSQLComm::scSmallEqual, "1130229", {1, 3, 4}},
        {&at, TSQLComm::scBig, "1130201", {2, 4}},
        {&at, TSQLComm::scLIKE, "11302", {1, 4}},
    };
    // For "at", 1130229 with scSmallEqual has to include row 4 at noon, and 1130201 with scBig has
    // to leave out row 1 at 10:30. Both fail if the day is taken as its midnight.
    for (const auto& c : cases) {
        const Condition cond = FieldCondition(c.field, {TSQLOperation::soAND, c.comm}, c.typed);
        // Text without a dash is in a ROC form. It must be converted before it is bound, since the
        // columns hold Western dates and the digits as typed would be compared with something
        // else.
        const bool roc = std::string_view(c.typed).find('-') == std::string_view::npos;
        for (const Value& v : cond.values) {
            if (roc) {
                EXPECT_EQ(text(v).find(c.typed), std::string::npos)
                    << "bound as typed: " << c.typed;
            }
        }
        core.SetQuery(NavQuery{{cond}, {}});
        core.Open();
        Ids ids;
        for (; !core.DataSet()->Eof(); core.Next())
            ids.push_back(std::get<std::int64_t>(core.DataSet()->FieldValue("id")));
        EXPECT_EQ(ids, c.ids) << c.field->name << " " << static_cast<int>(c.comm) << " " << c.typed;
    }
    // Named days that do not exist, and a day of every year compared, are refused.
    for (const char* bad : {"1130230", "1131301", "0000101", "113/02/30"})
        EXPECT_THROW(FieldCondition(&day, {}, bad), std::invalid_argument) << bad;
    // Without a year, "after 1 February" has no single point to compare with, though LIKE can
    // still match that day in each year.
    EXPECT_THROW(FieldCondition(&day, {TSQLOperation::soAND, TSQLComm::scBig}, "0201"),
                 std::invalid_argument);
}

TEST_P(CoreTest, CalculatedFieldsAreComputedPerRowAndNeverWritten) {
    fillMasters(7);
    THrCore core("core");
    setUp(core, *db, "SELECT id, name, amount FROM m", {"id"});
    THrQuery& q = *core.DataSet();
    // The calculated fields follow the three of the query, so "doubled" has index 3 and "label"
    // index 4.
    q.AddCalculatedField("doubled", FieldType::Float);
    q.AddCalculatedField("label", FieldType::Text);
    q.OnCalcFields = [](THrQuery& ds) {
        // A null amount holds no double, so the pointer is null and "doubled" stays null instead
        // of the get throwing.
        if (const auto* a = std::get_if<double>(&ds.FieldValue("amount")))
            ds.SetFieldValue("doubled", *a * 2);
        ds.SetFieldValue("label", text(ds.FieldValue("name")) + "!");
    };
    core.Open();
    ASSERT_EQ(q.Fields().size(), 5u);
    EXPECT_EQ(q.Fields()[3].kind, FieldKind::Calculated);
    int rows = 0;
    for (; !q.Eof(); core.Next(), ++rows) {  // the second packet's rows too
        const double amount = std::get<double>(q.FieldValue("amount"));
        EXPECT_EQ(std::get<double>(q.FieldValue("doubled")), amount * 2);
        EXPECT_EQ(text(q.FieldValue("label")), text(q.FieldValue("name")) + "!");
    }
    EXPECT_EQ(rows, 7);
    // Outside the OnCalcFields handler a calculated field cannot be set, so its value cannot drift
    // from the fields it is computed from.
    EXPECT_THROW(q.SetFieldValue("doubled", 1.0), std::logic_error);

    core.First();
    core.Edit();
    q.SetFieldValue("amount", 10.0);  // the edited record is computed again at once
    EXPECT_EQ(std::get<double>(q.FieldValue("doubled")), 20.0);
    core.PostRecord();
    core.Insert();
    // The new record has no amount yet, so the handler has run past "doubled" and left it null.
    EXPECT_TRUE(q.FieldIsNull(3));
    q.SetFieldValue("id", std::int64_t{100});
    q.SetFieldValue("name", std::string("new"));
    q.SetFieldValue("amount", 2.0);
    EXPECT_EQ(text(q.FieldValue("label")), "new!");
    core.PostRecord();
    core.TransactSave();  // neither column exists: writing them would fail
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(count("m"), 8);
    EXPECT_EQ(count("m", "id = 1 AND amount = 10"), 1);
    EXPECT_EQ(count("m", "id = 100 AND name = 'new' AND amount = 2"), 1);

    // The handler may set calculated fields only.
    q.OnCalcFields = [](THrQuery& ds) { ds.SetFieldValue("amount", 0.0); };
    core.Close();
    // The handler runs as rows are loaded, so its error already comes out of Open.
    EXPECT_THROW(core.Open(), std::logic_error);
    EXPECT_EQ(count("m", "amount = 0"), 0);
}

TEST_P(CoreTest, UpdateDataWritesTheRecordJustBeforeItIsPosted) {
    fillMasters(2);
    THrCore core("core");
    setUp(core, *db, "SELECT id, name, amount FROM m", {"id"});
    THrQuery& q = *core.DataSet();
    std::vector<std::string> order;
    // This runs inside the post, after the user's values are in the record, so what it sets wins:
    // "three" is replaced before anything is saved.
    q.OnUpdateData = [&](THrQuery& ds) {
        order.push_back("update data");
        ds.SetFieldValue("amount", 99.0);
        ds.SetFieldValue("name", std::string());  // and empty text still becomes null
    };
    q.BeforePost = [&](THrQuery&) { order.push_back("before post"); };
    q.AfterPost = [&](THrQuery&) { order.push_back("after post"); };
    core.Open();
    q.Post();  // nothing being edited: nothing to write
    EXPECT_TRUE(order.empty());
    core.Insert();
    q.SetFieldValue("id", std::int64_t{3});
    q.SetFieldValue("name", std::string("three"));
    core.TransactSave();  // the save posts the open record
    EXPECT_EQ(order, (std::vector<std::string>{"update data", "before post", "after post"}));
    EXPECT_EQ(count("m", "id = 3 AND amount = 99 AND name IS NULL"), 1);
    // The filled rows have amounts 1.5 and 3, so a 99 can come only from the handler, and only the
    // posted record has it.
    EXPECT_EQ(count("m", "amount = 99"), 1);
}

TEST_P(CoreTest, PacketsArriveAsTheCursorPassesTheLastLoadedRow) {
    fillMasters(12);
    // Twelve rows come as packets of 5, 5 and 2, once by key and once by offset. Both ways must
    // give each row once, with none lost or repeated where packets meet.
    for (bool keyset : {true, false}) {
        THrCore core("core");
        // Keyset packets by the key; with an ORDER BY of its own the SQL pages by offset.
        setUp(core, *db, keyset ? "SELECT id, name FROM m" : "SELECT id, name FROM m ORDER BY id",
              keyset ? std::vector<std::string>{"id"} : std::vector<std::string>{});
        core.Open();
        THrQuery& q = *core.DataSet();
        EXPECT_EQ(q.RecordCount(), 5);
        EXPECT_TRUE(q.CanFetchMore());
        std::vector<std::int64_t> ids;
        // Next() on the last loaded row fetches the following packet first, so Eof turns true only
        // when the database has no more rows.
        while (!q.Eof()) {
            ids.push_back(std::get<std::int64_t>(q.FieldValue("id")));
            core.Next();
        }
        ASSERT_EQ(ids.size(), 12u) << keyset;
        for (int i = 0; i < 12; ++i) EXPECT_EQ(ids[static_cast<std::size_t>(i)], i + 1);
        EXPECT_FALSE(q.CanFetchMore());
        core.Close();
        core.Open();
        core.Last();
        // Twelve rows fit into what Last() reads at once, so the whole set is held here.
        EXPECT_EQ(q.RecordCount(), 12);
        EXPECT_EQ(std::get<std::int64_t>(q.FieldValue("id")), 12);
    }
}

// A result longer than Last() reads at once (its last 1,000 rows).
constexpr int kLong = 2600;

TEST_P(CoreTest, LastReadsTheEndInOneStatementAndPriorWalksBackFromThere) {
    fillMasters(kLong);
    CountingConnection counted(*db);
    THrCore core("core");
    setUp(core, counted, "SELECT id, name FROM m", {"id"});
    THrQuery& q = *core.DataSet();
    auto id = [&] { return std::get<std::int64_t>(q.FieldValue("id")); };
    core.Open();
    // This drops the query made by Open, so the count that follows is that of Last() alone.
    counted.queries.clear();
    core.Last();
    EXPECT_EQ(counted.queries.size(), 1u);
    EXPECT_EQ(id(), kLong);
    EXPECT_TRUE(q.Eof());
    EXPECT_LT(q.RecordCount(), kLong);  // the rows between are not read
    // Record numbers start at 0 and count the held rows, not the position in the whole result.
    EXPECT_EQ(q.RecNo(), q.RecordCount() - 1);
    // Backwards through every row, each once and in order, across the packets read before.
    q.Delete();  // left in the log while rows come in front of it
    std::int64_t expected = kLong - 1;
    bool inOrder = true;
    for (; !q.Bof() && expected > 0; --expected) {
        // Each packet read backwards goes in front and shifts the numbers of the rows held.
        // Reading by number and by cursor must still give the same row.
        inOrder = inOrder && id() == expected && q.RowValue(q.RecNo(), 0) == q.FieldValue("id");
        core.Prior();
    }
    EXPECT_TRUE(inOrder);
    // Arriving at row 1 does not yet set Bof, or the loop would stop before checking that row and
    // leave 1 here. Only a further step back sets it.
    EXPECT_EQ(expected, 0);
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(q.RecordCount(), kLong - 1);
    core.Prior();
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(id(), 1);
    core.CancelUpdates();  // the deleted row comes back at its place, the last
    core.Last();
    EXPECT_EQ(id(), kLong);
    EXPECT_EQ(q.RecordCount(), kLong);
    // The row before the last is 2599, so the restored 2600 stands behind it and did not land
    // elsewhere in the list.
    EXPECT_EQ(std::get<std::int64_t>(q.RowValue(kLong - 2, 0)), kLong - 1);

    // First() from the end reads the first packet again; Next() goes on by packets.
    core.Close();
    core.Open();
    core.Last();
    core.First();
    EXPECT_EQ(id(), 1);
    EXPECT_TRUE(q.Bof());
    // Seven steps from id 1 lead to id 8, past the first packet of five and into the second.
    for (int i = 0; i < 7; ++i) core.Next();
    EXPECT_EQ(id(), 8);
    EXPECT_TRUE(q.CanFetchMore());

    // With an unsaved change nothing held is dropped: the rest comes in one statement.
    core.Edit();
    q.SetFieldValue("name", std::string("changed"));
    counted.queries.clear();
    // Jumping to a window at the end would throw away the edited row 8. The rows in between are
    // therefore read as well, and the count is the full 2600.
    core.Last();
    EXPECT_EQ(counted.queries.size(), 1u);
    EXPECT_EQ(q.RecordCount(), kLong);
    EXPECT_EQ(id(), kLong);
    core.TransactSave();
    EXPECT_EQ(count("m", "id = 8 AND name = 'changed'"), 1);
}

TEST_P(CoreTest, LastAndDeleteAllReadTheRestInOneStatementWithoutKeys) {
    fillMasters(kLong);
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "by key" : "by offset");
        CountingConnection counted(*db);
        THrCore core("core");
        setUp(core, counted,
              keyed ? "SELECT id, name FROM m" : "SELECT id, name FROM m ORDER BY id",
              keyed ? std::vector<std::string>{"id"} : std::vector<std::string>{});
        THrQuery& q = *core.DataSet();
        core.Open();
        // Without a key there is no value to read backwards from, so Last() has to load all the
        // rest, and the record count is the full length.
        if (!keyed) {
            counted.queries.clear();
            core.Last();
            EXPECT_EQ(counted.queries.size(), 1u);
            EXPECT_EQ(q.RecordCount(), kLong);
            EXPECT_EQ(std::get<std::int64_t>(q.FieldValue("id")), kLong);
            core.First();
            core.Next();
            EXPECT_EQ(std::get<std::int64_t>(q.FieldValue("id")), 2);
            core.Close();
            core.Open();  // the first packet: the rest is read for the delete
        } else {
            core.Last();  // a window at the end: the rows before it are read for the delete
        }
        // Clearing both lists here leaves only the reads and writes of DeleteAll to be counted.
        counted.queries.clear();
        counted.writes.clear();
        core.DeleteAll();  // applies at once, a row each, in one transaction
        // One query brings in all the rows not yet held, so the delete does not walk through
        // hundreds of packets.
        EXPECT_EQ(counted.queries.size(), 1u);
        EXPECT_EQ(counted.writes.size(), static_cast<std::size_t>(kLong));
        EXPECT_EQ(q.RecordCount(), 0);
        EXPECT_EQ(count("m"), 0);
        // The first pass has emptied the table, and the keyed pass needs its rows again. After the
        // second pass nothing reads them.
        if (!keyed) fillMasters(kLong);
    }
}

TEST_P(CoreTest, SaveAppliesTheChangeLogAndNothingElse) {
    fillMasters(3);
    CountingConnection counted(*db);
    THrCore core("core");
    setUp(core, counted, "SELECT id, name, amount FROM m", {"id"});
    core.Open();
    // Nothing changed: no statement beyond the query, and the applied flag stays clear.
    counted.writes.clear();
    // A save with an empty log is not an error. It must send no write at all, which is why the
    // list is cleared just before.
    core.TransactSave();
    EXPECT_TRUE(counted.writes.empty());
    EXPECT_FALSE(core.Applied());

    core.Edit();
    core.DataSet()->SetFieldText(1, "");  // empty text is null
    // The text is turned into the column's number. 2.25 has an exact binary form, so the equality
    // test in SQL further down can be relied on.
    core.DataSet()->SetFieldText(2, "2.25");
    core.PostRecord();
    EXPECT_EQ(core.State(), CoreState::Browsing);
    core.Next();
    core.Delete();  // applies at once, in a transaction of its own
    EXPECT_EQ(count("m"), 2);
    core.Insert();
    core.DataSet()->SetFieldValue("id", std::int64_t{10});
    core.PostRecord();
    EXPECT_TRUE(core.UpdatesPending());
    core.TransactSave();
    EXPECT_FALSE(core.UpdatesPending());
    EXPECT_EQ(count("m", "id = 1 AND name IS NULL AND amount = 2.25"), 1);
    EXPECT_EQ(count("m", "id = 2"), 0);
    EXPECT_EQ(count("m", "id = 10 AND name IS NULL"), 1);
    EXPECT_EQ(count("m"), 3);

    // A key deleted and entered again in one save: the delete goes first.
    core.First();
    while (!core.DataSet()->Eof() && core.DataSet()->FieldValue("id") != Value{std::int64_t{10}})
        core.Next();
    ASSERT_EQ(core.DataSet()->FieldValue("id"), Value{std::int64_t{10}});
    // The data set's own Delete keeps the row in the log, so the delete and the insert of key 10
    // meet in one save. Inserting first would break the primary key.
    core.DataSet()->Delete();
    core.Insert();
    core.DataSet()->SetFieldValue("id", std::int64_t{10});
    core.DataSet()->SetFieldValue("name", std::string("again"));
    core.PostRecord();
    core.TransactSave();
    EXPECT_EQ(count("m", "id = 10 AND name = 'again'"), 1);
}

TEST_P(CoreTest, RowsStayReadableWhenTheirStatementGoesFirst) {
    fillMasters(3);
    // The prepared statement is a temporary and is gone at the end of this line, so the stream
    // must keep alive whatever it reads from.
    std::unique_ptr<RowStream> rows = db->prepare("SELECT id FROM m ORDER BY id")->query({});
    std::vector<Value> row;
    std::vector<std::int64_t> ids;
    while (rows->next(row)) ids.push_back(std::get<std::int64_t>(row[0]));
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_P(CoreTest, TheUpdateTableIsFoundInAnySpellingAndAForeignOneLosesNothing) {
    for (const std::string table : {"m", "M", "\"m\""}) {
        SCOPED_TRACE(table);
        THrCore core("core");
        setUp(core, *db, "SELECT id, name FROM m", {"id"});
        core.DataSet()->SetUpdateTable(table);
        core.Open();
        // The spellings give the ids 101, 102 and 103: their lengths are 1, 1 and 3, and the
        // comparison adds one for "M". They all name the same table, so the keys must differ.
        const std::int64_t id = 100 + static_cast<std::int64_t>(table.size()) + (table == "M");
        core.Insert();
        core.DataSet()->SetFieldValue("id", id);
        core.DataSet()->SetFieldValue("name", std::string("named"));
        core.PostRecord();
        core.TransactSave();
        EXPECT_EQ(count("m", "id = " + std::to_string(id) + " AND name = 'named'"), 1);
    }
    // A table the query does not read: the record would go in as a row of defaults.
    THrCore core("core");
    setUp(core, *db, "SELECT id, name FROM m", {"id"});
    // This table exists, so the database alone would not object to the name. Nothing may be
    // written to either table, and the record stays pending.
    core.DataSet()->SetUpdateTable("d2");
    core.Open();
    core.Insert();
    core.DataSet()->SetFieldValue("id", std::int64_t{200});
    core.PostRecord();
    EXPECT_THROW(core.TransactSave(), DbError);
    EXPECT_TRUE(core.UpdatesPending());
    EXPECT_EQ(count("d2"), 0);
    EXPECT_EQ(count("m", "id = 200"), 0);
}

TEST_P(CoreTest, DuplicateKeysAreRefusedWithTheirMessageAndNothingIsApplied) {
    fillMasters(2);
    THrCore core("MainCore");
    std::vector<int> codes;
    // The handler gets the reason for a refusal as a code, apart from the text shown to the user
    // and from the exception the caller catches.
    core.OnReconcileError = [&](const ReconcileInfo& r) { codes.push_back(r.code); };
    setUp(core, *db, "SELECT id, name FROM m", {"id"});
    core.Open();
    // An update that would pass, then an insert whose key exists.
    core.Edit();
    core.DataSet()->SetFieldValue("name", std::string("changed"));
    core.PostRecord();
    core.Insert();
    core.DataSet()->SetFieldValue("id", std::int64_t{2});
    core.PostRecord();
    // The exception names the core that failed, while the cause reaches the user through
    // ShowMessage. The two texts are checked separately.
    EXPECT_THAT([&] { core.TransactSave(); }, ::testing::ThrowsMessage<ApplyError>(
                                                  ::testing::StrEq("資料異動失敗!!! (MainCore)")));
    EXPECT_EQ(messages, std::vector<std::string>{texts::kDuplicateOnInsert});
    EXPECT_EQ(codes, std::vector<int>{9729});
    EXPECT_EQ(count("m", "name = 'changed'"), 0);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(core.UpdatesPending());  // the log stays for another try

    // The user mends the key: the same log saves.
    core.DataSet()->First();
    core.Edit();
    core.DataSet()->SetFieldValue("id", std::int64_t{7});
    core.PostRecord();
    core.TransactSave();
    EXPECT_EQ(count("m"), 3);
    EXPECT_EQ(count("m", "name = 'changed'"), 1);

    messages.clear();
    core.Close();
    core.Open();
    core.Edit();
    core.DataSet()->SetFieldValue("id", std::int64_t{2});  // id 1 becomes 2, which exists
    core.PostRecord();
    EXPECT_THROW(core.TransactSave(), ApplyError);
    ASSERT_FALSE(messages.empty());
    // A duplicate caused by changing a key has its own text, different from that of an inserted
    // record.
    EXPECT_EQ(messages[0], texts::kDuplicateOnUpdate);
}

TEST_P(CoreTest, MasterWithTwoDetailsSavesMasterFirstAndAllOrNothing) {
    THrCore master("master"), d1("d1"), d2("d2");
    setUp(master, *db, "SELECT id, name FROM m", {"id"});
    setUp(d1, *db, "SELECT mid, line, qty FROM d1", {"mid", "line"});
    setUp(d2, *db, "SELECT mid, code FROM d2");
    for (THrCore* d : {&d1, &d2}) {
        d->SetMaster(&master);
        // Empty names between or around the separators are dropped: "id;;" counts as "id" and
        // ";mid" as "mid". The remaining names are paired by position.
        d->SetMasterFields("id;;");
        d->SetLinkFields(";mid");
    }
    EXPECT_EQ(d1.MasterFields(), "id");
    std::vector<std::string> events;
    for (THrCore* c : {&master, &d1, &d2}) {
        c->OnBeforeSave = [&](THCustomCore& s) { events.push_back("BeforeSave " + s.Name()); };
        c->OnAfterSave = [&](THCustomCore& s) { events.push_back("AfterSave " + s.Name()); };
    }
    master.Open();
    d1.Open();
    d2.Open();
    // A new master with its details: foreign keys need the master's row first.
    master.Insert();
    master.DataSet()->SetFieldValue("id", std::int64_t{1});
    // The master is only posted, not saved. That is enough for the details, whose inserts take the
    // key from the master's current record and not from the database.
    master.PostRecord();
    for (int line = 1; line <= 3; ++line) {
        d1.Insert();
        EXPECT_EQ(d1.DataSet()->FieldValue("mid"), Value{std::int64_t{1}});
        d1.DataSet()->SetFieldValue("line", std::int64_t{line});
        d1.DataSet()->SetFieldValue("qty", std::int64_t{line * 10});
        d1.PostRecord();
    }
    d2.Insert();
    d2.DataSet()->SetFieldValue("code", std::string("A"));
    d2.PostRecord();
    d2.Insert();
    d2.DataSet()->SetFieldValue("code", std::string("A"));  // unique: refused
    d2.PostRecord();
    // The second "A" breaks the unique rule of d2. The master's row and the three lines of d1 were
    // good, yet they must go as well.
    EXPECT_THROW(master.TransactSave(), ApplyError);
    EXPECT_EQ(count("m"), 0);
    EXPECT_EQ(count("d1"), 0);
    EXPECT_EQ(count("d2"), 0);
    // The details' saves run whole (their changes wait for the master's apply), then the
    // master's apply fails.
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeSave d1", "AfterSave d1", "BeforeSave d2",
                                                "AfterSave d2", "BeforeSave master"}));

    events.clear();
    // Both refused records hold "A", so renaming either one mends the set. The log is still
    // complete and is saved again as it stands.
    d2.DataSet()->First();
    d2.Edit();
    d2.DataSet()->SetFieldValue("code", std::string("B"));
    d2.PostRecord();
    master.TransactSave();
    EXPECT_EQ(events,
              (std::vector<std::string>{"BeforeSave d1", "AfterSave d1", "BeforeSave d2",
                                        "AfterSave d2", "BeforeSave master", "AfterSave master"}));
    EXPECT_EQ(count("m"), 1);
    EXPECT_EQ(count("d1"), 3);
    EXPECT_EQ(count("d2"), 2);
    EXPECT_FALSE(master.UpdatesPending());

    // Deleting the master deletes every detail row first, also rows never fetched.
    d1.SetPacketRecords(1);
    d1.Close();
    d1.Open();
    EXPECT_EQ(d1.DataSet()->RecordCount(), 1);
    d1.Next();  // the next packet after the key (mid, line) = (1, 1)
    EXPECT_EQ(d1.DataSet()->RecordCount(), 2);
    EXPECT_EQ(d1.DataSet()->FieldValue("line"), Value{std::int64_t{2}});
    // Two of the three lines have been fetched. The third must still be deleted, or its foreign
    // key would keep the master's row from going.
    master.TransactDelete();
    EXPECT_EQ(count("d1"), 0);
    EXPECT_EQ(count("d2"), 0);
    EXPECT_EQ(count("m"), 0);
}

TEST_P(CoreTest, DetailFollowsTheMasterAndANullKeyGivesNoDetail) {
    db->execute("CREATE TABLE n (k INTEGER, name VARCHAR(10))");
    db->execute("CREATE TABLE nd (k INTEGER, v VARCHAR(10))");
    db->execute("INSERT INTO n VALUES (1, 'one'), (NULL, 'none')");
    // In SQL a null equals nothing, not even another null, so the orphan must not appear as a
    // detail of the master whose key is null.
    db->execute("INSERT INTO nd VALUES (1, 'a'), (1, 'b'), (NULL, 'orphan')");
    THrCore master("n"), detail("nd");
    // The descending order puts "one" before "none", so the first master has a key and Next()
    // leads to the null one.
    setUp(master, *db, "SELECT k, name FROM n ORDER BY name DESC");
    setUp(detail, *db, "SELECT k, v FROM nd ORDER BY v");
    detail.SetMaster(&master);
    detail.SetMasterFields("k");
    detail.SetLinkFields("k");
    master.Open();
    detail.Open();
    EXPECT_EQ(text(master.DataSet()->FieldValue("name")), "one");
    EXPECT_EQ(detail.DataSet()->RecordCount(), 2);
    master.Next();
    EXPECT_EQ(text(master.DataSet()->FieldValue("name")), "none");
    // A null key empties the detail but does not close it, so moving back to a master with a key
    // fills it again.
    EXPECT_TRUE(detail.Active());
    EXPECT_EQ(detail.DataSet()->RecordCount(), 0);
    master.Prior();
    EXPECT_EQ(detail.DataSet()->RecordCount(), 2);
}

// Two users need a database that two connections reach: not a private in-memory one.
using SharedCoreTest = CoreTest;

TEST_P(SharedCoreTest, TwoUsersEditingOneRowTheSecondIsRefused) {
    fillMasters(2);
    // A second connection to the same database stands for the other user. It is declared before
    // the core that uses it and so outlives it.
    auto other = connect();
    THrCore mine("mine"), theirs("theirs");
    std::vector<std::string> theirMessages;
    setUp(mine, *db, "SELECT id, name FROM m", {"id"});
    setUp(theirs, *other, "SELECT id, name FROM m", {"id"});
    // This replaces the handler from setUp, so the second user's messages are kept apart from the
    // first user's.
    theirs.ShowMessage = [&](const std::string& m) { theirMessages.push_back(m); };
    mine.Open();
    // Both users have read the row before either writes. From the first save on, this core holds a
    // name that is no longer in the table.
    theirs.Open();
    mine.Edit();
    mine.DataSet()->SetFieldValue("name", std::string("mine"));
    mine.TransactSave();
    theirs.Edit();
    theirs.DataSet()->SetFieldValue("name", std::string("theirs"));
    EXPECT_THROW(theirs.TransactSave(), ApplyError);
    EXPECT_EQ(theirMessages, std::vector<std::string>{texts::kChangedByOther});
    EXPECT_EQ(count("m", "name = 'mine'"), 1);

    // A row deleted meanwhile: the other user's delete of it is refused the same way.
    theirs.Cancel();
    // Both cores move on to row 2, which neither has changed, so only the delete by the first user
    // can cause the second refusal.
    theirs.Next();
    mine.Next();
    mine.TransactDelete();
    theirMessages.clear();
    EXPECT_THROW(theirs.TransactDelete(), ApplyError);
    ASSERT_FALSE(theirMessages.empty());
    EXPECT_EQ(theirMessages[0], texts::kChangedByOther);
}

// Rows alike in every column but their key: a change or a delete of one leaves the other.
TEST_P(CoreTest, TheKeyTellsRowsWithEqualValuesApart) {
    // A change or delete that found its row by name and amount alone would hit both of these.
    db->execute("INSERT INTO m (id, name, amount) VALUES (1, 'same', 1), (2, 'same', 1)");
    THrCore core("core");
    setUp(core, *db, "SELECT id, name, amount FROM m ORDER BY id", {"id"});
    core.Open();
    core.Edit();
    core.DataSet()->SetFieldValue("name", std::string("one"));
    core.TransactSave();
    EXPECT_EQ(count("m", "name = 'one'"), 1);
    EXPECT_EQ(count("m", "id = 2 AND name = 'same'"), 1);
    core.Next();
    core.TransactDelete();
    EXPECT_EQ(count("m"), 1);
    EXPECT_EQ(count("m", "id = 1 AND name = 'one'"), 1);
    // The text after << is evaluated only when the check fails, and then there is a message, so
    // front() is not called on an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_P(CoreTest, FailedCheckStopsTheSaveBeforeAnyStatement) {
    fillMasters(1);
    CountingConnection counted(*db);
    THrCore core("core");
    setUp(core, counted, "SELECT id, name FROM m", {"id"});
    TCoreDataLink link(&core);
    // The link hears of the save before anything is written and stops it by throwing. The
    // exception reaches the caller as it is.
    link.OnCheckData = [] { throw std::runtime_error("名稱不可為空白！！"); };
    core.Open();
    core.Edit();
    core.DataSet()->SetFieldValue("name", std::string("x"));
    counted.writes.clear();
    EXPECT_THROW(core.TransactSave(), std::runtime_error);
    EXPECT_TRUE(counted.writes.empty());
    // The record is still being edited, with the user's value in it, so the input can be corrected
    // and saved again.
    EXPECT_EQ(core.DataSet()->State(), DataSetState::Edit);
    EXPECT_FALSE(db->inTransaction());
}

TEST_P(CoreTest, RightsAreCheckedBeforeEveryChange) {
    fillMasters(1);
    THrCore core("core");
    setUp(core, *db, "SELECT id, name FROM m", {"id"});
    core.Open();
    using zuli::components::kRightAdd;
    using zuli::components::kRightDelete;
    using zuli::components::kRightModify;
    using zuli::components::kRightQuery;
    // Runs an action under the given rights and returns the refusal's text or "allowed". Only
    // EUserRole is caught, so an error of another kind still fails the test. Both ways out lift
    // the rights and cancel the open record, because the next call needs a data set that is only
    // browsing.
    auto message = [&](std::uint8_t rights, auto action) -> std::string {
        core.SetRoleRights(rights);
        try {
            action();
        } catch (const EUserRole& e) {
            core.SetRoleRights(std::nullopt);
            core.DataSet()->Cancel();
            return e.what();
        }
        core.SetRoleRights(std::nullopt);
        core.DataSet()->Cancel();
        return "allowed";
    };
    THrQuery& q = *core.DataSet();
    const std::string del = texts::kNoDeleteRight, mod = texts::kNoModifyRight,
                      add = texts::kNoAddRight;
    EXPECT_EQ(message(kRightAdd | kRightModify | kRightQuery, [&] { q.Delete(); }), del);
    EXPECT_EQ(message(kRightAdd | kRightDelete | kRightQuery, [&] { q.Edit(); }), mod);
    EXPECT_EQ(message(kRightModify | kRightDelete, [&] { q.Insert(); }), add);
    // The right to query alone opens a new record, as entering a query needs one. The right to add
    // is asked for when the record is posted, as the next case shows.
    EXPECT_EQ(message(kRightQuery, [&] { q.Insert(); }), "allowed");
    EXPECT_EQ(message(kRightModify | kRightQuery,
                      [&] {
                          q.Insert();
                          q.Post();
                      }),
              add);
    EXPECT_EQ(message(kRightAdd | kRightModify,
                      [&] {
                          // The action changes the rights halfway: the edit is opened with the
                          // right to modify and posted without it, so the post must check for
                          // itself.
                          core.SetRoleRights(kRightModify | kRightQuery);
                          q.Edit();
                          core.SetRoleRights(kRightAdd);
                          q.Post();
                      }),
              mod);
    EXPECT_EQ(message(kRightAdd | kRightQuery,
                      [&] {
                          // While a query is being entered, a post asks for the right to modify,
                          // even for an inserted record and with the right to add held.
                          core.QueryBegin();
                          q.Insert();
                          q.Post();
                      }),
              mod);
    // The helper cancels the record but does not leave the query state, which would change what
    // the next case is asked for.
    core.QueryEnd();
    EXPECT_EQ(message(kRightAdd | kRightModify | kRightDelete | kRightQuery,
                      [&] {
                          q.Edit();
                          q.Post();
                      }),
              "allowed");
    // Without a user manager nothing is checked.
    EXPECT_EQ(message(0,
                      [&] {
                          // Rights of 0 forbid everything, while no value at all switches the
                          // checks off. The same delete would be refused without this line.
                          core.SetRoleRights(std::nullopt);
                          q.Delete();
                      }),
              "allowed");
}

// Parameterised tests do not run until their suite is instantiated, so these two lines decide
// which backends each suite meets.
ZULI_ON_EVERY_BACKEND(CoreTest);
ZULI_ON_SHARED_BACKENDS(SharedCoreTest);

}  // namespace
