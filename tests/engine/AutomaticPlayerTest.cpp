#include <gtest/gtest.h>

#include <regex>

#include "GameFixtures.h"
#include "GameManager.h"
#include "VirtualMainQueue.h"

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using testing::newGame;
using testing::VirtualMainQueue;

class AutomaticPlayer : public ::testing::Test {
  protected:
    VirtualMainQueue queue;
    std::shared_ptr<GameState> state = newGame();
    GameManager manager{state};

    std::vector<std::string> linesOldestFirst() const {
        return testing::historyOldestFirst(*state);
    }
};

TEST_F(AutomaticPlayer, AutoOperateSchedulesNothingUnlessTheSideMayAct) {
    struct Case {
        const char* name;
        std::function<void(GameState&)> prepare;
        bool player;
    };
    const Case cases[] = {
        {"game over",
         [](GameState& s) {
             s.setBlackAutoOperate(true);
             s.setIsGameOver(true);
         },
         true},
        {"not to move", [](GameState& s) { s.setWhiteAutoOperate(true); }, false},
        {"switch off", [](GameState&) {}, true},
    };
    for (const Case& c : cases) {
        auto fresh = newGame();
        c.prepare(*fresh);
        GameManager(fresh).autoOperate(c.player);
        EXPECT_EQ(queue.pending(), 0u) << c.name;
    }
}

TEST_F(AutomaticPlayer, OneRandomTurnRunsOnTheDocumentedClock) {
    state->setBlackAutoOperate(true);
    manager.autoOperate(true);

    queue.advance(200ms);  // select step
    EXPECT_EQ(state->roundNum(), 1);
    EXPECT_EQ(state->gamePhase(), GamePhase::movePiece);
    queue.advance(399ms);
    EXPECT_EQ(state->gamePhase(), GamePhase::movePiece);
    queue.advance(1ms);  // move step at 0.6 s
    EXPECT_EQ(state->gamePhase(), GamePhase::placeArrow);
    queue.advance(499ms);
    EXPECT_EQ(state->gamePhase(), GamePhase::placeArrow);
    queue.advance(1ms);  // place step at 1.1 s
    EXPECT_FALSE(state->blackRound());
    EXPECT_EQ(queue.pending(), 1u);  // the 0.3 s hand-over, which finds white manual
    queue.advance(10s);
    EXPECT_EQ(queue.pending(), 0u);

    const auto lines = linesOldestFirst();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex("黑方 第1回合 自动随机下棋 选择了棋子 \\([0-7],[0-7]\\)")));
    EXPECT_TRUE(std::regex_match(
        lines[1], std::regex("黑方 第1回合 自动随机下棋 移动棋子到 \\([0-7],[0-7]\\)")));
    EXPECT_TRUE(std::regex_match(
        lines[2], std::regex("黑方 第1回合 自动随机下棋 放置障碍物在 \\([0-7],[0-7]\\)")));
    EXPECT_EQ(state->roundNum(), 1);
    EXPECT_FALSE(state->unsavable());
}

TEST_F(AutomaticPlayer, NextAutomaticSideStartsAfterTheShortHandOver) {
    state->setBlackAutoOperate(true);
    state->setWhiteAutoOperate(true);
    manager.autoOperate(true);
    queue.advance(1100ms);  // black's place step
    ASSERT_FALSE(state->blackRound());
    queue.advance(499ms);
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);
    queue.advance(1ms);  // white's select step at 1.6 s
    EXPECT_EQ(state->gamePhase(), GamePhase::movePiece);
    EXPECT_EQ(state->roundNum(), 1);
    EXPECT_EQ(state->history().front().action.rfind("白方 第1回合 ", 0), 0u);
}

TEST_F(AutomaticPlayer, PendingStepStillRunsAfterANewGame) {
    state->setBlackRound(false);
    state->setWhiteAutoOperate(true);
    manager.autoOperate(false);
    // New game before white's step comes due: black to move, switches off.
    manager.initializeChessBoard();
    state->setBlackRound(true);
    queue.advance(200ms);
    EXPECT_EQ(state->roundNum(), 1);
    ASSERT_EQ(state->history().size(), 1u);
    EXPECT_TRUE(
        std::regex_match(state->history()[0].action,
                         std::regex("黑方 第1回合 自动随机下棋 选择了棋子 \\([0-7],[0-7]\\)")));
    const Square selected = *state->selectedPiece();
    EXPECT_EQ(state->chessBoardCell(selected), cell::blackPiece);
    queue.advance(10s);  // the follow-up call finds black's switch off
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_EQ(state->history().size(), 1u);
}

