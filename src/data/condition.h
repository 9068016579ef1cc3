#pragma once
// Conditions of a query: SQL text with "?" placeholders plus the values to bind, joined so that
// the query returns what the conditions select.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/navigator_core.h"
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

using Condition = components::TNavCondition;
using Join = components::TNavJoin;

// " LIKE ", " = ", " > ", " >= ", " < ", " <= ", " IN ".
const char* comparisonOperator(TSQLComm comm);

// A LIKE operand that matches the text literally: backslash, "%" and "_" escaped with "\".
std::string escapeLike(std::string_view text);

enum class LikeMode {
    Prefix,   // a user's text: escaped, then "%" (what was typed starts the value)
    Pattern,  // a value from the program's own list: its "%" and "_" are wildcards
};

// column <op> ?. scLIKE on a text value binds it by `mode` with ESCAPE '\'; scLIKE on a number
// is "=". scIN takes `values` as the list, one placeholder each; an empty list selects nothing.
Condition compare(Join join, std::string_view column, TSQLComm comm, const Value& value,
                  LikeMode mode = LikeMode::Prefix);
Condition inList(Join join, std::string_view column, const std::vector<Value>& values);
// column IS NULL (a null master key: no detail row matches "= null").
Condition isNullCondition(Join join, std::string_view column);

// Every AND condition, each in parentheses, joined by AND; the OR conditions as one
// parenthesised group ANDed in. Empty conditions are skipped; none gives an empty condition.
Condition combine(const std::vector<Condition>& conditions);

// The SQL text cut at its top-level WHERE (never inside a name, string, comment or sub-query):
// the part before it, its own condition, and the GROUP BY / HAVING / ORDER BY / LIMIT tail.
struct SqlParts {
    std::string head;   // SELECT ... FROM ...
    std::string where;  // without the word WHERE; empty when none
    std::string tail;   // from the first top-level GROUP/HAVING/ORDER/LIMIT/OFFSET, or empty
};
SqlParts splitSql(std::string_view sql);

// head WHERE (own) AND (conditions) [lines] tail. The text of `extra` is developer text.
struct Statement {
    std::string sql;
    std::vector<Value> values;
};
Statement narrow(const SqlParts& base, const Condition& conditions,
                 const std::vector<std::string>& extra = {});

}  // namespace zuli::data
