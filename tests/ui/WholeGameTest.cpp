#include <gtest/gtest.h>

#include <QAbstractButton>

#include "SquareClicks.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

class WholeGameTest : public WindowFixture {
  protected:
    // One turn by mouse for the side to move: the first piece that can move, its first target,
    // the first obstacle square. Every click goes through the window's own squares.
    void playOneTurnByMouse() {
        const bool black = state().blackRound();
        for (const Square piece : manager().getAllAvailablePieces()) {
            ASSERT_TRUE(clickSquare(*window, piece.row, piece.column));
            settle();
            if (const auto targets = manager().getAllAvailableMoves(); !targets.empty()) {
                ASSERT_TRUE(clickSquare(*window, targets.front().row, targets.front().column));
                settle();
                ASSERT_EQ(state().gamePhase(), GamePhase::placeArrow);
                const auto arrows = manager().getAllAvailableMoves();
                ASSERT_FALSE(arrows.empty()) << "the square just left is always free";
                ASSERT_TRUE(clickSquare(*window, arrows.front().row, arrows.front().column));
                settle();
                EXPECT_TRUE(state().isGameOver() || state().blackRound() != black);
                return;
            }
        }
        FAIL() << "no piece of the side to move can move, yet the game goes on";
    }
};

TEST_F(WholeGameTest, TwoPeoplePlayAWholeGameWithTheMouse) {
    settle();
    // The menu's new game, as the user starts it.
    manager().initializeChessBoard();
    state().setIsPlaying(true);
    state().setUnsavable(false);
    settle();

    int turns = 0;
    while (!state().isGameOver() && turns < 200) {
        playOneTurnByMouse();
        if (HasFatalFailure()) return;
        ++turns;
    }
    ASSERT_TRUE(state().isGameOver());
    EXPECT_GT(turns, 5);
    const std::string last = state().history().front().action;
    EXPECT_NE(last.find("获胜"), std::string::npos) << last;

    // After the win every click is ignored, though the squares stay enabled by the phase rule.
    const auto historyBefore = state().history().size();
    for (const Square piece : manager().getAllAvailablePieces()) {
        EXPECT_TRUE(clickSquare(*window, piece.row, piece.column));
    }
    settle();
    EXPECT_EQ(state().history().size(), historyBefore);
}

}  // namespace
}  // namespace vorlan::testing
