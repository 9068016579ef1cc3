// Reading a base query's clauses on its tokens, joining the conditions of a query by form, and
// every backend returning for a core's SQL what it returns for the SQL itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends.h"
#include "data/condition.h"
#include "data/core.h"
#include "data/inquiry.h"

using namespace zuli::data;
using zuli::components::NavQuery;
using zuli::data::testing::BackendTest;

namespace {

constexpr auto kCommon = SqlDialect::Common;
constexpr auto kPg = SqlDialect::PostgreSQL;
constexpr auto kLite = SqlDialect::SQLite;

// The word WHERE belongs to no piece, so a caller writes it again when it puts the statement
// together. A keyword counts only as a token outside strings, quoted names, comments and
// parentheses: ELSEWHERE, "WHERE", the ORDER BY of an OVER clause and a column called offset all
// stay in the head.
TEST(SplitSql, CutsOnlyAtTheTopLevelWhereAndKeepsTheTail) {
    struct Case {
        const char* sql;
        const char* head;
        const char* where;
        const char* tail;
        SqlDialect dialect = kCommon;
    } cases[] = {
        {"SELECT * FROM T WHERE A=1 ORDER BY B", "SELECT * FROM T", "A=1", "ORDER BY B"},
        {"SELECT ELSEWHERE, A FROM T WHERE A=1 ORDER BY B", "SELECT ELSEWHERE, A FROM T", "A=1",
         "ORDER BY B"},
        {"SELECT * FROM T", "SELECT * FROM T", "", ""},
        {"SELECT 'x WHERE y' AS w FROM T GROUP BY w", "SELECT 'x WHERE y' AS w FROM T", "",
         "GROUP BY w"},
        {"SELECT * FROM T WHERE A IN (SELECT A FROM U WHERE B=2 ORDER BY A) ORDER BY A",
         "SELECT * FROM T", "A IN (SELECT A FROM U WHERE B=2 ORDER BY A)", "ORDER BY A"},
        // A piece that ends in a "--" comment ends with its line.
        {"SELECT \"WHERE\" FROM T -- WHERE x\nWHERE A=1", "SELECT \"WHERE\" FROM T -- WHERE x\n",
         "A=1", ""},
        {"SELECT * FROM T WHERE A=1 -- ORDER BY B", "SELECT * FROM T", "A=1 -- ORDER BY B\n", ""},
        {"select * from t where a=1 limit 5", "select * from t", "a=1", "limit 5"},
        // The ";" that ends it, and comments after it, are no part of it.
        {"SELECT * FROM T WHERE A=1 ; ;-- done\n", "SELECT * FROM T", "A=1", ""},
        {"SELECT * FROM T WHERE -- nothing\nORDER BY B", "SELECT * FROM T", "", "ORDER BY B"},
        {"WITH K AS (SELECT A FROM U WHERE B=1 ORDER BY A) SELECT * FROM T WHERE A IN "
         "(SELECT A FROM K) GROUP BY A",
         "WITH K AS (SELECT A FROM U WHERE B=1 ORDER BY A) SELECT * FROM T",
         "A IN (SELECT A FROM K)", "GROUP BY A"},
        {"SELECT A, ROW_NUMBER() OVER (ORDER BY B) AS R FROM T /* WHERE */ ORDER BY R",
         "SELECT A, ROW_NUMBER() OVER (ORDER BY B) AS R FROM T /* WHERE */", "", "ORDER BY R"},
        {"SELECT offset, x WITHIN GROUP (ORDER BY y) FROM T WHERE A=1",
         "SELECT offset, x WITHIN GROUP (ORDER BY y) FROM T", "A=1", ""},
        {"SELECT $$ WHERE $$ AS A FROM T /* a /* b */ WHERE */ WHERE A <> E'\\' WHERE'",
         "SELECT $$ WHERE $$ AS A FROM T /* a /* b */ WHERE */", "A <> E'\\' WHERE'", "", kPg},
        {"SELECT [WHERE] FROM T /* a /* b */ WHERE A=1", "SELECT [WHERE] FROM T /* a /* b */",
         "A=1", "", kLite},
        {"SELECT A[1] FROM T WHERE A[2] = 1", "SELECT A[1] FROM T", "A[2] = 1", "", kPg},
    };
    for (const Case& c : cases) {
        const SqlParts p = splitSql(c.sql, c.dialect);
        EXPECT_EQ(p.head, c.head) << c.sql;
        EXPECT_EQ(p.where, c.where) << c.sql;
        EXPECT_EQ(p.tail, c.tail) << c.sql;
        // None of these is a compound statement, so each must come back in its own pieces, not as
        // a sub-select. That holds for the WITH case too.
        EXPECT_FALSE(p.wrapped) << c.sql;
    }
    // The tail's own paging and values (bound after those of the conditions).
    const SqlParts p = splitSql("SELECT * FROM T WHERE A = ? ORDER BY B LiMiT ? OFFSET ?");
    // The keyword is found in mixed case. Of the three marks here only the two after WHERE's
    // condition count for the tail; the one in "A = ?" belongs to the where piece.
    EXPECT_TRUE(p.limited);
    EXPECT_EQ(p.tailMarks, 2);
    EXPECT_FALSE(splitSql("SELECT * FROM T ORDER BY B").limited);
}

// A WHERE written behind a UNION would narrow only its last SELECT, so the whole compound moves
// into a sub-select that conditions can be put on from outside. A "--" comment kept inside needs a
// line break after it, or it would swallow the ") AS q" that follows, as the EXCEPT case shows.
TEST(SplitSql, ReadsACompoundStatementAsASubSelect) {
    const struct {
        const char* sql;
        const char* head;
    } cases[] = {
        {"SELECT A FROM T WHERE A=1 UNION SELECT A FROM U ORDER BY A; -- both",
         "SELECT * FROM (SELECT A FROM T WHERE A=1 UNION SELECT A FROM U ORDER BY A) AS q"},
        {"SELECT A FROM T -- one\nEXCEPT SELECT A FROM U -- two",
         "SELECT * FROM (SELECT A FROM T -- one\nEXCEPT SELECT A FROM U -- two\n) AS q"},
        {"(SELECT A FROM T) INTERSECT ALL (SELECT A FROM U)",
         "SELECT * FROM ((SELECT A FROM T) INTERSECT ALL (SELECT A FROM U)) AS q"},
        {"VALUES (1), (2)", "SELECT * FROM (VALUES (1), (2)) AS q"},
    };
    for (const auto& c : cases) {
        const SqlParts p = splitSql(c.sql);
        EXPECT_EQ(p.head, c.head) << c.sql;
        // The compound's own WHERE and ORDER BY stay inside the parentheses, so nothing is left
        // over for the other two pieces.
        EXPECT_TRUE(p.where.empty() && p.tail.empty() && p.wrapped) << c.sql;
    }
    // UNION as text, or inside a sub-select, leaves the statement as it is.
    for (const char* plain : {"SELECT 'UNION' AS A FROM T",
                              "SELECT * FROM T WHERE A IN (SELECT A FROM U UNION "
                              "SELECT A FROM V)"})
        EXPECT_FALSE(splitSql(plain).wrapped) << plain;
}

// The arguments are given as Or, And, empty, Or. The And condition moves to the front, the two Ors
// share one pair of parentheses, and the empty one leaves no trace, not even a joining word.
TEST(Combine, AndsEachAndGroupsTheOrs) {
    const Condition c = combine({compare(Join::Or, "A", TSQLComm::scLIKE, std::string("x")),
                                 compare(Join::And, "B", TSQLComm::scEqual, std::int64_t{2}),
                                 Condition{}, compare(Join::Or, "C", TSQLComm::scBig, 2.5)});
    EXPECT_EQ(c.text,
              "(B = ?) AND ((LOWER(A COLLATE \"C\") LIKE LOWER(? COLLATE \"C\") ESCAPE '\\') OR "
              "(C > ?))");
    // Marks are bound by position, so the values must follow the order of the finished text and
    // not that of the arguments: B's 2 comes first although B was given second.
    ASSERT_EQ(c.values.size(), 3u);
    EXPECT_EQ(c.values[0], Value{std::int64_t{2}});
    EXPECT_EQ(c.values[1], Value{std::string("x%")});
    EXPECT_EQ(c.values[2], Value{2.5});
    // Nothing but empty conditions gives an empty one, not a text such as "()".
    EXPECT_TRUE(combine({Condition{}, Condition{}}).empty());
}

TEST(Narrow, KeepsTheFixedConditionAndTheOrderBy) {
    // The SQL's own A=1 gets parentheses of its own, and the combined conditions and the extra
    // line share a second group joined to it by AND. The tail is put back behind both.
    const Statement s = narrow(
        splitSql("SELECT * FROM T WHERE A=1 ORDER BY B"),
        combine({compare(Join::And, "C", TSQLComm::scLIKE, std::string("5%_\\"))}), {"AND D=1"});
    EXPECT_EQ(s.sql,
              "SELECT * FROM T WHERE (A=1) AND (((LOWER(C COLLATE \"C\") LIKE LOWER(? COLLATE "
              "\"C\") ESCAPE '\\')) AND D=1) ORDER BY B");
    EXPECT_EQ(s.values, std::vector<Value>{std::string("5\\%\\_\\\\%")});
    // The extra line starts with its own AND, so with no conditions "1=1" stands in for them and
    // gives it something to join to.
    EXPECT_EQ(narrow(splitSql("SELECT * FROM T"), {}, {"AND B=1"}).sql,
              "SELECT * FROM T WHERE 1=1 AND B=1");
    // A developer line with OR stays inside the group: the SQL's own condition still holds.
    EXPECT_EQ(narrow(splitSql("SELECT * FROM T WHERE A=1"), {}, {"OR B=2"}).sql,
              "SELECT * FROM T WHERE (A=1) AND (1=1 OR B=2)");
    // Comments end with their lines, whatever is written after them.
    EXPECT_EQ(
        narrow(splitSql("SELECT * FROM T -- all\nWHERE A=1 -- one"), {}, {"AND B=1 -- b"}).sql,
        "SELECT * FROM T -- all\n WHERE (A=1 -- one\n) AND (1=1 AND B=1 -- b\n)");
}

// --- on the databases

std::string rowText(const std::vector<Value>& row) { return toText(row[0]) + "|" + toText(row[1]); }

// Tables t (ids 1 to 7) and u (ids 5 to 10) share rows 5, 6 and 7, equal in every column. That
// overlap tells the set operators apart: UNION gives 10 rows, UNION ALL 13, EXCEPT 4 and INTERSECT
// 3.
class SqlTextTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be asked for here before db is used.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* table : {"t", "u"})
            db->execute(std::string("CREATE TABLE ") + table +
                        " (id INTEGER PRIMARY KEY, name VARCHAR(20), kind INTEGER)");
        db->execute("CREATE TABLE d (mid INTEGER, line INTEGER, PRIMARY KEY (mid, line))");
        Transaction tr(*db);
        // The kind is 1 for odd ids and 0 for even ones, in u as well.
        for (std::int64_t i = 1; i <= 7; ++i)
            db->execute("INSERT INTO t VALUES (?, ?, ?)", {i, "t" + std::to_string(i), i % 2});
        for (std::int64_t i = 5; i <= 10; ++i)
            db->execute("INSERT INTO u VALUES (?, ?, ?)", {i, "t" + std::to_string(i), i % 2});
        // Master m gets m + 1 lines, so 2, 3 and 4 of them for masters 1 to 3. Ids 4 to 7 of t
        // have none, which gives a master with an empty detail.
        for (std::int64_t m = 1; m <= 3; ++m)
            for (std::int64_t line = 1; line <= m + 1; ++line)
                db->execute("INSERT INTO d VALUES (?, ?)", {m, line});
        tr.commit();
    }

    // This is the yardstick: the SQL goes to the database unchanged, past splitSql and the core.
    // Rows become text such as "3|t3" from their first two columns, so a statement used here must
    // select at least two.
    std::vector<std::string> direct(const std::string& sql) {
        std::vector<std::string> out;
        auto rows = db->query(sql);
        std::vector<Value> row;
        while (rows->next(row)) out.push_back(rowText(row));
        return out;
    }

    static std::vector<std::string> walk(THrCore& core) {
        std::vector<std::string> out;
        THrQuery& q = *core.DataSet();
        // Starts at the current row without going to the first, so the core must be freshly opened
        // or just moved by its master. The limit of 100 is far above any result here and ends the
        // loop if Eof never comes.
        for (int i = 0; i < 100 && !q.Eof(); ++i, core.Next())
            out.push_back(rowText(q.RecordValues()));
        return out;
    }
};

