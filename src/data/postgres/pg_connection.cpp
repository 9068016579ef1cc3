#include "data/postgres/pg_connection.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "data/errors.h"
#include "data/postgres/libpq_library.h"
#include "data/postgres/pg_sql.h"

namespace zuli::data::postgres {

namespace {

// Type oids of the catalogue (pg_type.dat); stable across server versions.
FieldType typeOfOid(Oid oid) {
    // The type chosen here decides how parseValue reads the column's text. Types that it has no
    // case for, Currency and Unknown among them, keep the server's text, so no digits are lost in
    // a double.
    switch (oid) {
        case 16:
            return FieldType::Boolean;
        case 20:
        case 23:
        case 26:
            return FieldType::Integer;
        case 21:
            return FieldType::SmallInt;
        case 700:
        case 701:
            return FieldType::Float;
        case 1700:
        case 790:
            return FieldType::Currency;
        case 25:
        case 1042:
        case 1043:
        case 19:
            return FieldType::Text;
        case 1082:
            return FieldType::Date;
        case 1083:
        case 1266:
            return FieldType::Time;
        case 1114:
        case 1184:
            return FieldType::DateTime;
        case 17:
            return FieldType::Blob;
        default:
            return FieldType::Unknown;
    }
}

ErrorKind kindOfState(const std::string& state) {
    if (state == "23505") return ErrorKind::DuplicateKey;
    if (state == "23502") return ErrorKind::NotNull;
    if (state == "23503") return ErrorKind::ForeignKey;
    if (state == "42501") return ErrorKind::Permission;
    if (state == "25006") return ErrorKind::ReadOnly;
    if (state == "42601") return ErrorKind::Syntax;
    if (state == "55P03") return ErrorKind::Busy;  // lock_not_available
    if (state.rfind("08", 0) == 0 || state.rfind("57P0", 0) == 0) return ErrorKind::ConnectionLost;
    return ErrorKind::Other;
}

// Strips only trailing newlines and spaces, such as the newline that ends libpq's messages; inner
// line breaks stay.
std::string firstLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Throws the error of a failed result (which it frees). No SQLSTATE and a broken connection
// mean the connection was lost: 08006, as the server would name it.
[[noreturn]] void failResult(pg_conn* conn, PGresult* res) {
    std::string state, message;
    if (res) {
        // The fields point into the result, so they are copied before PQclear. The message is the
        // first non-empty one of the primary text, the result's full text and the connection's
        // text.
        if (const char* s = libPq().PQresultErrorField(res, PG_DIAG_SQLSTATE)) state = s;
        if (const char* m = libPq().PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)) message = m;
        if (message.empty()) message = firstLine(libPq().PQresultErrorMessage(res));
        libPq().PQclear(res);
    }
    if (message.empty()) message = firstLine(libPq().PQerrorMessage(conn));
    // A broken connection outranks the kind the state would give, but a state the server did send
    // is kept as the code.
    if (libPq().PQstatus(conn) == CONNECTION_BAD) {
        throw DbError(ErrorKind::ConnectionLost, message, state.empty() ? "08006" : state);
    }
    throw DbError(kindOfState(state), message, state);
}

// Passes a good result on to the caller, who then owns it. A null result counts as a fatal error,
// and on a throw the result is already freed, so callers must not clear it again. PGRES_COPY_IN is
// not accepted here, which is why flush() tests its result itself.
PGresult* check(pg_conn* conn, PGresult* res) {
    const ExecStatusType st = res ? libPq().PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) return res;
    failResult(conn, res);
}

Value parseValue(const char* text, int length, FieldType type) {
    std::string_view t(text, static_cast<std::size_t>(length));
    switch (type) {
        case FieldType::Boolean:
            return Value{t == "t"};
        case FieldType::SmallInt:
        case FieldType::Integer: {
            std::int64_t v = 0;
            auto r = std::from_chars(t.data(), t.data() + t.size(), v);
            // The number must use up the whole text; otherwise the text itself is returned instead
            // of a partly read number. "42" gives the integer 42, while "42x" stays text.
            if (r.ec == std::errc{} && r.ptr == t.data() + t.size()) return Value{v};
            return Value{std::string(t)};
        }
        case FieldType::Float: {
            double v = 0;
            auto r = std::from_chars(t.data(), t.data() + t.size(), v);
            if (r.ec == std::errc{} && r.ptr == t.data() + t.size()) return Value{v};
            return Value{std::string(t)};
        }
        default:
            return Value{std::string(t)};
    }
}

