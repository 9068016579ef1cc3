#pragma once
// What the tests of the built qmrtool against a register share: application files of their
// own, a scratch folder, and a database of the test's own on the PostgreSQL server of the test
// command (PGHOST, PGPORT, PGUSER, PGPASSWORD), named by the URL the tool takes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/postgres/pg_connection.h"
#include "files/platform_file.h"

namespace zuli::cli::testing {

namespace fs = std::filesystem;

inline const fs::path kTool = fs::path(ZULI_BINARY_DIR) / "src/cli/qmrtool";

inline std::string envOr(const char* name, const std::string& fallback = {}) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

inline bool pgRequired() {
    return !envOr("ZULI_PG_REQUIRED").empty() && envOr("ZULI_PG_REQUIRED") != "0";
}

inline std::string uniqueName(const std::string& prefix) {
    static std::atomic<int> n{0};
    return prefix + std::to_string(::getpid()) + "_" + std::to_string(++n);
}

// A complete application that differs from the fixture in its type: a file of its own.
inline std::string variant(int n) {
    std::string bytes = *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files/complete.QMR");
    const auto at = bytes.find("TYPE=ZL-100");
    bytes.replace(at, 11, "TYPE=ZL-" + std::to_string(100 + n));
    return bytes;
}

inline std::string percentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A database of the test's own, dropped afterwards; none (the test skips or fails as the test
// command says) without a server.
class ServerDatabase {
  public:
    // Connects as the administrator of the environment; `name` empty when there is no server.
    ServerDatabase() {
        if (envOr("PGHOST").empty()) return;
        name_ = uniqueName("zt_reg_");
        admin()->execute("CREATE DATABASE " + name_);
    }
    ~ServerDatabase() {
        if (name_.empty()) return;
        try {
            admin()->execute("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (const data::DbError&) {
        }
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const std::string& name() const { return name_; }
    // postgresql://[USER@]HOST[:PORT]/NAME for the tool, by default the server's own host and
    // port; the password stays in PGPASSWORD.
    std::string url(const std::string& user = {}, const std::string& host = envOr("PGHOST"),
                    const std::string& port = envOr("PGPORT")) const {
        return "postgresql://" + (user.empty() ? "" : user + "@") + percentEncoded(host) +
               (port.empty() ? "" : ":" + port) + "/" + name_;
    }
    // A connection to it as the administrator.
    std::unique_ptr<data::postgres::PgConnection> connect() const {
        data::ServerParams p;
        p.dbname = name_;
        return data::postgres::PgConnection::connect(p);
    }
    static std::unique_ptr<data::postgres::PgConnection> admin() {
        return data::postgres::PgConnection::connect({});
    }

  private:
    std::string name_;
};

#define ZULI_NEED_SERVER_DATABASE(db)                                           \
    do {                                                                        \
        if ((db).name().empty()) {                                              \
            if (::zuli::cli::testing::pgRequired())                             \
                FAIL() << "ZULI_PG_REQUIRED is set but PGHOST names no server"; \
            GTEST_SKIP() << "no PostgreSQL server (PGHOST unset)";              \
        }                                                                       \
    } while (0)

}  // namespace zuli::cli::testing
