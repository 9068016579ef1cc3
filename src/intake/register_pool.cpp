#include "intake/register_pool.h"

namespace zuli::intake {

RegisterPool::Lease RegisterPool::acquire(bool writer) {
    // A server's cache is its own: one set of connections for everything, no more of them.
    if (target_.kind != reg::DatabaseTarget::Kind::SQLiteFile) writer = false;
    {
        std::lock_guard lock(mutex_);
        auto& idle = writer ? idleWriters_ : idle_;
        if (!idle.empty()) {
            auto held = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(held), writer);
        }
    }
    auto held = std::make_unique<Held>();
    held->reg = std::make_unique<reg::Register>(reg::connect(target_));
    return Lease(*this, std::move(held), writer);
}

void RegisterPool::giveBack(std::unique_ptr<Held> held, bool writer) {
    std::lock_guard lock(mutex_);
    (writer ? idleWriters_ : idle_).push_back(std::move(held));
}

}  // namespace zuli::intake