// Owns a complete result held in client memory. Reading it needs no further exchange with the
// server, so other statements may run on the connection meanwhile.
class Rows : public RowStream {
  public:
    Rows(PGresult* res, std::vector<ColumnInfo> cols) : res_(res), cols_(std::move(cols)) {}
    ~Rows() override { libPq().PQclear(res_); }
    const std::vector<ColumnInfo>& columns() const override { return cols_; }
    bool next(std::vector<Value>& row) override {
        if (at_ >= libPq().PQntuples(res_)) return false;
        // The caller's vector is reused for each row, and every element is overwritten. At the end
        // of the rows it is left as it was.
        row.resize(cols_.size());
        for (std::size_t i = 0; i < cols_.size(); ++i) {
            const int c = static_cast<int>(i);
            if (libPq().PQgetisnull(res_, at_, c)) {
                row[i] = std::monostate{};
            } else {
                row[i] = parseValue(libPq().PQgetvalue(res_, at_, c),
                                    libPq().PQgetlength(res_, at_, c), cols_[i].type);
            }
        }
        ++at_;
        return true;
    }

  private:
    PGresult* res_;
    std::vector<ColumnInfo> cols_;
    int at_ = 0;
};

// The text form of a value for parameters and COPY. Booleans get PostgreSQL's own "t" and "f",
// which parseValue reads back.
std::string textOf(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? "t" : "f";
    return toText(v);
}

}  // namespace

class PgStatement : public PreparedStatement {
  public:
    PgStatement(PgConnection& owner, std::string name, int paramCount)
        : owner_(owner), name_(std::move(name)), paramCount_(paramCount) {}
    ~PgStatement() override { owner_.release(name_); }

    std::unique_ptr<RowStream> query(const std::vector<Value>& params) override {
        PGresult* res = run(params);
        std::vector<ColumnInfo> cols;
        const int n = libPq().PQnfields(res);
        for (int i = 0; i < n; ++i) {
            ColumnInfo c;
            c.name = libPq().PQfname(res, i);
            c.type = typeOfOid(libPq().PQftype(res, i));
            // This may run a catalogue query of its own, which is possible because the result in
            // hand is already complete. Computed columns get an empty origin.
            const auto origin =
                owner_.columnOrigin(libPq().PQftable(res, i), libPq().PQftablecol(res, i));
            c.originName = origin.first;
            c.originTable = origin.second;
            cols.push_back(std::move(c));
        }
        return std::make_unique<Rows>(res, std::move(cols));
    }

    std::int64_t execute(const std::vector<Value>& params) override {
        PGresult* res = run(params);
        const char* n = libPq().PQcmdTuples(res);
        // PQcmdTuples gives the row count as text, "3" for an UPDATE of three rows, and an empty
        // text for commands that have none; that counts as 0.
        const std::int64_t count = n && *n ? std::strtoll(n, nullptr, 10) : 0;
        libPq().PQclear(res);
        return count;
    }

  private:
    PGresult* run(const std::vector<Value>& params) {
        if (static_cast<int>(params.size()) != paramCount_) {
            throw DbError(ErrorKind::Other, "statement takes " + std::to_string(paramCount_) +
                                                " values, " + std::to_string(params.size()) +
                                                " given");
        }
        std::vector<std::string> texts(params.size());
        std::vector<const char*> ptrs(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (isNull(params[i])) continue;
            texts[i] = textOf(params[i]);
            ptrs[i] = texts[i].c_str();
        }
        pg_conn* conn = owner_.live();
        return check(conn, libPq().PQexecPrepared(conn, name_.c_str(), paramCount_, ptrs.data(),
                                                  nullptr, nullptr, 0));
    }

    PgConnection& owner_;
    std::string name_;
    int paramCount_;
};

// Rows as COPY's text format: a tab between values, a newline after each row, \N for null, and
// backslash, tab, newline and carriage return escaped, so a value can never end its field or
// row or read as null. A long run of rows goes out while more are added, so the server reads
// them while the next are made; the COPY stays open on the connection until flush() or
// discard().
class PgCopyWriter : public RowWriter {
    static constexpr std::string_view kSpecial{"\\\t\n\r"};
    static constexpr std::size_t kStream = 64 << 10;  // bytes held before they go out
    // A backslash comes back unchanged, so with the one written before it, it is doubled.
    static char escaped(char c) { return c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : c; }

