#pragma once
// The stored form of a received file: its SHA-256 in hexadecimal and its bytes as base64 text,
// which both backends keep unchanged in a text column.

#include <optional>
#include <string>
#include <string_view>

namespace zuli::reg {

std::string sha256Hex(std::string_view bytes);
std::string toBase64(std::string_view bytes);
// None for text that is no base64.
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace zuli::reg
