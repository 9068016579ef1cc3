#pragma once
// The users of a local database: one row each in the user manager's table, with an Argon2id
// hash of the password and the rights byte. Only this program's own file permissions guard it,
// so a local database suits one workstation; a server has login roles instead.

#include <string>

#include "data/user_admin.h"
#include "data/user_logon.h"

namespace zuli::data {

class Connection;
class TCustomUSER;

class UserTable : public UserAuthenticator, public UserAdmin {
  public:
    // The table's and columns' names are those of `names` (the program's, never input).
    UserTable(Connection& connection, const TCustomUSER& names);

    // CREATE TABLE IF NOT EXISTS: the administrator's first step on a new database.
    void Create();

    std::optional<AcceptedUser> Authenticate(std::string_view id,
                                             std::string_view password) override;
    void SetPassword(std::string_view id, std::string_view newPassword) override;

    void Add(std::string_view name, std::string_view password, std::uint8_t rights,
             const std::vector<std::string>& tables) override;
    void Remove(std::string_view name) override;
    void Grant(std::string_view name, std::uint8_t rights,
               const std::vector<std::string>& tables) override;
    std::vector<UserEntry> List(const std::vector<std::string>& tables) override;

  private:
    void ReplaceHash(std::string_view id, const std::string& hash);

    Connection& db_;
    std::string table_, id_, password_, rights_;  // quoted identifiers
    std::string passwordName_, rightsName_;       // as the user manager names them
};

}  // namespace zuli::data
