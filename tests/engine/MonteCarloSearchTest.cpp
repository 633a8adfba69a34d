/*
 * Runs GameManager's move generation, scoring, playouts and search beside plain reference
 * implementations and against small boards worked out by hand. The fixture's manager shares one
 * GameState with the tests, so factors written into that state reach the manager's scores, and the
 * same state is handed to the reference functions. Random results are checked by membership, by
 * frequency, or on boards where no draw can change the outcome. Printed scores are read from
 * captured stdout. The last case covers number and square text only and needs no game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <tuple>

#include "GameFixtures.h"
#include "GameManager.h"
#include "ReferenceSearch.h"
#include "Side.h"
#include "TextForm.h"

namespace vorlan {
namespace {

using testing::boardFromRows;
using testing::newGame;

class MonteCarloSearch : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, and both lines below read this pointer, so it
    // has to stay first.
    std::shared_ptr<GameState> state = newGame();
    GameManager manager{state};
    // A copy of the opening board: tests that play on it work on their own Board and leave the
    // state's board alone.
    Board start = state->chessBoard();
};

// Cuts the list to its first ten moves. The signed minimum keeps the end iterator inside a shorter
// list, so three moves come back as three and an empty list stays empty.
std::vector<CompleteMove> firstTen(const std::vector<CompleteMove>& moves) {
    return {moves.begin(), moves.begin() + std::min<std::ptrdiff_t>(10, std::ssize(moves))};
}

// Builds moves that share piece and target and differ in the obstacle, in the order of `arrows`.
// Comparing the result with a generated list therefore checks order as well as content.
std::vector<CompleteMove> movesOf(Square piece, Square target, const std::vector<Square>& arrows) {
    std::vector<CompleteMove> moves;
    for (const Square a : arrows) moves.push_back({piece, target, a});
    return moves;
}

// The order matters beyond this test, because the search test below expects a result among the
// first ten moves of this enumeration.
TEST_F(MonteCarloSearch, StartPositionOffers1232MovesInEnumerationOrder) {
    const auto black = manager.getAllPossibleMoves(start, true);
    const auto white = manager.getAllPossibleMoves(start, false);
    EXPECT_EQ(black.size(), 1232u);
    EXPECT_EQ(white.size(), 1232u);
    // The obstacle squares show the rules at work. From (0,1) the run to the right starts with
    // (0,2), which the moving piece has just left, goes on to (0,3) and (0,4), and stops before
    // the piece on (0,5).
    EXPECT_EQ(
        firstTen(black),
        movesOf({0, 2}, {0, 1},
                {{0, 0}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    EXPECT_EQ(
        firstTen(white),
        movesOf({5, 0}, {4, 0},
                {{3, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}));
}

// Positions reached by random play from the start, with random factors, visited once each.
TEST_F(MonteCarloSearch, FastFormsEqualThePlainReferenceOnReachablePositions) {
    // The fixed seed covers the factors and the reference's final score. The moves come from
    // getRandomMove, which is not given this engine, so the seed does not fix which positions are
    // reached.
    std::mt19937_64 rng(20251219);
    std::uniform_real_distribution<double> factor(0.0, 20.0);
    int positions = 0;
    // The count is looked at only between games. The last game is played to its end, so the total
    // may pass 2000.
    while (positions < 2000) {
        Board board = start;
        bool black = true;
        // New factors for each game go into the shared state, where the manager finds them; the
        // reference functions get the same state as an argument.
        for (const Side* side : kSides)
            for (const Factor f : kFactors) side->factor(f).write(*state, factor(rng));
        for (;;) {
            ++positions;
            SCOPED_TRACE("position " + std::to_string(positions));
            // Both sides are compared at each position, not just the one to move, so boards where
            // the side out of turn is already stuck are covered too.
            for (const bool side : {true, false}) {
                // Vectors are compared element by element, so a faster generator must keep the
                // reference's order.
                ASSERT_EQ(manager.getAllPossibleMoves(board, side),
                          reference::allPossibleMoves(board, side));
                EXPECT_EQ(manager.isGameOver(board, side), reference::isGameOver(board, side));
                // Doubles are compared exactly, without a tolerance. A rewrite that adds the same
                // terms in another order can change the last digit and fail here.
                EXPECT_EQ(manager.evaluateBoard(board, side),
                          reference::evaluateBoard(board, side, *state));
                // The reference is given the random engine and the manager is not, so the two can
                // agree reliably only if the score does not depend on the draws.
                EXPECT_EQ(manager.calculateFinalScore(board, side),
                          reference::finalScore(board, side, *state, rng));
                EXPECT_EQ(manager.controlScore(side, board, 1.5),
                          reference::controlScore(side, board, 1.5));
                EXPECT_EQ(manager.safetyScore(side, board, 1.5, 7.0),
                          reference::safetyScore(side, board, 1.5, 7.0));
                EXPECT_EQ(manager.centerScore(side, board, 1.5),
                          reference::centerScore(side, board, 1.5));
            }
            // All 64 squares are asked, whatever stands on them, so the result for an empty square
            // or an obstacle must match as well.
            for (Int r = 0; r < 8; ++r)
                for (Int c = 0; c < 8; ++c)
                    ASSERT_EQ(manager.calculateSimuMoves({r, c}, board),
                              reference::simuMoves({r, c}, board));
            // This draw drives the game forward. It must be empty exactly when the reference lists
            // no move, and otherwise be one of the listed moves before it is applied.
            const std::optional<CompleteMove> m = manager.getRandomMove(board, black);
            const auto all = reference::allPossibleMoves(board, black);
            ASSERT_EQ(m.has_value(), !all.empty());
            // A side without a move ends this game; the outer loop then starts again from the
            // opening board with new factors.
            if (!m) break;
            ASSERT_NE(std::find(all.begin(), all.end(), *m), all.end());
            // The reference advances the board, so the positions visited do not rest on the
            // manager's own way of making a move.
            reference::applyMove(board, *m, black);
            black = !black;
        }
    }
}

// Draws many moves on two boards and compares the observed counts with equal weight per complete
// move, meaning piece, target and obstacle together.
TEST_F(MonteCarloSearch, RandomMoveIsUniformOverCompleteMoves) {
    struct Case {
        const char* name;
        Board board;
        // The margin below is relative, so a key needs many hits to stay within it. The open board
        // has so many moves that single ones would be too rare; their sums per pair are not.
        bool byPair;  // compare the share of each (piece, target) pair instead of each move
    };
    const Case cases[] = {
        // (0,0) has four complete moves, (7,7) one: uniform over pieces would give that one half.
        {"five moves",
         boardFromRows({"10033333", "33333333", "33333333", "33333333", "33333333", "33333333",
                        "33333333", "33333301"}),
         false},
        // (0,0) has one target with 7 obstacles; the targets of (7,7) have very different counts.
        {"open board",
         boardFromRows({"10300000", "33000000", "", "", "", "", "00000030", "00000001"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto all = reference::allPossibleMoves(c.board, true);
        // Blanking the obstacle makes all moves of one (piece, target) pair equal as keys, so
        // their shares and hits add up in one entry.
        auto keyOf = [&](const CompleteMove& m) {
            return c.byPair ? CompleteMove{m.piece, m.target, {}} : m;
        };
        auto less = [](const CompleteMove& a, const CompleteMove& b) {
            // std::map needs a strict ordering over all parts of the key; comparing six
            // coordinates as a tuple gives one. A part left out would merge different moves.
            auto t = [](const CompleteMove& m) {
                return std::tuple(m.piece.row, m.piece.column, m.target.row, m.target.column,
                                  m.arrow.row, m.arrow.column);
            };
            return t(a) < t(b);
        };
        // Expected share per key: each move adds one over the number of moves, so the pair from
        // (0,0) on the open board, with its 7 obstacles, gets seven times that.
        std::map<CompleteMove, double, decltype(less)> expected(less);
        std::map<CompleteMove, int, decltype(less)> hits(less);
        for (const CompleteMove& m : all)
            expected[keyOf(m)] += 1.0 / static_cast<double>(all.size());
        // With five moves each share is 0.2, so 20000 hits are expected and 2400 either way are
        // allowed. A draw that first picked one of the two pieces would give the piece on (7,7)
        // about 50000.
        constexpr int kDraws = 100000;
        for (int i = 0; i < kDraws; ++i) {
            const std::optional<CompleteMove> m = manager.getRandomMove(c.board, true);
            ASSERT_TRUE(m);
            ASSERT_NE(std::find(all.begin(), all.end(), *m), all.end());
            ++hits[keyOf(*m)];
        }
        // With a single key the comparison below would hold for any distribution, so the boards
        // must yield at least three.
        ASSERT_GT(expected.size(), 2u);
        // Indexing `hits` creates a zero for a key that was not drawn, so a move that is left out
        // fails the margin instead of being skipped.
        for (const auto& [key, share] : expected)
            EXPECT_NEAR(hits[key], share * kDraws, 0.12 * share * kDraws)
                << historySquareText(key.piece) << historySquareText(key.target)
                << historySquareText(key.arrow);
        // Neither board holds a white piece, which leaves white without a move and the result
        // empty.
        EXPECT_FALSE(manager.getRandomMove(c.board, false));
    }
}

TEST_F(MonteCarloSearch, NoCompleteMoveMeansNoResultAndNoLine) {
    // The piece on (0,0) has obstacles on (0,1), (1,0) and (1,1), its only neighbours. Rows given
    // as "" are empty rows.
    const Board boxed = boardFromRows({"13000000", "33000000", "", "", "", "", "", "00000002"});
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.findBestMoveWithMonteCarlo(boxed, true));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Scores are random here, but the piece and target are pinned to the first move in enumeration
// order, and the line must name the side that searched.
TEST_F(MonteCarloSearch, SearchFromTheStartKeepsTheFirstMoveAndPrintsItsScore) {
    struct Case {
        bool black;
        CompleteMove first;
        // Has to match the whole output, so exactly one line is allowed. The digits after the
        // point are required, and an exponent may only be negative.
        const char* linePattern;
    };
    const Case cases[] = {
        {true, {{0, 2}, {0, 1}, {0, 0}}, "黑方分数：-?[0-9]+\\.[0-9]+(e-[0-9]+)?\n"},
        {false, {{5, 0}, {4, 0}, {3, 0}}, "白方分数：-?[0-9]+\\.[0-9]+(e-[0-9]+)?\n"},
    };
    for (const Case& c : cases) {
        const auto ten = firstTen(manager.getAllPossibleMoves(start, c.black));
        ::testing::internal::CaptureStdout();
        const std::optional<CompleteMove> best = manager.findBestMoveWithMonteCarlo(start, c.black);
        const std::string out = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(best);
        EXPECT_EQ(best->piece, c.first.piece);
        EXPECT_EQ(best->target, c.first.target);
        // The first ten moves share piece and target and differ in the obstacle, so this leaves
        // ten possible obstacle squares.
        EXPECT_NE(std::find(ten.begin(), ten.end(), *best), ten.end());
        EXPECT_TRUE(std::regex_match(out, std::regex(c.linePattern))) << out;
    }
}

// Black's piece on (0,0) may go along the top row, (0,1) and (0,2) being open; white's only
// move, (7,7) to (7,6) with the obstacle back on (7,7), leaves white stuck.
const Board kPockets = boardFromRows({"10033333", "33333333", "33333333", "33333333", "33333333",
                                      "33333333", "33333333", "33333302"});

TEST_F(MonteCarloSearch, CandidateThatLeavesTheSearcherStuckScoresMinusOne) {
    // Over (0,1) to (0,2) with the obstacle on (0,1): black can no longer move.
    const CompleteMove stuck{{0, 0}, {0, 2}, {0, 1}};
    // Repeated because playouts draw at random: the candidate alone decides this result, so no
    // draw may change it.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(manager.simulateRandomGame(stuck, kPockets, true), -1.0);

    // When that is black's only move, the search reports an average of exactly -1.0.
    const Board single = boardFromRows({"10333333", "33333333", "33333333", "33333333", "33333333",
                                        "33333333", "33333333", "00000002"});
    // Confirms the premise. From (0,0) only (0,1) is open, and from there only the vacated (0,0)
    // can take the obstacle. With one candidate that scores -1.0 in each playout, the average is
    // -1.0 without rounding.
    ASSERT_EQ(manager.getAllPossibleMoves(single, true).size(), 1u);
    ::testing::internal::CaptureStdout();
    const auto best = manager.findBestMoveWithMonteCarlo(single, true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "黑方分数：-1.0\n");
    // An empty optional compares unequal to a move, so this also fails when nothing was found.
    EXPECT_EQ(best, (CompleteMove{{0, 0}, {0, 1}, {0, 0}}));
}

TEST_F(MonteCarloSearch, OnlyAnEndTestBeforeTheSearchersMoveScoresOne) {
    // After any other black move, white's forced move leaves it stuck while black can move.
    for (const CompleteMove m :
         {CompleteMove{{0, 0}, {0, 1}, {0, 0}}, CompleteMove{{0, 0}, {0, 1}, {0, 2}},
          CompleteMove{{0, 0}, {0, 2}, {0, 0}}})
        EXPECT_EQ(manager.simulateRandomGame(m, kPockets, true), 1.0);

    // Four black moves, all but one decided wins: the search finds a win.
    ::testing::internal::CaptureStdout();
    // Three of the four candidates score 1.0 in each playout and one scores -1.0. Which of the
    // three is returned is left open, so only the losing one is excluded below.
    const auto best = manager.findBestMoveWithMonteCarlo(kPockets, true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "黑方分数：1.0\n");
    ASSERT_TRUE(best);
    EXPECT_NE(*best, (CompleteMove{{0, 0}, {0, 2}, {0, 1}}));

    // Opponent without any move after the candidate, searcher still mobile: no decided score,
    // the board is evaluated instead.
    const Board whiteBoxed = boardFromRows({"10033333", "33333333", "33333333", "33333333",
                                            "33333333", "33333333", "33333333", "33333332"});
    // White on (7,7) has no open neighbour, so it is stuck at once, while black on (0,1) can still
    // go to (0,2).
    const CompleteMove m{{0, 0}, {0, 1}, {0, 0}};
    Board after = whiteBoxed;
    reference::applyMove(after, m, true);
    const double score = manager.simulateRandomGame(m, whiteBoxed, true);
    // The expected value comes from a copy of the board with the candidate applied, seen from the
    // searcher's side. Staying below 1.0 keeps it apart from a decided win.
    EXPECT_EQ(score, manager.evaluateBoard(after, true));
    EXPECT_LT(score, 1.0);
}

// The table brackets both switches of notation: 0.0001 is written out and 0.00001 becomes 1e-05;
// 9999999999999998.0 is written out and 1e16 becomes 1e+16. Whole numbers keep ".0" only when
// written out, exponents have at least two digits, and negative zero keeps its sign.
TEST(DoubleText, ShortestRoundTripDigitsInThePlatformsForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {-1.0, "-1.0"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-0.21868, "-0.21868"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1e-05"},
        {3.2e-7, "3.2e-07"},
        {-2.5e-10, "-2.5e-10"},
        {1e-100, "1e-100"},
        {123456.75, "123456.75"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {2.5e20, "2.5e+20"},
    };
    for (const auto& c : cases) EXPECT_EQ(doubleText(c.value), c.text) << c.text;
    EXPECT_EQ(consoleSquareText({0, 2}), "(0, 2)");
}

}  // namespace
}  // namespace vorlan
