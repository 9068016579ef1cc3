#include "intake/register_pool.h"

namespace zuli::intake {

RegisterPool::Lease RegisterPool::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto reg = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(reg));
        }
    }
    return Lease(*this, std::make_unique<reg::Register>(reg::connect(target_)));
}

void RegisterPool::giveBack(std::unique_ptr<reg::Register> reg) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(reg));
}

}  // namespace zuli::intake
