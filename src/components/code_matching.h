#pragma once
// Matching rules of the code box and the code directory: which entry a typed code selects, and
// when leaving the code field must refuse the text.

#include <span>
#include <string>
#include <string_view>

namespace zuli::components {

// Shown when the user leaves a code field holding a code that is not in its list.
inline constexpr std::string_view kUnknownCodeMessage = "代碼不存在，請重新輸入！";

// Equal texts when ASCII letters are compared without regard to case.
bool sameTextIgnoringCase(std::string_view a, std::string_view b);

// The directory's code comparison: exact when the classify key's case flag is set,
// ignoring letter case when it is clear.
bool codesMatch(bool exactCase, std::string_view a, std::string_view b);

// Index of the first value equal to the whole code, ignoring letter case; -1 when none.
int indexOfCode(std::span<const std::string> values, std::string_view code);

// The value at index, or empty when the index is negative or past the values.
std::string valueAt(std::span<const std::string> values, int index);

// Leaving the code field with this text is refused: the text is not empty, the user typed it
// and no value equals it.
bool rejectsCodeOnLeave(std::string_view text, bool changedByUser,
                        std::span<const std::string> values);

}  // namespace zuli::components
