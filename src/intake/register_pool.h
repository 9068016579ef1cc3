#pragma once
// The register's connections of one instance: at most `size` of them, each lent to one request
// at a time (a request finding all of them lent waits for one), made when needed and kept for
// the next request, dropped when the database failed under it (the next request connects
// again), so a restarted database serves again without restarting the service.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "register/accounts.h"
#include "register/database.h"
#include "register/import.h"
#include "register/register.h"

namespace zuli::intake {

class RegisterPool {
  public:
    RegisterPool(reg::DatabaseTarget target, std::size_t size)
        : target_(std::move(target)), size_(size) {}

    // A connection and what the imports on it keep prepared (gone before the connection).
    struct Held {
        std::unique_ptr<reg::Register> reg;
        reg::ImportStatements statements;
        std::optional<reg::TokenCheck> tokens;
    };

    class Lease {
      public:
        Lease(RegisterPool& pool, std::unique_ptr<Held> held, bool writer)
            : pool_(pool), held_(std::move(held)), writer_(writer) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.giveBack(broken_ ? nullptr : std::move(held_), writer_); }
        reg::Register& operator*() { return *held_->reg; }
        reg::Register* operator->() { return held_->reg.get(); }
        data::Connection& db() { return held_->reg->db(); }
        reg::ImportStatements& statements() { return held_->statements; }
        reg::TokenCheck& tokens() {
            if (!held_->tokens) held_->tokens.emplace(db());
            return *held_->tokens;
        }
        // The connection is not to be used again.
        void broken() { broken_ = true; }

      private:
        RegisterPool& pool_;
        std::unique_ptr<Held> held_;
        bool writer_;
        bool broken_ = false;
    };

    // A kept connection, else a new one (data::DbError, reg::SchemaError when that fails).
    // On SQLite the writers' connections are kept apart, and not counted in `size` (the file
    // takes one writer at a time anyway): a SQLite connection forgets what it had read
    // whenever another one wrote, and a connection that alone writes keeps it.
    Lease acquire(bool writer = false);
    const reg::DatabaseTarget& target() const { return target_; }

  private:
    // A lent connection back; none when it was dropped.
    void giveBack(std::unique_ptr<Held> held, bool writer);

    reg::DatabaseTarget target_;
    std::size_t size_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::size_t open_ = 0;  // counted connections, idle or lent
    std::vector<std::unique_ptr<Held>> idle_, idleWriters_;
};

}  // namespace zuli::intake
