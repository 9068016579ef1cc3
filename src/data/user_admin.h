#pragma once
// What an administrator does to users: add, remove, set rights, set a password, list. On a
// local database the users are rows of the user table; on a server they are login roles whose
// rights are grants on the data tables.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::data {

// A refused administration step; the message says what and why (never a password).
class UserAdminError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct UserEntry {
    std::string name;
    std::uint8_t rights = 0;
};

class UserAdmin {
  public:
    virtual ~UserAdmin() = default;
    // `tables`: on a server, the tables whose grants make the rights; a local database keeps
    // the rights in the user table and refuses tables.
    virtual void Add(std::string_view name, std::string_view password, std::uint8_t rights,
                     const std::vector<std::string>& tables) = 0;
    virtual void Remove(std::string_view name) = 0;
    virtual void Grant(std::string_view name, std::uint8_t rights,
                       const std::vector<std::string>& tables) = 0;
    virtual void SetPassword(std::string_view name, std::string_view password) = 0;
    // Every user; on a server the rights are those held on all of `tables` (none without tables).
    virtual std::vector<UserEntry> List(const std::vector<std::string>& tables) = 0;
};

// A user name an administrator may give: not empty, at most 63 bytes, no control characters.
void CheckUserName(std::string_view name);

// Rights as the command line writes them: a number 0 to 15, letters of "amdq" (add, modify,
// delete, query) in any order, or "none".
std::optional<std::uint8_t> ParseRights(std::string_view text);
// "amdq" with "-" for each missing right.
std::string RightsLetters(std::uint8_t rights);

}  // namespace zuli::data
