/*
 * The database connection over SQLite's C interface. A connection, its compiled statements and
 * their row streams share one SqliteSession, whose db pointer turns null at the close; code that
 * may outlive the connection tests it before it touches a statement. Preparing gives a Stmt, which
 * binds the values and then either runs to the end or hands out Rows that step on demand. Failed
 * SQLite calls on an open database are turned into DbError with a kind that does not depend on
 * SQLite's own codes.
 */
#include "data/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "data/errors.h"

namespace zuli::data::sqlite {

namespace {

// The constraint cases need the extended code, because the primary code is SQLITE_CONSTRAINT for
// all of them; a constraint not listed, such as a CHECK, ends as Other.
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
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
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
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ErrorKind::Busy;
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
            // Equal beginnings are decided by length, so "ab" sorts before "abc" (2 - 3 = -1). An
            // empty side skips memcmp.
            const int c = n > 0 ? std::memcmp(a, b, static_cast<std::size_t>(n)) : 0;
            return c != 0 ? c : n1 - n2;
        });
}

[[noreturn]] void fail(sqlite3* db, int rc) {
    // With a handle, code and text come from the connection's latest error, so fail must be called
    // before another call on db replaces them.
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // SQLite has no code of its own for a syntax error; it reports the general SQLITE_ERROR, as
    // for a missing table, and only the message tells them apart.
    if ((ext & 0xff) == SQLITE_ERROR && msg.find("syntax error") != std::string::npos) {
        throw DbError(ErrorKind::Syntax, msg, std::to_string(ext));
    }
    throw DbError(kindOf(ext), msg, std::to_string(ext));
}

FieldType typeOfDeclared(const char* decl) {
    // A result column that is an expression has no declared type.
    if (!decl) return FieldType::Unknown;
    std::string t;
    for (const char* p = decl; *p; ++p)
        t += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    // The tests look for parts of the name, so their order matters: SMALLINT contains INT, and
    // DATETIME contains both DATE and TIME. VARCHAR(20) is found by CHAR.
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

// A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the name early.
std::string quoteName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

[[noreturn]] void closed() {
    throw DbError(ErrorKind::ConnectionLost, "the database was closed", "08003");
}

}  // namespace

// The open database, shared with its statements: once it is closed they fail as on a lost
// connection instead of touching what the library has freed.
struct SqliteSession {
    // Null once the connection is closed; the statements are then finalized already.
    sqlite3* db = nullptr;
    // The statements this program compiled; a virtual table's own (FTS5's) are the library's
    // to finalize, when it disconnects the table at the close.
    std::set<sqlite3_stmt*> statements;
    sqlite3* open() const {
        if (!db) closed();
        return db;
    }
};

namespace {

// A compiled statement, finalized by whichever goes first: its last owner or the close.
struct Compiled {
    Compiled(std::shared_ptr<SqliteSession> s, sqlite3_stmt* st) : session(std::move(s)), st(st) {
        // Registered so that close() can finalize the statement even while a Stmt or Rows still
        // holds it.
        session->statements.insert(st);
    }
    ~Compiled() {
        // After a close the statement has been finalized there, and doing it again would free it
        // twice.
        if (!session->db) return;
        session->statements.erase(st);
        sqlite3_finalize(st);
    }
    // A copy would finalize the same statement a second time; owners share it through shared_ptr.
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    sqlite3_stmt* get() const {
        // Throws when the connection is closed, before the caller can use a freed statement.
        session->open();
        return st;
    }
    // Described once; again only when a changed schema changed the statement's columns.
    const std::vector<ColumnInfo>& columns() {
        const int n = sqlite3_column_count(st);
        if (described && static_cast<int>(cols.size()) == n) return cols;
        cols.clear();
        for (int i = 0; i < n; ++i) {
            ColumnInfo c;
            c.name = sqlite3_column_name(st, i);
            // Both origin names are null for an expression. originName is kept bare while
            // originTable is quoted, ready to be put into SQL.
            if (const char* o = sqlite3_column_origin_name(st, i)) c.originName = o;
            if (const char* t = sqlite3_column_table_name(st, i)) c.originTable = quoteName(t);
            c.type = typeOfDeclared(sqlite3_column_decltype(st, i));
            cols.push_back(std::move(c));
        }
        described = true;
        return cols;
    }
    std::shared_ptr<SqliteSession> session;
    sqlite3_stmt* st;
    std::vector<ColumnInfo> cols;
    bool described = false;
};

class Rows : public RowStream {
  public:
    // The rows share the statement, so they stay readable when its owner lets it go first.
    explicit Rows(std::shared_ptr<Compiled> shared) : shared_(std::move(shared)) {
        // The check for a closed connection has to come before columns(), which uses the statement
        // directly.
        shared_->get();
        cols_ = &shared_->columns();
    }
    ~Rows() override {
        // A reader dropped halfway would otherwise keep its statement running, and with it the
        // read lock on the file.
        if (shared_->session->db) sqlite3_reset(shared_->st);
    }
    const std::vector<ColumnInfo>& columns() const override { return *cols_; }
    bool next(std::vector<Value>& row) override {
        // Stepping a finished statement would start it again from the first row, so the end is
        // remembered.
        if (done_) return false;
        sqlite3_stmt* st = shared_->get();
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            done_ = true;
            return false;
        }
        if (rc != SQLITE_ROW) {
            // Set before fail throws, so a further call returns false and does not step the failed
            // statement.
            done_ = true;
            fail(shared_->session->db, rc);
        }
        // The caller's vector is reused from row to row; its earlier values are overwritten.
        row.resize(cols_->size());
        for (std::size_t i = 0; i < cols_->size(); ++i) row[i] = value(st, static_cast<int>(i));
        return true;
    }

