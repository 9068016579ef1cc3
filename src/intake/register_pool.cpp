#include "intake/register_pool.h"

namespace zuli::intake {

RegisterPool::Lease RegisterPool::acquire(bool writer) {
    // A server's cache is its own: one set of connections for everything, no more of them.
    if (target_.kind != reg::DatabaseTarget::Kind::SQLiteFile) writer = false;
    {
        std::unique_lock lock(mutex_);
        auto& idle = writer ? idleWriters_ : idle_;
        if (!writer) returned_.wait(lock, [&] { return !idle.empty() || open_ < size_; });
        if (!idle.empty()) {
            auto held = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(held), writer);
        }
        if (!writer) ++open_;
    }
    try {
        auto held = std::make_unique<Held>();
        held->reg = std::make_unique<reg::Register>(reg::connect(target_));
        return Lease(*this, std::move(held), writer);
    } catch (...) {
        giveBack(nullptr, writer);
        throw;
    }
}

void RegisterPool::giveBack(std::unique_ptr<Held> held, bool writer) {
    {
        std::lock_guard lock(mutex_);
        if (held)
            (writer ? idleWriters_ : idle_).push_back(std::move(held));
        else if (!writer)
            --open_;
    }
    if (!writer) returned_.notify_one();
}

}  // namespace zuli::intake