  public:
    PgCopyWriter(PgConnection& owner, std::string_view table,
                 const std::vector<std::string>& columns)
        : owner_(owner), columns_(columns.size()) {
        std::string names;
        for (const auto& c : columns) names += (names.empty() ? "" : ", ") + c;
        sql_ = "COPY " + std::string(table) + " (" + names + ") FROM STDIN";
    }
    ~PgCopyWriter() override { discard(); }

    void add(std::vector<Value>&& row) override {
        if (row.size() != columns_) throw DbError(ErrorKind::Other, "row of the wrong width");
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) buffer_ += '\t';
            if (isNull(row[i])) {
                buffer_ += "\\N";
                continue;
            }
            const std::string* given = std::get_if<std::string>(&row[i]);
            const std::string made = given ? std::string() : textOf(row[i]);
            const std::string& text = given ? *given : made;
            std::size_t from = 0;
            for (std::size_t at = text.find_first_of(kSpecial); at != std::string::npos;
                 from = at + 1, at = text.find_first_of(kSpecial, from)) {
                buffer_.append(text, from, at - from);
                buffer_ += '\\';
                buffer_ += escaped(text[at]);
            }
            buffer_.append(text, from, std::string::npos);
        }
        buffer_ += '\n';
        pending_ += columns_;
        if (buffer_.size() >= kStream) send();
    }
    std::size_t pending() const override { return pending_; }
    void discard() override {
        buffer_.clear();
        pending_ = 0;
        if (open_) {
            try {
                end("the rows were dropped");
            } catch (const DbError&) {
                // Ending the COPY on purpose is a failure of it; nothing to report.
            }
        }
    }

    void flush() override {
        if (buffer_.empty() && !open_) return;
        send();
        pending_ = 0;
        end(sent_ ? nullptr : "the rows could not be sent");
    }

  private:
    // Opens the COPY when it is not yet, and sends what is held.
    void send() {
        pg_conn* conn = owner_.conn_;
        if (!open_) {
            PGresult* res = libPq().PQexec(conn, sql_.c_str());
            if (!res || libPq().PQresultStatus(res) != PGRES_COPY_IN) {
                buffer_.clear();
                pending_ = 0;
                failResult(conn, res);
            }
            libPq().PQclear(res);
            open_ = true;
            sent_ = true;
        }
        constexpr std::size_t kChunk = 1 << 20;
        for (std::size_t at = 0; sent_ && at < buffer_.size(); at += kChunk) {
            const int n = static_cast<int>(std::min(kChunk, buffer_.size() - at));
            sent_ = libPq().PQputCopyData(conn, buffer_.data() + at, n) == 1;
        }
        buffer_.clear();
    }

    // Ends the COPY (as failed with `failure`), then reads its result: the first failure is the
    // one reported.
    void end(const char* failure) {
        pg_conn* conn = owner_.conn_;
        open_ = false;
        libPq().PQputCopyEnd(conn, failure);
        PGresult* failed = nullptr;
        while (PGresult* r = libPq().PQgetResult(conn)) {
            if (libPq().PQresultStatus(r) != PGRES_COMMAND_OK && !failed)
                failed = r;
            else
                libPq().PQclear(r);
        }
        if (failed || !sent_) failResult(conn, failed);
    }

    PgConnection& owner_;
    std::size_t columns_;
    std::size_t pending_ = 0;
    bool open_ = false, sent_ = true;
    std::string sql_, buffer_;
};

namespace {

// The server's own refusal of a database it does not have (3D000), which libpq gives as text
// only; distinct from a refused logon.
bool noSuchDatabase(pg_conn* conn) {
    const std::string msg = libPq().PQerrorMessage(conn);
    return msg.find("FATAL:") != std::string::npos &&
           msg.find("database \"") != std::string::npos &&
           msg.find("\" does not exist") != std::string::npos;
}

// A refused logon is the server's answer ("FATAL:"); a server starting or stopping is not.
bool serverRefused(pg_conn* conn) {
    // True when the server asked for a password and none was available; that counts as a refusal
    // whatever the message says.
    if (libPq().PQconnectionNeedsPassword(conn)) return true;
    const std::string msg = libPq().PQerrorMessage(conn);
    return msg.find("FATAL:") != std::string::npos &&
           msg.find("the database system is") == std::string::npos;
}

}  // namespace

