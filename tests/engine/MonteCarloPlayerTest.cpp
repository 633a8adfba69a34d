/*
 * Drives the Monte Carlo player of GameManager on a virtual queue, where the delays between the
 * steps of a turn pass by advance() and not by waiting. The select step searches, prints a score
 * and a move, and stores the move in mcList; the move and place steps replay that list, or fall
 * back to the random player when it does not fit. A full list has eight numbers: round, side (1
 * black, 0 white), then row and column of piece, target and arrow. The tests compare it with the
 * output, the history and the board, at last over whole games.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "GameFixtures.h"
#include "GameManager.h"
#include "VirtualMainQueue.h"

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using testing::boardFromRows;
using testing::newGame;
using testing::VirtualMainQueue;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line ends and adds no empty entry after the last one, so two printed lines
    // count as 2.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class MonteCarloPlayer : public ::testing::Test {
  protected:
    // The manager is not handed this queue, yet advancing it runs the manager's steps. Declared
    // first, it exists before the manager is built and outlives it.
    VirtualMainQueue queue;
    std::shared_ptr<GameState> state = newGame();
    GameManager manager{state};

    std::vector<std::string> historyOldestFirst() const {
        return testing::historyOldestFirst(*state);
    }
};

TEST_F(MonteCarloPlayer, BlackFromTheStartRecordsAndReplaysOneSearchedMove) {
    state->setBlackStrategy(kMonteCarloStrategy);
    state->setBlackAutoOperate(true);
    ::testing::internal::CaptureStdout();
    manager.autoOperate(true);
    queue.advance(200ms);  // the select step, which searches
    // The capture ends before the first ASSERT, which leaves the test when it fails; otherwise
    // capturing would stay on for the tests that follow.
    const auto printed = splitLines(::testing::internal::GetCapturedStdout());

    const std::vector<Int> list = state->mcList();
    ASSERT_EQ(list.size(), 8u);
    // Round 1, black, piece (0,2) to (0,1). Only the arrow in the last two numbers may vary from
    // run to run.
    EXPECT_EQ((std::vector<Int>(list.begin(), list.begin() + 6)),
              (std::vector<Int>{1, 1, 0, 2, 0, 1}));
    const Square arrow{list[6], list[7]};
    // The arrow is accepted on any of these ten squares. (0,2) is one of them, since the piece has
    // just left it.
    const std::vector<Square> firstTenArrows = {{0, 0}, {0, 2}, {0, 3}, {0, 4}, {1, 0},
                                                {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
    EXPECT_NE(std::find(firstTenArrows.begin(), firstTenArrows.end(), arrow), firstTenArrows.end());

    ASSERT_EQ(printed.size(), 2u);
    // A very small score may be printed with an exponent, as in 1.5e-05, hence the optional last
    // group.
    EXPECT_TRUE(std::regex_match(printed[0], std::regex("黑方分数：-?[0-9]+\\.[0-9]+(e-[0-9]+)?")))
        << printed[0];
    EXPECT_EQ(printed[1], "黑方蒙特卡洛生成走法: 棋子((0, 2)) -> 移动((0, 1)) -> 箭((" +
                              std::to_string(arrow.row) + ", " + std::to_string(arrow.column) +
                              "))");

    queue.advance(900ms);  // move and place steps
    const std::string a = historySquareText(arrow);
    EXPECT_EQ(historyOldestFirst(),
              (std::vector<std::string>{"黑方 第1回合 蒙特卡洛方法 选择了棋子 (0,2)",
                                        "黑方 第1回合 蒙特卡洛方法 移动棋子到 (0,1)",
                                        "黑方 第1回合 蒙特卡洛方法 放置障碍物在 " + a}));
    EXPECT_EQ(state->chessBoardCell({0, 1}), cell::blackPiece);
    EXPECT_EQ(state->chessBoardCell(arrow), cell::blackObstacle);
    // An arrow shot back to (0,2) leaves an obstacle there, so the square is empty only in the
    // other cases.
    if (arrow != Square{0, 2}) {
        EXPECT_EQ(state->chessBoardCell({0, 2}), cell::empty);
    }
    EXPECT_FALSE(state->blackRound());
}

TEST_F(MonteCarloPlayer, EachSideMakesItsOwnListInASharedRound) {
    state->setBlackStrategy(kMonteCarloStrategy);
    state->setWhiteStrategy(kMonteCarloStrategy);
    state->setBlackAutoOperate(true);
    state->setWhiteAutoOperate(true);
    ::testing::internal::CaptureStdout();
    manager.autoOperate(true);
    queue.advance(1100ms);  // black's whole turn
    ASSERT_EQ(state->mcList()[1], 1);
    queue.advance(500ms);  // white's select step in the same round
    const auto printed = splitLines(::testing::internal::GetCapturedStdout());
    const std::vector<Int> list = state->mcList();
    ASSERT_EQ(list.size(), 8u);
    // The round is still 1 and only the side has gone from 1 to 0. If the round alone were
    // compared, white would replay black's list.
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);
    // Two lines for each search, so white's stand at 2 and 3. rfind with position 0 tests only
    // whether the line begins with the text.
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[2].rfind("白方分数：", 0), 0u);
    EXPECT_EQ(printed[3].rfind("白方蒙特卡洛生成走法: 棋子((", 0), 0u);
    EXPECT_EQ(*state->selectedPiece(), (Square{list[2], list[3]}));
    EXPECT_EQ(state->chessBoardCell(*state->selectedPiece()), cell::whitePiece);
}

TEST_F(MonteCarloPlayer, StepsFallBackToTheRandomPlayerWhenTheListDoesNotFit) {
    // A list of an earlier round: switched on in the middle of a turn.
    state->setRoundNum(5);
    // The side and the piece (0,2) fit, but the list is of round 4 and the state in round 5, which
    // is enough to refuse it.
    state->setMcList({4, 1, 0, 2, 0, 1, 0, 0});
    state->setSelectedPiece(Square{0, 2});
    manager.calculateAvailableMoves({0, 2});
    state->setGamePhase(GamePhase::movePiece);
    manager.mcMove(manager.getAllAvailableMoves(), {0, 2});
    EXPECT_TRUE(
        std::regex_match(state->history().front().action,
                         std::regex("黑方 第5回合 自动随机下棋 移动棋子到 \\([0-7],[0-7]\\)")));
    manager.mcPlace(cell::blackObstacle);
    EXPECT_TRUE(
        std::regex_match(state->history().front().action,
                         std::regex("黑方 第5回合 自动随机下棋 放置障碍物在 \\([0-7],[0-7]\\)")));

    // This round's list, but the selection or the marks do not hold the recorded squares.
    auto fresh = newGame();
    GameManager m(fresh);
    // Round 0 and black fit this state, so only the squares can make the list unfit: piece (0,2),
    // target (0,1), arrow (0,0).
    fresh->setMcList({0, 1, 0, 2, 0, 1, 0, 0});
    m.calculateAvailableMoves({0, 5});
    m.mcMove(m.getAllAvailableMoves(), {0, 5});  // not the recorded piece
    EXPECT_TRUE(
        std::regex_match(fresh->history().front().action,
                         std::regex("黑方 第0回合 自动随机下棋 移动棋子到 \\([0-7],[0-7]\\)")));
    // The move above changed the board, so the starting position is put back before the next step.
    fresh->setChessBoard(newGame()->chessBoard());
    m.calculateAvailableMoves({0, 2});
    // With (1,2) as the only target offered, the random choice is certain and the history text can
    // be compared exactly.
    m.mcMove({{1, 2}}, {0, 2});  // the recorded target is not marked
    EXPECT_EQ(fresh->history().front().action, "黑方 第0回合 自动随机下棋 移动棋子到 (1,2)");
    m.calculateAvailableMoves({7, 0});  // (0,0) is not marked from here
    m.mcPlace(cell::blackObstacle);
    EXPECT_TRUE(
        std::regex_match(fresh->history().front().action,
                         std::regex("黑方 第0回合 自动随机下棋 放置障碍物在 \\([0-7],[0-7]\\)")));
    EXPECT_EQ(fresh->chessBoardCell({0, 0}), cell::empty);
}

TEST_F(MonteCarloPlayer, SideWithoutAnyMoveKeepsATwoEntryListAndSelectsNothing) {
    // The piece in the corner (0,0) has three neighbours, (0,1), (1,0) and (1,1), and all are
    // filled, so black cannot move.
    state->setChessBoard(boardFromRows({"13000000", "33000000", "", "", "", "", "", "00000002"}));
    state->setRoundNum(3);
    ::testing::internal::CaptureStdout();
    manager.mcSelect();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // Round 3 and side 1 with no squares after them. Code that reads the squares must therefore
    // check the length of the list first.
    EXPECT_EQ(state->mcList(), (std::vector<Int>{3, 1}));
    EXPECT_FALSE(state->selectedPiece());
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);
    EXPECT_TRUE(state->history().empty());
}

TEST_F(MonteCarloPlayer, RandomListIsACompleteLegalMove) {
    for (int i = 0; i < 50; ++i) {
        auto fresh = newGame();
        fresh->setRoundNum(7);
        // Even runs play black and odd ones white, so each side gets 25 lists.
        fresh->setBlackRound(i % 2 == 0);
        GameManager m(fresh);
        m.generateRandomMcList();
        const std::vector<Int> list = fresh->mcList();
        ASSERT_EQ(list.size(), 8u);
        EXPECT_EQ(list[0], 7);
        EXPECT_EQ(list[1], fresh->blackRound() ? 1 : 0);
        const CompleteMove move{{list[2], list[3]}, {list[4], list[5]}, {list[6], list[7]}};
        const auto all = m.getAllPossibleMoves(fresh->chessBoard(), fresh->blackRound());
        // The random choice cannot be predicted, so the move is looked up among all legal ones.
        // The length check above keeps the reads up to list[7] in range.
        EXPECT_NE(std::find(all.begin(), all.end(), move), all.end());
    }
}

TEST_F(MonteCarloPlayer, MatchingListIsReplayedWhateverTheBoardHolds) {
    // As after a load that restored the round number and side of an earlier list.
    state->setRoundNum(2);
    // Round 2 and side 1 agree with the state, so the list is reused: piece (4,4), target (4,5),
    // arrow (4,6).
    state->setMcList({2, 1, 4, 4, 4, 5, 4, 6});
    ::testing::internal::CaptureStdout();
    manager.mcSelect();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // no new search
    EXPECT_EQ(state->selectedPiece(), (Square{4, 4}));
    EXPECT_EQ(state->gamePhase(), GamePhase::movePiece);
    EXPECT_EQ(state->history().front().action, "黑方 第2回合 蒙特卡洛方法 选择了棋子 (4,4)");
}

struct WholeGame {
    // Also becomes the end of the test's name, where gtest takes only letters, digits and
    // underscores.
    const char* name;
    const char* black;
    const char* white;
};

// gtest finds this function because it shares the namespace of WholeGame; without it, a failure
// would show the parameter as raw bytes.
void PrintTo(const WholeGame& game, std::ostream* out) {
    *out << game.name;
}

// MonteCarloPlayer already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in Test a second time.
class MonteCarloGames : public MonteCarloPlayer, public ::testing::WithParamInterface<WholeGame> {};

// Plays to the win without clicks; every search prints its two lines, and the history of each
// Monte Carlo turn replays the move that its line announced.
TEST_P(MonteCarloGames, PlayToTheWinWithWellFormedHistory) {
    state->setBlackStrategy(GetParam().black);
    state->setWhiteStrategy(GetParam().white);
    state->setBlackAutoOperate(true);
    state->setWhiteAutoOperate(true);
    ::testing::internal::CaptureStdout();
    manager.autoOperate(true);
    // An hour on the virtual clock, which bounds a game that would not come to an end.
    const bool idle = queue.runUntilIdle(std::chrono::hours(1));
    const auto printed = splitLines(::testing::internal::GetCapturedStdout());
    ASSERT_TRUE(idle);
    ASSERT_TRUE(state->isGameOver());
    EXPECT_FALSE(state->blackAutoOperate());
    EXPECT_FALSE(state->whiteAutoOperate());

    // Groups: 1 side, 2 round, 3 player, 4 action, 5 square.
    const std::regex step(
        "(黑方|白方) 第([0-9]+)回合 (蒙特卡洛方法|自动随机下棋) "
        "(选择了棋子|移动棋子到|放置障碍物在) (\\([0-7],[0-7]\\))");
    const std::regex score("(黑|白)方分数：-?[0-9]+\\.[0-9]+(e-[0-9]+)?");
    // This line writes a square as "(0, 2)" and the history as "(0,2)", so the digits are captured
    // singly, in groups 2 to 7, and put together again for the comparison.
    const std::regex moveLine(
        "(黑|白)方蒙特卡洛生成走法: 棋子\\(\\(([0-7]), ([0-7])\\)\\) -> "
        "移动\\(\\(([0-7]), ([0-7])\\)\\) -> 箭\\(\\(([0-7]), ([0-7])\\)\\)");
    const auto lines = historyOldestFirst();
    ASSERT_GE(lines.size(), 4u);
    // Three entries for each turn and one for the win: 30 turns give 91 lines, and 91 % 3 = 1.
    ASSERT_EQ(lines.size() % 3, 1u);
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("(黑方|白方) 第[0-9]+回合 获胜")));

    std::size_t announced = 0;
    // turn is the index of a turn's first entry. With 91 lines the last start is 87; 90 is the win
    // and ends the loop.
    for (std::size_t turn = 0; turn + 1 < lines.size(); turn += 3) {
        std::smatch m[3];
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(std::regex_match(lines[turn + k], m[k], step)) << lines[turn + k];
        const bool black = m[0][1] == "黑方";
        EXPECT_EQ(black, turn / 3 % 2 == 0) << "sides alternate";
        // The random player is set as "纯随机下棋" but appears in the history as "自动随机下棋", so the
        // parameter cannot be compared directly.
        const std::string expectedPlayer =
            (black ? GetParam().black : GetParam().white) == kMonteCarloStrategy ? "蒙特卡洛方法"
                                                                                 : "自动随机下棋";
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(m[k][1], m[0][1]);
            EXPECT_EQ(m[k][2], m[0][2]);
            EXPECT_EQ(m[k][3], expectedPlayer) << lines[turn + k];
        }
        if (expectedPlayer != "蒙特卡洛方法") continue;
        ASSERT_LT(2 * announced + 1, printed.size());
        EXPECT_TRUE(std::regex_match(printed[2 * announced], score)) << printed[2 * announced];
        std::smatch line;
        ASSERT_TRUE(std::regex_match(printed[2 * announced + 1], line, moveLine));
        EXPECT_EQ(line[1], black ? "黑" : "白");
        EXPECT_EQ("(" + line[2].str() + "," + line[3].str() + ")", m[0][5]);
        EXPECT_EQ("(" + line[4].str() + "," + line[5].str() + ")", m[1][5]);
        EXPECT_EQ("(" + line[6].str() + "," + line[7].str() + ")", m[2][5]);
        ++announced;
    }
    // Each pairing has a Monte Carlo side, so 0 would mean that the loop compared no move at all.
    EXPECT_GT(announced, 0u);
    // No line may be left over, so the random player's turns print nothing.
    EXPECT_EQ(printed.size(), 2 * announced);
}

INSTANTIATE_TEST_SUITE_P(
    Games, MonteCarloGames,
    ::testing::Values(WholeGame{"MonteCarloAgainstRandom", "蒙特卡洛方法", "纯随机下棋"},
                      WholeGame{"RandomAgainstMonteCarlo", "纯随机下棋", "蒙特卡洛方法"},
                      WholeGame{"MonteCarloAgainstMonteCarlo", "蒙特卡洛方法", "蒙特卡洛方法"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vorlan
