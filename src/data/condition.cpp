/*
 * Builds SQL conditions whose values travel beside the text as "?" marks, and fits them into a
 * statement that is already written. Single comparisons and lists give a Condition, and combine
 * joins several into one, keeping the values in the order of their marks. For the statement,
 * splitSql works on tokens rather than raw text, so that only top-level keywords divide it into
 * head, where and tail. narrow then puts these parts together again with the new conditions
 * between them. Column names, operators and the developer's lines go in as text; only values are
 * bound.
 */
#include "data/condition.h"

#include <algorithm>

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

// Puts a backslash before each LIKE wildcard and before the backslash itself, so the text matches
// literally: a_b becomes a\_b. Working byte by byte is enough for UTF-8, since no byte of a
// multi-byte character equals one of these three.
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
    if (comm == TSQLComm::scIN) return inList(join, column, {value});
    Condition c;
    c.join = join;
    const auto* text = std::get_if<std::string>(&value);
    if (comm == TSQLComm::scLIKE && text) {
        // "C": byte rules on both databases (SQLite's connection names its binary order so),
        // so only A-Z and a-z meet whatever the server's locale folds.
        c.text = "LOWER(" + std::string(column) + " COLLATE \"C\") LIKE LOWER(? COLLATE \"C\")";
        // The escape character is named because SQLite has no default one. The wildcard is added
        // after escaping, so the typed text 50% is bound as 50\%% and finds what starts with
        // "50%". In the other modes the value goes in as given, its own wildcards active.
        if (mode == LikeMode::Prefix) c.text += " ESCAPE '\\'";
        c.values.push_back(mode == LikeMode::Prefix ? escapeLike(*text) + "%" : *text);
        return c;
    }
    // Only text can be matched by pattern, so a LIKE on a value of another type becomes an
    // equality.
    if (comm == TSQLComm::scLIKE) comm = TSQLComm::scEqual;
    c.text = std::string(column) + comparisonOperator(comm) + "?";
    c.values.push_back(value);
    return c;
}

