#pragma once
// The register's connections of one instance: at most `size` of them, each lent to one request
// at a time (a request finding all of them lent waits for one), made when needed and kept for
// the next request, dropped when the database failed under it, with every kept one made before
// that failure (the next requests connect again), so a restarted database serves again without
// restarting the service and without a failed request for each connection it had cut.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "data/errors.h"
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
        std::uint64_t made = 0;  // the pool's count of connections made, when it was made
    };

    class Lease {
      public:
        Lease(RegisterPool& pool, std::unique_ptr<Held> held, bool writer, bool kept)
            : pool_(pool), held_(std::move(held)), writer_(writer), kept_(kept) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.giveBack(std::move(held_), writer_, broken_, lost_); }
        reg::Register& operator*() { return *held_->reg; }
        reg::Register* operator->() { return held_->reg.get(); }
        data::Connection& db() { return held_->reg->db(); }
        reg::ImportStatements& statements() { return held_->statements; }
        reg::TokenCheck& tokens() {
            if (!held_->tokens) held_->tokens.emplace(db());
            return *held_->tokens;
        }
        // The connection is not to be used again; `lost` when the session with the server
        // is gone, which takes the kept connections of its time with it.
        void broken(bool lost = false) {
            broken_ = true;
            lost_ = lost_ || lost;
        }
        // The connection was kept from an earlier request, not made for this one.
        bool kept() const { return kept_; }

      private:
        RegisterPool& pool_;
        std::unique_ptr<Held> held_;
        bool writer_, kept_;
        bool broken_ = false, lost_ = false;
    };

    // A kept connection, else a new one (data::DbError, reg::SchemaError when that fails).
    // On SQLite the writers' connections are kept apart, and not counted in `size` (the file
    // takes one writer at a time anyway): a SQLite connection forgets what it had read
    // whenever another one wrote, and a connection that alone writes keeps it.
    Lease acquire(bool writer = false);

    // `work(lease)` on a lent connection. A kept connection found lost before anything of the
    // work was committed (ConnectionLost; a COMMIT whose answer was lost is CommitUnknown) is
    // dropped and the work done once more on a new one. So `work` holds at most one
    // transaction, and nothing after its COMMIT.
    template <class Work>
    auto run(Work&& work, bool writer = false) {
        for (bool again = true;; again = false) {
            Lease lease = acquire(writer);
            try {
                return work(lease);
            } catch (const data::DbError& e) {
                const bool lost = e.kind() == data::ErrorKind::ConnectionLost;
                lease.broken(lost || e.kind() == data::ErrorKind::CommitUnknown);
                if (again && lease.kept() && lost) continue;
                throw;
            }
        }
    }
    const reg::DatabaseTarget& target() const { return target_; }

  private:
    // A lent connection back (none when making it failed); dropped when `broken`, and with it
    // every kept one made before when it was `lost`.
    void giveBack(std::unique_ptr<Held> held, bool writer, bool broken, bool lost);

    reg::DatabaseTarget target_;
    std::size_t size_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::size_t open_ = 0;  // counted connections, idle or lent
    std::uint64_t made_ = 0;
    std::uint64_t staleBelow_ = 0;  // connections made before the last failure seen
    std::vector<std::unique_ptr<Held>> idle_, idleWriters_;
};

}  // namespace zuli::intake
