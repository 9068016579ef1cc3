#pragma once
// Stepping through UTF-8 one character at a time, shared by the text and Big5 helpers.

#include <cstddef>
#include <string_view>

namespace zuli::text::utf8 {

// Length (1-4) of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there are no
// well-formed sequence (stray trail byte, overlong form, surrogate, beyond U+10FFFF, cut off).
inline std::size_t sequenceLength(std::string_view s, std::size_t i) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const std::size_t rest = s.size() - i;
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    const auto trail = [&](std::size_t k) { return (byte(i + k) & 0xC0) == 0x80; };
    if (b0 >= 0xC2 && b0 <= 0xDF) return rest >= 2 && trail(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (rest < 3 || !trail(1) || !trail(2)) return 0;
        const unsigned char b1 = byte(i + 1);
        if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
        if (b0 == 0xED && b1 > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (rest < 4 || !trail(1) || !trail(2) || !trail(3)) return 0;
        const unsigned char b1 = byte(i + 1);
        if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
        if (b0 == 0xF4 && b1 > 0x8F) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

// Bytes to step over at s[i]: a malformed byte counts as one character of its own, so that
// nothing ever cuts a well-formed character apart.
inline std::size_t step(std::string_view s, std::size_t i) noexcept {
    const std::size_t n = sequenceLength(s, i);
    return n == 0 ? 1 : n;
}

// Code point of the well-formed sequence of length n at s[i].
inline char32_t decode(std::string_view s, std::size_t i, std::size_t n) noexcept {
    const auto byte = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]));
    };
    switch (n) {
        case 1:
            return byte(0);
        case 2:
            return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3:
            return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        default:
            return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                   (byte(3) & 0x3F);
    }
}

}  // namespace zuli::text::utf8
