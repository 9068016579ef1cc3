// The upload batcher and the register pool on many threads: every job gets its own outcome from
// exactly one import, one kind never imports twice at once, a batch's failure reaches each of
// its jobs, and the pool lends no more connections than its size.

#include "intake/upload_batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "intake/register_pool.h"

namespace zuli::intake {
namespace {

constexpr int kThreads = 16, kRounds = 40;

struct Uploads {
    std::map<const void*, std::string> names;  // a checked file's identity → its name
    std::vector<UploadJob> jobs;
    std::mutex mutex;
    std::map<std::string, int> imported;  // how often each name went into an import
    std::atomic<int> importing[2] = {0, 0};
    std::atomic<bool> overlapped{false};

    Uploads() {
        jobs.reserve(kThreads * kRounds);
        for (int i = 0; i < kThreads * kRounds; ++i) {
            const std::string name = "f" + std::to_string(i);
            // Two accounts, so that imports of different kinds can run beside each other.
            jobs.push_back({i % 2 ? "04595257" : "12345675",
                            application::Scheme::QMR1121,
                            reg::checkReceived({name, "not an application"}),
                            {},
                            {},
                            false});
            names[&jobs.back().file.checked()] = name;
        }
    }

    // Fails every batch holding a name in `failing`.
    UploadBatcher::Import import(std::vector<std::string> failing = {}) {
        return [this, failing](const std::string& account, application::Scheme,
                               const std::vector<reg::CheckedFile>& files) {
            std::atomic<int>& mine = importing[account == "12345675" ? 0 : 1];
            if (mine.fetch_add(1) != 0) overlapped = true;
            std::vector<reg::ImportOutcome> out;
            bool fail = false;
            for (const auto& f : files) {
                const std::string& name = names.at(&f.checked());
                {
                    std::lock_guard lock(mutex);
                    ++imported[name];
                }
                for (const auto& n : failing) fail = fail || n == name;
                reg::ImportOutcome o;
                o.receiptNo = name;
                out.push_back(o);
            }
            std::this_thread::yield();
            mine.fetch_sub(1);
            if (fail) throw std::runtime_error("failed batch");
            return out;
        };
    }

    void runAll(const UploadBatcher::Import& import, std::size_t maxBatch) {
        UploadBatcher batcher(maxBatch);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int r = 0; r < kRounds; ++r) batcher.run(jobs[r * kThreads + t], import);
            });
        for (auto& th : threads) th.join();
    }
};

TEST(UploadBatcher, EachJobItsOwnOutcomeFromOneImportAndNoKindTwiceAtOnce) {
    for (const std::size_t maxBatch : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
        SCOPED_TRACE(maxBatch);
        Uploads run;
        run.runAll(run.import(), maxBatch);
        EXPECT_FALSE(run.overlapped);
        for (const UploadJob& job : run.jobs) {
            const std::string& name = run.names.at(&job.file.checked());
            EXPECT_TRUE(job.done);
            EXPECT_FALSE(job.error);
            EXPECT_EQ(job.outcome.receiptNo, name);
            EXPECT_EQ(run.imported[name], 1) << name;
        }
    }
}

TEST(UploadBatcher, AFailedBatchFailsEachOfItsJobsAndNoOther) {
    Uploads run;
    run.runAll(run.import({"f5", "f200"}), 8);
    int failed = 0;
    for (const UploadJob& job : run.jobs) {
        const std::string& name = run.names.at(&job.file.checked());
        EXPECT_EQ(run.imported[name], 1) << name;
        if (job.error) {
            ++failed;
        } else {
            EXPECT_EQ(job.outcome.receiptNo, name);
        }
    }
    EXPECT_TRUE(run.jobs[5].error);
    EXPECT_TRUE(run.jobs[200].error);
    EXPECT_LE(failed, 16);  // two batches of at most eight
}

TEST(RegisterPool, LendsNoMoreThanItsSizeAndWaitsForAReturn) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("zuli_pool_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    reg::DatabaseTarget target;
    target.file = folder / "pool.db";
    RegisterPool pool(target, 2);
    struct Held {
        explicit Held(RegisterPool& p) : lease(p.acquire()) {}
        RegisterPool::Lease lease;
    };
    auto first = std::make_unique<Held>(pool);
    Held second(pool);
    const reg::Register* lent = &*first->lease;
    const reg::Register* third = nullptr;
    std::thread waiter([&] {
        Held h(pool);
        third = &*h.lease;
    });
    // Time for the waiter to find both lent; it may only have the one given back, never a third.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first.reset();
    waiter.join();
    EXPECT_EQ(third, lent);
    // A dropped connection frees its place (else this would wait for ever): the next connects.
    {
        Held dropped(pool);
        dropped.lease.broken();
    }
    Held fresh(pool);
    EXPECT_TRUE(fresh.lease.db().alive());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zuli::intake