std::unique_ptr<PgConnection> PgConnection::connect(const ServerParams& p) {
    std::vector<const char*> keys, values;
    const std::string timeout = std::to_string(p.connectTimeoutSeconds);
    auto add = [&](const char* k, const std::string& v) {
        if (v.empty()) return;
        keys.push_back(k);
        values.push_back(v.c_str());
    };
    const std::string readOnly = p.readOnly ? "-c default_transaction_read_only=on" : "";
    const std::string encoding = "UTF8";
    add("host", p.host);
    add("port", p.port);
    add("dbname", p.dbname);
    add("user", p.user);
    add("password", p.password);
    add("connect_timeout", timeout);
    add("application_name", p.applicationName);
    add("options", readOnly);
    add("client_encoding", encoding);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn* conn = libPq().PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn) throw DbError(ErrorKind::CantOpen, "out of memory");
    if (libPq().PQstatus(conn) != CONNECTION_OK) {
        const ErrorKind kind = noSuchDatabase(conn)  ? ErrorKind::NoDatabase
                               : serverRefused(conn) ? ErrorKind::AuthFailed
                                                     : ErrorKind::CantOpen;
        const std::string msg = firstLine(libPq().PQerrorMessage(conn));
        libPq().PQfinish(conn);
        throw DbError(kind, msg,
                      kind == ErrorKind::NoDatabase   ? "3D000"
                      : kind == ErrorKind::AuthFailed ? "28000"
                                                      : "08001");
    }
    // Notices (NOTICE, WARNING) are the server's chatter, not ours to print.
    libPq().PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    bool recovering = false;
    if (!libPq().PQparameterStatus(conn, "in_hot_standby")) {
        PGresult* res = libPq().PQexec(conn, "SELECT pg_catalog.pg_is_in_recovery()");
        recovering = libPq().PQresultStatus(res) == PGRES_TUPLES_OK &&
                     libPq().PQntuples(res) == 1 &&
                     std::strcmp(libPq().PQgetvalue(res, 0, 0), "t") == 0;
        libPq().PQclear(res);
    }
    return std::unique_ptr<PgConnection>(new PgConnection(conn, p.readOnly, recovering));
}

bool PgConnection::standby() const {
    if (!conn_) return false;
    if (const char* s = libPq().PQparameterStatus(conn_, "in_hot_standby"))
        return std::strcmp(s, "on") == 0;
    return recoveringAtStart_;
}

PgConnection::~PgConnection() { libPq().PQfinish(conn_); }

// Ends the session while the object lives on. PQfinish ignores null, so a second close() and the
// destructor do no harm.
void PgConnection::close() {
    libPq().PQfinish(conn_);
    conn_ = nullptr;  // libpq answers every later call as a broken connection
}

pg_conn* PgConnection::live() const {
    if (!conn_) throw DbError(ErrorKind::ConnectionLost, "the connection was closed", "08003");
    return conn_;
}

void PgConnection::run(const std::string& sql) {
    libPq().PQclear(check(conn_, libPq().PQexec(live(), sql.c_str())));
}

void PgConnection::release(const std::string& name) {
    // A statement can only be dropped outside a failed transaction; else later.
    unused_.push_back(name);
    // Inside a transaction the name stays queued until the next begin(), a rollback(), or a
    // release() that finds the session idle.
    if (libPq().PQtransactionStatus(conn_) == PQTRANS_IDLE) dropUnused();
}

void PgConnection::dropUnused() {
    // The results are not checked, so this does not throw on a failed DEALLOCATE and can run from
    // a statement's destructor.
    for (const std::string& n : unused_) {
        libPq().PQclear(
            libPq().PQexec(conn_, ("DEALLOCATE " + n).c_str()));  // our own names: z1, z2, ...
    }
    unused_.clear();
}

std::unique_ptr<PreparedStatement> PgConnection::prepare(std::string_view sql) {
    const NumberedSql numbered = numberPlaceholders(sql);
    const std::string name = "z" + std::to_string(++statementCounter_);
    pg_conn* conn = live();
    libPq().PQclear(
        check(conn, libPq().PQprepare(conn, name.c_str(), numbered.sql.c_str(), 0, nullptr)));
    return std::make_unique<PgStatement>(*this, name, numbered.count);
}

