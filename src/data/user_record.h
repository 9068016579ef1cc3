#pragma once
// The logged-on user's row as OnUserData hands it over: every column but the password's.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuli::data {

struct UserRecord {
    std::vector<std::pair<std::string, std::optional<std::string>>> columns;  // name, text or null
};

}  // namespace zuli::data
