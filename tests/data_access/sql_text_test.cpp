// Cutting a base query at its WHERE and joining the conditions of a query by form.

#include <gtest/gtest.h>

#include "data/condition.h"

using namespace zuli::data;

// The cases put the word WHERE where it must not cut: inside a longer name, a string literal, a
// quoted column name and a line comment. An ORDER BY inside a subquery must not start the tail
// either.
TEST(SplitSql, CutsOnlyAtTheTopLevelWhereAndKeepsTheTail) {
    struct Case {
        const char* sql;
        const char* head;
        // Given without the keyword, and empty when the query has no condition of its own.
        const char* where;
        // Starts at the top-level GROUP BY, ORDER BY or LIMIT, in the letter case of the query.
        const char* tail;
    } cases[] = {
        {"SELECT * FROM T WHERE A=1 ORDER BY B", "SELECT * FROM T", "A=1", "ORDER BY B"},
        {"SELECT ELSEWHERE, A FROM T WHERE A=1 ORDER BY B", "SELECT ELSEWHERE, A FROM T", "A=1",
         "ORDER BY B"},
        {"SELECT * FROM T", "SELECT * FROM T", "", ""},
        {"SELECT 'x WHERE y' AS w FROM T GROUP BY w", "SELECT 'x WHERE y' AS w FROM T", "",
         "GROUP BY w"},
        {"SELECT * FROM T WHERE A IN (SELECT A FROM U WHERE B=2 ORDER BY A) ORDER BY A",
         "SELECT * FROM T", "A IN (SELECT A FROM U WHERE B=2 ORDER BY A)", "ORDER BY A"},
        {"SELECT \"WHERE\" FROM T -- WHERE x\nWHERE A=1", "SELECT \"WHERE\" FROM T -- WHERE x",
         "A=1", ""},
        {"select * from t where a=1 limit 5", "select * from t", "a=1", "limit 5"},
    };
    for (const Case& c : cases) {
        const SqlParts p = splitSql(c.sql);
        EXPECT_EQ(p.head, c.head) << c.sql;
        EXPECT_EQ(p.where, c.where) << c.sql;
        EXPECT_EQ(p.tail, c.tail) << c.sql;
    }
}

// The conditions come in as OR, AND, empty, OR. The AND part is put first, the ORs share one
// bracket and the empty one vanishes.
TEST(Combine, AndsEachAndGroupsTheOrs) {
    const Condition c = combine({compare(Join::Or, "A", TSQLComm::scLIKE, std::string("x")),
                                 compare(Join::And, "B", TSQLComm::scEqual, std::int64_t{2}),
                                 Condition{}, compare(Join::Or, "C", TSQLComm::scBig, 2.5)});
    EXPECT_EQ(c.text, "(B = ?) AND ((A LIKE ? ESCAPE '\\') OR (C > ?))");
    ASSERT_EQ(c.values.size(), 3u);
    // The values follow the question marks in the final text, not the order of the arguments, so 2
    // comes before "x%".
    EXPECT_EQ(c.values[0], Value{std::int64_t{2}});
    EXPECT_EQ(c.values[1], Value{std::string("x%")});
    EXPECT_EQ(c.values[2], Value{2.5});
    EXPECT_TRUE(combine({Condition{}, Condition{}}).empty());
}

// Conditions are added around the query's own WHERE, which is bracketed so that nothing added can
// loosen it.
TEST(Narrow, KeepsTheFixedConditionAndTheOrderBy) {
    const Statement s = narrow(
        splitSql("SELECT * FROM T WHERE A=1 ORDER BY B"),
        combine({compare(Join::And, "C", TSQLComm::scLIKE, std::string("5%_\\"))}), {"AND D=1"});
    EXPECT_EQ(s.sql,
              "SELECT * FROM T WHERE (A=1) AND (((C LIKE ? ESCAPE '\\')) AND D=1) ORDER BY B");
    EXPECT_EQ(s.values, std::vector<Value>{std::string("5\\%\\_\\\\%")});
    // With no condition at all, 1=1 gives the line starting with AND something to attach to.
    EXPECT_EQ(narrow(splitSql("SELECT * FROM T"), {}, {"AND B=1"}).sql,
              "SELECT * FROM T WHERE 1=1 AND B=1");
    // A developer line with OR stays inside the group: the SQL's own condition still holds.
    EXPECT_EQ(narrow(splitSql("SELECT * FROM T WHERE A=1"), {}, {"OR B=2"}).sql,
              "SELECT * FROM T WHERE (A=1) AND (1=1 OR B=2)");
}
