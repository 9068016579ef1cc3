#pragma once
// The PostgreSQL server of the test command: PGHOST, PGPORT, PGUSER, PGDATABASE and the
// administrator's PGPASSWORD (or ~/.pgpass). Without PGHOST the tests skip, unless
// ZULI_PG_REQUIRED says a server must be there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "data/postgres/pg_connection.h"

namespace zuli::data::testing {

inline std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Where the server is, without a user or password: libpq takes the administrator's from the
// environment when they are left empty.
inline std::optional<ServerParams> testServer() {
    if (env("PGHOST").empty()) return std::nullopt;
    ServerParams p;
    p.host = env("PGHOST");
    p.port = env("PGPORT");
    p.dbname = env("PGDATABASE");
    return p;
}

// A name no other test process on the same server uses.
inline std::string unique(const std::string& base) { return base + "_" + std::to_string(getpid()); }

}  // namespace zuli::data::testing

#define ZULI_NEED_PG_SERVER(params)                                             \
    do {                                                                        \
        if (!(params)) {                                                        \
            if (!::zuli::data::testing::env("ZULI_PG_REQUIRED").empty())        \
                FAIL() << "ZULI_PG_REQUIRED is set but PGHOST names no server"; \
            GTEST_SKIP() << "no PostgreSQL server (PGHOST unset)";              \
        }                                                                       \
    } while (0)