  private:
    Value value(sqlite3_stmt* st, int c) const {
        switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                return std::monostate{};
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(st, c);
                // SQLite stores booleans as integers, so only the declared type tells them apart:
                // 1 in a BOOLEAN column becomes true, in an INTEGER column it stays 1.
                if ((*cols_)[static_cast<std::size_t>(c)].type == FieldType::Boolean) return v != 0;
                return static_cast<std::int64_t>(v);
            }
            case SQLITE_FLOAT:
                return sqlite3_column_double(st, c);
            default: {
                // Text and blobs both come back as strings. The text is fetched before the byte
                // count, since fetching may convert the value and change its length; taking the
                // count keeps zero bytes inside the value.
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                return std::string(p ? p : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
            }
        }
    }

    std::shared_ptr<Compiled> shared_;
    const std::vector<ColumnInfo>* cols_;  // the statement's, described once
    bool done_ = false;
};

class Stmt : public PreparedStatement {
  public:
    explicit Stmt(std::shared_ptr<Compiled> compiled) : shared_(std::move(compiled)) {}
    std::unique_ptr<RowStream> query(const std::vector<Value>& params) override {
        // Binding errors are thrown here, but the statement first runs in Rows::next, so errors of
        // execution appear there. Rows of an earlier query share this statement, so finish with
        // them before asking again.
        bind(params);
        return std::make_unique<Rows>(shared_);
    }
    std::int64_t execute(const std::vector<Value>& params) override {
        bind(params);
        sqlite3_stmt* st = shared_->st;
        sqlite3* db = shared_->session->db;
        const int rc = sqlite3_step(st);
        // A statement that returns rows is stepped on, and its rows are dropped.
        while (rc == SQLITE_ROW && sqlite3_step(st) == SQLITE_ROW) {
        }
        // The reset comes before the error is thrown, so a failed statement gives up its locks and
        // can be used again; the connection's message is still there for fail.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(db, rc);
        return sqlite3_changes64(db);
    }

  private:
    void bind(const std::vector<Value>& params) {
        sqlite3_stmt* st = shared_->get();
        sqlite3* db = shared_->session->db;
        // SQLite refuses to bind to a statement that is still running, so it is reset first.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        const int n = sqlite3_bind_parameter_count(st);
        // Too few values would otherwise run with nulls in the remaining places.
        if (static_cast<std::size_t>(n) != params.size()) {
            throw DbError(ErrorKind::Other, "statement takes " + std::to_string(n) + " values, " +
                                                std::to_string(params.size()) + " given");
        }
        // SQLite numbers its parameters from 1, the vector from 0.
        for (int i = 0; i < n; ++i) {
            const Value& v = params[static_cast<std::size_t>(i)];
            int rc = SQLITE_OK;
            if (isNull(v))
                rc = sqlite3_bind_null(st, i + 1);
            else if (auto* b = std::get_if<bool>(&v))
                rc = sqlite3_bind_int(st, i + 1, *b ? 1 : 0);
            else if (auto* n64 = std::get_if<std::int64_t>(&v))
                rc = sqlite3_bind_int64(st, i + 1, *n64);
            else if (auto* d = std::get_if<double>(&v))
                rc = sqlite3_bind_double(st, i + 1, *d);
            else {
                const std::string& s = std::get<std::string>(v);
                // SQLITE_TRANSIENT makes SQLite copy the text, which matters because query()
                // returns before the first step and the caller's values may be gone by then.
                rc = sqlite3_bind_text64(st, i + 1, s.data(), s.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            }
            if (rc != SQLITE_OK) fail(db, rc);
        }
    }
    std::shared_ptr<Compiled> shared_;
};

// SQLite's allocation counters take one process-wide lock on every allocation, so connections
// on different threads queued on it. Nothing here reads them. Said once, before the first open
// (afterwards SQLite refuses it, and nothing changes).
void configureOnce() {
    // The initializer of a local static runs once, even when several threads open connections at
    // the same time.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::filesystem::path& file,
                                                         SqliteOptions options) {
    int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // SQLite accepts the create flag only together with read-write, so a read-only open ignores
    // options.create.
    if (options.create && !options.readOnly) flags |= SQLITE_OPEN_CREATE;
    // Without SQLite's own mutex a connection and its statements must not be used by two threads
    // at once.
    flags |= SQLITE_OPEN_NOMUTEX;
    configureOnce();
    sqlite3* db = nullptr;
    const std::string name = file.string();
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open failed. Message and code are read
        // from it before the close frees them.
        const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        throw DbError(kindOf(ext), msg + ": " + name, std::to_string(ext));
    }
    std::unique_ptr<SqliteConnection> c(new SqliteConnection(db, name));
    sqlite3_extended_result_codes(db, 1);
    addByteOrder(db);
    // A locked database is tried again for up to 5000 milliseconds before the call fails as Busy.
    sqlite3_busy_timeout(db, 5000);
    // Reading the schema reads the file header: a file that is no database says so here.
    c->run("PRAGMA schema_version");
    // SQLite sets foreign key checks for each connection, and they are usually off until asked
    // for; a read-only connection has nothing to check.
    if (!options.readOnly) c->run("PRAGMA foreign_keys = ON");
    return c;
}

