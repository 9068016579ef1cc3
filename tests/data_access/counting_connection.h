#pragma once
// A connection that forwards to a real one and keeps every statement text it was asked to run,
// so a test can see what reached the database (and that nothing did).

#include <memory>
#include <string>
#include <vector>

#include "data/connection.h"

namespace zuli::data::testing {

class CountingConnection : public Connection {
  public:
    explicit CountingConnection(Connection& inner) : inner_(inner) {}

    std::vector<std::string> statements;  // prepared texts, in order
    std::vector<std::string> writes;      // those that change rows (INSERT ... RETURNING too)
    std::vector<std::string> queries;     // the reads: SELECTs run with query()

    Backend backend() const override { return inner_.backend(); }
    std::unique_ptr<PreparedStatement> prepare(std::string_view sql) override {
        statements.emplace_back(sql);
        struct Counted : PreparedStatement {
            std::unique_ptr<PreparedStatement> st;
            std::string sql;
            CountingConnection* owner;
            std::unique_ptr<RowStream> query(const std::vector<Value>& p) override {
                (sql.rfind("SELECT", 0) != 0 ? owner->writes : owner->queries).push_back(sql);
                return st->query(p);
            }
            std::int64_t execute(const std::vector<Value>& p) override {
                owner->writes.push_back(sql);
                return st->execute(p);
            }
        };
        auto c = std::make_unique<Counted>();
        c->st = inner_.prepare(sql);
        c->sql = std::string(sql);
        c->owner = this;
        return c;
    }
    void begin() override { inner_.begin(); }
    void commit() override { inner_.commit(); }
    void rollback() override { inner_.rollback(); }
    bool inTransaction() const override { return inner_.inTransaction(); }
    void savepoint(const std::string& n) override { inner_.savepoint(n); }
    void releaseSavepoint(const std::string& n) override { inner_.releaseSavepoint(n); }
    void rollbackToSavepoint(const std::string& n) override { inner_.rollbackToSavepoint(n); }
    std::string serverName() const override { return inner_.serverName(); }
    bool alive() override { return inner_.alive(); }
    bool readOnly() const override { return inner_.readOnly(); }
    std::string userName() const override { return inner_.userName(); }

  private:
    Connection& inner_;
};

}  // namespace zuli::data::testing
