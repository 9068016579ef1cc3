#pragma once
// Users on a server: each is a login role. The server checks the password (SCRAM) when the
// program connects as that role; the rights byte is read from the role's grants on the
// window's tables (SELECT query, INSERT add, UPDATE modify, DELETE delete), and the server
// enforces the same grants on every statement.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/connection_components.h"
#include "data/postgres/pg_connection.h"
#include "data/user_admin.h"
#include "data/user_logon.h"

namespace zuli::data::postgres {

// The rights `role` holds on every one of `tables` (none given: none). Table names are the
// program's and may be schema-qualified; a missing table is an error.
std::uint8_t RightsOnTables(Connection& connection, const std::string& role,
                            const std::vector<std::string>& tables);

class PgUserLogon : public UserAuthenticator {
  public:
    // `server` says where (its user and password are replaced by the logon's); with `hosts`
    // the server list is walked in order, else `server`'s host is the one. `idColumn` names the
    // user's identifier in the record.
    PgUserLogon(ServerParams server, std::vector<std::string> hosts,
                std::vector<std::string> tables, std::string idColumn);

    // Told of each host of the list before it is tried.
    std::function<void(const std::string& host)> OnConnecting;

    std::optional<AcceptedUser> Authenticate(std::string_view id,
                                             std::string_view password) override;
    // ALTER ROLE of the logged-on user with the password's SCRAM verifier, not the password.
    // The connection of that logon keeps the old password for reconnecting: log on again.
    void SetPassword(std::string_view id, std::string_view newPassword) override;

    // The connection of the last accepted logon, for the window's cores (it reconnects as that
    // user), and the host that answered.
    std::unique_ptr<ConnectionComponent> TakeConnection() { return std::move(connection_); }
    const std::string& Host() const { return host_; }

  private:
    ServerParams server_;
    std::vector<std::string> hosts_, tables_;
    std::string idColumn_, host_;
    std::unique_ptr<ConnectionComponent> connection_;
};

// Administration through a connection of a role that may create roles and grant on the tables.
class PgUserAdmin : public UserAdmin {
  public:
    explicit PgUserAdmin(PgConnection& admin) : db_(admin) {}

    void Add(std::string_view name, std::string_view password, std::uint8_t rights,
             const std::vector<std::string>& tables) override;
    // Refused for a superuser, for the administrator's own role and for a role that owns tables.
    void Remove(std::string_view name) override;
    // The four privileges on each table become exactly `rights`.
    void Grant(std::string_view name, std::uint8_t rights,
               const std::vector<std::string>& tables) override;
    void SetPassword(std::string_view name, std::string_view password) override;
    // Login roles other than superusers.
    std::vector<UserEntry> List(const std::vector<std::string>& tables) override;

  private:
    void GrantOn(const std::string& role, std::uint8_t rights,
                 const std::vector<std::string>& tables);
    bool Exists(std::string_view name);
    PgConnection& db_;
};

}  // namespace zuli::data::postgres