TEST_F(AutomaticPlayer, UnknownStrategyFreezesTheChain) {
    state->setBlackAutoOperate(true);
    state->setBlackStrategy("别的策略");
    ::testing::internal::CaptureStdout();
    manager.autoOperate(true);
    queue.advance(10s);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "未选中策略，棋局冻结\n");
    EXPECT_EQ(state->roundNum(), 1);
    EXPECT_TRUE(state->history().empty());
    EXPECT_TRUE(state->blackAutoOperate());
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(AutomaticPlayer, RandomMoveWithoutTargetsReturnsToSelect) {
    state->setSelectedPiece(Square{0, 2});
    state->setGamePhase(GamePhase::movePiece);
    state->setAvailableMovesCell({1, 1}, mark::reachable);
    manager.randomMove({}, {0, 2});
    EXPECT_EQ(state->history().front().action,
              "黑方 第0回合 自动随机下棋 当前棋子无有效移动，重新选择");
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);
    EXPECT_FALSE(state->selectedPiece());
    EXPECT_EQ(state->availableMoves(), Board{});
}

TEST_F(AutomaticPlayer, RandomSelectSkipsPiecesThatCannotMove) {
    // Only the piece on (7,7) can move; the one on (0,0) is boxed in.
    state->setChessBoard(
        testing::boardFromRows({"13000000", "33000000", "", "", "", "", "", "00000001"}));
    for (int i = 0; i < 20; ++i) {
        state->setGamePhase(GamePhase::selectPiece);
        manager.randomSelect();
        EXPECT_EQ(state->selectedPiece(), (Square{7, 7}));
    }
    state->setChessBoardCell({7, 7}, cell::empty);
    state->setSelectedPiece(std::nullopt);
    state->setGamePhase(GamePhase::selectPiece);
    const auto before = state->history().size();
    manager.randomSelect();
    EXPECT_FALSE(state->selectedPiece());
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);
    EXPECT_EQ(state->history().size(), before);
}

// Plays whole games with both sides random and checks what must hold at every step.
TEST_F(AutomaticPlayer, RandomAgainstRandomPlaysToTheWin) {
    const std::regex line(
        "(黑方|白方) 第[0-9]+回合 (自动随机下棋 (选择了棋子|移动棋子到|放置障碍物在) "
        "\\([0-7],[0-7]\\)|获胜)");
    for (int game = 0; game < 20; ++game) {
        manager.initializeChessBoard();
        state->setBlackRound(true);
        state->setBlackAutoOperate(true);
        state->setWhiteAutoOperate(true);
        bool lastMoverBlack = true;
        int pieceCountFaults = 0;
        manager.autoOperate(true);
        while (queue.pending() > 0) {
            queue.runUntilIdle(queue.nextDueTime());
            int black = 0, white = 0;
            for (const auto& row : state->chessBoard())
                for (Int code : row) {
                    black += code == cell::blackPiece;
                    white += code == cell::whitePiece;
                }
            pieceCountFaults += black != 4 || white != 4;
            if (state->gamePhase() == GamePhase::placeArrow) lastMoverBlack = state->blackRound();
        }
        EXPECT_EQ(pieceCountFaults, 0);
        ASSERT_TRUE(state->isGameOver()) << "game " << game;
        const auto lines = linesOldestFirst();
        for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l, line)) << l;
        EXPECT_EQ(lines.back(), std::string(lastMoverBlack ? "黑方" : "白方") + " 第" +
                                    std::to_string(state->roundNum()) + "回合 获胜");
        EXPECT_EQ(state->blackRound(), lastMoverBlack);
        EXPECT_FALSE(state->blackAutoOperate());
        EXPECT_FALSE(state->whiteAutoOperate());
    }
}

}  // namespace
}  // namespace vorlan