std::unique_ptr<RowWriter> PgConnection::rowWriter(std::string_view table,
                                                   const std::vector<std::string>& columns) {
    if (columns.empty()) throw DbError(ErrorKind::Other, "a row writer needs columns");
    return std::make_unique<PgCopyWriter>(*this, table, columns);
}

std::pair<std::string, std::string> PgConnection::columnOrigin(unsigned table, int column) {
    // Table 0 means that the result column is not a plain table column, and numbers from 0 down
    // belong to no ordinary column; neither needs a query.
    if (table == 0 || column <= 0) return {};
    const auto key = std::make_pair(table, column);
    // Each column is looked up once per connection object, so running a statement again costs no
    // further catalogue queries for its columns.
    if (auto it = columnOrigins_.find(key); it != columnOrigins_.end()) return it->second;
    const std::string t = std::to_string(table), c = std::to_string(column);
    const char* params[] = {t.c_str(), c.c_str()};
    // The regclass text carries the schema only when the table is not found through the search
    // path, and it is quoted where the name needs it.
    PGresult* res =
        check(conn_, libPq().PQexecParams(conn_,
                                          "SELECT attname, attrelid::regclass::text "
                                          "FROM pg_catalog.pg_attribute "
                                          "WHERE attrelid = $1::oid AND attnum = $2::int2",
                                          2, nullptr, params, nullptr, nullptr, 0));
    std::pair<std::string, std::string> origin;
    if (libPq().PQntuples(res) == 1)
        origin = {libPq().PQgetvalue(res, 0, 0), libPq().PQgetvalue(res, 0, 1)};
    libPq().PQclear(res);
    // An empty origin is remembered too, so a column that was not found is not asked for again.
    columnOrigins_[key] = origin;
    return origin;
}

void PgConnection::begin() {
    // Done before BEGIN, since an error in a DEALLOCATE inside the transaction would make the
    // whole transaction fail.
    if (!unused_.empty()) dropUnused();
    run("BEGIN");
}

void PgConnection::commit() {
    PGresult* res = libPq().PQexec(live(), "COMMIT");
    if (libPq().PQstatus(conn_) == CONNECTION_BAD) {
        const std::string msg = firstLine(libPq().PQerrorMessage(conn_));
        libPq().PQclear(res);
        throw DbError(ErrorKind::CommitUnknown, msg, "08006");
    }
    try {
        res = check(conn_, res);
    } catch (const DbError& e) {
        // No answer of the server's own (no SQLSTATE, or the session cut): the outcome is not
        // known. A refusal with a SQLSTATE (a deferred constraint) rolled back.
        if (e.kind() == ErrorKind::ConnectionLost || e.code().empty()) {
            throw DbError(ErrorKind::CommitUnknown, e.message(), "08006");
        }
        throw;
    }
    // COMMIT of a failed transaction answers ROLLBACK without an error.
    const bool rolledBack = std::strcmp(libPq().PQcmdStatus(res), "ROLLBACK") == 0;
    libPq().PQclear(res);
    if (rolledBack) throw DbError(ErrorKind::Other, "the transaction was rolled back", "25P02");
}

