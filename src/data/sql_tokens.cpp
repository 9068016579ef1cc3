/*
 * Splits an SQL text into tokens in one pass from left to right. Each token begins where the one
 * before it ended, so together they cover the whole text without gaps. The first characters choose
 * the kind, and a helper finds the end of quoted runs and comments; a run that is never closed
 * reaches to the end of the text instead of raising an error. isKeyword and endSafely work on
 * these tokens, so a quote or dash inside a string does not mislead them.
 */
#include "data/sql_tokens.h"

#include <cctype>

namespace zuli::data {

namespace {

// Bytes from 0x80 up belong to UTF-8 characters, so a Chinese name stays one word. A period is no
// word character: "1.5" gives a Word, an Other and a Word.
bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The end of a run quoted by `q` starting at i; a doubled quote stays inside, and with
// `backslash` a backslash takes the next character with it.
std::size_t quotedEnd(std::string_view s, std::size_t i, char q, bool backslash) {
    for (++i; i < s.size(); ++i) {
        if (backslash && s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] != q) continue;
        // In 'it''s' the quote after "it" is followed by another, so both are skipped and the run
        // ends at the last quote.
        if (i + 1 < s.size() && s[i + 1] == q) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return s.size();
}

std::size_t blockCommentEnd(std::string_view s, std::size_t i, bool nested) {
    if (!nested) {
        const auto close = s.find("*/", i + 2);
        return close == std::string_view::npos ? s.size() : close + 2;
    }
    int level = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "/*") == 0) {
            ++level;
            i += 2;
        } else if (s.compare(i, 2, "*/") == 0) {
            i += 2;
            if (--level == 0) return i;
        } else {
            ++i;
        }
    }
    return s.size();
}

// "$tag$...$tag$" starting at i, or npos when the "$" starts none (a parameter such as "$1").
std::size_t dollarEnd(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
        return std::string_view::npos;
    while (j < s.size() && s[j] != '$' && isWordChar(s[j])) ++j;
    if (j >= s.size() || s[j] != '$') return std::string_view::npos;
    // The tag includes both dollar signs, so "$$" is a valid empty tag and "$a$" is closed only by
    // another "$a$".
    const std::string_view tag = s.substr(i, j - i + 1);
    const auto close = s.find(tag, j + 1);
    return close == std::string_view::npos ? s.size() : close + tag.size();
}

}  // namespace

std::vector<SqlToken> tokenize(std::string_view s, SqlDialect dialect) {
    const bool pg = dialect == SqlDialect::PostgreSQL;
    std::vector<SqlToken> out;
    int depth = 0;
    std::size_t i = 0;
    // Moves i to the token's end as well, so every branch must pass an end beyond i or the loop
    // would not advance.
    auto add = [&](TokenKind kind, std::size_t end, int d) {
        out.push_back(SqlToken{kind, i, end, d});
        i = end;
    };
    while (i < s.size()) {
        const char c = s[i];
        const char n = i + 1 < s.size() ? s[i + 1] : '\0';
        if (isSpace(c)) {
            std::size_t j = i;
            while (j < s.size() && isSpace(s[j])) ++j;
            add(TokenKind::Space, j, depth);
        } else if (c == '-' && n == '-') {
            const auto nl = s.find('\n', i);
            // The line feed stays outside and begins the next Space token, which endSafely relies
            // on.
            add(TokenKind::LineComment, nl == std::string_view::npos ? s.size() : nl, depth);
        } else if (c == '/' && n == '*') {
            add(TokenKind::BlockComment, blockCommentEnd(s, i, dialect != SqlDialect::SQLite),
                depth);
        } else if (c == '\'') {
            // E'...' takes backslash escapes (the E is the word just before, alone).
            const bool escapes = !out.empty() && out.back().kind == TokenKind::Word &&
                                 out.back().end == i && out.back().end - out.back().begin == 1 &&
                                 (s[i - 1] == 'E' || s[i - 1] == 'e');
            add(TokenKind::String, quotedEnd(s, i, '\'', escapes), depth);
        } else if (c == '"' || c == '`') {
            add(TokenKind::QuotedName, quotedEnd(s, i, c, false), depth);
        } else if (c == '[' && !pg) {
            const auto close = s.find(']', i);
            add(TokenKind::QuotedName, close == std::string_view::npos ? s.size() : close + 1,
                depth);
        } else if (c == '$' && dialect != SqlDialect::SQLite &&
                   (out.empty() || out.back().end != i || out.back().kind != TokenKind::Word) &&
                   dollarEnd(s, i) != std::string_view::npos) {
            add(TokenKind::String, dollarEnd(s, i), depth);
        } else if (isWordChar(c)) {
            // A "$" that opened no string arrives here too, so the parameter "$1" becomes a Word.
            std::size_t j = i;
            while (j < s.size() && isWordChar(s[j])) ++j;
            add(TokenKind::Word, j, depth);
        } else if (c == '(' || (c == '[' && pg)) {
            // The opening token is added before the depth rises and the closing one after it
            // falls, so a pair shares one depth: in "(a)" the depths are 0, 1, 0.
            add(TokenKind::Open, i + 1, depth);
            ++depth;
        } else if (c == ')' || (c == ']' && pg)) {
            // A surplus closing parenthesis leaves the depth at 0 instead of making it negative.
            if (depth > 0) --depth;
            add(TokenKind::Close, i + 1, depth);
        } else if (c == ';') {
            add(TokenKind::Semicolon, i + 1, depth);
        } else if (c == '?') {
            add(TokenKind::Placeholder, i + 1, depth);
        } else {
            // One byte for each token, so an operator such as "<=" comes as two.
            add(TokenKind::Other, i + 1, depth);
        }
    }
    return out;
}

bool isKeyword(std::string_view sql, const SqlToken& t, std::string_view upper) {
    // Comparing the lengths first keeps "INTO" from matching "INT" and keeps the loop inside the
    // token.
    if (t.kind != TokenKind::Word || t.end - t.begin != upper.size()) return false;
    for (std::size_t k = 0; k < upper.size(); ++k) {
        if (std::toupper(static_cast<unsigned char>(sql[t.begin + k])) != upper[k]) return false;
    }
    return true;
}

std::string endSafely(std::string text, SqlDialect dialect) {
    const auto tokens = tokenize(text, dialect);
    // "SELECT 1 -- x" gets a line feed; the same text already ending in one has a Space as its
    // last token and stays as it is.
    if (!tokens.empty() && tokens.back().kind == TokenKind::LineComment) text += '\n';
    return text;
}

}  // namespace zuli::data
