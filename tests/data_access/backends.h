/*
 * Gives the data tests one fixture that runs the same test body on three kinds of database. SetUp
 * prepares a private place for the chosen kind, a schema or a directory, and opens db in it;
 * connect opens further connections to the same place, and TearDown removes it. The two macros
 * choose which kinds a suite runs on.
 */
#pragma once
// The backends every data test runs on: SQLite in memory, SQLite in a file, and PostgreSQL on
// the server of PGHOST/PGPORT/PGUSER (each test in a schema of its own). Without a server the
// PostgreSQL cases skip, unless ZULI_PG_REQUIRED says one must be there: then they fail.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/connection.h"
#include "data/errors.h"
#include "data/postgres/pg_connection.h"
#include "data/sqlite/sqlite_connection.h"

namespace zuli::data::testing {

// Unset, empty and "0" mean no; other text, even "no", means yes.
inline bool pgRequired() {
    const char* v = std::getenv("ZULI_PG_REQUIRED");
    return v && *v && std::string(v) != "0";
}

// The process id separates parallel test runs and the counter separates calls within one: process
// 4711 gets "zt_4711_1", then "zt_4711_2". The result goes into SQL unquoted, so the prefix must
// be a plain identifier.
inline std::string uniqueName(const std::string& prefix) {
    static std::atomic<int> n{0};
    return prefix + std::to_string(::getpid()) + "_" + std::to_string(++n);
}

class BackendTest : public ::testing::TestWithParam<std::string> {
  protected:
    // FAIL and GTEST_SKIP return from here, so db stays null; a derived SetUp must check for that
    // before using it.
    void SetUp() override {
        if (GetParam() == "postgres") {
            try {
                auto probe = postgres::PgConnection::connect({});
                schema_ = uniqueName("zt_");
                probe->execute("CREATE SCHEMA " + schema_);
            } catch (const DbError& e) {
                if (pgRequired()) FAIL() << "no PostgreSQL server: " << e.message();
                GTEST_SKIP() << "no PostgreSQL server (" << e.message() << ")";
            }
        } else if (GetParam() == "sqlite_file") {
            dir_ = std::filesystem::temp_directory_path() / uniqueName("zuli_data_");
            std::filesystem::create_directories(dir_);
        }
        db = connect();
    }

    void TearDown() override {
        // Closed first, because a transaction still open in it could hold locks that DROP SCHEMA
        // waits for.
        db.reset();
        if (!schema_.empty()) {
            try {
                postgres::PgConnection::connect({})->execute("DROP SCHEMA " + schema_ + " CASCADE");
            } catch (const DbError&) {
            }
        }
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    bool isPostgres() const { return GetParam() == "postgres"; }

    // Each in-memory call opens a database of its own. For PostgreSQL the search path makes
    // unqualified table names land in this test's schema.
    std::unique_ptr<Connection> connect() {
        if (GetParam() == "sqlite_memory") return sqlite::SqliteConnection::openMemory();
        if (GetParam() == "sqlite_file") return sqlite::SqliteConnection::open(dir_ / "test.db");
        auto c = postgres::PgConnection::connect({});
        c->execute("SET search_path TO " + schema_);
        return c;
    }

    std::unique_ptr<Connection> db;
    std::string schema_;
    std::filesystem::path dir_;
};

// The lambda names each case after its backend, so the values may contain only letters, digits and
// underscores.
#define ZULI_ON_EVERY_BACKEND(Suite)                                                        \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                               \
                             ::testing::Values("sqlite_memory", "sqlite_file", "postgres"), \
                             [](const auto& info) { return info.param; })

// The backends that a second connection reaches.
#define ZULI_ON_SHARED_BACKENDS(Suite)                                                      \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values("sqlite_file", "postgres"), \
                             [](const auto& info) { return info.param; })

}  // namespace zuli::data::testing
