/*
 * Pins the numbers behind the static evaluation of a position. The control, safety and centre
 * scores are checked with explicit factors, then evaluateBoard, which takes the factors from the
 * shared GameState and compares the sides from the point of view of the colour passed in. Boards
 * are written as rows of digits: 0 is open, 1 a black piece, 2 a white piece, 3 and 4 are
 * obstacles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixtures.h"
#include "GameManager.h"

namespace vorlan {
namespace {

using testing::boardFromRows;
using testing::newGame;

class Evaluation : public ::testing::Test {
  protected:
    std::shared_ptr<GameState> state = newGame();
    GameManager manager{state};
    Board start = state->chessBoard();
};

// Directions are walked row by row around the start square: up-left, up, up-right, left, right,
// down-left, down, down-right, and each line runs outward until a blocked cell or the edge. From
// (0,2) the leftward line gives (0,1), (0,0).
TEST_F(Evaluation, SimuMovesFollowTheLineOrderAndStopAtAnyOccupiedCell) {
    const std::vector<Square> fromStart = {{0, 1}, {0, 0}, {0, 3}, {0, 4}, {1, 1},
                                           {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2},
                                           {6, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}};
    EXPECT_EQ(manager.calculateSimuMoves({0, 2}, start), fromStart);

    // Obstacles of both colours and pieces of both sides block alike; the cell of the start
    // square itself is never read.
    const Board walled = boardFromRows({"", "", "00030000", "00140000", "00023000", "", "", ""});
    const std::vector<Square> fromCentre = {{2, 2}, {1, 1}, {0, 0}, {2, 4}, {1, 5}, {0, 6}, {3, 4},
                                            {3, 5}, {3, 6}, {3, 7}, {4, 2}, {5, 1}, {6, 0}};
    EXPECT_EQ(manager.calculateSimuMoves({3, 3}, walled), fromCentre);
    Board sameButEmptyStart = walled;
    sameButEmptyStart[3][3] = cell::empty;
    EXPECT_EQ(manager.calculateSimuMoves({3, 3}, sameButEmptyStart), fromCentre);
}

TEST_F(Evaluation, StartPositionScoresEvenForBothSides) {
    for (const bool black : {true, false}) {
        SCOPED_TRACE(black ? "black" : "white");
        // Each of the four pieces reaches 15 squares, hence 60. Safety equals control here because
        // the pieces stand on the edge and none is boxed in.
        EXPECT_DOUBLE_EQ(manager.controlScore(black, start, 1.0), 60.0);
        EXPECT_DOUBLE_EQ(manager.safetyScore(black, start, 1.0, 10.0), 60.0);
        // Distances are measured from the point (3.5, 3.5): a piece on (0,2) is 3.5 rows and 1.5
        // columns away, and 12.25 + 2.25 = 14.5.
        EXPECT_NEAR(manager.centerScore(black, start, 1.0), 4 * (10 - std::sqrt(14.5)), 1e-12);
        EXPECT_NEAR(manager.centerScore(black, start, 1.0), 24.7685, 1e-4);
        EXPECT_EQ(manager.evaluateBoard(start, black), 0.0);
    }
}

TEST_F(Evaluation, OneBlackMoveFromTheStartFavoursBlack) {
    Board board = start;
    board[0][2] = cell::empty;
    board[3][2] = cell::blackPiece;
    board[3][3] = cell::blackObstacle;
    const double b =
        (manager.controlScore(true, board, 1.0) + manager.safetyScore(true, board, 1.0, 10.0)) +
        manager.centerScore(true, board, 1.0);
    const double w =
        (manager.controlScore(false, board, 1.0) + manager.safetyScore(false, board, 1.0, 10.0)) +
        manager.centerScore(false, board, 1.0);
    // 64 reachable squares for control, 66 for safety because (3,2) lies 2 squares from the
    // nearest edge, and 26.9952 for centre.
    EXPECT_NEAR(b, 156.9952, 1e-4);
    EXPECT_NEAR(w, 134.7685, 1e-4);
    // Agrees with tanh((156.9952 - 134.7685) / 100).
    EXPECT_NEAR(manager.evaluateBoard(board, true), 0.21868, 1e-5);
    EXPECT_NEAR(manager.evaluateBoard(board, false), -0.21868, 1e-5);
    EXPECT_EQ(manager.evaluateBoard(board, false), -manager.evaluateBoard(board, true));
}

TEST_F(Evaluation, TermEdgeCases) {
    // Black's piece on (0,0) is boxed in; white's stands on the centre square (3,3).
    const Board board = boardFromRows({"13000000", "44000000", "", "00020000", "", "", "", ""});
    EXPECT_EQ(manager.controlScore(true, board, 2.0), 0.0);
    // The surround penalty is subtracted as given, not multiplied by the factor 2.0.
    EXPECT_EQ(manager.safetyScore(true, board, 2.0, 7.0), -7.0 + 2.0 * 0);
    // 25 reachable squares plus an edge distance of 3, both scaled by the factor.
    EXPECT_EQ(manager.safetyScore(false, board, 2.0, 7.0), 2.0 * 25 + 2.0 * 3);
    EXPECT_NEAR(manager.centerScore(false, board, 2.0), 2.0 * 5.0 + 2.0 * (10 - std::sqrt(0.5)),
                1e-12);

    const Board noPieces = boardFromRows({"3", "", "", "", "", "", "", "00000004"});
    for (const bool black : {true, false}) {
        EXPECT_EQ(manager.controlScore(black, noPieces, 3.0), 0.0);
        EXPECT_EQ(manager.safetyScore(black, noPieces, 3.0, 10.0), 0.0);
        EXPECT_EQ(manager.centerScore(black, noPieces, 3.0), 0.0);
        EXPECT_EQ(manager.evaluateBoard(noPieces, black), 0.0);
    }
}

TEST_F(Evaluation, EachSideIsWeightedWithItsOwnFactorsReadOnEveryCall) {
    // Mirrored top to bottom with colours exchanged: even while the factors are equal.
    const Board mirrored =
        boardFromRows({"00100000", "03000000", "", "", "", "", "04000000", "00200000"});
    EXPECT_EQ(manager.evaluateBoard(mirrored, true), 0.0);

    struct Case {
        const char* name;
        void (GameState::*set)(double);
        double value;
        bool favoursBlack;
    };
    const Case cases[] = {
        {"black control", &GameState::setBlackControlFactor, 2.0, true},
        {"black safety", &GameState::setBlackSafetyFactor, 2.0, true},
        {"black centre", &GameState::setBlackCenterFactor, 2.0, true},
        {"white control", &GameState::setWhiteControlFactor, 2.0, false},
        {"white safety", &GameState::setWhiteSafetyFactor, 2.0, false},
        {"white centre", &GameState::setWhiteCenterFactor, 2.0, false},
    };
    for (const Case& c : cases) {
        // A new state per case keeps earlier factors out. The setter runs after the manager is
        // built, so factors copied at construction would fail the test.
        auto fresh = newGame();
        GameManager m(fresh);
        ((*fresh).*c.set)(c.value);
        for (const bool searching : {true, false}) {
            const double v = m.evaluateBoard(mirrored, searching);
            // The value is seen from the searching side: a doubled black factor must come out
            // positive when black searches and negative when white does.
            EXPECT_EQ(v > 0, c.favoursBlack == searching) << c.name << " searching " << searching;
            EXPECT_NE(v, 0.0) << c.name;
        }
    }

    // A boxed-in piece costs its side's own surround factor only.
    const Board boxed = boardFromRows({"13000000", "33000000", "", "", "", "", "", "00000002"});
    const double before = manager.evaluateBoard(boxed, true);
    state->setWhiteSurroundFactor(500.0);
    EXPECT_EQ(manager.evaluateBoard(boxed, true), before);
    state->setBlackSurroundFactor(500.0);
    EXPECT_LT(manager.evaluateBoard(boxed, true), before);
    // Even a penalty of 500 stays above -1.0, the score the search gives a decided loss.
    EXPECT_GT(manager.evaluateBoard(boxed, true), -1.0);
}

}  // namespace
}  // namespace vorlan
