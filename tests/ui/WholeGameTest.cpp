#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>

#include "GameFixtures.h"
#include "SquareClicks.h"
#include "ViewProbes.h"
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

// Both boxes ticked while the computer plays, then a save with white to move loaded through
// the menu: white's player takes up the loaded game without the boxes being touched again.
TEST_F(WholeGameTest, BothSidesAutomaticPlayOnInAGameLoadedThroughTheMenu) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("white.json").toStdString();
    auto saved = newGame();
    saved->setBlackRound(false);
    ASSERT_TRUE(GameManager(saved).saveChessBoardToJSON(path));

    settle();
    QTest::mouseClick(menuOf(*window)->newGameButton(), Qt::LeftButton);
    settle();
    for (const bool black : {true, false})
        QTest::mouseClick(rightOf(*window)->autoOperateSwitch(black), Qt::LeftButton);
    // Black's turn is under way: its place step is due at 1.1 s.
    play(MainQueue::Duration(1000));
    ASSERT_EQ(state().gamePhase(), GamePhase::placeArrow) << "black is about to place";

    QTest::mouseClick(menuOf(*window)->loadButton(), Qt::LeftButton);
    settle();
    QMessageBox* alert = menuOf(*window)->loadAlert();
    ASSERT_TRUE(alert->isVisible()) << "the game in play is unsaved";
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "继续") QTest::mouseClick(button, Qt::LeftButton);
    settle();
    panels.answer(path);
    settle();
    ASSERT_TRUE(state().history().empty()) << "the loaded game has no history yet";
    EXPECT_TRUE(rightOf(*window)->autoOperateSwitch(false)->isChecked());

    play(MainQueue::Duration(1000));
    ASSERT_FALSE(state().history().empty()) << "white plays on";
    EXPECT_EQ(historyOldestFirst(state()).front().rfind("白方 ", 0), 0u);
}

}  // namespace
}  // namespace vorlan::testing
