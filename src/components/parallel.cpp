/*
 * Shares out the indexes of a job among the helper threads and the calling thread. forEach sets up
 * the round under mutex_, wakes the helpers, works along in runShare and waits until running_ is
 * zero. Until then helpers may read n_, work_ and faults_, so calls of forEach must not overlap or
 * nest.
 */
#include "components/parallel.h"

#include <system_error>

namespace zuli::parallel {

Pool::Pool(std::size_t threads) {
    try {
        for (std::size_t t = 1; t < threads; ++t) helpers_.emplace_back([this] { helper(); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started and this one share the work.
    }
}

Pool::~Pool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (std::thread& h : helpers_) h.join();
}

void Pool::forEach(std::size_t n, const std::function<void(std::size_t)>& work) {
    {
        std::lock_guard lock(mutex_);
        n_ = n;
        work_ = &work;
        next_ = 0;
        faults_.assign(n, nullptr);
        running_ = helpers_.size();
        ++round_;
    }
    start_.notify_all();
    runShare();
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return running_ == 0; });
    }
    for (const std::exception_ptr& f : faults_)
        if (f) std::rethrow_exception(f);
}

void Pool::runShare() {
    // next_++ gives out each index once, so each faults_ slot has a single writer and needs no
    // lock.
    for (std::size_t i = next_++; i < n_; i = next_++) {
        try {
            (*work_)(i);
        } catch (...) {
            faults_[i] = std::current_exception();
        }
    }
}

void Pool::helper() {
    // A round_ that differs from seen marks a new job, so a helper joins each round once and a
    // spurious wake-up goes back to waiting.
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stop_ || round_ != seen; });
            if (stop_) return;
            seen = round_;
        }
        runShare();
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        done_.notify_one();
    }
}

}  // namespace zuli::parallel
