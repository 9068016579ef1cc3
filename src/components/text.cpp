#include "components/text.h"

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

}  // namespace zuli::text
