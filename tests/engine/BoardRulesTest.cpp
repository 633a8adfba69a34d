/*
 * Checks the rules GameManager applies to a board: the setup of a new game, the marks for a
 * piece's moves, the lists of pieces, the history lines and the win. Each test puts a GameState
 * into a known position, calls the manager once or a few times and reads the result back from the
 * state. Boards are written as rows of digits, with 1 for black, 2 for white and 3 and 4 for
 * obstacles. No clock is involved, since these calls take effect before they return.
 */
#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "GameManager.h"

namespace vorlan {
namespace {

using testing::boardFromRows;
using testing::newGame;
using testing::NotificationCounter;

const Board kStart = boardFromRows({
    "00100100",
    "00000000",
    "10000001",
    "00000000",
    "00000000",
    "20000002",
    "00000000",
    "00200200",
});

// Fields are first given values a new game does not have, so each check shows either a reset or a
// value left alone. The round, the side to move and mcList are the ones kept.
TEST(InitializeChessBoard, SetsUpTheStartAndKeepsWhatANewGameKeeps) {
    auto state = std::make_shared<GameState>();
    state->setRoundNum(9);
    state->setBlackRound(false);
    state->setMcList({9, 0});
    state->setSelectedPiece(Square{1, 1});
    state->setGamePhase(GamePhase::placeArrow);
    state->setAvailableMovesCell({4, 4}, 1);
    state->setIsGameOver(true);
    state->setBlackAutoOperate(true);
    state->setWhiteAutoOperate(true);
    state->insertHistoryAtFront(HistoryEntry("old"));
    state->setChessBoardCell({4, 4}, 3);

    // Made after the setup writes, so it counts only the notifications of the call under test.
    NotificationCounter counter(*state);
    GameManager(state).initializeChessBoard();

    EXPECT_EQ(counter.count(), 16);  // eight whole-value writes, then one per starting piece
    EXPECT_EQ(state->chessBoard(), kStart);
    EXPECT_TRUE(state->history().empty());
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);
    EXPECT_FALSE(state->selectedPiece());
    EXPECT_EQ(state->availableMoves(), Board{});
    EXPECT_FALSE(state->isGameOver());
    EXPECT_FALSE(state->blackAutoOperate());
    EXPECT_FALSE(state->whiteAutoOperate());
    EXPECT_EQ(state->roundNum(), 9);
    EXPECT_FALSE(state->blackRound());
    EXPECT_EQ(state->mcList(), (std::vector<Int>{9, 0}));
}

// In the expected marks 1 is reachable and 2 is blocked; 0 is off the piece's lines or the piece
// itself. A line stays blocked beyond the first piece on it: in row 0 the black piece on (0,5)
// also blocks (0,6) and (0,7).
TEST(CalculateAvailableMoves, MarksTheLinesOfTheStartingCornerPiece) {
    auto state = newGame();
    GameManager manager(state);
    NotificationCounter counter(*state);
    manager.calculateAvailableMoves({0, 2});

    const Board expected = boardFromRows({
        "11011222",
        "01110000",
        "20101000",
        "00100100",
        "00100010",
        "00100002",
        "00100000",
        "00200000",
    });
    EXPECT_EQ(state->availableMoves(), expected);
    // The 21 marks are 15 reachable squares and 6 blocked ones.
    EXPECT_EQ(counter.count(), 1 + 21);  // the cleared marks, then one per marked square

    const std::vector<Square> reachable = {{0, 0}, {0, 1}, {0, 3}, {0, 4}, {1, 1},
                                           {1, 2}, {1, 3}, {2, 2}, {2, 4}, {3, 2},
                                           {3, 5}, {4, 2}, {4, 6}, {5, 2}, {6, 2}};
    EXPECT_EQ(manager.getAllAvailableMoves(), reachable);
}

// The three neighbours hold obstacles of both codes, and either one stops the piece. Only two rows
// are given; the rest of the board is empty.
TEST(CalculateAvailableMoves, BoxedInPieceHasNoTarget) {
    auto state = std::make_shared<GameState>();
    state->setChessBoard(boardFromRows({
        "13000000",
        "43000000",
    }));
    GameManager manager(state);
    manager.calculateAvailableMoves({0, 0});
    EXPECT_TRUE(manager.getAllAvailableMoves().empty());
    EXPECT_EQ(state->availableMovesCell({0, 0}), mark::none);
    EXPECT_EQ(state->availableMovesCell({7, 7}), mark::blocked);  // beyond the obstacle on (1,1)
}

// The first list follows the side to move and the second the other side, so changing the side
// swaps them.
TEST(PieceLists, FollowTheSideToMoveInRowMajorOrder) {
    auto state = newGame();
    GameManager manager(state);
    const std::vector<Square> black = {{0, 2}, {0, 5}, {2, 0}, {2, 7}};
    const std::vector<Square> white = {{5, 0}, {5, 7}, {7, 2}, {7, 5}};
    EXPECT_EQ(manager.getAllAvailablePieces(), black);
    EXPECT_EQ(manager.getAllCounterPieces(), white);
    state->setBlackRound(false);
    EXPECT_EQ(manager.getAllAvailablePieces(), white);
    EXPECT_EQ(manager.getAllCounterPieces(), black);
}

TEST(AddHistory, WritesSideRoundAndEventAtTheFront) {
    auto state = std::make_shared<GameState>();
    GameManager manager(state);
    state->setRoundNum(1);
    manager.addHistory("选择了棋子 (0,2)");
    // Only lines added from here on name white; the one already written keeps its side and round.
    state->setBlackRound(false);
    state->setRoundNum(7);
    manager.addHistory("获胜");
    ASSERT_EQ(state->history().size(), 2u);
    EXPECT_EQ(state->history()[0].action, "白方 第7回合 获胜");
    EXPECT_EQ(state->history()[1].action, "黑方 第1回合 选择了棋子 (0,2)");
}

// The side to move is the one that has just moved, and it wins when the other side has no move
// left. Having no pieces counts as having no move, pieces block as obstacles do, and a single free
// piece keeps the game going.
TEST(CheckWinCondition, DependsOnWhetherTheOtherSideCanMove) {
    struct Case {
        const char* name;
        std::vector<std::string_view> rows;
        bool blackRound;
        bool over;
    };
    const Case cases[] = {
        {"start, black just moved",
         {"00100100", "", "10000001", "", "", "20000002", "", "00200200"},
         true,
         false},
        {"white boxed in", {"21000000", "33000000"}, true, true},
        {"white has no pieces", {"10000000"}, true, true},
        {"one white piece still free",
         {"21000000", "33000000", "", "", "", "", "", "00000002"},
         true,
         false},
        {"black boxed in, white to move",
         {"12000000", "44000000", "", "", "", "", "", "00000002"},
         false,
         true},
    };
    for (const Case& c : cases) {
        auto state = std::make_shared<GameState>();
        state->setChessBoard(boardFromRows(c.rows));
        state->setBlackRound(c.blackRound);
        const auto result = GameManager(state).checkWinCondition();
        EXPECT_EQ(result.isGameOver, c.over) << c.name;
        // The winner is compared only when the game is over, so its value in a running game is
        // left open.
        if (c.over) {
            EXPECT_EQ(result.winner, c.blackRound ? "黑方" : "白方") << c.name;
        }
    }
}

TEST(CheckAndHandleWinCondition, EndsTheGameOnceAndNamesTheMover) {
    auto state = std::make_shared<GameState>();
    state->setChessBoard(boardFromRows({"21000000", "33000000"}));
    state->setRoundNum(12);
    state->setBlackAutoOperate(true);
    state->setWhiteAutoOperate(true);
    GameManager manager(state);

    // The state starts with black to move, so black is the winner named in the history.
    EXPECT_TRUE(manager.checkAndHandleWinCondition());
    EXPECT_TRUE(state->isGameOver());
    EXPECT_FALSE(state->blackAutoOperate());
    EXPECT_FALSE(state->whiteAutoOperate());
    ASSERT_EQ(state->history().size(), 1u);
    EXPECT_EQ(state->history()[0].action, "黑方 第12回合 获胜");

    // The game is already marked as over, so a second call returns false and adds no second line,
    // though the board still shows a win.
    EXPECT_FALSE(manager.checkAndHandleWinCondition());
    EXPECT_EQ(state->history().size(), 1u);
}

}  // namespace
}  // namespace vorlan
