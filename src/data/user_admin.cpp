/*
 * Checks user names and converts rights between their text form and a byte of bits. One letter
 * table serves both directions, so parsing and printing cannot disagree.
 */
#include "data/user_admin.h"

#include <charconv>

#include "components/navigator_types.h"

namespace zuli::data {

namespace {

// The order of the entries is the order of the printed letters.
constexpr struct {
    char letter;
    std::uint8_t bit;
} kRightLetters[] = {
    {'a', components::kRightAdd},
    {'m', components::kRightModify},
    {'d', components::kRightDelete},
    {'q', components::kRightQuery},
};

}  // namespace

void CheckUserName(std::string_view name) {
    if (name.empty()) throw UserAdminError("a user name cannot be empty");
    // The server's limit on a role's name; the same on a local database keeps names portable.
    if (name.size() > 63) throw UserAdminError("a user name has at most 63 bytes");
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from comparing as negative and being
    // refused.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw UserAdminError("a user name cannot hold control characters");
}

// No value means unreadable text, whereas "none" and "0" are valid and mean no rights. A repeated
// letter changes nothing.
std::optional<std::uint8_t> ParseRights(std::string_view text) {
    if (text == "none") return 0;
    if (text.empty()) return std::nullopt;
    if (text[0] >= '0' && text[0] <= '9') {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // "7x" stops before the end, "16" is out of range, and an overflowing number sets ec.
        if (ec != std::errc{} || end != text.data() + text.size() || value > 15)
            return std::nullopt;
        return static_cast<std::uint8_t>(value);
    }
    std::uint8_t rights = 0;
    for (const char c : text) {
        bool known = false;
        for (const auto& r : kRightLetters)
            if (r.letter == c) {
                rights |= r.bit;
                known = true;
            }
        if (!known) return std::nullopt;
    }
    return rights;
}

// Add and query alone give "a--q".
std::string RightsLetters(std::uint8_t rights) {
    std::string out;
    for (const auto& r : kRightLetters) out += (rights & r.bit) ? r.letter : '-';
    return out;
}

}  // namespace zuli::data
