/*
 * Drives a GameManager with square taps and checks the phase, selection, board, history text and
 * queued work that follow. A turn takes three accepted taps: select a piece, move it, place an
 * obstacle. After a move and after an obstacle that does not win, a hand-over is queued, and an
 * automatic side plays only once a test advances the virtual clock. Tests also write to the shared
 * state directly to reach a situation without playing up to it.
 */
#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "GameManager.h"
#include "VirtualMainQueue.h"

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using testing::boardFromRows;
using testing::newGame;
using testing::NotificationCounter;
using testing::VirtualMainQueue;

// Members are built in this order and destroyed in reverse, so the queue exists before the game
// and manager and outlives both. The manager shares the state, so a setter called between taps
// affects the next tap.
class TurnFlow : public ::testing::Test {
  protected:
    VirtualMainQueue queue;
    std::shared_ptr<GameState> state = newGame();
    GameManager manager{state};

    void tap(Int row, Int column) { manager.handleSquareTap(row, column); }
    // Call only after something was logged: front() on an empty history is undefined.
    std::string newestLine() const { return state->history().front().action; }
};

TEST_F(TurnFlow, ClicksThatMustBeIgnoredChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(GameState&)> prepare;
        Square square;
    };
    // The squares are chosen so that the prepared condition is what blocks the tap: (0,2) holds a
    // black piece and (7,2) a white one, each selectable by its own side in a normal game.
    const Case cases[] = {
        {"game over", [](GameState& s) { s.setIsGameOver(true); }, {0, 2}},
        {"black automatic", [](GameState& s) { s.setBlackAutoOperate(true); }, {0, 2}},
        {"white automatic",
         [](GameState& s) {
             s.setBlackRound(false);
             s.setWhiteAutoOperate(true);
         },
         {7, 2}},
        {"white selects a black piece", [](GameState& s) { s.setBlackRound(false); }, {0, 2}},
        {"row off the board", [](GameState&) {}, {8, 2}},
        {"negative column", [](GameState&) {}, {0, -1}},
        {"move phase without selection",
         [](GameState& s) { s.setGamePhase(GamePhase::movePiece); },
         {0, 2}},
    };
    for (const Case& c : cases) {
        auto fresh = newGame();
        c.prepare(*fresh);
        const Int round = fresh->roundNum();
        // Subscribed after prepare has run, so the setters called there are not counted and zero
        // means the tap itself notified nobody.
        NotificationCounter counter(*fresh);
        GameManager(fresh).handleSquareTap(c.square.row, c.square.column);
        EXPECT_EQ(counter.count(), 0) << c.name;
        EXPECT_EQ(fresh->roundNum(), round) << c.name;
        EXPECT_TRUE(fresh->history().empty()) << c.name;
    }
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(TurnFlow, BlackSelectClickCountsTheRoundEvenWhenItSelectsNothing) {
    tap(3, 3);  // empty
    tap(7, 2);  // white piece
    // Black's taps on the empty square and on the white piece each count one round, giving 2; the
    // successful selection below makes it 3.
    EXPECT_EQ(state->roundNum(), 2);
    EXPECT_TRUE(state->history().empty());
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);

    tap(0, 2);
    EXPECT_EQ(state->roundNum(), 3);
    EXPECT_EQ(state->gamePhase(), GamePhase::movePiece);
    EXPECT_EQ(state->selectedPiece(), (Square{0, 2}));
    EXPECT_EQ(newestLine(), "黑方 第3回合 选择了棋子 (0,2)");
}

TEST_F(TurnFlow, WhiteSelectDoesNotCountTheRound) {
    state->setBlackRound(false);
    tap(7, 2);
    EXPECT_EQ(state->roundNum(), 0);
    EXPECT_EQ(newestLine(), "白方 第0回合 选择了棋子 (7,2)");
}

TEST_F(TurnFlow, MovePhaseReselectsOwnPiecesAndIgnoresOtherSquares) {
    tap(0, 2);
    tap(0, 6);  // marked 2, empty
    tap(7, 2);  // marked 2, white piece
    // The one line is the first selection; the two ignored taps log nothing.
    EXPECT_EQ(state->history().size(), 1u);
    EXPECT_EQ(state->selectedPiece(), (Square{0, 2}));

    tap(0, 2);  // the selected piece itself
    EXPECT_EQ(newestLine(), "黑方 第1回合 重新选择了棋子 (0,2)");
    tap(2, 7);
    EXPECT_EQ(newestLine(), "黑方 第1回合 重新选择了棋子 (2,7)");
    EXPECT_EQ(state->selectedPiece(), (Square{2, 7}));
    EXPECT_EQ(state->gamePhase(), GamePhase::movePiece);
    // The marks now belong to (2,7): its neighbour (2,6) is reachable and (0,2) carries no mark.
    EXPECT_EQ(state->availableMovesCell({2, 6}), mark::reachable);
    EXPECT_EQ(state->availableMovesCell({0, 2}), mark::none);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(TurnFlow, AFullTurnMovesPlacesAndHandsOver) {
    tap(0, 2);
    tap(3, 2);
    EXPECT_EQ(state->chessBoardCell({0, 2}), cell::empty);
    EXPECT_EQ(state->chessBoardCell({3, 2}), cell::blackPiece);
    EXPECT_EQ(state->selectedPiece(), (Square{3, 2}));
    EXPECT_EQ(state->gamePhase(), GamePhase::placeArrow);
    EXPECT_EQ(state->availableMovesCell({0, 2}), mark::reachable);  // the square just left
    EXPECT_EQ(newestLine(), "黑方 第1回合 移动棋子到 (3,2)");
    // The move queues a hand-over of its own although the obstacle is still due; the obstacle adds
    // the second one counted below.
    EXPECT_EQ(queue.pending(), 1u);

    // Set by hand so that the later check proves the obstacle tap clears it.
    state->setUnsavable(true);
    tap(0, 2);
    EXPECT_EQ(state->chessBoardCell({0, 2}), cell::blackObstacle);
    ASSERT_EQ(state->history().size(), 3u);
    EXPECT_EQ(newestLine(), "黑方 第1回合 放置障碍物在 (0,2)");
    EXPECT_FALSE(state->blackRound());
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);
    EXPECT_FALSE(state->selectedPiece());
    EXPECT_EQ(state->availableMoves(), Board{});
    EXPECT_FALSE(state->unsavable());
    EXPECT_EQ(queue.pending(), 2u);
}

