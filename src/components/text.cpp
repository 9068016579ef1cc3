#include "components/text.h"

#include <unicode/uchar.h>

#include <cstdio>
#include <stdexcept>

#include "components/utf8.h"

namespace zuli::text {
namespace {

// Big5 width of the character at s[i] and the bytes it takes in UTF-8.
struct Step {
    std::size_t width;
    std::size_t bytes;
};

inline Step stepAt(std::string_view s, std::size_t i) noexcept {
    if (static_cast<unsigned char>(s[i]) < 0x80) return {1, 1};
    return {2, utf8::step(s, i)};
}

// Bytes of the longest prefix of s[from..] that fits in n Big5 bytes.
std::size_t fitting(std::string_view s, std::size_t from, std::size_t n) noexcept {
    std::size_t i = from;
    std::size_t width = 0;
    while (i < s.size()) {
        const Step st = stepAt(s, i);
        if (width + st.width > n) break;
        width += st.width;
        i += st.bytes;
    }
    return i - from;
}

std::string padded(std::string_view s, std::size_t n, bool left) {
    const std::size_t len = big5Length(s);
    if (len >= n) return std::string(s);
    std::string out;
    out.reserve(s.size() + (n - len));
    if (!left) out.append(s);
    out.append(n - len, ' ');
    if (left) out.append(s);
    return out;
}

}  // namespace

std::size_t big5Length(std::string_view utf8) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Step st = stepAt(utf8, i);
        width += st.width;
        i += st.bytes;
    }
    return width;
}

std::string cutBig5(std::string_view utf8, std::size_t n) {
    return std::string(utf8.substr(0, fitting(utf8, 0, n)));
}

std::vector<std::string> splitBig5(std::string_view utf8, std::size_t n) {
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = fitting(utf8, i, n);
        // A piece narrower than the next character would never move on.
        if (len == 0)
            throw std::invalid_argument("splitBig5: a piece of " + std::to_string(n) +
                                        " bytes cannot hold the character at byte " +
                                        std::to_string(i));
        pieces.emplace_back(utf8.substr(i, len));
        i += len;
    }
    return pieces;
}

std::string PadRight(std::string_view utf8, std::size_t n) { return padded(utf8, n, false); }

std::string PadLeft(std::string_view utf8, std::size_t n) { return padded(utf8, n, true); }

std::string trim(std::string_view utf8) {
    // Every code point up to U+0020 is a single byte, and no byte of a longer sequence is that
    // small, so trimming bytes is trimming characters.
    std::size_t b = 0;
    std::size_t e = utf8.size();
    while (b < e && static_cast<unsigned char>(utf8[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(utf8[e - 1]) <= 0x20) --e;
    return std::string(utf8.substr(b, e - b));
}

std::string upperAscii(std::string_view utf8) {
    std::string out(utf8);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isInvisible(char32_t cp) {
    return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

std::string withoutInvisible(std::string_view s, std::vector<char32_t>* removed) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8::sequenceLength(s, i);
        // None of them is ASCII; malformed bytes stay for the code page to refuse by name.
        if (n > 1) {
            const char32_t cp = utf8::decode(s, i, n);
            if (isInvisible(cp)) {
                if (removed) removed->push_back(cp);
                i += n;
                continue;
            }
        }
        const std::size_t step = utf8::step(s, i);
        out.append(s, i, step);
        i += step;
    }
    return out;
}

std::string codePointName(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

std::string characterShown(std::string_view character) {
    const std::size_t n = character.empty() ? 0 : utf8::sequenceLength(character, 0);
    if (n > 1 && n == character.size()) {
        const char32_t cp = utf8::decode(character, 0, n);
        if (isInvisible(cp)) return "看不見的字元(" + codePointName(cp) + ")";
    }
    return "「" + std::string(character) + "」";
}

}  // namespace zuli::text
