/*
 * Rewrites a statement in one left-to-right pass over its bytes. At each position the scanner
 * copies a whole quoted, commented or dollar-quoted stretch, or turns a question mark into the
 * next number, or copies one character. Nothing is validated: a stretch without an end simply runs
 * to the end of the text.
 */
#include "data/postgres/pg_sql.h"

#include <algorithm>
#include <cctype>

namespace zuli::data::postgres {

namespace {

// Bytes from 0x80 up count as word characters because PostgreSQL allows them in identifiers. The
// cast matters: isalnum is undefined for a negative char.
bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

NumberedSql numberPlaceholders(std::string_view s) {
    NumberedSql out;
    out.sql.reserve(s.size() + 8);
    std::size_t i = 0;
    auto copyTo = [&](std::size_t end) {
        out.sql.append(s.substr(i, end - i));
        i = end;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            // E'...' strings take backslash escapes; elsewhere only the doubled quote.
            const bool escapes = c == '\'' && i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e') &&
                                 (i < 2 || !wordChar(s[i - 2]));
            std::size_t j = i + 1;
            while (j < s.size()) {
                if (escapes && s[j] == '\\') {
                    j += 2;
                    continue;
                }
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            // A backslash as the last character leaves j one past the end, hence the min.
            copyTo(std::min(j, s.size()));
            continue;
        }
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            const auto nl = s.find('\n', i);
            copyTo(nl == std::string_view::npos ? s.size() : nl);
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const auto end = s.find("*/", i + 2);
            copyTo(end == std::string_view::npos ? s.size() : end + 2);
            continue;
        }
        if (c == '$' && (i == 0 || !wordChar(s[i - 1]))) {
            // $tag$ ... $tag$
            std::size_t j = i + 1;
            // A digit after the dollar means a parameter such as $1, not the start of a tag.
            const bool tagged = j < s.size() && !std::isdigit(static_cast<unsigned char>(s[j]));
            while (tagged && j < s.size() && wordChar(s[j])) ++j;
            if (tagged && j < s.size() && s[j] == '$') {
                const std::string_view tag = s.substr(i, j - i + 1);
                const auto end = s.find(tag, j + 1);
                copyTo(end == std::string_view::npos ? s.size() : end + tag.size());
                continue;
            }
        }
        // For example, "a = ? AND b = '?' AND c = ?" gives "a = $1 AND b = '?' AND c = $2" with
        // count 2.
        if (c == '?') {
            out.sql += '$';
            out.sql += std::to_string(++out.count);
            ++i;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

}  // namespace zuli::data::postgres
