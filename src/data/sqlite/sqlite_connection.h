#pragma once
// The embedded database: one SQLite file (or a private in-memory database).

#include <filesystem>
#include <memory>
#include <string>

#include "data/connection.h"

struct sqlite3;

namespace zuli::data::sqlite {

struct SqliteSession;

struct SqliteOptions {
    bool readOnly = false;  // opened read-only: every write is refused by the library
    bool create = true;     // a missing file is created (never when read-only)
};

class SqliteConnection : public Connection {
  public:
    // Throws DbError: CantOpen for a missing file (not created) or folder, NotADatabase for a
    // file that is something else.
    static std::unique_ptr<SqliteConnection> open(const std::filesystem::path& file,
                                                  SqliteOptions options = {});
    static std::unique_ptr<SqliteConnection> openMemory();
    ~SqliteConnection() override;

    Backend backend() const override { return Backend::SQLite; }
    std::unique_ptr<PreparedStatement> prepare(std::string_view sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void savepoint(const std::string& name) override;
    void releaseSavepoint(const std::string& name) override;
    void rollbackToSavepoint(const std::string& name) override;
    std::string serverName() const override { return name_; }
    bool alive() override { return handle() != nullptr; }
    bool readOnly() const override;
    std::string userName() const override { return {}; }
    // Closes the file; every statement of it fails from then on as on a lost connection.
    void close() override;

    sqlite3* handle() const;  // null once closed

  private:
    SqliteConnection(sqlite3* db, std::string name);
    void run(const std::string& sql);
    std::shared_ptr<SqliteSession> session_;
    std::string name_;
};

// The default database file: "zuli.db" in the settings folder.
std::filesystem::path defaultDatabaseFile(const std::filesystem::path& settingsFolder);

}  // namespace zuli::data::sqlite
