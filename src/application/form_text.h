#pragma once
// Small text helpers of the form rules (not part of the model's interface).

#include <cstddef>
#include <string>
#include <string_view>

namespace zuli::application::detail {

// Characters (code points) of a UTF-8 text.
inline std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first n characters.
inline std::string firstChars(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    std::size_t seen = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == n) break;
            ++seen;
        }
    }
    return std::string(s.substr(0, i));
}

// The text without any of the given characters.
inline std::string without(std::string_view s, std::string_view chars) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (chars.find(c) == std::string_view::npos) out.push_back(c);
    return out;
}

}  // namespace zuli::application::detail
