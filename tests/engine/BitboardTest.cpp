/*
 * Checks how a 64-bit set of squares is listed, counted and indexed, and that debug builds stop a
 * call that breaks a precondition.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Bitboard.h"

namespace vorlan::bits {
namespace {

std::vector<Index> listed(Bits b) {
    std::vector<Index> out;
    for (const Index i : squaresOf(b)) out.push_back(i);
    return out;
}

// The last set is put together out of order, so its list shows that the order comes from the bits.
// The full set must end after 63.
TEST(Bitboard, SquaresOfListsEverySquareLowestFirst) {
    const struct {
        Bits set;
        std::vector<Index> squares;
    } cases[] = {
        {0, {}},
        {bitOf(0), {0}},
        {bitOf(63), {63}},
        {bitOf(5) | bitOf(0) | bitOf(63) | bitOf(32), {0, 5, 32, 63}},
    };
    for (const auto& c : cases) EXPECT_EQ(listed(c.set), c.squares) << std::hex << c.set;

    std::vector<Index> all;
    for (Index i = 0; i < 64; ++i) all.push_back(i);
    EXPECT_EQ(listed(~Bits{0}), all);
}

// n counts from 0: in this set nthSquare(set, 2) is 40.
TEST(Bitboard, NthSquareCountsInBitOrder) {
    const Bits set = bitOf(3) | bitOf(17) | bitOf(40) | bitOf(63);
    const std::vector<Index> squares = listed(set);
    for (int n = 0; n < count(set); ++n) EXPECT_EQ(nthSquare(set, n), squares[n]) << n;
}

#ifndef NDEBUG
// A caller that breaks a precondition would read a meaningless square; debug builds stop it.
TEST(BitboardDeathTest, PreconditionsAreChecked) {
    const Bits set = bitOf(3) | bitOf(17);
    // The set has two squares, so 2 is the first index out of range. The strings are matched
    // against the text of the failed assertion.
    EXPECT_DEATH(static_cast<void>(nthSquare(set, 2)), "count");
    EXPECT_DEATH(static_cast<void>(nthSquare(set, -1)), "n >= 0");
    EXPECT_DEATH(static_cast<void>(lowest(0)), "b != 0");
    EXPECT_DEATH(static_cast<void>(highest(0)), "b != 0");
}
#endif

}  // namespace
}  // namespace vorlan::bits
