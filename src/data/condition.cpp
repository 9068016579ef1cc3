/*
 * Builds SQL conditions with placeholders and fits them into an existing statement. Single
 * conditions carry their text together with the values for its question marks; combine merges them
 * into one, splitSql cuts a statement into head, condition and tail, and narrow puts the pieces
 * together again with the new conditions added. Text and values travel separately, so every step
 * that joins texts must append the values in the same order as their question marks.
 */
#include "data/condition.h"

#include <algorithm>
#include <cctype>

namespace zuli::data {

const char* comparisonOperator(TSQLComm comm) {
    switch (comm) {
        case TSQLComm::scLIKE:
            return " LIKE ";
        case TSQLComm::scEqual:
            return " = ";
        case TSQLComm::scBig:
            return " > ";
        case TSQLComm::scBigEqual:
            return " >= ";
        case TSQLComm::scSmall:
            return " < ";
        case TSQLComm::scSmallEqual:
            return " <= ";
        case TSQLComm::scIN:
            return " IN ";
    }
    return " = ";
}

// The backslash is escaped as well, since it is the escape character itself: 5%_a becomes 5\%\_a,
// which matches those characters literally.
std::string escapeLike(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_') out += '\\';
        out += c;
    }
    return out;
}

Condition compare(Join join, std::string_view column, TSQLComm comm, const Value& value,
                  LikeMode mode) {
    // A single value with scIN becomes a list of one, because a bare question mark after IN would
    // lack its parentheses.
    if (comm == TSQLComm::scIN) return inList(join, column, {value});
    Condition c;
    c.join = join;
    const auto* text = std::get_if<std::string>(&value);
    if (comm == TSQLComm::scLIKE && text) {
        c.text = std::string(column) + " LIKE ? ESCAPE '\\'";
        // In Prefix mode the typed text is literal and only the added % is a wildcard: a_b is
        // bound as a\_b%. Otherwise the text is bound as given, its own wildcards active.
        c.values.push_back(mode == LikeMode::Prefix ? escapeLike(*text) + "%" : *text);
        if (mode == LikeMode::Pattern) c.text = std::string(column) + " LIKE ?";
        return c;
    }
    // LIKE reaches this point only with a value that is not text, and is compared for equality
    // instead.
    if (comm == TSQLComm::scLIKE) comm = TSQLComm::scEqual;
    c.text = std::string(column) + comparisonOperator(comm) + "?";
    c.values.push_back(value);
    return c;
}

Condition inList(Join join, std::string_view column, const std::vector<Value>& values) {
    Condition c;
    c.join = join;
    // An empty list must match no row, and IN () is not valid standard SQL, so a condition that is
    // false for every row takes its place.
    if (values.empty()) {
        c.text = "1=0";
        return c;
    }
    c.text = std::string(column) + " IN (";
    for (std::size_t i = 0; i < values.size(); ++i) c.text += i ? ",?" : "?";
    c.text += ")";
    c.values = values;
    return c;
}

Condition isNullCondition(Join join, std::string_view column) {
    return Condition{join, std::string(column) + " IS NULL", {}};
}

// The Or conditions form one group that is joined to the rest by AND, wherever they stood in the
// list. With A, B (Or), C and D (Or) the text is (A) AND (C) AND ((B) OR (D)), and the values
// follow in the order A, C, B, D. Empty conditions are skipped.
Condition combine(const std::vector<Condition>& conditions) {
    Condition out;
    std::vector<const Condition*> ors;
    for (const Condition& c : conditions) {
        if (c.empty()) continue;
        if (c.join == Join::Or) {
            ors.push_back(&c);
            continue;
        }
        if (!out.text.empty()) out.text += " AND ";
        out.text += "(" + c.text + ")";
        out.values.insert(out.values.end(), c.values.begin(), c.values.end());
    }
    if (!ors.empty()) {
        if (!out.text.empty()) out.text += " AND ";
        out.text += "(";
        for (std::size_t i = 0; i < ors.size(); ++i) {
            if (i) out.text += " OR ";
            out.text += "(" + ors[i]->text + ")";
            out.values.insert(out.values.end(), ors[i]->values.begin(), ors[i]->values.end());
        }
        out.text += ")";
    }
    return out;
}

