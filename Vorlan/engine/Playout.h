#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "Bitboard.h"
#include "EvaluationTerms.h"
#include "GameState.h"

// The hot path of the Monte Carlo search: uniform random complete moves and whole playouts on
// the word representation, on fixed-size stack storage only.
namespace vorlan::bits {

inline constexpr int kMaxRandomMovesPerPlayout = 8;

// Number of complete moves of a side, without building them.
inline std::uint64_t countCompleteMoves(const Position& p, bool black) {
    std::uint64_t total = 0;
    for (Bits ps = p.piecesOf(black); ps; ps &= ps - 1) {
        const Index from = lowest(ps);
        const Bits vacated = p.occupied & ~bitOf(from);
        for (Bits t = reach(from, p.occupied); t; t &= t - 1)
            total += static_cast<std::uint64_t>(count(reach(lowest(t), vacated)));
    }
    return total;
}

// Draws one complete move of the side uniformly among all of them: count every move, draw an
// index, walk to it. False when the side has none.
template <class Engine>
bool randomMove(const Position& p, bool black, Engine& engine, Move& out) {
    // At most 64 pieces with at most 27 targets each; each target has at most 27 obstacles.
    std::array<Bits, 64> targetsOf;
    std::array<std::uint8_t, 64 * 27> obstacles;
    int pieces = 0;
    int pairs = 0;
    std::uint64_t total = 0;
    for (Bits ps = p.piecesOf(black); ps; ps &= ps - 1) {
        const Index from = lowest(ps);
        const Bits vacated = p.occupied & ~bitOf(from);
        const Bits targets = reach(from, p.occupied);
        targetsOf[pieces++] = targets;
        for (Bits t = targets; t; t &= t - 1) {
            const int n = count(reach(lowest(t), vacated));
            obstacles[pairs++] = static_cast<std::uint8_t>(n);
            total += static_cast<std::uint64_t>(n);
        }
    }
    if (total == 0) return false;

    std::uint64_t k = std::uniform_int_distribution<std::uint64_t>(0, total - 1)(engine);
    int pair = 0;
    int piece = 0;
    for (Bits ps = p.piecesOf(black); ps; ps &= ps - 1, ++piece) {
        for (Bits t = targetsOf[piece]; t; t &= t - 1, ++pair) {
            if (k >= obstacles[pair]) {
                k -= obstacles[pair];
                continue;
            }
            const Index from = lowest(ps);
            const Index target = lowest(t);
            out = {from, target,
                   nthSquare(reach(target, p.occupied & ~bitOf(from)), static_cast<int>(k))};
            return true;
        }
    }
    return false;  // not reached: k is below the total
}

// The end test of a playout, made with the side about to move: has the other side, which has
// just moved, no piece that can move?
inline bool isGameOver(const Position& p, bool isBlackTurn) {
    return !canMove(p, !isBlackTurn);
}

inline double finalScore(const Position& p, bool originalIsBlack, const GameState& state) {
    const bool own = canMove(p, originalIsBlack);
    const bool other = canMove(p, !originalIsBlack);
    if (own && !other) return 1.0;
    if (other && !own) return -1.0;
    return evaluate(p, originalIsBlack, readFactors(state));
}

// One playout: the candidate, then up to eight random complete moves, scored for isBlack.
template <class Engine>
double playout(Position p, Move candidate, bool isBlack, const GameState& state, Engine& engine) {
    apply(p, candidate, isBlack);
    bool current = !isBlack;
    for (int i = 0; i < kMaxRandomMovesPerPlayout; ++i) {
        if (isGameOver(p, current)) return finalScore(p, isBlack, state);
        Move m;
        if (!randomMove(p, current, engine, m)) break;
        apply(p, m, current);
        current = !current;
    }
    return evaluate(p, isBlack, readFactors(state));
}

}  // namespace vorlan::bits