Condition inList(Join join, std::string_view column, const std::vector<Value>& values) {
    Condition c;
    c.join = join;
    // PostgreSQL rejects "IN ()", so an empty list becomes a condition that is false for every
    // row: nothing is selected, rather than everything.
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

// Alternatives form one group that is ANDed to the rest, wherever they stood in the list: B (Or),
// A (And), C (Or) gives "(A) AND ((B) OR (C))". Values are appended in this same new order,
// because marks are matched by position. Empty conditions are skipped; if all are empty, so is the
// result.
Condition combine(const std::vector<Condition>& conditions) {
    Condition out;
    std::vector<const Condition*> ands, ors;
    for (const Condition& c : conditions) {
        if (c.empty()) continue;
        if (c.join == Join::Or) {
            ors.push_back(&c);
            continue;
        }
        ands.push_back(&c);
    }
    // A single alternative is a condition like any other.
    if (ors.size() == 1) {
        ands.push_back(ors.front());
        ors.clear();
    }
    for (const Condition* c : ands) {
        if (!out.text.empty()) out.text += " AND ";
        out.text += "(" + c->text + ")";
        out.values.insert(out.values.end(), c->values.begin(), c->values.end());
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

using Tokens = std::vector<SqlToken>;

// Returns end when nothing significant follows, so callers must compare the result with end before
// using it as an index.
std::size_t nextSignificant(const Tokens& t, std::size_t i, std::size_t end) {
    for (++i; i < end && !isSignificant(t[i]); ++i) {
    }
    return i;
}

// The text of tokens [from, to) without the spaces around it, ending so that text may follow.
std::string piece(std::string_view sql, const Tokens& t, std::size_t from, std::size_t to) {
    while (from < to && t[from].kind == TokenKind::Space) ++from;
    while (to > from && t[to - 1].kind == TokenKind::Space) --to;
    bool any = false;
    for (std::size_t i = from; i < to && !any; ++i) any = isSignificant(t[i]);
    if (!any) return {};
    std::string out(sql.substr(t[from].begin, t[to - 1].end - t[from].begin));
    // Without the line break, a closing "--" comment would swallow whatever is appended, such as
    // the ") AS q" of a wrapped query.
    if (t[to - 1].kind == TokenKind::LineComment) out += '\n';
    return out;
}

// A top-level clause after the conditions starts at token i.
bool startsClause(std::string_view sql, const Tokens& t, std::size_t i, std::size_t end) {
    const SqlToken& w = t[i];
    if (w.depth != 0 || w.kind != TokenKind::Word) return false;
    // Several of these words can also be names, so they count as a clause only with their
    // companion: BY after GROUP or ORDER, and AS after the window's name, two significant tokens
    // on from WINDOW.
    const std::size_t j = nextSignificant(t, i, end);
    auto nextIs = [&](std::size_t k, std::string_view word) {
        return k < end && isKeyword(sql, t[k], word);
    };
    if (isKeyword(sql, w, "GROUP") || isKeyword(sql, w, "ORDER")) return nextIs(j, "BY");
    if (isKeyword(sql, w, "WINDOW")) return nextIs(nextSignificant(t, j, end), "AS");
    if (isKeyword(sql, w, "FOR"))
        return nextIs(j, "UPDATE") || nextIs(j, "SHARE") || nextIs(j, "NO") || nextIs(j, "KEY");
    return isKeyword(sql, w, "HAVING") || isKeyword(sql, w, "LIMIT") ||
           isKeyword(sql, w, "OFFSET") || isKeyword(sql, w, "FETCH");
}

void describeTail(std::string_view sql, const Tokens& t, std::size_t from, std::size_t end,
                  SqlParts& p) {
    p.tail = piece(sql, t, from, end);
    for (std::size_t i = from; i < end; ++i) {
        if (t[i].kind == TokenKind::Placeholder) ++p.tailMarks;
        // Only a top-level limit marks the statement as limited; one inside a subquery of the tail
        // does not. Placeholders are counted at every depth, since each needs a value.
        if (t[i].depth == 0 && (isKeyword(sql, t[i], "LIMIT") || isKeyword(sql, t[i], "OFFSET") ||
                                isKeyword(sql, t[i], "FETCH")))
            p.limited = true;
    }
}

}  // namespace

SqlParts splitSql(std::string_view sql, SqlDialect dialect) {
    const Tokens t = tokenize(sql, dialect);
    // A ";" that ends the statement, and what follows it, is no part of it.
    std::size_t end = t.size();
    // Repeats because several semicolons may end the text: "SELECT 1; ;" loses both, one per pass.
    for (;;) {
        std::size_t last = end;
        while (last > 0 && !isSignificant(t[last - 1])) --last;
        if (last == 0 || t[last - 1].kind != TokenKind::Semicolon) break;
        end = last - 1;
    }
    SqlParts p;
    // Here end means "not found". The SELECTs of a WITH list stand in parentheses, at a greater
    // depth, so the main one is found.
    std::size_t select = end;
    bool compound = false;
    for (std::size_t i = 0; i < end; ++i) {
        if (t[i].depth != 0 || t[i].kind != TokenKind::Word) continue;
        if (select == end && (isKeyword(sql, t[i], "SELECT") || isKeyword(sql, t[i], "VALUES") ||
                              isKeyword(sql, t[i], "TABLE")))
            select = i;
        compound = compound || isKeyword(sql, t[i], "UNION") || isKeyword(sql, t[i], "EXCEPT") ||
                   isKeyword(sql, t[i], "INTERSECT");
    }
    const bool plain = select < end && isKeyword(sql, t[select], "SELECT");
    // A condition added to a UNION would reach only its last branch, and VALUES or TABLE takes no
    // WHERE. Such a query becomes a derived table, with where and tail left empty, so conditions
    // apply to its whole result.
    if (!plain || compound) {
        const std::string whole = piece(sql, t, 0, end);
        if (whole.empty()) return p;
        p.head = "SELECT * FROM (" + whole + ") AS q";
        p.wrapped = true;
        return p;
    }
    // Names in the select list may be words such as OFFSET: the clauses come after FROM.
    std::size_t from = select;
    for (std::size_t i = select; i < end; ++i) {
        if (t[i].depth == 0 && isKeyword(sql, t[i], "FROM")) {
            from = i;
            break;
        }
    }
    std::size_t where = end, tail = end;
    // Stops at the first closing clause, so a WHERE can only be found before the tail. Without a
    // FROM the search starts at the SELECT itself.
    for (std::size_t i = from; i < end && tail == end; ++i) {
        if (where == end && t[i].depth == 0 && isKeyword(sql, t[i], "WHERE"))
            where = i;
        else if (startsClause(sql, t, i, end))
            tail = i;
    }
    p.head = piece(sql, t, 0, std::min(where, tail));
    if (where < end) p.where = piece(sql, t, where + 1, tail);
    if (tail < end) describeTail(sql, t, tail, end, p);
    return p;
}

// For a fragment without a SELECT: everything before the first closing clause goes into head, and
// where stays empty. "a = 1 ORDER BY b" gives head "a = 1" and tail "ORDER BY b".
SqlParts splitClauses(std::string_view fragment, SqlDialect dialect) {
    const Tokens t = tokenize(fragment, dialect);
    std::size_t tail = 0;
    while (tail < t.size() && !startsClause(fragment, t, tail, t.size())) ++tail;
    SqlParts p;
    p.head = piece(fragment, t, 0, tail);
    if (tail < t.size()) describeTail(fragment, t, tail, t.size(), p);
    return p;
}

// With the SQL's own "a=1 OR b=2", a condition "c=?" and a line "OR d=3", the result is WHERE (a=1
// OR b=2) AND ((c=?) OR d=3). Only the conditions' values are returned; marks in the base's own
// parts are not filled here.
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
        // Gives a line that starts with AND something to attach to when there are no conditions.
        if (inner.empty()) inner = "1=1";
        inner += " " + endSafely(line);
    }
    std::string where;
    if (!base.where.empty()) where = "(" + base.where + ")";
    if (!inner.empty()) where += where.empty() ? inner : " AND (" + inner + ")";
    if (!where.empty()) s.sql += " WHERE " + where;
    if (!base.tail.empty()) s.sql += " " + base.tail;
    return s;
}

}  // namespace zuli::data
