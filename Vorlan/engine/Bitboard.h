#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <iterator>

#include "SideCodes.h"
#include "Types.h"

// The board as 64-bit words for the Monte Carlo search: bit (row * 8 + column) stands for one
// square, so bit order is the row-by-row, column-by-column order of the rules. Nothing here
// allocates.
namespace vorlan::bits {

using Bits = std::uint64_t;
using Index = int;  // 0..63, row * 8 + column

inline constexpr Index indexOf(Int row, Int column) {
    return static_cast<Index>(row * 8 + column);
}
inline constexpr Index indexOf(Square s) {
    return indexOf(s.row, s.column);
}
inline constexpr Square squareOf(Index i) {
    return {i / 8, i % 8};
}
inline constexpr Bits bitOf(Index i) {
    return Bits{1} << i;
}

// Without a hardware popcount (x86-64's baseline) std::popcount is a library call; the
// bit-parallel sum is several times faster there.
inline constexpr int count(Bits b) {
#if defined(__x86_64__) && !defined(__POPCNT__)
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
#else
    return std::popcount(b);
#endif
}
// The lowest square of a non-empty set, i.e. the first in row order.
inline constexpr Index lowest(Bits b) {
    assert(b != 0);
    return std::countr_zero(b);
}
// The highest square of a non-empty set.
inline constexpr Index highest(Bits b) {
    assert(b != 0);
    return 63 - std::countl_zero(b);
}

// The set without its lowest square.
inline constexpr Bits withoutLowest(Bits b) {
    return b & (b - 1);
}

// The squares of a set, lowest first: for (const Index i : squaresOf(b)).
class SquaresOf {
  public:
    struct Iterator {
        Bits rest;
        Index operator*() const { return lowest(rest); }
        Iterator& operator++() {
            rest = withoutLowest(rest);
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return rest == 0; }
    };

    constexpr explicit SquaresOf(Bits b) : bits_(b) {}
    Iterator begin() const { return {bits_}; }
    std::default_sentinel_t end() const { return {}; }

  private:
    Bits bits_;
};

inline constexpr SquaresOf squaresOf(Bits b) {
    return SquaresOf(b);
}

// The squares strictly beyond each square along each of the eight lines, in kLineOrder.
struct RayTable {
    std::array<std::array<Bits, 64>, 8> ray{};
};

inline constexpr RayTable makeRays() {
    RayTable t;
    for (std::size_t d = 0; d < kLineOrder.size(); ++d)
        for (Index i = 0; i < 64; ++i) {
            Bits b = 0;
            for (Int r = i / 8 + kLineOrder[d].rowStep, c = i % 8 + kLineOrder[d].columnStep;
                 onBoard(r, c); r += kLineOrder[d].rowStep, c += kLineOrder[d].columnStep)
                b |= bitOf(indexOf(r, c));
            t.ray[d][i] = b;
        }
    return t;
}

inline constexpr RayTable kRays = makeRays();

// A line runs towards higher bit indices when it steps down a row, or right within a row.
inline constexpr bool runsUp(std::size_t d) {
    return kLineOrder[d].rowStep > 0 ||
           (kLineOrder[d].rowStep == 0 && kLineOrder[d].columnStep > 0);
}

// The empty squares reachable from `from` along line d, stopping before the first occupied one.
template <std::size_t d>
inline Bits lineReach(Index from, Bits occupied) {
    const Bits ray = kRays.ray[d][from];
    const Bits blockers = ray & occupied;
    if constexpr (runsUp(d)) {
        // Everything below the nearest (lowest) blocker; all of the ray when nothing blocks.
        return ray & ((blockers & (~blockers + 1)) - 1);
    } else {
        // Everything above the nearest (highest) blocker. Without branches: with no blocker,
        // the mask from (blockers | 1) covers only square 0, which the last term restores.
        const Bits atOrBelow = ~Bits{0} >> std::countl_zero(blockers | 1);
        return (ray & ~atOrBelow) | (ray & static_cast<Bits>(blockers == 0));
    }
}

// Every empty square a queen on `from` reaches; the cell of `from` itself is never read.
inline Bits reach(Index from, Bits occupied) {
    return lineReach<0>(from, occupied) | lineReach<1>(from, occupied) |
           lineReach<2>(from, occupied) | lineReach<3>(from, occupied) |
           lineReach<4>(from, occupied) | lineReach<5>(from, occupied) |
           lineReach<6>(from, occupied) | lineReach<7>(from, occupied);
}

namespace detail {
template <std::size_t d, class F>
inline void visitLine(Index from, Bits occupied, F& f) {
    Bits b = lineReach<d>(from, occupied);
    while (b) {
        const Index i = runsUp(d) ? lowest(b) : highest(b);  // nearest square first
        b &= ~bitOf(i);
        f(i);
    }
}
}  // namespace detail

// Calls f(index) for each reachable square in line order, nearest square first.
template <class F>
inline void forEachInLineOrder(Index from, Bits occupied, F&& f) {
    detail::visitLine<0>(from, occupied, f);
    detail::visitLine<1>(from, occupied, f);
    detail::visitLine<2>(from, occupied, f);
    detail::visitLine<3>(from, occupied, f);
    detail::visitLine<4>(from, occupied, f);
    detail::visitLine<5>(from, occupied, f);
    detail::visitLine<6>(from, occupied, f);
    detail::visitLine<7>(from, occupied, f);
}

// The n-th (from 0) square of a set in bit order.
inline Index nthSquare(Bits b, int n) {
    assert(n >= 0 && n < count(b));
    for (; n > 0; --n) b = withoutLowest(b);
    return lowest(b);
}

// A board reduced to what moves and evaluation look at: which squares block, and where each
// side's pieces stand. Obstacles of either colour only block.
struct Position {
    Bits occupied = 0;
    std::array<Bits, 2> pieces{};  // by sideIndex

