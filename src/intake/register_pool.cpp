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
            return Lease(*this, std::move(held), writer, true);
        }
        if (!writer) ++open_;
    }
    try {
        auto held = std::make_unique<Held>();
        held->reg = std::make_unique<reg::Register>(reg::connect(target_));
        std::lock_guard lock(mutex_);
        held->made = made_++;
        return Lease(*this, std::move(held), writer, false);
    } catch (...) {
        giveBack(nullptr, writer, true, false);
        throw;
    }
}

void RegisterPool::giveBack(std::unique_ptr<Held> held, bool writer, bool broken, bool lost) {
    std::vector<std::unique_ptr<Held>> gone;  // closed outside the lock
    std::size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        if (lost) {
            // What failed this one most likely cut the others of its time too (a restart).
            staleBelow_ = made_;
            dropped = idle_.size();
            gone.swap(idle_);
            for (auto& w : idleWriters_) gone.push_back(std::move(w));
            idleWriters_.clear();
        }
        if (!held || broken || held->made < staleBelow_) {
            if (!writer) ++dropped;
            gone.push_back(std::move(held));
        } else {
            (writer ? idleWriters_ : idle_).push_back(std::move(held));
        }
        open_ -= dropped;
    }
    if (dropped > 1)
        returned_.notify_all();
    else
        returned_.notify_one();
}

}  // namespace zuli::intake