TEST_F(TurnFlow, PlacePhaseIgnoresSquaresNotMarkedReachable) {
    tap(0, 2);
    tap(3, 2);
    const Board board = state->chessBoard();
    tap(7, 2);  // marked 2
    // From (3,2) this is two rows up and one column right, so neither straight nor diagonal.
    tap(1, 3);  // not on a line
    EXPECT_EQ(state->chessBoard(), board);
    EXPECT_EQ(state->gamePhase(), GamePhase::placeArrow);
}

TEST_F(TurnFlow, WinningObstacleKeepsTheWinnerToMoveAndHandsNothingOver) {
    // White's only piece sits in the corner; black closes its last free neighbour.
    state->setChessBoard(boardFromRows({
        "20010000",
        "33000000",
    }));
    // With white automatic, the checks below show that the win switches it off and queues no turn
    // for it.
    state->setWhiteAutoOperate(true);
    state->setRoundNum(4);
    state->setGamePhase(GamePhase::placeArrow);
    state->setSelectedPiece(Square{0, 3});
    // The test skips the move phase, so the marks must be computed here; without them the place
    // phase would ignore the tap. From (0,3) the line to the left passes (0,2) and reaches (0,1).
    manager.calculateAvailableMoves({0, 3});
    tap(0, 1);

    ASSERT_EQ(state->history().size(), 2u);
    // Newest first: the win is logged after the obstacle that caused it, so it sits at index 0.
    EXPECT_EQ(state->history()[0].action, "黑方 第4回合 获胜");
    EXPECT_EQ(state->history()[1].action, "黑方 第4回合 放置障碍物在 (0,1)");
    EXPECT_TRUE(state->isGameOver());
    EXPECT_TRUE(state->blackRound());
    EXPECT_FALSE(state->whiteAutoOperate());
    EXPECT_FALSE(state->unsavable());
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(TurnFlow, HandOverAfterAnObstacleStartsTheAutomaticSideHalfASecondLater) {
    // Move and obstacle in the same instant: the move's hand-over finds the turn already passed
    // on and must leave white to the obstacle's hand-over, or white would run two chains.
    tap(0, 2);
    tap(3, 2);
    tap(0, 2);
    // Switched on after both hand-overs were queued: they look at the flag when they run, not when
    // they are scheduled.
    state->setWhiteAutoOperate(true);

    queue.advance(499ms);
    EXPECT_EQ(state->roundNum(), 1);
    EXPECT_EQ(state->history().size(), 3u);
    // The hand-over runs at 0.5 s and schedules white's first step 0.2 s after that.
    queue.advance(1ms);
    EXPECT_EQ(queue.now(), 500ms);
    // Both hand-overs ran at 500 ms, yet one follow-up is pending. Two would mean that white had
    // been started twice.
    ASSERT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.nextDueTime(), 700ms);
    queue.advance(200ms);
    // rfind with position 0 is a prefix test; the chosen square is random and therefore left out.
    EXPECT_EQ(newestLine().rfind("白方 第1回合 自动随机下棋 选择了棋子 (", 0), 0u) << newestLine();

    // White completes exactly one turn; nothing then touches black's pieces.
    queue.advance(10s);
    EXPECT_EQ(queue.pending(), 0u);
    // Black's three lines plus white's selection, move and obstacle. Black is manual, so the chain
    // ends there.
    EXPECT_EQ(state->history().size(), 6u);
    EXPECT_TRUE(state->blackRound());
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);
    EXPECT_EQ(state->roundNum(), 1);
}

TEST_F(TurnFlow, HandOverFindsNothingToDoWhenTheSideIsManual) {
    tap(0, 2);
    tap(3, 2);
    tap(0, 2);
    queue.advance(10s);
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_EQ(state->history().size(), 3u);
}

TEST_F(TurnFlow, HandOverAfterAMoveServesTheSideStillToMove) {
    tap(0, 2);
    tap(3, 2);
    state->setBlackAutoOperate(true);  // switched on while the obstacle is due
    // The move's hand-over runs at 500 ms, finds black still to move and now automatic, and
    // schedules the obstacle for 700 ms.
    queue.advance(500ms);
    queue.advance(200ms);
    EXPECT_EQ(newestLine().rfind("黑方 第1回合 自动随机下棋 放置障碍物在 (", 0), 0u)
        << newestLine();
    EXPECT_FALSE(state->blackRound());
}

}  // namespace
}  // namespace vorlan
