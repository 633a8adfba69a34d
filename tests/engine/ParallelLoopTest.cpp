/*
 * Checks concurrentPerform, a blocking loop that runs a body for the indices 0 to n - 1 over
 * several threads. The bodies report through atomics or a mutex-guarded set, and the test thread
 * asserts on them once the call has returned, so the checks rest on the loop finishing its work
 * before it comes back. The cases go from an empty loop to real overlap, nesting under two
 * callers, and a body that throws.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ParallelLoop.h"

namespace vorlan {
namespace {

TEST(ParallelLoop, RunsEveryIndexOnceAndReturnsWhenAllHaveFinished) {
    for (const std::size_t n : {0u, 1u, 7u, 10u, 1000u}) {
        std::vector<std::atomic<int>> runs(n);
        std::atomic<std::size_t> finished{0};
        // One counter per index tells a skipped index (0) from a repeated one (2); with one of
        // each, the total would still equal n.
        concurrentPerform(n, [&](std::size_t i) {
            runs[i].fetch_add(1);
            finished.fetch_add(1);
        });
        EXPECT_EQ(finished.load(), n);  // read right after the return: nothing still running
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(runs[i].load(), 1) << "n " << n << " i " << i;
    }
}

TEST(ParallelLoop, SpreadsWorkOverSeveralThreads) {
    // With a width below 2 the two iterations could not overlap, and the test would wait out its
    // deadline and fail.
    if (parallelLoopWidth() < 2) GTEST_SKIP() << "one core only";
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> waiting{0};
    std::atomic<bool> gaveUp{false};
    // Each of the two iterations waits for the other, so they must run at once. A loop that
    // runs them one after the other would wait for good; the deadline turns that into a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    concurrentPerform(2, [&](std::size_t) {
        {
            // The set needs the lock because both iterations insert at once. The scope closes
            // before the wait: holding the mutex while spinning would keep the other iteration
            // from ever arriving.
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        waiting.fetch_add(1);
        while (waiting.load() < 2) {
            if (std::chrono::steady_clock::now() > deadline) {
                gaveUp = true;
                return;
            }
            std::this_thread::yield();
        }
    });
    EXPECT_FALSE(gaveUp) << "one iteration waited 30 s for the other: they never ran at once";
    EXPECT_EQ(threads.size(), 2u);
}

TEST(ParallelLoop, NestedLoopsAndConcurrentCallersComplete) {
    std::atomic<int> total{0};
    auto outer = [&] {
        concurrentPerform(8, [&](std::size_t) {
            concurrentPerform(5, [&](std::size_t) { total.fetch_add(1); });
        });
    };
    std::thread other(outer);
    outer();
    other.join();
    // Two callers, the extra thread and this one, each run 8 outer times 5 inner iterations: 80 in
    // all.
    EXPECT_EQ(total.load(), 2 * 8 * 5);
}

TEST(ParallelLoop, AnExceptionReachesTheCallerAfterEveryIterationRan) {
    std::atomic<int> ran{0};
    EXPECT_THROW(concurrentPerform(20,
                                   [&](std::size_t i) {
                                       ran.fetch_add(1);
                                       // One failing index must not stop the others, so the count
                                       // still reaches 20. The second loop then shows that the
                                       // failure leaves nothing behind for later calls.
                                       if (i == 3) throw std::runtime_error("boom");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 20);
    std::atomic<int> after{0};
    concurrentPerform(3, [&](std::size_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 3);
}

}  // namespace
}  // namespace vorlan
