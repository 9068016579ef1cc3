#pragma once
// Lengths, cuts and padding of texts counted in Big5 bytes: ASCII counts 1, every other
// character 2. Texts are UTF-8 in memory; this module is the only one that counts bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::text {

// Bytes the text takes in code page 950.
std::size_t big5Length(std::string_view utf8);

// The longest prefix of at most n Big5 bytes; a cut inside a character moves back before it.
std::string cutBig5(std::string_view utf8, std::size_t n);

// Consecutive pieces of at most n Big5 bytes each (each cut moved back to a character
// boundary); an empty text gives no pieces. Throws std::invalid_argument when n cannot hold
// the next character (n 0, or n 1 before a double-byte character).
std::vector<std::string> splitBig5(std::string_view utf8, std::size_t n);

// Blanks appended (PadRight) or put in front (PadLeft) until the text is n Big5 bytes long;
// a text of n or more bytes is returned unchanged.
std::string PadRight(std::string_view utf8, std::size_t n);
std::string PadLeft(std::string_view utf8, std::size_t n);

// Leading and trailing blanks and control characters (code points up to U+0020) removed.
std::string trim(std::string_view utf8);

// ASCII letters upper-cased; everything else unchanged.
std::string upperAscii(std::string_view utf8);

// The default-ignorable characters (zero-width space, soft hyphen, byte-order mark, direction
// marks, variation selectors, ...): they show nothing, and code page 950 holds none of them.
bool isInvisible(char32_t cp);
// The text without them; what went, in order, is appended to *removed.
std::string withoutInvisible(std::string_view utf8, std::vector<char32_t>* removed = nullptr);
// "U+200B".
std::string codePointName(char32_t cp);
// One character as a message shows it: "「這」", or by its code point when it cannot be seen,
// "看不見的字元(U+200B)".
std::string characterShown(std::string_view character);

}  // namespace zuli::text
