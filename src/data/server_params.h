#pragma once
// Where a database server is and how to log on to it. The windows and the register pass these
// on without knowing which engine answers; the server connection turns them into its own
// keywords.

#include <string>

namespace zuli::data {

struct ServerParams {
    std::string host;       // a host name, an address, or a Unix socket folder
    std::string port;       // empty: the engine's default (for PostgreSQL, PGPORT)
    std::string dbname;     // empty: the engine's default (PGDATABASE)
    std::string user;       // empty: the engine's default (PGUSER)
    std::string password;   // empty: none (libpq may still use PGPASSWORD or ~/.pgpass)
    bool readOnly = false;  // the session's transactions are read-only
    int connectTimeoutSeconds = 5;
    std::string applicationName = "zuli";
};

}  // namespace zuli::data
