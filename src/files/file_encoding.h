#pragma once
// Why the bytes of a file are no Big5 application text. The reader refuses such text; the
// command-line tool says why in its own words.

#include <optional>
#include <string>
#include <string_view>

namespace zuli::files {

enum class ForeignText { Utf8WithBom, Utf8WithoutBom, NulBytes };

struct ForeignTextFound {
    ForeignText kind;
    std::size_t line = 0;  // NulBytes: the line of the first one, from 1
};

// A UTF-8 byte-order mark; else NUL bytes; else UTF-8 without the mark: well-formed UTF-8
// throughout with at least one character of three or more bytes (a Chinese text in UTF-8 always
// has them, while a Big5 text of any length practically never is well-formed UTF-8). None for a
// text that may be Big5.
std::optional<ForeignTextFound> foreignText(std::string_view bytes);

// The UTF-8 findings of foreignText alone: a byte-order mark, or well-formed UTF-8 with a
// character of three or more bytes (a NUL byte counts as UTF-8 here). A reader that decodes the
// whole text meets NUL bytes on its way and asks foreignText only then.
bool looksLikeUtf8(std::string_view bytes);

// "the file is UTF-8 text (with a byte-order mark); application files are Big5 (code page 950)".
std::string foreignTextReason(const ForeignTextFound& found);

}  // namespace zuli::files
