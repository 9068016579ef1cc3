/*
 * Tells from the bytes of a file whether it cannot be the Big5 text the program expects, and puts
 * the finding into words. foreignText runs its tests in a fixed order and returns the first that
 * holds. looksLikeUtf8 shares the two UTF-8 tests but leaves out the one for NUL bytes.
 */
#include "files/file_encoding.h"

#include <algorithm>

#include "components/utf8.h"

namespace zuli::files {

namespace {

bool hasMark(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

bool wideUtf8(std::string_view bytes) {
    bool wide = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = text::utf8::sequenceLength(bytes, i);
        // One malformed sequence settles the answer; returning here also keeps i from standing
        // still on a length of 0.
        if (n == 0) return false;
        wide = wide || n >= 3;
        i += n;
    }
    return wide;
}

}  // namespace

std::optional<ForeignTextFound> foreignText(std::string_view bytes) {
    if (hasMark(bytes)) return ForeignTextFound{ForeignText::Utf8WithBom};
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        const auto lines =
            std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        return ForeignTextFound{ForeignText::NulBytes, static_cast<std::size_t>(lines) + 1};
    }
    if (wideUtf8(bytes)) return ForeignTextFound{ForeignText::Utf8WithoutBom};
    return std::nullopt;
}

bool looksLikeUtf8(std::string_view bytes) { return hasMark(bytes) || wideUtf8(bytes); }

std::string foreignTextReason(const ForeignTextFound& found) {
    constexpr std::string_view big5 = "; application files are Big5 (code page 950) text";
    switch (found.kind) {
        case ForeignText::Utf8WithBom:
            return "the file is UTF-8 text (with a byte-order mark)" + std::string(big5);
        case ForeignText::Utf8WithoutBom:
            return "the file is UTF-8 text (without a byte-order mark)" + std::string(big5);
        case ForeignText::NulBytes:
            break;
    }
    return "the file holds NUL bytes (the first on line " + std::to_string(found.line) + ")" +
           std::string(big5);
}

}  // namespace zuli::files
