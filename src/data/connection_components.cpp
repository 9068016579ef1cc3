#include "data/connection_components.h"

#include "data/errors.h"

namespace zuli::data {

// A statement of the handle: prepared again from its text on the connection of the moment
// when the one it was prepared on has been replaced.
class HandleStatement : public PreparedStatement {
  public:
    HandleStatement(ConnectionHandle& handle, std::string_view sql) : handle_(&handle), sql_(sql) {
        renew();
        handle_->statements_.push_back(this);
    }
    ~HandleStatement() override {
        if (handle_) std::erase(handle_->statements_, this);
    }
    std::unique_ptr<RowStream> query(const std::vector<Value>& params) override {
        // Its rows read from the inner statement: it stays while they are read.
        struct Rows : RowStream {
            HandleStatement* owner;
            std::unique_ptr<RowStream> rows;
            const std::vector<ColumnInfo>& columns() const override { return rows->columns(); }
            bool next(std::vector<Value>& row) override { return rows->next(row); }
            ~Rows() override {
                rows.reset();
                if (--owner->reading_ == 0 && owner->stale()) owner->release();
            }
        };
        std::unique_ptr<RowStream> inner = statement().query(params);
        auto rows = std::make_unique<Rows>();
        rows->owner = this;
        rows->rows = std::move(inner);
        ++reading_;
        return rows;
    }
    std::int64_t execute(const std::vector<Value>& params) override {
        return statement().execute(params);
    }
    // The connection it was prepared on was replaced: let go of it, unless rows are being read.
    void release() {
        if (reading_ > 0) return;
        inner_.reset();
        on_.reset();
    }
    // The handle goes first: its connection goes with it, or with the rows still open on it.
    void detach() {
        handle_ = nullptr;
        release();
    }

  private:
    bool stale() const { return !handle_ || generation_ != handle_->generation(); }
    PreparedStatement& statement() {
        if (!inner_ || stale()) renew();
        return *inner_;
    }
    void renew() {
        inner_.reset();
        on_.reset();
        if (!handle_) throw DbError(ErrorKind::ConnectionLost, "not connected", "08003");
        on_ = handle_->live();  // may connect again, a new generation
        inner_ = on_->prepare(sql_);
        generation_ = handle_->generation();
    }

    ConnectionHandle* handle_;
    std::string sql_;
    std::shared_ptr<Connection> on_;  // what inner_ was prepared on; freed after it
    std::unique_ptr<PreparedStatement> inner_;
    std::uint64_t generation_ = 0;
    int reading_ = 0;  // row streams open on inner_
};

ConnectionHandle::~ConnectionHandle() {
    for (HandleStatement* st : statements_) st->detach();
}

Connection& ConnectionHandle::current() const {
    if (!current_) throw DbError(ErrorKind::ConnectionLost, "not connected", "08003");
    return *current_;
}

const std::shared_ptr<Connection>& ConnectionHandle::live() {
    if (!current_ && reopenOnUse_ && reopen_) reopen_();
    current();
    return current_;
}

namespace {

// A row writer holds its connection as a statement does.
class HeldRowWriter : public RowWriter {
  public:
    HeldRowWriter(std::shared_ptr<Connection> on, std::unique_ptr<RowWriter> writer)
        : on_(std::move(on)), writer_(std::move(writer)) {}
    void add(std::vector<Value>&& row) override { writer_->add(std::move(row)); }
    std::size_t pending() const override { return writer_->pending(); }
    void flush() override { writer_->flush(); }
    void discard() override { writer_->discard(); }

