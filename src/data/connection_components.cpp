#include "data/connection_components.h"

#include "data/errors.h"

namespace zuli::data {

Connection& ConnectionHandle::current() const {
    if (!current_) throw DbError(ErrorKind::ConnectionLost, "not connected", "08003");
    return *current_;
}

void ConnectionHandle::set(std::unique_ptr<Connection> c) {
    current_ = c.get();
    owned_.push_back(std::move(c));
}

void ConnectionHandle::drop() {
    if (!current_) return;
    try {
        current_->rollback();
    } catch (const DbError&) {
    }
    current_->close();
    current_ = nullptr;
}

void TConnectionComponent::EnsureConnected() {
    if (handle_.connected() && handle_.alive()) return;
    handle_.drop();
    Connect();
}

bool TConnectionComponent::IdleDisconnect(bool updatesPending) {
    if (!handle_.connected() || updatesPending || handle_.inTransaction()) return false;
    handle_.drop();
    return true;
}

void THMIDASConnection::Connect() {
    std::string errors;
    for (const std::string& host : hosts_) {
        computer_ = host;
        if (OnConnecting) OnConnecting(host);
        try {
            handle_.set(connector_(host));
            return;
        } catch (const DbError& e) {
            // The server answered: the next host would refuse the same.
            if (e.kind() == ErrorKind::AuthFailed || e.kind() == ErrorKind::NoDatabase) throw;
            errors += (errors.empty() ? "" : "; ") + host + ": " + e.message();
        }
    }
    throw DbError(ErrorKind::CantOpen,
                  "No server available" + (errors.empty() ? std::string() : " (" + errors + ")"),
                  "08001");
}

}  // namespace zuli::data
