#include "data/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "data/errors.h"

namespace zuli::data::sqlite {

namespace {

ErrorKind kindOf(int extended) {
    switch (extended) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
            return ErrorKind::DuplicateKey;
        case SQLITE_CONSTRAINT_NOTNULL:
            return ErrorKind::NotNull;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return ErrorKind::ForeignKey;
        default:
            break;
    }
    switch (extended & 0xff) {
        case SQLITE_READONLY:
            return ErrorKind::ReadOnly;
        case SQLITE_CANTOPEN:
            return ErrorKind::CantOpen;
        case SQLITE_NOTADB:
            return ErrorKind::NotADatabase;
        case SQLITE_AUTH:
        case SQLITE_PERM:
            return ErrorKind::Permission;
        default:
            return ErrorKind::Other;
    }
}

// "C" is the byte order, as PostgreSQL names it: the statements of a query by form name it to
// fold only A-Z on either database.
void addByteOrder(sqlite3* db) {
    sqlite3_create_collation(
        db, "C", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
            const int n = std::min(n1, n2);
            const int c = n > 0 ? std::memcmp(a, b, static_cast<std::size_t>(n)) : 0;
            return c != 0 ? c : n1 - n2;
        });
}

[[noreturn]] void fail(sqlite3* db, int rc) {
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if ((ext & 0xff) == SQLITE_ERROR && msg.find("syntax error") != std::string::npos) {
        throw DbError(ErrorKind::Syntax, msg, std::to_string(ext));
    }
    throw DbError(kindOf(ext), msg, std::to_string(ext));
}

FieldType typeOfDeclared(const char* decl) {
    if (!decl) return FieldType::Unknown;
    std::string t;
    for (const char* p = decl; *p; ++p)
        t += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    auto has = [&](std::string_view w) { return t.find(w) != std::string::npos; };
    if (has("BOOL")) return FieldType::Boolean;
    if (has("SMALLINT")) return FieldType::SmallInt;
    if (has("INT")) return FieldType::Integer;
    if (has("DATETIME") || has("TIMESTAMP")) return FieldType::DateTime;
    if (has("DATE")) return FieldType::Date;
    if (has("TIME")) return FieldType::Time;
    if (has("CHAR") || has("TEXT") || has("CLOB")) return FieldType::Text;
    if (has("REAL") || has("FLOA") || has("DOUB")) return FieldType::Float;
    if (has("NUMERIC") || has("DECIMAL")) return FieldType::Currency;
    if (has("BLOB")) return FieldType::Blob;
    return FieldType::Unknown;
}

std::string quoteName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

class Rows : public RowStream {
  public:
    // The rows share the statement, so they stay readable when its owner lets it go first.
    Rows(sqlite3* db, std::shared_ptr<sqlite3_stmt> shared) : db_(db), shared_(std::move(shared)) {
        sqlite3_stmt* st = st_ = shared_.get();
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            ColumnInfo c;
            c.name = sqlite3_column_name(st, i);
            if (const char* o = sqlite3_column_origin_name(st, i)) c.originName = o;
            if (const char* t = sqlite3_column_table_name(st, i)) c.originTable = quoteName(t);
            c.type = typeOfDeclared(sqlite3_column_decltype(st, i));
            cols_.push_back(std::move(c));
        }
    }
    ~Rows() override { sqlite3_reset(st_); }
    const std::vector<ColumnInfo>& columns() const override { return cols_; }
    bool next(std::vector<Value>& row) override {
        if (done_) return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_DONE) {
            done_ = true;
            return false;
        }
        if (rc != SQLITE_ROW) {
            done_ = true;
            fail(db_, rc);
        }
        row.resize(cols_.size());
        for (std::size_t i = 0; i < cols_.size(); ++i) {
            const int c = static_cast<int>(i);
            switch (sqlite3_column_type(st_, c)) {
                case SQLITE_NULL:
                    row[i] = std::monostate{};
                    break;
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(st_, c);
                    if (cols_[i].type == FieldType::Boolean)
                        row[i] = v != 0;
                    else
                        row[i] = static_cast<std::int64_t>(v);
                    break;
                }
                case SQLITE_FLOAT:
                    row[i] = sqlite3_column_double(st_, c);
                    break;
                default: {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
                    row[i] = std::string(p ? p : "",
                                         static_cast<std::size_t>(sqlite3_column_bytes(st_, c)));
                }
            }
        }
        return true;
    }

  private:
    sqlite3* db_;
    std::shared_ptr<sqlite3_stmt> shared_;
    sqlite3_stmt* st_;
    std::vector<ColumnInfo> cols_;
    bool done_ = false;
};

