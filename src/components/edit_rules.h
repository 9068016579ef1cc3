#pragma once
// Keyboard and leave rules of the library's edits, counted in Big5 bytes like every limit.

#include <cstddef>
#include <string>
#include <string_view>

namespace zuli::components {

// The text with fill characters put in front until it is length Big5 bytes long; a text of
// length bytes or more, or an empty fill, is returned unchanged. A two-byte fill never
// overshoots the length.
std::string FillLeft(std::string_view text, std::string_view fill, std::size_t length);

// A maximum length of 0 means no limit.
bool fitsLimit(std::string_view text, std::size_t maxLength);

// Automatic skip to the next field. Before a typed character: the skip is armed unless the
// caret already stood at the maximum length or the field was empty.
bool autoSkipArmed(std::size_t caretBytes, bool textEmpty, std::size_t maxLength);
// After the character: move on when armed, the limit is above 0, nothing is selected and the
// caret stands at the limit.
bool autoSkipFires(bool armed, std::size_t maxLength, bool selectionEmpty, std::size_t caretBytes);

}  // namespace zuli::components
