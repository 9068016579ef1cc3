#pragma once
// The tokens of an SQL text as the database reads it: words, strings, quoted names, comments,
// parentheses and single characters, each with its place in the text and its depth of
// parentheses. A statement's clauses are found on these, never inside a string, a quoted name
// or a comment.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::data {

// What the text is read as. Common: what both databases agree on, for text whose database is
// not known yet. The dialects differ in "[...]" (a quoted name on SQLite, a subscript on
// PostgreSQL), nested block comments and dollar-quoted strings (PostgreSQL).
enum class SqlDialect : std::uint8_t { Common, SQLite, PostgreSQL };

enum class TokenKind : std::uint8_t {
    Space,
    LineComment,   // "--" to the end of the line (the line feed not included)
    BlockComment,  // "/* */"
    String,        // '...', E'...', $tag$...$tag$
    QuotedName,    // "...", `...`, [...] on SQLite
    Word,          // a name, a keyword or a number
    Open,          // "(", and "[" on PostgreSQL
    Close,         // ")", and "]" on PostgreSQL
    Semicolon,
    Placeholder,  // "?"
    Other,        // any other character
};

struct SqlToken {
    TokenKind kind;
    std::size_t begin, end;  // in the text
    int depth;               // parentheses around it (an Open or Close: those outside it)
};

std::vector<SqlToken> tokenize(std::string_view sql, SqlDialect dialect = SqlDialect::Common);

inline bool isSignificant(const SqlToken& t) {
    return t.kind != TokenKind::Space && t.kind != TokenKind::LineComment &&
           t.kind != TokenKind::BlockComment;
}

// A word token equal to `upper` (an upper-case keyword), letter case ignored.
bool isKeyword(std::string_view sql, const SqlToken& t, std::string_view upper);

// The text with a line feed added when it ends inside a "--" comment, so that whatever is
// written after it is read.
std::string endSafely(std::string text, SqlDialect dialect = SqlDialect::Common);

}  // namespace zuli::data
