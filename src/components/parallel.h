#pragma once
// Independent pieces of one job run side by side: work(i) for every i below n, on up to
// `threads` threads (this one among them). Returns when every piece is done; a piece that
// threw makes the call throw the same, the lowest such i winning, so that the caller sees the
// fault it would have met first running them in order.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace zuli::parallel {

// The threads worth using for a job of n pieces on this machine.
inline std::size_t threadsFor(std::size_t n, std::size_t most = 8) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min({n, cores, most}));
}

template <typename Work>
void forEach(std::size_t n, std::size_t threads, Work&& work) {
    std::vector<std::exception_ptr> faults(n);
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i = next++; i < n; i = next++) {
            try {
                work(i);
            } catch (...) {
                faults[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t extra = std::min(threads, n) > 1 ? std::min(threads, n) - 1 : 0;
    helpers.reserve(extra);
    try {
        for (std::size_t t = 0; t < extra; ++t) helpers.emplace_back(run);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started and this one do the rest.
    }
    run();
    for (std::thread& h : helpers) h.join();
    for (const std::exception_ptr& f : faults)
        if (f) std::rethrow_exception(f);
}

}  // namespace zuli::parallel
