/*
 * Scores positions for both sides and lists a queen's moves on a given board. The GameManager
 * methods turn the board into a Position and pass it to the bitboard functions, leaving the board
 * and its marks unchanged.
 */
#include <cmath>

#include "Bitboard.h"
#include "EvaluationFactors.h"
#include "EvaluationTerms.h"
#include "GameManager.h"

namespace vorlan {

namespace bits {

const std::array<double, 64>& nearnessTable() {
    // Built once, on the first call; concurrent first calls wait for it. Square 0 gets 10 -
    // sqrt(24.5), about 5.05, and square 27 about 9.29.
    static const std::array<double, 64> table = [] {
        std::array<double, 64> t{};
        for (Index i = 0; i < 64; ++i) {
            const double dr = static_cast<double>(i / 8) - 3.5;
            const double dc = static_cast<double>(i % 8) - 3.5;
            t[i] = 10.0 - std::sqrt(dr * dr + dc * dc);
        }
        return t;
    }();
    return table;
}

double evaluate(const Position& p, bool originalIsBlack, const EvaluationFactors& f) {
    const double b = sideTotal(p.piecesOf(true), p.occupied, f.of(true));
    const double w = sideTotal(p.piecesOf(false), p.occupied, f.of(false));
    // Squeezes the lead into -1 to 1: a black lead of 50 gives tanh(0.5), about 0.46, and -0.46
    // seen from white.
    const double v = std::tanh((b - w) / 100.0);
    return originalIsBlack ? v : -v;
}

}  // namespace bits

using bits::Position;

// Squares come line by line, nearest first, not row by row as in getAllAvailableMoves.
std::vector<Square> GameManager::calculateSimuMoves(Square from, const Board& board) const {
    std::vector<Square> squares;
    bits::forEachInLineOrder(bits::indexOf(from), Position::fromBoard(board).occupied,
                             [&](bits::Index i) { squares.push_back(bits::squareOf(i)); });
    return squares;
}

double GameManager::controlScore(bool forBlack, const Board& board, double factor) const {
    const Position p = Position::fromBoard(board);
    return bits::controlTerm(p.piecesOf(forBlack), p.occupied, factor);
}

// A piece that cannot move costs factorSurround but still earns its edge distance: on (2,3) with
// factors 1 and 20 it adds -20 + 2 = -18.
double GameManager::safetyScore(bool forBlack, const Board& board, double factor,
                                double factorSurround) const {
    const Position p = Position::fromBoard(board);
    return bits::safetyTerm(p.piecesOf(forBlack), p.occupied, factor, factorSurround);
}

double GameManager::centerScore(bool forBlack, const Board& board, double factor) const {
    return bits::centerTerm(Position::fromBoard(board).piecesOf(forBlack), factor);
}

double GameManager::evaluateBoard(const Board& board, bool originalIsBlack) const {
    return bits::evaluate(Position::fromBoard(board), originalIsBlack,
                          EvaluationFactors::from(*gameState_));
}

}  // namespace vorlan
