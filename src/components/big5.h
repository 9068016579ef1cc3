#pragma once
// Strict conversion between UTF-8 and code page 950 (ICU "windows-950-2000"). Nothing is ever
// replaced silently: a character the code page lacks, or bytes that are no Big5, raise Big5Error.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zuli::big5 {

class Big5Error : public std::runtime_error {
  public:
    Big5Error(const std::string& message, std::size_t position, std::string offending)
        : std::runtime_error(message), position_(position), offending_(std::move(offending)) {}
    // Encoding: index of the character (in code points) in the UTF-8 text.
    // Decoding: byte offset of the bad sequence in the input.
    std::size_t position() const { return position_; }
    // Encoding: the character itself as UTF-8. Decoding: the bytes as hex ("0x99 0x0A").
    // Malformed UTF-8 given to fromUtf8: its index in code points and its bytes as hex.
    const std::string& offending() const { return offending_; }

  private:
    std::size_t position_;
    std::string offending_;
};

// Code page 950 bytes to UTF-8. Throws Big5Error.
std::string toUtf8(std::string_view big5Bytes);

// A part of a text of wholeSize bytes that begins at a character, `offset` bytes into the
// whole, converted as the whole would be. Throws Big5Error as converting the whole would.
std::string toUtf8Part(std::string_view big5Part, std::size_t wholeSize, std::size_t offset = 0);

// UTF-8 to code page 950 bytes. Throws Big5Error (also for malformed UTF-8).
std::string fromUtf8(std::string_view utf8);

// Index (in code points) of the first character that code page 950 cannot hold, or npos.
// *character receives it as UTF-8 (U+FFFD for malformed UTF-8, which counts as unencodable).
std::size_t firstUnencodable(std::string_view utf8, std::string* character = nullptr);

}  // namespace zuli::big5
