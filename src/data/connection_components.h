#pragma once
// The two connection components: THRemoteServer connects to one database, THMIDASConnection
// walks the server list in order until a host answers. Both hand out one Connection that stays
// the same object across reconnects, so cores and their statements keep their pointers to it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/connection.h"

namespace zuli::data {

class HandleStatement;

// A connection that forwards to the one currently open. Its statements outlive a reconnect:
// each keeps its SQL text and is prepared again on the new connection when next used.
// A connection replaced by a reconnect is closed at once and freed as soon as nothing uses it:
// its statements let go of it then (or when their open rows are read), row writers when they go.
class ConnectionHandle : public Connection {
  public:
    ConnectionHandle() = default;
    ~ConnectionHandle() override;
    ConnectionHandle(const ConnectionHandle&) = delete;
    ConnectionHandle& operator=(const ConnectionHandle&) = delete;
    bool connected() const { return current_ != nullptr; }
    Connection& current() const;  // throws DbError ConnectionLost when none
    void set(std::unique_ptr<Connection> c);
    // `reopenOnUse`: the next statement connects again through `reopen` (after an idle drop,
    // when no transaction or pending change can be lost).
    void drop(bool reopenOnUse = false);
    void setReopen(std::function<void()> reopen) { reopen_ = std::move(reopen); }
    // Changes with every connection set or dropped.
    std::uint64_t generation() const { return generation_; }
    // Replaced connections that statements still hold (closed, waiting to be freed).
    std::size_t replacedAlive() const;

    // Known from the last connection also while none is open.
    Backend backend() const override;
    std::unique_ptr<PreparedStatement> prepare(std::string_view sql) override;
    std::unique_ptr<RowWriter> rowWriter(std::string_view table,
                                         const std::vector<std::string>& columns) override;
    void begin() override { live()->begin(); }
    void commit() override { current().commit(); }
    void rollback() override {
        if (current_) current_->rollback();
    }
    bool inTransaction() const override { return current_ && current_->inTransaction(); }
    void savepoint(const std::string& n) override { current().savepoint(n); }
    void releaseSavepoint(const std::string& n) override { current().releaseSavepoint(n); }
    void rollbackToSavepoint(const std::string& n) override { current().rollbackToSavepoint(n); }
    std::string serverName() const override {
        return current_ ? current_->serverName() : std::string();
    }
    bool alive() override { return current_ && current_->alive(); }
    bool readOnly() const override { return current_ ? current_->readOnly() : readOnly_; }
    std::string userName() const override {
        return current_ ? current_->userName() : std::string();
    }
    void close() override { drop(); }

  private:
    friend class HandleStatement;
    // The current connection, connecting again first after an idle drop.
    const std::shared_ptr<Connection>& live();

    std::shared_ptr<Connection> current_;
    std::vector<HandleStatement*> statements_;  // alive, each registered by itself
    mutable std::vector<std::weak_ptr<Connection>> replaced_;
    std::function<void()> reopen_;
    bool reopenOnUse_ = false;
    std::uint64_t generation_ = 0;
    std::optional<Backend> backend_;
    bool readOnly_ = false;
};

class ConnectionComponent {
  public:
    ConnectionComponent() {
        handle_.setReopen([this] { Connect(); });
    }
    virtual ~ConnectionComponent() = default;
    ConnectionComponent(const ConnectionComponent&) = delete;
    ConnectionComponent& operator=(const ConnectionComponent&) = delete;
    virtual void Connect() = 0;
    void Disconnect() { handle_.drop(); }
    bool Connected() const { return handle_.connected(); }
    // The connection's own transaction control and statements; valid for the component's life.
    Connection* GetDataBase() { return &handle_; }
    std::string ServerName() const { return handle_.serverName(); }

    // Before an action: connects again when the connection was dropped or broke.
    virtual void EnsureConnected();
    // The idle timer: drops the connection, but never an open transaction or unsaved
    // changes (`updatesPending`). True when it dropped it; the next statement connects again.
    bool IdleDisconnect(bool updatesPending);

  protected:
    ConnectionHandle handle_;
};

class THRemoteServer : public ConnectionComponent {
  public:
    using Opener = std::function<std::unique_ptr<Connection>()>;
    explicit THRemoteServer(Opener open) : open_(std::move(open)) {}
    void Connect() override { handle_.set(open_()); }

  private:
    Opener open_;
};

// Opens a connection to one host of the list ("name" or "name:port"). Throws DbError:
// AuthFailed when the host answered and refused the logon (the list stops there), anything
// else when the host did not answer (the next one is tried).
using HostConnector = std::function<std::unique_ptr<Connection>(const std::string& host)>;

class THMIDASConnection : public ConnectionComponent {
  public:
    THMIDASConnection(std::vector<std::string> hosts, HostConnector connector)
        : hosts_(std::move(hosts)), connector_(std::move(connector)) {}
    // Told of each host before it is tried (the launcher shows it).
    std::function<void(const std::string& host)> OnConnecting;
    // A host that takes changes wins over one that answers read-only (a hot standby), which is
    // used only when no host of the list takes changes. Off for a connection opened read-only,
    // where the first host that answers will do.
    bool PreferWritable = true;
    // While on such a standby, an action first looks for a host that takes changes again (the
    // primary back after a restart), at most this often.
    std::chrono::milliseconds RetryWritableAfter{std::chrono::seconds(30)};

    // Hosts in list order. None answering: DbError CantOpen "No server available" with each
    // host's error.
    void Connect() override;
    void EnsureConnected() override;
    // The host last tried: the one that answered after a successful connect.
    const std::string& ComputerName() const { return computer_; }

  private:
    std::unique_ptr<Connection> tryHost(const std::string& host, std::string& errors);

    std::vector<std::string> hosts_;
    HostConnector connector_;
    std::string computer_;
    std::chrono::steady_clock::time_point walked_{};
};

}  // namespace zuli::data
