#pragma once
// Independent pieces of one job run side by side on a few threads that are kept for all the
// job's rounds.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zuli::parallel {

class Pool {
  public:
    // threads: this one among them; 1 runs everything here. Threads that cannot be had are
    // done without.
    explicit Pool(std::size_t threads);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    std::size_t threads() const { return helpers_.size() + 1; }

    // work(i) for every i below n, each taken by the next thread free. Returns when all are
    // done; a piece that threw makes the call throw the same, the lowest such i winning, as
    // running them in order would have met it first.
    void forEach(std::size_t n, const std::function<void(std::size_t)>& work);

  private:
    void runShare();
    void helper();

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    std::size_t round_ = 0;    // bumped for each forEach
    std::size_t running_ = 0;  // helpers still in the round
    bool stop_ = false;
    // The round's job.
    std::size_t n_ = 0;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::atomic<std::size_t> next_{0};
    std::vector<std::exception_ptr> faults_;
};

// The threads worth using for a job of n pieces on this machine.
inline std::size_t threadsFor(std::size_t n, std::size_t most = 8) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min({n, cores, most}));
}

}  // namespace zuli::parallel