void PgConnection::rollback() {
    // With a broken connection or no open transaction there is nothing to undo, so callers may
    // call this without testing first.
    if (libPq().PQstatus(conn_) != CONNECTION_OK) return;
    if (libPq().PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    try {
        run("ROLLBACK");
    } catch (const DbError& e) {
        // A session that is gone holds no transaction any more.
        if (e.kind() != ErrorKind::ConnectionLost) throw;
    }
    // The session is idle again, so names queued during the transaction can go now.
    if (!unused_.empty()) dropUnused();
}

bool PgConnection::inTransaction() const {
    const PGTransactionStatusType s = libPq().PQtransactionStatus(conn_);
    // A failed transaction still counts, because it needs a rollback before other work. A broken
    // or closed connection reports an unknown status and gives false.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

// The name is quoted, so its case matters: all three savepoint calls must spell it alike.
void PgConnection::savepoint(const std::string& name) { run("SAVEPOINT " + quoteIdentifier(name)); }
void PgConnection::releaseSavepoint(const std::string& name) {
    run("RELEASE SAVEPOINT " + quoteIdentifier(name));
}
void PgConnection::rollbackToSavepoint(const std::string& name) {
    // The savepoint itself survives this, so one can roll back to it again or release it.
    run("ROLLBACK TO SAVEPOINT " + quoteIdentifier(name));
}

std::string PgConnection::serverName() const {
    // PQhost gives null once close() has cleared the connection; the answer is then an empty name.
    const char* h = libPq().PQhost(conn_);
    return h ? h : "";
}

bool PgConnection::alive() {
    if (libPq().PQstatus(conn_) != CONNECTION_OK) return false;
    // Within a transaction no probe is sent, so the answer rests on the state libpq last saw.
    if (libPq().PQtransactionStatus(conn_) != PQTRANS_IDLE) return true;
    // An empty statement finds a connection the server has dropped.
    libPq().PQclear(libPq().PQexec(conn_, ""));
    return libPq().PQstatus(conn_) == CONNECTION_OK;
}

void PgConnection::listen(const std::string& channel) { run("LISTEN " + quoteIdentifier(channel)); }

std::vector<std::string> PgConnection::notifications(const std::string& channel) {
    std::vector<std::string> out;
    const LibPq& pq = libPq();
    if (pq.PQstatus(conn_) != CONNECTION_OK || !pq.PQconsumeInput(conn_)) return out;
    const int own = pq.PQbackendPID(conn_);
    while (PGnotify* n = pq.PQnotifies(conn_)) {
        if (n->be_pid != own && channel == n->relname) out.emplace_back(n->extra ? n->extra : "");
        pq.PQfreemem(n);
    }
    return out;
}

std::string PgConnection::userName() const {
    const char* u = libPq().PQuser(conn_);
    return u ? u : "";
}

std::string PgConnection::encryptPassword(const std::string& user, const std::string& password) {
    // The SCRAM verifier is computed on the client, so the password itself need not appear in the
    // SQL that sets it. libpq allocates the text, which must go back through PQfreemem.
    char* v = libPq().PQencryptPasswordConn(conn_, password.c_str(), user.c_str(), "scram-sha-256");
    if (!v) throw DbError(ErrorKind::Other, firstLine(libPq().PQerrorMessage(conn_)));
    std::string out = v;
    libPq().PQfreemem(v);
    return out;
}

std::string PgConnection::quoteLiteral(const std::string& text) {
    // The result includes the surrounding quotes, so callers add none: O'Neil becomes 'O''Neil'.
    // It needs an open connection, whose encoding decides how the bytes are read.
    char* q = libPq().PQescapeLiteral(conn_, text.data(), text.size());
    if (!q) throw DbError(ErrorKind::Other, firstLine(libPq().PQerrorMessage(conn_)));
    std::string out = q;
    libPq().PQfreemem(q);
    return out;
}

std::string PgConnection::quoteIdentifier(const std::string& text) {
    // As with literals, the quotes are part of the result, here double ones: a"b becomes "a""b".
    char* q = libPq().PQescapeIdentifier(conn_, text.data(), text.size());
    if (!q) throw DbError(ErrorKind::Other, firstLine(libPq().PQerrorMessage(conn_)));
    std::string out = q;
    libPq().PQfreemem(q);
    return out;
}

namespace {

// "host:port" to its parts; a bare IPv6 address (more than one colon) is all host, and
// "[addr]:port" its bracketed form.
std::pair<std::string, std::string> splitHost(const std::string& entry) {
    if (!entry.empty() && entry.front() == '[') {
        const auto close = entry.find(']');
        if (close != std::string::npos) {
            // For "[::1]:5432" the bracket closes at 4, so the host is "::1" and the port starts
            // at 6. For "[::1]" the size test fails first and the port stays empty.
            std::string port =
                close + 2 <= entry.size() && entry[close + 1] == ':' ? entry.substr(close + 2) : "";
            return {entry.substr(1, close - 1), port};
        }
    }
    const auto colon = entry.find(':');
    // "db1:5433" splits at its single colon, while "::1" has a second one and stays whole. An
    // empty port leaves the choice to the caller.
    if (colon == std::string::npos || entry.find(':', colon + 1) != std::string::npos)
        return {entry, ""};
    return {entry.substr(0, colon), entry.substr(colon + 1)};
}

}  // namespace

HostConnector hostConnector(const ServerParams& params) {
    return [params](const std::string& entry) -> std::unique_ptr<Connection> {
        ServerParams p = params;
        auto [host, port] = splitHost(entry);
        p.host = host;
        if (!port.empty()) p.port = port;
        return PgConnection::connect(p);
    };
}

}  // namespace zuli::data::postgres
