#pragma once
// Rows as CSV for spreadsheet programs: UTF-8 with a byte-order mark (so that they read the
// Chinese as such), CRLF line ends, a field quoted when it holds a comma, a quote or a line end.

#include <string>
#include <vector>

namespace zuli::reg {

std::string csvText(const std::vector<std::string>& headings,
                    const std::vector<std::vector<std::string>>& rows);

}  // namespace zuli::reg