TEST_P(SqlTextTest, ACoreReturnsWhatTheDatabaseReturnsForItsSql) {
    const struct Case {
        const char* sql;
        // It must be a name the WHERE clause can resolve: "t.id" where the joined k has an id too,
        // and "kind" where id is just an alias and would mean the table's own column.
        const char* column;  // for the condition "column > over", and the key when `key`
        int over;            // -1: not narrowed
        // A case with key set runs a second time with key fields given. Ordered says that the SQL
        // fixes the order of its rows, so the order is compared as well.
        bool key, ordered;
        const char* only = "";
    } cases[] = {
        {"SELECT id, name FROM t WHERE kind = 1 -- the odd ones\nORDER BY id", "id", 2, false,
         true},
        {"SELECT id, name FROM t -- every row", "id", 3, true, false},
        {"SELECT id, name FROM t WHERE kind = 0;", "id", 2, true, false},
        {"SELECT id, name FROM t WHERE kind = 1 UNION SELECT id, name FROM u WHERE kind = 0", "id",
         4, true, false},
        {"SELECT id, name FROM t UNION ALL SELECT id, name FROM u ORDER BY 1 -- met twice", "id", 6,
         false, true},
        {"SELECT id, name FROM t EXCEPT SELECT id, name FROM u;", "id", 1, true, false},
        {"SELECT id, name FROM t INTERSECT SELECT id, name FROM u ; -- the shared", "id", 5, true,
         false},
        {"SELECT id, name FROM t UNION SELECT id, name FROM u ORDER BY id LIMIT 4", "id", 2, false,
         true},
        // What held before: comments, strings, sub-selects, CTEs, windows, own LIMIT, GROUP BY.
        {"SELECT id, name /* WHERE kind = 9 */ FROM t WHERE name <> 'x WHERE y -- z' AND id IN "
         "(SELECT id FROM u WHERE kind = 1 UNION SELECT 1)",
         "id", 4, true, false},
        {"WITH k AS (SELECT id FROM u WHERE kind = 1) SELECT t.id, t.name FROM t JOIN k ON k.id "
         "= t.id",
         "t.id", 5, true, false},
        {"SELECT id, name, ROW_NUMBER() OVER (ORDER BY id DESC) AS rn FROM t ORDER BY id", "id", 4,
         false, true},
        {"SELECT id, name FROM t ORDER BY id DESC LIMIT 3", "id", -1, false, true},
        {"SELECT kind AS id, COUNT(*) AS name FROM t GROUP BY kind ORDER BY kind", "kind", 0, false,
         true},
        {"SELECT id, name FROM t WHERE name <> $$x' -- $$ /* a /* b */ WHERE */ AND name <> "
         "E'\\' -- ' ORDER BY id",
         "id", 3, false, true, "postgres"},
        {"SELECT [id], name FROM t WHERE [kind] = 1 /* a /* b */ ORDER BY id", "id", 3, false, true,
         "sqlite"},
    };
    for (const Case& c : cases) {
        // An empty name runs everywhere. "postgres" is passed over when the backend is not
        // PostgreSQL, and any other name when it is.
        if (*c.only && (std::string(c.only) == "postgres") != isPostgres()) continue;
        for (bool keyed : {false, true}) {
            if (keyed && !c.key) continue;
            SCOPED_TRACE(std::string(c.sql) + (keyed ? " (by key)" : ""));
            std::vector<std::string> want = direct(c.sql);
            THrCore core("core");
            core.SetRemoteServer(db.get());
            core.SetSQL(c.sql);
            // Two rows a packet make most results span several fetches, so a row lost or repeated
            // between packets shows up.
            core.SetPacketRecords(2);
            if (keyed) core.DataSet()->SetKeyFields({c.column});
            ASSERT_NO_THROW(core.Open());
            std::vector<std::string> got = walk(core);
            // Without a promised order both lists are sorted as text, where "10|t10" comes before
            // "5|t5". That is harmless, since both sides are sorted alike.
            if (!c.ordered || keyed) {
                std::sort(want.begin(), want.end());
                std::sort(got.begin(), got.end());
            }
            EXPECT_EQ(got, want);
            ASSERT_GE(want.size(), 2u);
            if (c.over < 0) continue;
            // The expected rows are narrowed here by hand: stoi stops at the "|", so it reads the
            // id alone. For the UNION with LIMIT 4, rows 1 to 4 become 3 and 4; a condition that
            // slipped inside the LIMIT would give 3 to 6 instead.
            std::erase_if(want, [&](const std::string& r) { return std::stoi(r) <= c.over; });
            core.SetQuery(NavQuery{
                {compare(Join::And, c.column, TSQLComm::scBig, std::int64_t{c.over})}, {}});
            ASSERT_NO_THROW(core.Open());
            got = walk(core);
            if (!c.ordered || keyed) std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want);
            // Two empty lists would be equal too, so each narrowed case must leave some row.
            EXPECT_FALSE(want.empty());
        }
    }
}

