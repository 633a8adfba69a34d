/*
 * Chooses a complete move by averaging random playouts. Boards are converted to the Position form,
 * the candidates are enumerated, and concurrentPerform spreads them over threads that share only
 * the best result, under a mutex. The remaining methods wrap the playout functions for callers
 * that hold a Board, taking the evaluation factors from the game state where a score needs them.
 */
#include <limits>
#include <mutex>

#include "Bitboard.h"
#include "Console.h"
#include "EvaluationFactors.h"
#include "GameManager.h"
#include "ParallelLoop.h"
#include "Playout.h"
#include "Random.h"
#include "Side.h"
#include "TextForm.h"

namespace vorlan {

using bits::Index;
using bits::Position;

std::vector<CompleteMove> GameManager::getAllPossibleMoves(const Board& board, bool isBlack) const {
    const Position p = Position::fromBoard(board);
    std::vector<CompleteMove> moves;
    moves.reserve(static_cast<std::size_t>(bits::countCompleteMoves(p, isBlack)));
    for (const Index from : bits::squaresOf(p.piecesOf(isBlack))) {
        // The square the piece leaves counts as empty for the obstacle, both as a landing square
        // and as a passage.
        const bits::Bits vacated = p.occupied & ~bits::bitOf(from);
        bits::forEachInLineOrder(from, p.occupied, [&](Index target) {
            bits::forEachInLineOrder(target, vacated, [&](Index arrow) {
                moves.push_back(bits::toCompleteMove({from, target, arrow}));
            });
        });
    }
    return moves;
}

std::optional<CompleteMove> GameManager::findBestMoveWithMonteCarlo(const Board& board,
                                                                    bool isBlack) const {
    const std::vector<CompleteMove> moves = getAllPossibleMoves(board, isBlack);
    if (moves.empty()) return std::nullopt;

    // The score starts at minus infinity so that the first finite average, even a negative one, is
    // taken.
    struct BestResult {
        std::mutex mutex;
        double score = -std::numeric_limits<double>::infinity();
        std::optional<CompleteMove> move;
    } best;

    const Position start = Position::fromBoard(board);
    // Nothing can change the factors while the caller is blocked here: read them once.
    const EvaluationFactors factors = EvaluationFactors::from(*gameState_);
    // Candidates are taken from the front of the list, so when there are more than kMaxCandidates
    // moves, the order of getAllPossibleMoves decides which are scored.
    const std::size_t n = std::min<std::size_t>(kMaxCandidates, moves.size());
    concurrentPerform(n, [&](std::size_t i) {
        // Fetched inside the body so that each thread draws from its own generator.
        std::mt19937_64& engine = randomEngine();
        const bits::Move candidate = bits::toMove(moves[i]);
        double sum = 0.0;
        for (int k = 0; k < kPlayoutsPerCandidate; ++k)
            sum += bits::playout(start, candidate, isBlack, factors, engine);
        const double average = sum / static_cast<double>(kPlayoutsPerCandidate);
        // Locked only after the playouts, so threads wait on each other just for the comparison.
        // On equal averages the first to get here stays, so the choice can depend on thread
        // timing.
        std::lock_guard lock(best.mutex);
        if (best.score < average) {
            best.score = average;
            best.move = moves[i];
        }
    });

    printLine(std::string(sideOf(isBlack).text) + "分数：" + doubleText(best.score));
    return best.move;
}

double GameManager::simulateRandomGame(const CompleteMove& from, const Board& board,
                                       bool isBlack) const {
    return bits::playout(Position::fromBoard(board), bits::toMove(from), isBlack,
                         EvaluationFactors::from(*gameState_), randomEngine());
}

// Tests the side that is not to move: with isBlackTurn true, the answer is whether white has no
// piece that can move.
bool GameManager::isGameOver(const Board& board, bool isBlackTurn) const {
    return bits::isGameOver(Position::fromBoard(board), isBlackTurn);
}

double GameManager::calculateFinalScore(const Board& board, bool originalIsBlack) const {
    return bits::finalScore(Position::fromBoard(board), originalIsBlack,
                            EvaluationFactors::from(*gameState_));
}

std::optional<CompleteMove> GameManager::getRandomMove(const Board& board, bool isBlack) const {
    // Left uninitialised, and read only after randomMove has reported success.
    bits::Move m;
    if (!bits::randomMove(Position::fromBoard(board), isBlack, randomEngine(), m))
        return std::nullopt;
    return bits::toCompleteMove(m);
}

}  // namespace vorlan