namespace {

bool isWordChar(char c) {
    // Bytes from 0x80 up count as letters, so a name in UTF-8 stays one word. The casts matter
    // because isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           (static_cast<unsigned char>(c) >= 0x80);
}

// The position after a quoted run starting at i (the quote doubled inside stays inside).
std::size_t skipQuoted(std::string_view s, std::size_t i) {
    const char q = s[i];
    for (++i; i < s.size(); ++i) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return s.size();
}

// Only the statement's letters are upper-cased, so the word must be passed in capitals. Both
// neighbours are checked: ORDER is not found in REORDER or ORDERS.
bool wordAt(std::string_view s, std::size_t i, std::string_view word) {
    if (i + word.size() > s.size()) return false;
    if (i > 0 && isWordChar(s[i - 1])) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (std::toupper(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
    }
    return i + word.size() == s.size() || !isWordChar(s[i + word.size()]);
}

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

// Keywords count only outside quotes, comments and parentheses, so the WHERE of a subquery in
// parentheses stays in its part. SELECT a FROM t WHERE b=1 ORDER BY a gives the head SELECT a FROM
// t, the condition b=1 and the tail ORDER BY a.
SqlParts splitSql(std::string_view sql) {
    std::size_t where = std::string_view::npos, tail = std::string_view::npos;
    int depth = 0;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            if (c == '[') {
                const auto close = sql.find(']', i);
                i = close == std::string_view::npos ? sql.size() : close + 1;
            } else {
                i = skipQuoted(sql, i);
            }
            continue;
        }
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const auto nl = sql.find('\n', i);
            i = nl == std::string_view::npos ? sql.size() : nl;
            continue;
        }
        if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const auto end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth == 0 && isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
            if (where == std::string_view::npos && tail == std::string_view::npos &&
                wordAt(sql, i, "WHERE")) {
                where = i;
            } else if (tail == std::string_view::npos &&
                       (wordAt(sql, i, "GROUP") || wordAt(sql, i, "HAVING") ||
                        wordAt(sql, i, "ORDER") || wordAt(sql, i, "LIMIT") ||
                        wordAt(sql, i, "OFFSET") || wordAt(sql, i, "WINDOW"))) {
                tail = i;
            }
            while (i < sql.size() && isWordChar(sql[i])) ++i;
            continue;
        }
        ++i;
    }
    SqlParts p;
    // With neither keyword found this is npos, and the whole statement becomes the head.
    const std::size_t headEnd = where != std::string_view::npos ? where : tail;
    p.head = trimmed(sql.substr(0, headEnd));
    if (where != std::string_view::npos) {
        const std::size_t b = where + 5;
        p.where = trimmed(
            sql.substr(b, tail == std::string_view::npos ? std::string_view::npos : tail - b));
    }
    if (tail != std::string_view::npos) p.tail = trimmed(sql.substr(tail));
    return p;
}

// Base condition a=1 OR b=2, new condition c = ? and the extra line OR d=3 give WHERE (a=1 OR b=2)
// AND ((c = ?) OR d=3).
Statement narrow(const SqlParts& base, const Condition& conditions,
                 const std::vector<std::string>& extra) {
    Statement s;
    s.sql = base.head;
    // The conditions and the developer's lines (which start with their own AND or OR) form one
    // group, so that an OR among them never widens the SQL's own condition.
    std::string inner;
    if (!conditions.empty()) {
        inner = "(" + conditions.text + ")";
        s.values = conditions.values;
    }
    for (const std::string& line : extra) {
        if (line.empty()) continue;
        // An extra line begins with its own connective and needs something in front of it; 1=1 AND
        // x means the same as x.
        if (inner.empty()) inner = "1=1";
        inner += " " + line;
    }
    std::string where;
    if (!base.where.empty()) where = "(" + base.where + ")";
    if (!inner.empty()) where += where.empty() ? inner : " AND (" + inner + ")";
    if (!where.empty()) s.sql += " WHERE " + where;
    if (!base.tail.empty()) s.sql += " " + base.tail;
    return s;
}

}  // namespace zuli::data
