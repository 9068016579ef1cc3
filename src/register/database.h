#pragma once
// Where the register is kept: a SQLite file (by default zuli.db in the settings folder), a
// PostgreSQL server named by a URL, or the servers of ZULICFG.ini in their order.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/connection_components.h"
#include "data/server_params.h"

namespace zuli::reg {

// A --db text that names no database the register can use.
class TargetError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

struct DatabaseTarget {
    enum class Kind { SQLiteFile, Server, ServerList };
    Kind kind = Kind::SQLiteFile;
    std::filesystem::path file;      // SQLiteFile
    data::ServerParams server;       // Server, and the settings of every ServerList host
    std::vector<std::string> hosts;  // ServerList
    std::string describe() const;
};

// The database on a server when neither the URL nor ZULICFG.ini names one (never the user's
// name, which libpq would take).
inline constexpr const char* kDefaultDatabase = "zuli";
// The key of ZULICFG.ini's server section that names it.
inline constexpr const char* kDatabaseKey = "database";

// "postgresql://[user@][host][:port][/database]" (or postgres://), else a SQLite file path.
// Several hosts, "host1:port1,host2:port2" (a primary and its standby), make a server list.
// A password in the URL is refused (it would show in the process list): PGPASSWORD or
// ~/.pgpass give it. Throws TargetError.
DatabaseTarget parseTarget(const std::string& text);

// The servers of ZULICFG.ini in the settings folder when it lists any (the database its
// "database" key names), else the SQLite file zuli.db there.
DatabaseTarget defaultTarget();

// The target as messages name it: "HOST:PORT" of a server (libpq's defaults filled in), the
// hosts of a server list, the file.
std::string serverAddress(const DatabaseTarget& target);

// A connected component for the target. A SQLite file that does not exist yet is created
// readable by its owner only, unless `create` is false; a name that leads to something else
// than a file (a FIFO, a device, a folder) is refused before anything opens it. Throws
// data::DbError.
std::unique_ptr<data::ConnectionComponent> connect(const DatabaseTarget& target,
                                                   bool create = true);

}  // namespace zuli::reg