  private:
    std::shared_ptr<Connection> on_;
    std::unique_ptr<RowWriter> writer_;
};

}  // namespace

std::unique_ptr<RowWriter> ConnectionHandle::rowWriter(std::string_view table,
                                                       const std::vector<std::string>& columns) {
    const std::shared_ptr<Connection>& on = live();
    return std::make_unique<HeldRowWriter>(on, on->rowWriter(table, columns));
}

std::size_t ConnectionHandle::replacedAlive() const {
    std::erase_if(replaced_, [](const std::weak_ptr<Connection>& c) { return c.expired(); });
    return replaced_.size();
}

void ConnectionHandle::set(std::unique_ptr<Connection> c) {
    if (current_) drop();  // a reconnect while connected replaces the open one
    current_ = std::move(c);
    backend_ = current_->backend();
    readOnly_ = current_->readOnly();
    reopenOnUse_ = false;
    ++generation_;
}

void ConnectionHandle::drop(bool reopenOnUse) {
    reopenOnUse_ = reopenOnUse;
    if (!current_) return;
    try {
        current_->rollback();
    } catch (const DbError&) {
    }
    current_->close();
    replaced_.push_back(current_);
    current_.reset();
    for (HandleStatement* st : statements_) st->release();
    replacedAlive();  // forgets those already freed
    ++generation_;
}

Backend ConnectionHandle::backend() const {
    if (current_) return current_->backend();
    if (backend_) return *backend_;
    return current().backend();
}

std::unique_ptr<PreparedStatement> ConnectionHandle::prepare(std::string_view sql) {
    return std::make_unique<HandleStatement>(*this, sql);
}

void ConnectionComponent::EnsureConnected() {
    if (handle_.connected() && handle_.alive()) return;
    handle_.drop();
    Connect();
}

bool ConnectionComponent::IdleDisconnect(bool updatesPending) {
    if (!handle_.connected() || updatesPending || handle_.inTransaction()) return false;
    handle_.drop(true);
    return true;
}

// A connection to `host`, or none with its error added to `errors`. A refused logon or a
// missing database is thrown: the next host would refuse the same.
std::unique_ptr<Connection> THMIDASConnection::tryHost(const std::string& host,
                                                       std::string& errors) {
    if (OnConnecting) OnConnecting(host);
    try {
        return connector_(host);
    } catch (const DbError& e) {
        if (e.kind() == ErrorKind::AuthFailed || e.kind() == ErrorKind::NoDatabase) throw;
        errors += (errors.empty() ? "" : "; ") + host + ": " + e.message();
    }
    return nullptr;
}

void THMIDASConnection::Connect() {
    walked_ = std::chrono::steady_clock::now();
    std::string errors, standbyHost;
    std::unique_ptr<Connection> standby;
    for (const std::string& host : hosts_) {
        computer_ = host;
        std::unique_ptr<Connection> c = tryHost(host, errors);
        if (!c) continue;
        if (!PreferWritable || !c->readOnly()) {
            handle_.set(std::move(c));
            return;
        }
        if (!standby) {
            standby = std::move(c);
            standbyHost = host;
        }
    }
    if (standby) {
        computer_ = standbyHost;
        handle_.set(std::move(standby));
        return;
    }
    throw DbError(ErrorKind::CantOpen,
                  "No server available" + (errors.empty() ? std::string() : " (" + errors + ")"),
                  "08001");
}

void THMIDASConnection::EnsureConnected() {
    if (!handle_.connected() || !handle_.alive()) {
        handle_.drop();
        Connect();
        return;
    }
    // alive() has just heard from the server: a standby promoted since takes changes now.
    const auto now = std::chrono::steady_clock::now();
    if (!PreferWritable || !handle_.readOnly() || handle_.inTransaction() ||
        now - walked_ < RetryWritableAfter)
        return;
    walked_ = now;
    const std::string current = computer_;
    std::string errors;
    for (const std::string& host : hosts_) {
        if (host == current) continue;
        try {
            std::unique_ptr<Connection> c = tryHost(host, errors);
            if (!c || c->readOnly()) continue;
            handle_.drop();
            computer_ = host;
            handle_.set(std::move(c));
            return;
        } catch (const DbError&) {
            // The standby in use still serves the queries.
        }
    }
}

}  // namespace zuli::data
