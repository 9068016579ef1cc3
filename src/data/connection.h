#pragma once
// The thin interface over a database's C API: prepared statements with bound values, rows
// streamed with their types, rows affected, transactions and savepoints.
//
// SQL texts use "?" for each bound value (outside quotes); a connection numbers them for its
// own API. No value is ever written into a statement's text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/value.h"

namespace zuli::data {

enum class Backend { SQLite, PostgreSQL };

struct ColumnInfo {
    std::string name;         // as the query names it
    std::string originName;   // the table's column, when the database tells it; else empty
    std::string originTable;  // that column's table as SQL names it (quoted where needed)
    FieldType type = FieldType::Unknown;
};

// Rows of one query, one at a time. Read it to the end (or drop it) before the connection
// runs another statement.
class RowStream {
  public:
    virtual ~RowStream() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // The next row into `row` (resized to the column count); false after the last.
    virtual bool next(std::vector<Value>& row) = 0;
};

class PreparedStatement {
  public:
    virtual ~PreparedStatement() = default;
    virtual std::unique_ptr<RowStream> query(const std::vector<Value>& params) = 0;
    // Runs a statement that returns no rows; the count of rows it changed.
    virtual std::int64_t execute(const std::vector<Value>& params) = 0;
};

// Rows for one table in bulk: add() them, flush() sends what was added, faster than a
// statement a row. A refused row fails the flush; the caller rolls back (to a savepoint) and
// calls discard(). Values stay data on every backend. A writer may send rows while they are
// added (add() can then fail as flush() does): from the first add() to flush() or discard()
// the connection runs nothing else, another writer's rows included.
class RowWriter {
  public:
    virtual ~RowWriter() = default;
    virtual void add(std::vector<Value>&& row) = 0;  // one value per column, in their order
    virtual std::size_t pending() const = 0;         // values added since the last flush
    virtual void flush() = 0;
    virtual void discard() = 0;
};

class Connection {
  public:
    virtual ~Connection() = default;
    virtual Backend backend() const = 0;

    virtual std::unique_ptr<PreparedStatement> prepare(std::string_view sql) = 0;
    std::int64_t execute(std::string_view sql, const std::vector<Value>& params = {}) {
        return prepare(sql)->execute(params);
    }
    std::unique_ptr<RowStream> query(std::string_view sql, const std::vector<Value>& params = {});
    // A bulk writer into the program's own table and columns (names go into SQL as given).
    // The default sends multi-row INSERTs with bound values.
    virtual std::unique_ptr<RowWriter> rowWriter(std::string_view table,
                                                 const std::vector<std::string>& columns);

    // The connection's own transaction control (one level; nest with savepoints).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;  // nothing when no transaction is open
    virtual bool inTransaction() const = 0;
    virtual void savepoint(const std::string& name) = 0;
    virtual void releaseSavepoint(const std::string& name) = 0;
    virtual void rollbackToSavepoint(const std::string& name) = 0;

    // The host that answered, or the database file.
    virtual std::string serverName() const = 0;
    virtual bool alive() = 0;
    virtual bool readOnly() const = 0;
    // The user the database knows this connection as (empty for SQLite).
    virtual std::string userName() const = 0;
    // Ends the session with the server or closes the database file; the object stays, and
    // every later statement fails as on a lost connection.
    virtual void close() {}
};

// Keeps a statement's owner alive while its rows are read.
inline std::unique_ptr<RowStream> Connection::query(std::string_view sql,
                                                    const std::vector<Value>& params) {
    struct Owning : RowStream {
        std::unique_ptr<PreparedStatement> stmt;
        std::unique_ptr<RowStream> rows;
        const std::vector<ColumnInfo>& columns() const override { return rows->columns(); }
        bool next(std::vector<Value>& row) override { return rows->next(row); }
        ~Owning() override { rows.reset(); }
    };
    auto o = std::make_unique<Owning>();
    o->stmt = prepare(sql);
    o->rows = o->stmt->query(params);
    return o;
}

// Rolls back unless committed: a failed save never leaves a transaction open.
class Transaction {
  public:
    explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (!done_) {
            try {
                c_.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        done_ = true;
        c_.commit();
    }

  private:
    Connection& c_;
    bool done_ = false;
};

}  // namespace zuli::data