// The finished text asks for kind, then the id condition, then the limit, with the values 1, 1 and
// 2. Odd ids above 1 are 3, 5 and 7, cut to two. With the last two values swapped it would read id
// > 2 LIMIT 1 and return row 3 alone.
TEST_P(SqlTextTest, TheValuesOfTheSqlsOwnTailAreBoundAfterTheConditions) {
    THrCore core("core");
    core.SetRemoteServer(db.get());
    core.SetSQL("SELECT id, name FROM t WHERE kind = :K ORDER BY id LIMIT :N");
    core.DataSet()->SetParam("K", std::int64_t{1});
    core.DataSet()->SetParam("N", std::int64_t{2});
    core.SetQuery(NavQuery{{compare(Join::And, "id", TSQLComm::scBig, std::int64_t{1})}, {}});
    core.Open();
    EXPECT_EQ(walk(core), (std::vector<std::string>{"3|t3", "5|t5"}));
}

TEST_P(SqlTextTest, AQueryByFormOnACompoundNamesItsColumnsAndSavesNothing) {
    THrCore core("core");
    core.SetRemoteServer(db.get());
    core.SetSQL("SELECT id, name AS n FROM t UNION SELECT id, name FROM u");
    core.ShowMessage = [](const std::string&) {};
    core.Open();
    const FieldDef* n = &core.DataSet()->Fields()[1];
    // A compound takes its column names from its first SELECT, so the condition has to say n, also
    // for rows that come from u. "T1" finds t1 and t10 whatever the case; as text "10|" sorts
    // before "1|".
    core.SetQuery(
        NavQuery{{FieldCondition(n, {TSQLOperation::soAND, TSQLComm::scLIKE}, "T1")}, {}});
    core.Open();
    std::vector<std::string> got = walk(core);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"10|t10", "1|t1"}));
    // No table of its own takes the change.
    core.Edit();
    // The change is accepted in the data set and refused only on saving. The query after it proves
    // that neither table was touched.
    core.DataSet()->SetFieldValue("n", std::string("x"));
    EXPECT_THROW(core.TransactSave(), DbError);
    EXPECT_EQ(direct("SELECT id, name FROM t WHERE name = 'x' UNION ALL SELECT id, name FROM u "
                     "WHERE name = 'x'"),
              std::vector<std::string>{});
}