std::unique_ptr<SqliteConnection> SqliteConnection::openMemory() {
    configureOnce();
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw DbError(ErrorKind::CantOpen, sqlite3_errstr(rc), std::to_string(rc));
    }
    // Each call gives a separate, empty database that vanishes when its connection closes.
    std::unique_ptr<SqliteConnection> c(new SqliteConnection(db, ":memory:"));
    sqlite3_extended_result_codes(db, 1);
    addByteOrder(db);
    c->run("PRAGMA foreign_keys = ON");
    return c;
}

SqliteConnection::SqliteConnection(sqlite3* db, std::string name)
    : session_(std::make_shared<SqliteSession>(SqliteSession{db, {}})), name_(std::move(name)) {}

SqliteConnection::~SqliteConnection() { close(); }

// Every statement is finalized first, so the file is really closed (not kept open until the
// last statement goes, as sqlite3_close_v2 would).
void SqliteConnection::close() {
    // The pointer turns null before anything is freed, so a second close returns at once and a
    // Compiled destroyed later leaves its statement alone.
    sqlite3* db = std::exchange(session_->db, nullptr);
    if (!db) return;
    for (sqlite3_stmt* st : session_->statements) sqlite3_finalize(st);
    session_->statements.clear();
    sqlite3_close(db);
}

// Null after close().
sqlite3* SqliteConnection::handle() const { return session_->db; }

void SqliteConnection::run(const std::string& sql) {
    sqlite3* db = session_->open();
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // fail reads the message from the connection, so this copy is freed unread; freeing null does
    // nothing.
    sqlite3_free(err);
    if (rc != SQLITE_OK) fail(db, rc);
}

std::unique_ptr<PreparedStatement> SqliteConnection::prepare(std::string_view sql) {
    sqlite3* db = session_->open();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // The length is passed because a string_view need not end in a zero byte.
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st, &tail);
    if (rc != SQLITE_OK) fail(db, rc);
    // Text that is empty or holds only comments compiles without an error but yields no statement.
    if (!st) throw DbError(ErrorKind::Syntax, "empty statement");
    return std::make_unique<Stmt>(std::make_shared<Compiled>(session_, st));
}

// Every transaction this program begins writes. Taking the write lock at once makes another
// writer wait its turn (the busy timeout) instead of failing when its read turns into a write.
void SqliteConnection::begin() { run(readOnly() ? "BEGIN" : "BEGIN IMMEDIATE"); }
void SqliteConnection::commit() { run("COMMIT"); }
void SqliteConnection::rollback() {
    // SQLite ends a transaction by itself after some errors, and a ROLLBACK would then fail, so
    // without an open transaction this does nothing.
    if (inTransaction()) run("ROLLBACK");
}
bool SqliteConnection::inTransaction() const {
    // Autocommit is off exactly while a transaction is open, whether BEGIN or an outer SAVEPOINT
    // started it.
    return session_->db && sqlite3_get_autocommit(session_->db) == 0;
}
void SqliteConnection::savepoint(const std::string& name) { run("SAVEPOINT " + quoteName(name)); }
void SqliteConnection::releaseSavepoint(const std::string& name) {
    run("RELEASE " + quoteName(name));
}
void SqliteConnection::rollbackToSavepoint(const std::string& name) {
    // Undoes the changes since the savepoint but keeps the savepoint itself, which still has to be
    // released.
    run("ROLLBACK TO " + quoteName(name));
}
bool SqliteConnection::readOnly() const {
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name; a closed
    // connection gives false.
    return session_->db && sqlite3_db_readonly(session_->db, "main") == 1;
}

std::filesystem::path defaultDatabaseFile(const std::filesystem::path& settingsFolder) {
    return settingsFolder / "zuli.db";
}

}  // namespace zuli::data::sqlite
