#pragma once
// Conditions of a query: SQL text with "?" placeholders plus the values to bind, joined so that
// the query returns what the conditions select.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/navigator_core.h"
#include "data/sql_tokens.h"
#include "data/value.h"

namespace zuli::data {

enum class TSQLOperation : std::uint8_t { soAND, soOR, soIgnore };
// scIN is the inquiry links' list comparison.
enum class TSQLComm : std::uint8_t {
    scLIKE,
    scEqual,
    scBig,
    scBigEqual,
    scSmall,
    scSmallEqual,
    scIN
};

using Condition = components::NavCondition;
using Join = components::NavJoin;

// " LIKE ", " = ", " > ", " >= ", " < ", " <= ", " IN ".
const char* comparisonOperator(TSQLComm comm);

// A LIKE operand that matches the text literally: backslash, "%" and "_" escaped with "\".
std::string escapeLike(std::string_view text);

enum class LikeMode {
    Prefix,   // a user's text: escaped, then "%" (what was typed starts the value)
    Pattern,  // a value from the program's own list: its "%" and "_" are wildcards
};

// column <op> ?. scLIKE on a text value binds it by `mode` (Prefix with ESCAPE '\') and matches
// Latin letters in any case on every database: both sides lowered by byte rules,
// LOWER(column COLLATE "C"), which an index on that expression serves. scLIKE on a number is
// "=". scIN takes `values` as the list, one placeholder each; an empty list selects nothing.
Condition compare(Join join, std::string_view column, TSQLComm comm, const Value& value,
                  LikeMode mode = LikeMode::Prefix);
Condition inList(Join join, std::string_view column, const std::vector<Value>& values);

// Every AND condition, each in parentheses, joined by AND; the OR conditions as one
// parenthesised group ANDed in (a single one is ANDed as it is). Empty conditions are skipped;
// none gives an empty condition.
Condition combine(const std::vector<Condition>& conditions);

// A statement cut at its top-level WHERE, found on its tokens (never inside a name, string,
// comment or sub-query), without the ";" that may end it. A statement that cannot be narrowed
// in place (a UNION, EXCEPT or INTERSECT, or no plain SELECT) is read as a sub-select:
// head "SELECT * FROM (...) AS q", its columns named as it names them. Each piece ends so that
// text may follow it (after a "--" comment, on a new line).
struct SqlParts {
    std::string head;      // SELECT ... FROM ...
    std::string where;     // without the word WHERE; empty when none
    std::string tail;      // from the first top-level GROUP BY/HAVING/WINDOW/ORDER BY/LIMIT/
                           // OFFSET/FETCH/FOR, or empty
    bool wrapped = false;  // read as a sub-select
    bool limited = false;  // the tail has a LIMIT, OFFSET or FETCH of its own
    int tailMarks = 0;     // "?" placeholders in the tail (bound after the conditions')
};
SqlParts splitSql(std::string_view sql, SqlDialect dialect = SqlDialect::Common);
// Condition lines followed by clauses (an inquiry's further SQL): head is the part before the
// first top-level clause, tail that clause on.
SqlParts splitClauses(std::string_view fragment, SqlDialect dialect = SqlDialect::Common);

// head WHERE (own) AND (conditions) [lines] tail. The text of `extra` is developer text.
struct Statement {
    std::string sql;
    std::vector<Value> values;
};
Statement narrow(const SqlParts& base, const Condition& conditions,
                 const std::vector<std::string>& extra = {});

}  // namespace zuli::data