TEST_P(SqlTextTest, ADetailAndAnInquiryReadTheSqlAsWritten) {
    // Both statements yield every row of d, the second by joining lines up to 2 with those above
    // 2, so one expected list serves both.
    for (const char* detailSql : {"SELECT mid, line FROM d WHERE line > 0 -- every line",
                                  "SELECT mid, line FROM d WHERE line <= 2 UNION SELECT mid, line "
                                  "FROM d WHERE line > 2;"}) {
        SCOPED_TRACE(detailSql);
        THrCore master("master"), detail("detail");
        master.SetRemoteServer(db.get());
        master.SetSQL("SELECT id, name FROM t -- by id\n");
        master.DataSet()->SetKeyFields({"id"});
        detail.SetRemoteServer(db.get());
        detail.SetSQL(detailSql);
        detail.DataSet()->SetKeyFields({"mid", "line"});
        detail.SetPacketRecords(2);
        detail.SetMaster(&master);
        // The master's id is matched with the detail's mid, a condition that must land outside the
        // UNION to hold for both of its halves.
        detail.SetMasterFields("id");
        detail.SetLinkFields("mid");
        master.Open();
        detail.Open();
        for (int m = 1; m <= 4; ++m) {
            std::vector<std::string> want;
            // Master 4 has no lines, so the list stays empty there and the detail must show
            // nothing rather than the rows of master 3.
            for (int line = 1; m <= 3 && line <= m + 1; ++line)
                want.push_back(std::to_string(m) + "|" + std::to_string(line));
            EXPECT_EQ(walk(detail), want) << "master " << m;
            // Moving the master is enough: the detail is not opened again, yet the next walk must
            // find it on the first row of its new lines.
            master.Next();
        }
    }

    THInquery inquiry;
    THInqueryLink link;
    link.SetFieldName("id");
    link.SetIndex(0);
    link.SetCommand(TSQLComm::scBig);
    link.SetFieldType(TSQL_FieldType::stNumber);
    // The link stands for "id > 2" and supplies it through this callback, the 2 arriving as text
    // and read as a number because of the field type.
    link.OnGetCondition = [&] { return link.GetCondition(std::string("2")); };
    link.SetInquery(&inquiry);
    // Builds anew on each call, so it picks up whatever the setters below changed in between.
    auto ids = [&] {
        const Statement s = inquiry.Build();
        std::vector<std::string> out;
        auto rows = db->query(s.sql, s.values);
        std::vector<Value> row;
        while (rows->next(row)) out.push_back(toText(row[0]));
        return out;
    };
    inquiry.SetSQL({"SELECT id FROM t -- every row"});
    // The two lines belong in different places: the AND goes with the conditions, the GROUP BY
    // after them. Each piece ends in a comment that must not swallow the next. Odd ids above 2,
    // newest first, are 7, 5 and 3.
    inquiry.SetOtherSQL({"AND kind = 1 -- odd", "GROUP BY id -- one each"});
    inquiry.SetOrderBySQL({"id DESC -- newest first"});
    EXPECT_EQ(ids(), (std::vector<std::string>{"7", "5", "3"}));
    // The two lines form one compound: 2, 4 and 6 from t with 5 to 8 from u. The link's id > 2
    // applies to the whole, so the 2 from the first half goes as well.
    inquiry.SetSQL({"SELECT id FROM t WHERE kind = 0", "UNION SELECT id FROM u WHERE id < 9;"});
    inquiry.SetOtherSQL({});
    inquiry.SetOrderBySQL({"id"});
    EXPECT_EQ(ids(), (std::vector<std::string>{"4", "5", "6", "7", "8"}));
}

