/*
 * Compares codes byte by byte, folding only ASCII letters, and builds the code box's list lookup
 * and leave check on that comparison.
 */
#include "components/code_matching.h"

#include <algorithm>

namespace zuli::components {

namespace {
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool sameTextIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

bool codesMatch(bool exactCase, std::string_view a, std::string_view b) {
    return exactCase ? a == b : sameTextIgnoringCase(a, b);
}

int indexOfCode(std::span<const std::string> values, std::string_view code) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (sameTextIgnoringCase(values[i], code)) return static_cast<int>(i);
    }
    return -1;
}

std::string valueAt(std::span<const std::string> values, int index) {
    // Accepts the -1 that indexOfCode returns for no match and yields an empty string.
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return {};
    return values[static_cast<std::size_t>(index)];
}

bool rejectsCodeOnLeave(std::string_view text, bool changedByUser,
                        std::span<const std::string> values) {
    // Text not typed by the user passes even when it is absent from the list.
    return !text.empty() && changedByUser && indexOfCode(values, text) < 0;
}

}  // namespace zuli::components
