#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include "Bitboard.h"
#include "EvaluationFactors.h"
#include "EvaluationTerms.h"

// The hot path of the Monte Carlo search: uniform random complete moves and whole playouts on
// the word representation, on fixed-size stack storage only.
namespace vorlan::bits {

inline constexpr int kMaxRandomMovesPerPlayout = 8;

// A uniformly random number below n (0 < n < 2^32) by Lemire's multiply-and-reject, which
// avoids the division that the standard distribution makes on every call.
template <class Engine>
std::uint32_t uniformBelow(Engine& engine, std::uint32_t n) {
    static_assert(Engine::min() == 0 && Engine::max() == ~std::uint64_t{0}, "64-bit engine");
    std::uint64_t m = (engine() >> 32) * n;
    if (static_cast<std::uint32_t>(m) < n) {
        const std::uint32_t threshold = (0u - n) % n;
        while (static_cast<std::uint32_t>(m) < threshold) m = (engine() >> 32) * n;
    }
    return static_cast<std::uint32_t>(m >> 32);
}

// Number of complete moves of a side, without building them.
inline std::uint64_t countCompleteMoves(const Position& p, bool black) {
    std::uint64_t total = 0;
    for (const Index from : squaresOf(p.piecesOf(black))) {
        const Bits vacated = p.occupied & ~bitOf(from);
        for (const Index target : squaresOf(reach(from, p.occupied)))
            total += static_cast<std::uint64_t>(count(reach(target, vacated)));
    }
    return total;
}

// Draws one complete move of the side uniformly among all of them, without counting them all:
// pick a (piece, target) pair uniformly, then a number u below a bound on any pair's obstacle
// count, and keep the pair only if u is below its own count n, with obstacle number u. Each
// complete move then has the same chance per try. Every pair has n >= 1 (the square just left
// is open to the obstacle), so a try succeeds with chance at least 1/bound. False when the side
// has no piece that can move, which is exactly when it has no complete move.
template <class Engine>
bool randomMove(const Position& p, bool black, Engine& engine, Move& out) {
    std::array<Index, 64> fromOf;
    std::array<Bits, 64> targetsOf;
    std::array<int, 64> pairsUpTo;  // pairs of the pieces before and including this one
    int movable = 0;
    int pairs = 0;
    for (const Index from : squaresOf(p.piecesOf(black))) {
        const Bits targets = reach(from, p.occupied);
        if (!targets) continue;
        fromOf[movable] = from;
        targetsOf[movable] = targets;
        pairs += count(targets);
        pairsUpTo[movable++] = pairs;
    }
    if (pairs == 0) return false;

    // Obstacle squares are empty squares along a queen's lines: at most 27, at most all empties.
    const int bound = std::min(27, count(~p.occupied));
    for (;;) {
        const int pair = static_cast<int>(uniformBelow(engine, static_cast<std::uint32_t>(pairs)));
        int piece = 0;
        while (pair >= pairsUpTo[piece]) ++piece;
        const int before = piece == 0 ? 0 : pairsUpTo[piece - 1];
        const Index from = fromOf[piece];
        const Index target = nthSquare(targetsOf[piece], pair - before);
        const Bits obstacles = reach(target, p.occupied & ~bitOf(from));
        const int u = static_cast<int>(uniformBelow(engine, static_cast<std::uint32_t>(bound)));
        if (u < count(obstacles)) {
            out = {from, target, nthSquare(obstacles, u)};
            return true;
        }
    }
}

// The end test of a playout, made with the side about to move: has the other side, which has
// just moved, no piece that can move?
inline bool isGameOver(const Position& p, bool isBlackTurn) {
    return !canMove(p, !isBlackTurn);
}

inline double finalScore(const Position& p, bool originalIsBlack,
                         const EvaluationFactors& factors) {
    const bool own = canMove(p, originalIsBlack);
    const bool other = canMove(p, !originalIsBlack);
    if (own && !other) return 1.0;
    if (other && !own) return -1.0;
    return evaluate(p, originalIsBlack, factors);
}

// One playout: the candidate, then up to eight random complete moves, scored for isBlack.
template <class Engine>
double playout(Position p, Move candidate, bool isBlack, const EvaluationFactors& factors,
               Engine& engine) {
    apply(p, candidate, isBlack);
    bool current = !isBlack;
    for (int i = 0; i < kMaxRandomMovesPerPlayout; ++i) {
        if (isGameOver(p, current)) return finalScore(p, isBlack, factors);
        Move m;
        if (!randomMove(p, current, engine, m)) break;
        apply(p, m, current);
        current = !current;
    }
    return evaluate(p, isBlack, factors);
}

}  // namespace vorlan::bits
