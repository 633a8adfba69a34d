/*
 * Lists complete moves (piece, target, arrow), plays random games from them and scores the boards
 * reached. findBestMove averages 30 such games for each candidate, and each game ends in a fixed
 * win or loss value or in evaluateBoard's weighted score. The functions share no state beyond the
 * arguments passed in; the GameState supplies just the evaluation factors. playRandomTurns and
 * startBoard produce positions to run it on.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include "GameState.h"
#include "ParallelLoop.h"
#include "Side.h"
#include "Types.h"

// The Monte Carlo search and the board evaluation written the obvious way, straight from the
// rules: board copies, line walks and full move lists everywhere. The tests check the engine's
// fast forms against it and the benchmark measures how much faster those are.
namespace vorlan::reference {

// Walks each line until the board's edge or the first occupied square, which is not included. The
// contents of from are not looked at, so it also works for a square a piece has yet to reach. An
// empty result means the square is enclosed.
inline std::vector<Square> simuMoves(Square from, const Board& board) {
    std::vector<Square> squares;
    for (const Direction d : kLineOrder) {
        Int r = from.row + d.rowStep;
        Int c = from.column + d.columnStep;
        while (onBoard(r, c) && board[r][c] == cell::empty) {
            squares.push_back({r, c});
            r += d.rowStep;
            c += d.columnStep;
        }
    }
    return squares;
}

// Row by row, left to right. This order carries over to the move list and so decides which moves
// findBestMove tries.
inline std::vector<Square> piecesOf(bool black, const Board& board) {
    std::vector<Square> pieces;
    for (Int r = 0; r < kBoardSize; ++r)
        for (Int c = 0; c < kBoardSize; ++c)
            if (board[r][c] == sideOf(black).piece) pieces.push_back({r, c});
    return pieces;
}

inline std::vector<CompleteMove> allPossibleMoves(const Board& board, bool black) {
    std::vector<CompleteMove> moves;
    for (const Square piece : piecesOf(black, board)) {
        for (const Square target : simuMoves(piece, board)) {
            // Arrows are traced on a board where the piece has already moved, so the arrow can
            // cross or land on the square just left.
            Board copy = board;
            copy[target.row][target.column] = sideOf(black).piece;
            copy[piece.row][piece.column] = cell::empty;
            for (const Square arrow : simuMoves(target, copy))
                moves.push_back({piece, target, arrow});
        }
    }
    return moves;
}

inline void applyMove(Board& board, const CompleteMove& m, bool black) {
    board[m.target.row][m.target.column] = sideOf(black).piece;
    board[m.piece.row][m.piece.column] = cell::empty;
    // Must come last: the arrow may land on the square the piece left, and clearing that square
    // afterwards would erase the obstacle. The move is not checked for legality.
    board[m.arrow.row][m.arrow.column] = sideOf(black).obstacle;
}

inline std::optional<CompleteMove> randomMove(const Board& board, bool black,
                                              std::mt19937_64& rng) {
    const std::vector<CompleteMove> moves = allPossibleMoves(board, black);
    // Checked before drawing, since size() - 1 would wrap around on an empty list. No random
    // number is used up in this case.
    if (moves.empty()) return std::nullopt;
    return moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng)];
}

inline double controlScore(bool black, const Board& board, double factor) {
    double sum = 0.0;
    for (const Square p : piecesOf(black, board))
        sum += factor * static_cast<double>(simuMoves(p, board).size());
    return sum;
}

// An enclosed piece costs surround, but still earns its edge term.
inline double safetyScore(bool black, const Board& board, double factor, double surround) {
    double sum = 0.0;
    for (const Square p : piecesOf(black, board)) {
        const std::size_t n = simuMoves(p, board).size();
        if (n == 0)
            sum -= surround;
        else
            sum += factor * static_cast<double>(n);
        // Distance to the nearest border, 0 to 3. A piece at (2,5) gives min(2, 5, 5, 2) = 2; with
        // factor 1 and four reachable squares it adds 4 + 2 = 6.
        const Int edge = std::min({p.row, 7 - p.row, p.column, 7 - p.column});
        sum += factor * static_cast<double>(edge);
    }
    return sum;
}

// A piece on one of the four middle squares counts twice: at (3,3) with factor 1 it adds 5 and
// then 10 - sqrt(0.5), about 14.29 together.
inline double centerScore(bool black, const Board& board, double factor) {
    double sum = 0.0;
    for (const Square c : {Square{3, 3}, Square{3, 4}, Square{4, 3}, Square{4, 4}})
        if (board[c.row][c.column] == sideOf(black).piece) sum += factor * 5.0;
    for (const Square p : piecesOf(black, board)) {
        const double dr = static_cast<double>(p.row) - 3.5;
        const double dc = static_cast<double>(p.column) - 3.5;
        sum += factor * (10.0 - std::sqrt(dr * dr + dc * dc));
    }
    return sum;
}

inline double evaluateBoard(const Board& board, bool originalIsBlack, const GameState& s) {
    // Keep the grouping of the three terms: floating-point addition is not associative, so another
    // order can change the last bits.
    const double b = (controlScore(true, board, s.blackControlFactor()) +
                      safetyScore(true, board, s.blackSafetyFactor(), s.blackSurroundFactor())) +
                     centerScore(true, board, s.blackCenterFactor());
    const double w = (controlScore(false, board, s.whiteControlFactor()) +
                      safetyScore(false, board, s.whiteSafetyFactor(), s.whiteSurroundFactor())) +
                     centerScore(false, board, s.whiteCenterFactor());
    // Squeezes the difference into -1 to 1, so it never outweighs a decided game: a lead of 50
    // gives tanh(0.5), about 0.46. It is positive when black leads, hence the sign change for
    // white.
    const double v = std::tanh((b - w) / 100.0);
    return originalIsBlack ? v : -v;
}

// Examines the pieces of the side that isBlackTurn does not name: white's when it is true. A side
// without pieces also counts as finished.
inline bool isGameOver(const Board& board, bool isBlackTurn) {
    for (const Square p : piecesOf(!isBlackTurn, board))
        if (!simuMoves(p, board).empty()) return false;
    return true;
}

inline double finalScore(const Board& board, bool originalIsBlack, const GameState& s,
                         std::mt19937_64& rng) {
    // The drawn moves serve only as a test of who can still move, but each draw advances rng, so
    // dropping one would change the numbers that follow. If both sides or neither can move, the
    // evaluation decides.
    const bool own = randomMove(board, originalIsBlack, rng).has_value();
    const bool other = randomMove(board, !originalIsBlack, rng).has_value();
    if (own && !other) return 1.0;
    if (other && !own) return -1.0;
    return evaluateBoard(board, originalIsBlack, s);
}

// Plays from, then up to eight random replies in turn, starting with the opponent. The score is
// from the view of isBlack, whoever moved last.
inline double simulateRandomGame(const CompleteMove& from, const Board& board, bool isBlack,
                                 const GameState& s, std::mt19937_64& rng) {
    Board copy = board;
    applyMove(copy, from, isBlack);
    bool current = !isBlack;
    for (int i = 0; i < 8; ++i) {
        if (isGameOver(copy, current)) return finalScore(copy, isBlack, s, rng);
        const std::optional<CompleteMove> m = randomMove(copy, current, rng);
        // The side to move is stuck, and the board is evaluated as it stands.
        if (!m) break;
        applyMove(copy, *m, current);
        current = !current;
    }
    return evaluateBoard(copy, isBlack, s);
}

// The whole search on the same parallel loop as the engine's, so the two differ only in how
// they represent and walk the board. Prints nothing.
struct SearchResult {
    // Lower than any average, so the first finished candidate is taken.
    double score = -std::numeric_limits<double>::infinity();
    std::optional<CompleteMove> move;
};

inline SearchResult findBestMove(const Board& board, bool isBlack, const GameState& s) {
    const std::vector<CompleteMove> moves = allPossibleMoves(board, isBlack);
    SearchResult best;
    if (moves.empty()) return best;
    std::mutex mutex;
    // Only the first ten moves of the list are tried: with 25 moves, indexes 0 to 9.
    concurrentPerform(std::min<std::size_t>(10, moves.size()), [&](std::size_t i) {
        // One generator per thread, because drawing from a shared one would be a data race. The
        // random seed makes results differ between runs.
        thread_local std::mt19937_64 rng{std::random_device{}()};
        double sum = 0.0;
        for (int k = 0; k < 30; ++k) sum += simulateRandomGame(moves[i], board, isBlack, s, rng);
        const double average = sum / 30.0;
        std::lock_guard lock(mutex);
        // On equal averages the candidate that got the lock first stays, so ties depend on thread
        // timing.
        if (best.score < average) best = {average, moves[i]};
    });
    return best;
}

// A reachable position: the start, then `turns` random complete moves (fewer when a side is
// stuck first). Returns the side to move next.
inline bool playRandomTurns(Board& board, int turns, std::mt19937_64& rng) {
    bool black = true;
    for (int i = 0; i < turns; ++i) {
        const std::optional<CompleteMove> m = randomMove(board, black, rng);
        if (!m) break;
        applyMove(board, *m, black);
        black = !black;
    }
    // After an early stop this is the stuck side, because the colour changes only after a move was
    // made.
    return black;
}

// White's squares mirror black's across the middle: row r becomes 7 - r, so (2,0) becomes (5,0).
inline Board startBoard() {
    Board b{};
    for (const Square s : {Square{0, 2}, Square{0, 5}, Square{2, 0}, Square{2, 7}})
        b[s.row][s.column] = cell::blackPiece;
    for (const Square s : {Square{7, 2}, Square{7, 5}, Square{5, 0}, Square{5, 7}})
        b[s.row][s.column] = cell::whitePiece;
    return b;
}

}  // namespace vorlan::reference