class Stmt : public PreparedStatement {
  public:
    Stmt(sqlite3* db, sqlite3_stmt* st) : db_(db), shared_(st, sqlite3_finalize), st_(st) {}
    std::unique_ptr<RowStream> query(const std::vector<Value>& params) override {
        bind(params);
        return std::make_unique<Rows>(db_, shared_);
    }
    std::int64_t execute(const std::vector<Value>& params) override {
        bind(params);
        const int rc = sqlite3_step(st_);
        while (rc == SQLITE_ROW && sqlite3_step(st_) == SQLITE_ROW) {
        }
        sqlite3_reset(st_);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(db_, rc);
        return sqlite3_changes64(db_);
    }

  private:
    void bind(const std::vector<Value>& params) {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        const int n = sqlite3_bind_parameter_count(st_);
        if (static_cast<std::size_t>(n) != params.size()) {
            throw DbError(ErrorKind::Other, "statement takes " + std::to_string(n) + " values, " +
                                                std::to_string(params.size()) + " given");
        }
        for (int i = 0; i < n; ++i) {
            const Value& v = params[static_cast<std::size_t>(i)];
            int rc = SQLITE_OK;
            if (isNull(v))
                rc = sqlite3_bind_null(st_, i + 1);
            else if (auto* b = std::get_if<bool>(&v))
                rc = sqlite3_bind_int(st_, i + 1, *b ? 1 : 0);
            else if (auto* n64 = std::get_if<std::int64_t>(&v))
                rc = sqlite3_bind_int64(st_, i + 1, *n64);
            else if (auto* d = std::get_if<double>(&v))
                rc = sqlite3_bind_double(st_, i + 1, *d);
            else {
                const std::string& s = std::get<std::string>(v);
                rc = sqlite3_bind_text64(st_, i + 1, s.data(), s.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            }
            if (rc != SQLITE_OK) fail(db_, rc);
        }
    }
    sqlite3* db_;
    std::shared_ptr<sqlite3_stmt> shared_;
    sqlite3_stmt* st_;
};

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::filesystem::path& file,
                                                         SqliteOptions options) {
    int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (options.create && !options.readOnly) flags |= SQLITE_OPEN_CREATE;
    flags |= SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const std::string name = file.string();
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        throw DbError(kindOf(ext), msg + ": " + name, std::to_string(ext));
    }
    std::unique_ptr<SqliteConnection> c(new SqliteConnection(db, name));
    sqlite3_extended_result_codes(db, 1);
    addByteOrder(db);
    sqlite3_busy_timeout(db, 5000);
    // Reading the schema reads the file header: a file that is no database says so here.
    c->run("PRAGMA schema_version");
    if (!options.readOnly) c->run("PRAGMA foreign_keys = ON");
    return c;
}

std::unique_ptr<SqliteConnection> SqliteConnection::openMemory() {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw DbError(ErrorKind::CantOpen, sqlite3_errstr(rc), std::to_string(rc));
    }
    std::unique_ptr<SqliteConnection> c(new SqliteConnection(db, ":memory:"));
    sqlite3_extended_result_codes(db, 1);
    addByteOrder(db);
    c->run("PRAGMA foreign_keys = ON");
    return c;
}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

void SqliteConnection::run(const std::string& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) fail(db_, rc);
}

std::unique_ptr<PreparedStatement> SqliteConnection::prepare(std::string_view sql) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, &tail);
    if (rc != SQLITE_OK) fail(db_, rc);
    if (!st) throw DbError(ErrorKind::Syntax, "empty statement");
    return std::make_unique<Stmt>(db_, st);
}

void SqliteConnection::begin() { run("BEGIN"); }
void SqliteConnection::commit() { run("COMMIT"); }
void SqliteConnection::rollback() {
    if (inTransaction()) run("ROLLBACK");
}
bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
void SqliteConnection::savepoint(const std::string& name) { run("SAVEPOINT " + quoteName(name)); }
void SqliteConnection::releaseSavepoint(const std::string& name) {
    run("RELEASE " + quoteName(name));
}
void SqliteConnection::rollbackToSavepoint(const std::string& name) {
    run("ROLLBACK TO " + quoteName(name));
}
bool SqliteConnection::readOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

std::filesystem::path defaultDatabaseFile(const std::filesystem::path& settingsFolder) {
    return settingsFolder / "zuli.db";
}

}  // namespace zuli::data::sqlite
