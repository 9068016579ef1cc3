#pragma once
// A PostgreSQL server through libpq. Connection settings go to PQconnectdbParams as separate
// keywords and values, never as a conninfo text put together from what a user typed.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/connection_components.h"
#include "data/server_params.h"

struct pg_conn;

namespace zuli::data::postgres {

class PgConnection : public Connection {
  public:
    // Throws DbError: AuthFailed when the server refused the user or password, CantOpen when
    // no server answered.
    static std::unique_ptr<PgConnection> connect(const ServerParams& params);
    ~PgConnection() override;

    Backend backend() const override { return Backend::PostgreSQL; }
    std::unique_ptr<PreparedStatement> prepare(std::string_view sql) override;
    // COPY ... FROM STDIN in text format.
    std::unique_ptr<RowWriter> rowWriter(std::string_view table,
                                         const std::vector<std::string>& columns) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void savepoint(const std::string& name) override;
    void releaseSavepoint(const std::string& name) override;
    void rollbackToSavepoint(const std::string& name) override;
    std::string serverName() const override;
    bool alive() override;
    // Asked for read-only, or a hot standby (which takes no changes until it is promoted).
    bool readOnly() const override { return readOnly_ || standby(); }
    // The server is a hot standby: as it last told this session, so a promotion shows at the
    // session's next statement.
    bool standby() const;
    std::string userName() const override;
    void close() override;

    // The SCRAM verifier of a password, for ALTER ROLE ... PASSWORD (the password itself never
    // goes to the server in clear text).
    std::string encryptPassword(const std::string& user, const std::string& password);
    // A quoted literal for the few statements that take no parameters (ALTER ROLE).
    std::string quoteLiteral(const std::string& text);
    std::string quoteIdentifier(const std::string& text);

    pg_conn* handle() const { return conn_; }

    // Notifications: LISTEN to a channel (a name of the program's own), then the payloads
    // other sessions sent on it since the last call (this one's own left out).
    void listen(const std::string& channel);
    std::vector<std::string> notifications(const std::string& channel);

  private:
    friend class PgStatement;
    friend class PgCopyWriter;
    PgConnection(pg_conn* conn, bool readOnly, bool recovering)
        : conn_(conn), readOnly_(readOnly), recoveringAtStart_(recovering) {}
    pg_conn* live() const;  // throws ConnectionLost once closed
    void run(const std::string& sql);
    void release(const std::string& statement);
    void dropUnused();
    // The table column behind a result column and its table (cached), or empty.
    std::pair<std::string, std::string> columnOrigin(unsigned table, int column);

    pg_conn* conn_;
    bool readOnly_;
    bool recoveringAtStart_;  // for servers that do not report in_hot_standby (before 14)
    long statementCounter_ = 0;
    std::vector<std::string> unused_;
    std::map<std::pair<unsigned, int>, std::pair<std::string, std::string>> columnOrigins_;
};

// Connects to one entry of a server list ("name", "name:port", "[v6]:port"), the rest of the
// settings from `params`: for THMIDASConnection.
HostConnector hostConnector(const ServerParams& params);

}  // namespace zuli::data::postgres
