#pragma once
// Texts as the register's searches compare them: compatibility forms and letter case folded
// (NFKC_Casefold), so "ＡＢＣ", "abc" and "ABC" find one another on every backend.

#include <cstddef>
#include <string>
#include <string_view>

namespace zuli::reg {

// The folded form of a UTF-8 text; text that is no UTF-8 comes back as it was.
std::string searchFold(std::string_view utf8);

// Characters (code points) of a UTF-8 text, as the database counts a VARCHAR's length.
std::size_t characterCount(std::string_view utf8);

}  // namespace zuli::reg
