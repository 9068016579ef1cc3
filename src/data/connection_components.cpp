#include "data/connection_components.h"

#include "data/errors.h"

namespace zuli::data {

// A statement of the handle: prepared again from its text on the connection of the moment
// when the one it was prepared on has been replaced.
class HandleStatement : public PreparedStatement {
  public:
    HandleStatement(ConnectionHandle& handle, std::string_view sql) : handle_(handle), sql_(sql) {
        renew();
    }
    std::unique_ptr<RowStream> query(const std::vector<Value>& params) override {
        return statement().query(params);
    }
    std::int64_t execute(const std::vector<Value>& params) override {
        return statement().execute(params);
    }

  private:
    PreparedStatement& statement() {
        if (!inner_ || generation_ != handle_.generation()) renew();
        return *inner_;
    }
    void renew() {
        inner_.reset();
        Connection& c = handle_.live();  // may connect again, a new generation
        inner_ = c.prepare(sql_);
        generation_ = handle_.generation();
    }

    ConnectionHandle& handle_;
    std::string sql_;
    std::unique_ptr<PreparedStatement> inner_;
    std::uint64_t generation_ = 0;
};

Connection& ConnectionHandle::current() const {
    if (!current_) throw DbError(ErrorKind::ConnectionLost, "not connected", "08003");
    return *current_;
}

Connection& ConnectionHandle::live() {
    if (!current_ && reopenOnUse_ && reopen_) reopen_();
    return current();
}

void ConnectionHandle::set(std::unique_ptr<Connection> c) {
    current_ = c.get();
    owned_.push_back(std::move(c));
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
    current_ = nullptr;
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