    Bits& piecesOf(bool black) { return pieces[sideIndex(black)]; }
    Bits piecesOf(bool black) const { return pieces[sideIndex(black)]; }

    static Position fromBoard(const Board& board) {
        Position p;
        for (Index i = 0; i < 64; ++i) p.put(i, board[i / 8][i % 8]);
        return p;
    }

    // Writes one cell code, as a write to a board cell would.
    void setCell(Index i, Int code) {
        const Bits b = bitOf(i);
        occupied &= ~b;
        piecesOf(true) &= ~b;
        piecesOf(false) &= ~b;
        put(i, code);
    }

  private:
    // Puts a cell code on a square that holds nothing. Written out per side, not as a loop over
    // the sides: so the compiler folds in the codes of a playout's move (a loop costs it 1%).
    void put(Index i, Int code) {
        const Bits b = bitOf(i);
        if (code != cell::empty) occupied |= b;
        if (code == sideCodes(true).piece) piecesOf(true) |= b;
        if (code == sideCodes(false).piece) piecesOf(false) |= b;
    }
};

// A complete move in square indices.
struct Move {
    Index piece = 0;
    Index target = 0;
    Index arrow = 0;
};

inline CompleteMove toCompleteMove(Move m) {
    return {squareOf(m.piece), squareOf(m.target), squareOf(m.arrow)};
}
inline Move toMove(const CompleteMove& m) {
    return {indexOf(m.piece), indexOf(m.target), indexOf(m.arrow)};
}

// Applies a complete move of one side in the order of the rules: target, then the vacated
// square, then the obstacle (which may land on the vacated square).
inline void apply(Position& p, Move m, bool black) {
    p.setCell(m.target, sideCodes(black).piece);
    p.setCell(m.piece, cell::empty);
    p.setCell(m.arrow, sideCodes(black).obstacle);
}

// True when some piece of the side can move. Such a piece always has a complete move too: the
// square it has just left is open to its obstacle.
inline bool canMove(const Position& p, bool black) {
    for (const Index i : squaresOf(p.piecesOf(black)))
        if (reach(i, p.occupied)) return true;
    return false;
}

}  // namespace vorlan::bits