TEST_P(SqlTextTest, APrefixFindsLatinLettersInAnyCaseOnEveryDatabase) {
    db->execute("CREATE TABLE f (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    const char* names[] = {"apple",        "APRICOT",      "Apex",         "banana", "a_pex",
                           "\xc3\xa4pfel", "\xc3\x84PFEL", "\xef\xbc\xa1P"};  // äpfel, ÄPFEL, ＡP
    // Ids count from 1 in the order of the array, and the expected lists below refer to them: 5 is
    // "a_pex", 6 and 7 are the two spellings with an umlaut.
    for (std::int64_t i = 0; i < std::ssize(names); ++i)
        db->execute("INSERT INTO f VALUES (?, ?)", {i + 1, std::string(names[i])});
    THrCore core("core");
    core.SetRemoteServer(db.get());
    core.SetSQL("SELECT id, name FROM f ORDER BY id");
    core.Open();
    // One pointer serves every round below, so the field definitions must stay in place when the
    // core is opened again.
    const FieldDef* name = &core.DataSet()->Fields()[1];
    using Ids = std::vector<std::int64_t>;
    const struct {
        const char* typed;
        TSQLComm comm;
        Ids ids;
    } cases[] = {
        {"ap", TSQLComm::scLIKE, {1, 2, 3}},
        {"APR", TSQLComm::scLIKE, {2}},
        {"a_", TSQLComm::scLIKE, {5}},  // "_" is still the letter itself
        // Letters beyond A-Z keep their case on both databases alike.
        {"\xc3\xa4p", TSQLComm::scLIKE, {6}},
        {"\xc3\x84p", TSQLComm::scLIKE, {7}},
        {"\xef\xbd\x81", TSQLComm::scLIKE, {}},  // ａ
        {"apple", TSQLComm::scEqual, {1}},       // equality stays exact
    };
    for (const auto& c : cases) {
        core.SetQuery(
            NavQuery{{FieldCondition(name, {TSQLOperation::soAND, c.comm}, c.typed)}, {}});
        core.Open();
        Ids ids;
        // The SQL orders by id, so the ids can be compared without sorting.
        for (; !core.DataSet()->Eof(); core.Next())
            ids.push_back(std::get<std::int64_t>(core.DataSet()->FieldValue("id")));
        EXPECT_EQ(ids, c.ids) << c.typed;
    }
}

// TEST_P bodies run only for the backends registered here; the plain TESTs above work on text
// alone and need no database.
ZULI_ON_EVERY_BACKEND(SqlTextTest);

}  // namespace
