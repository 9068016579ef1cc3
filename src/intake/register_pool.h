#pragma once
// The register's connections of one instance: one per request being handled, made when needed
// and kept for the next request, dropped when the database failed under it (the next request
// connects again), so a restarted database serves again without restarting the service.

#include <memory>
#include <mutex>
#include <vector>

#include "register/database.h"
#include "register/import.h"
#include "register/register.h"

namespace zuli::intake {

class RegisterPool {
  public:
    explicit RegisterPool(reg::DatabaseTarget target) : target_(std::move(target)) {}

    // A connection and what the imports on it keep prepared (gone before the connection).
    struct Held {
        std::unique_ptr<reg::Register> reg;
        reg::ImportStatements statements;
    };

    class Lease {
      public:
        Lease(RegisterPool& pool, std::unique_ptr<Held> held, bool writer)
            : pool_(pool), held_(std::move(held)), writer_(writer) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            if (held_ && !broken_) pool_.giveBack(std::move(held_), writer_);
        }
        reg::Register& operator*() { return *held_->reg; }
        reg::Register* operator->() { return held_->reg.get(); }
        data::Connection& db() { return held_->reg->db(); }
        reg::ImportStatements& statements() { return held_->statements; }
        // The connection is not to be used again.
        void broken() { broken_ = true; }

      private:
        RegisterPool& pool_;
        std::unique_ptr<Held> held_;
        bool writer_;
        bool broken_ = false;
    };

    // A kept connection, else a new one (data::DbError, reg::SchemaError when that fails).
    // On SQLite the writers' connections are kept apart: a SQLite connection forgets what it
    // had read whenever another one wrote, and a connection that alone writes keeps it.
    Lease acquire(bool writer = false);
    const reg::DatabaseTarget& target() const { return target_; }

  private:
    void giveBack(std::unique_ptr<Held> held, bool writer);

    reg::DatabaseTarget target_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Held>> idle_, idleWriters_;
};

}  // namespace zuli::intake
