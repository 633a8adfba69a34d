/*
 * Checks the order, the timing and the reentrancy of QtMainQueue against real Qt timers. Steps are
 * queued with asyncAfter and run only while runEventLoopUntil spins the event loop. Its result is
 * asserted because the later checks mean nothing if steps are still outstanding.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "QtMainQueue.h"

namespace vorlan::ui {
namespace {

using std::chrono::milliseconds;
using testing::runEventLoopUntil;

TEST(QtMainQueue, RunsStepsOnceInDueOrderFirstComeFirstServedAmongEqualDelays) {
    QtMainQueue queue;
    std::vector<std::string> ran;
    queue.asyncAfter(milliseconds(60), [&] { ran.push_back("60"); });
    queue.asyncAfter(milliseconds(20), [&] { ran.push_back("20a"); });
    queue.asyncAfter(milliseconds(20), [&] { ran.push_back("20b"); });
    queue.asyncAfter(milliseconds(0), [&] { ran.push_back("0"); });
    ASSERT_TRUE(runEventLoopUntil([&] { return ran.size() == 4; }));
    // Nothing runs twice: give a stray timer the chance to fire again.
    runEventLoopUntil([] { return false; }, 100);
    // The steps are queued as 60, 20a, 20b, 0, so a queue that kept insertion order, or swapped
    // equal delays, would fail here.
    EXPECT_EQ(ran, (std::vector<std::string>{"0", "20a", "20b", "60"}));
}

TEST(QtMainQueue, NeverRunsAStepBeforeItsDelay) {
    QtMainQueue queue;
    using Clock = QtMainQueue::Clock;
    const std::vector<milliseconds> delays{milliseconds(150), milliseconds(200), milliseconds(300),
                                           milliseconds(500)};
    // Sized up front, because each step writes to its own index and steps may finish in any order.
    std::vector<Clock::duration> waited(delays.size());
    int done = 0;
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const auto start = Clock::now();
        queue.asyncAfter(delays[i], [&, i, start] {
            waited[i] = Clock::now() - start;
            ++done;
        });
    }
    ASSERT_TRUE(runEventLoopUntil([&] { return done == static_cast<int>(delays.size()); }));
    for (std::size_t i = 0; i < delays.size(); ++i) {
        EXPECT_GE(waited[i], delays[i]) << "step " << i;
    }
}

TEST(QtMainQueue, AStepMayScheduleFurtherSteps) {
    QtMainQueue queue;
    std::vector<int> ran;
    queue.asyncAfter(milliseconds(10), [&] {
        ran.push_back(1);
        // Step 2 is already queued for 10 ms when step 1 adds this one, so even a zero delay must
        // not overtake it.
        queue.asyncAfter(milliseconds(0), [&] { ran.push_back(3); });
        queue.asyncAfter(milliseconds(30), [&] { ran.push_back(4); });
    });
    queue.asyncAfter(milliseconds(10), [&] { ran.push_back(2); });
    ASSERT_TRUE(runEventLoopUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace vorlan::ui
