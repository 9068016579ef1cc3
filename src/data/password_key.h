#pragma once
// The key of the stored password form kept for older user tables: a text of 37 printable ASCII
// characters and the offset of the start rule. Both are settings; these are their defaults.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zuli::data {

inline constexpr std::size_t kPasswordKeyLength = 37;
inline constexpr std::string_view kDefaultPasswordKey = "Zl7#qR2@vK9!mW4xT6%pB8^nC3&hF5*jD1(sG";
inline constexpr unsigned kDefaultPasswordKeyStart = 0;

// Setting names in the program's settings.
inline constexpr std::string_view kPasswordKeySetting = "PasswordKey";
inline constexpr std::string_view kPasswordKeyStartSetting = "PasswordKeyStart";

struct PasswordKey {
    std::string text{kDefaultPasswordKey};
    unsigned start = kDefaultPasswordKeyStart;  // the key position is (length + start) mod 37

    // From the settings' texts; an absent setting takes its default. A key that is not 37
    // printable ASCII characters, or a start that is not a number, gives none.
    static std::optional<PasswordKey> FromSettings(std::optional<std::string_view> key,
                                                   std::optional<std::string_view> start);
};

// Same length as the text, each byte XOR one key byte, starting at (length + start) mod 37 and
// advancing with wrap-around: encoding the result again gives the text back.
std::string EncodePassword(std::string_view text, const PasswordKey& key);

}  // namespace zuli::data
