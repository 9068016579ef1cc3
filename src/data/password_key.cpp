#include "data/password_key.h"

#include <charconv>

namespace zuli::data {

std::optional<PasswordKey> PasswordKey::FromSettings(std::optional<std::string_view> key,
                                                     std::optional<std::string_view> start) {
    PasswordKey result;
    if (key) {
        if (key->size() != kPasswordKeyLength) return std::nullopt;
        for (char c : *key)
            if (c < 0x20 || c > 0x7E) return std::nullopt;
        result.text = std::string(*key);
    }
    if (start) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(start->data(), start->data() + start->size(), value);
        if (ec != std::errc{} || end != start->data() + start->size()) return std::nullopt;
        result.start = value;
    }
    return result;
}

std::string EncodePassword(std::string_view text, const PasswordKey& key) {
    std::string out(text);
    if (key.text.empty()) return out;
    const std::size_t n = key.text.size();
    std::size_t k = (text.size() % n + key.start % n) % n;
    for (char& c : out) {
        c = static_cast<char>(static_cast<unsigned char>(c) ^
                              static_cast<unsigned char>(key.text[k]));
        k = (k + 1) % n;
    }
    return out;
}

}  // namespace zuli::data
