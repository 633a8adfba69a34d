// Its own test program: it replaces the global allocation functions to count what the current
// thread allocates, which would disturb nothing else but is best kept out of the other tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "GameFixtures.h"
#include "GameManager.h"

// GCC flags free() in a replaced operator delete as mismatched once it is inlined into callers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace vorlan {
namespace {

// Counts the allocations the calling thread makes inside f.
template <class F>
long allocationsDuring(F&& f) {
    allocations = 0;
    counting = true;
    f();
    counting = false;
    return allocations;
}

TEST(PlayoutAllocation, CountingSeesAnAllocation) {
    static void* volatile escaped = nullptr;
    EXPECT_EQ(allocationsDuring([] { escaped = ::operator new(16); }), 1);
    ::operator delete(escaped);
}

TEST(PlayoutAllocation, PlayoutsAndRandomMovesAllocateNothing) {
    auto state = testing::newGame();
    GameManager manager(state);
    const Board start = state->chessBoard();
    const CompleteMove candidate{{0, 2}, {0, 1}, {0, 0}};
    manager.simulateRandomGame(candidate, start, true);  // first use sets up the thread's engine
    double sum = 0;
    EXPECT_EQ(
        allocationsDuring([&] {
            for (int i = 0; i < 200; ++i) sum += manager.simulateRandomGame(candidate, start, true);
            for (int i = 0; i < 200; ++i)
                sum += static_cast<double>(manager.getRandomMove(start, i % 2 == 0)->arrow.row);
            sum += manager.calculateFinalScore(start, true) + manager.evaluateBoard(start, false);
            sum += manager.isGameOver(start, true) ? 1 : 0;
        }),
        0);
    EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
}  // namespace vorlan
