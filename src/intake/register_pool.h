#pragma once
// The register's connections of one instance: one per request being handled, made when needed
// and kept for the next request, dropped when the database failed under it (the next request
// connects again), so a restarted database serves again without restarting the service.

#include <memory>
#include <mutex>
#include <vector>

#include "register/database.h"
#include "register/register.h"

namespace zuli::intake {

class RegisterPool {
  public:
    explicit RegisterPool(reg::DatabaseTarget target) : target_(std::move(target)) {}

    class Lease {
      public:
        Lease(RegisterPool& pool, std::unique_ptr<reg::Register> reg)
            : pool_(pool), reg_(std::move(reg)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            if (reg_ && !broken_) pool_.giveBack(std::move(reg_));
        }
        reg::Register& operator*() { return *reg_; }
        reg::Register* operator->() { return reg_.get(); }
        data::Connection& db() { return reg_->db(); }
        // The connection is not to be used again.
        void broken() { broken_ = true; }

      private:
        RegisterPool& pool_;
        std::unique_ptr<reg::Register> reg_;
        bool broken_ = false;
    };

    // A kept connection, else a new one (data::DbError, reg::SchemaError when that fails).
    Lease acquire();
    const reg::DatabaseTarget& target() const { return target_; }

  private:
    void giveBack(std::unique_ptr<reg::Register> reg);

    reg::DatabaseTarget target_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<reg::Register>> idle_;
};

}  // namespace zuli::intake
