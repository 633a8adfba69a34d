#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "GameManager.h"
#include "ScriptedFilePanels.h"
#include "Side.h"
#include "TempFolder.h"
#include "VirtualMainQueue.h"

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using testing::newGame;
using testing::TempFolder;
using testing::VirtualMainQueue;

class AutomaticPlayer : public ::testing::Test {
  protected:
    VirtualMainQueue queue;
    std::shared_ptr<GameState> state = newGame();
    GameManager manager{state};

    std::vector<std::string> linesOldestFirst() const {
        return testing::historyOldestFirst(*state);
    }

    // What the automatic-play switch does when turned on.
    static void switchOn(const GameManager& m, bool player) {
        GameState& s = m.gameState();
        player ? s.setBlackAutoOperate(true) : s.setWhiteAutoOperate(true);
        // A chain is started only for the side to move. Otherwise the switch just stays on, and
        // the hand-over at the end of the other side's turn finds it.
        if (s.blackRound() == player) m.autoOperate(player);
    }

    // A save of the starting position with the given side to move, finished or not.
    static std::string savedStart(const TempFolder& folder, const std::string& name,
                                  bool blackToMove, bool over) {
        auto s = newGame();
        s->setBlackRound(blackToMove);
        s->setIsGameOver(over);
        const std::string path = folder.file(name);
        EXPECT_TRUE(GameManager(s).saveChessBoardToJSON(path));
        return path;
    }

    // Each line begins with its expected prefix, and there are as many lines as prefixes.
    static void expectLines(const std::vector<std::string>& lines,
                            const std::vector<std::string>& prefixes) {
        EXPECT_EQ(lines.size(), prefixes.size());
        // The shorter length bounds the loop, so a wrong number of lines is reported above without
        // reading past the end.
        for (std::size_t i = 0; i < std::min(lines.size(), prefixes.size()); ++i)
            EXPECT_EQ(lines[i].rfind(prefixes[i], 0), 0u) << "line " << i << ": " << lines[i];
    }
    static void expectLines(const GameState& s, const std::vector<std::string>& prefixes) {
        expectLines(testing::historyOldestFirst(s), prefixes);
    }
};

// Each case breaks one condition and keeps the others: a finished game with the switch on, white
// switched on while black is to move, and black to move with the switch off.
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

TEST_F(AutomaticPlayer, OneRandomTurnSelectsAt200MsMovesAt600MsAndPlacesAt1100Ms) {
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
    // The place step was at 1.1 s; 0.3 s of hand-over and 0.2 s before the select step make 1.6 s,
    // so at 1.599 s white has not yet selected.
    queue.advance(499ms);
    EXPECT_EQ(state->gamePhase(), GamePhase::selectPiece);
    queue.advance(1ms);  // white's select step at 1.6 s
    EXPECT_EQ(state->gamePhase(), GamePhase::movePiece);
    EXPECT_EQ(state->roundNum(), 1);
    EXPECT_EQ(state->history().front().action.rfind("白方 第1回合 ", 0), 0u);
}

// Black's turn by hand, then white's switch turned on just before the obstacle's 0.5 s
// hand-over: one white chain plays white's turn, once, and black's pieces stay black's.
TEST_F(AutomaticPlayer, WhiteSwitchedOnJustBeforeTheHandOverPlaysItsTurnOnce) {
    // With the switch turned on at 400 ms, white selects at 600 ms and moves at 1000 ms. A second
    // chain started by the hand-over at 500 ms would act at 700 ms, inside the 399 ms that must
    // stay quiet; the same holds for 430 and 470.
    for (const auto offset : {400ms, 430ms, 470ms}) {
        SCOPED_TRACE(::testing::Message() << "switched on " << offset.count() << " ms after");
        auto fresh = newGame();
        GameManager m(fresh);
        m.handleSquareTap(0, 2);
        m.handleSquareTap(3, 2);
        // The obstacle goes on the square the piece has just left, which is free by then.
        m.handleSquareTap(0, 2);
        queue.advance(offset);
        switchOn(m, false);

        queue.advance(200ms);
        ASSERT_EQ(fresh->gamePhase(), GamePhase::movePiece) << "white's select step";
        queue.advance(399ms);
        EXPECT_EQ(fresh->gamePhase(), GamePhase::movePiece) << "no second chain moves early";
        queue.advance(1ms);
        EXPECT_EQ(fresh->gamePhase(), GamePhase::placeArrow) << "the move step 0.4 s later";
        queue.advance(10s);
        EXPECT_EQ(queue.pending(), 0u);
        // Black's lines lack the words for automatic play, which shows that the chain did not act
        // for black.
        expectLines(
            *fresh,
            {"黑方 第1回合 选择了棋子 (", "黑方 第1回合 移动棋子到 (",
             "黑方 第1回合 放置障碍物在 (", "白方 第1回合 自动随机下棋 选择了棋子 (",
             "白方 第1回合 自动随机下棋 移动棋子到 (", "白方 第1回合 自动随机下棋 放置障碍物在 ("});
        EXPECT_EQ(fresh->roundNum(), 1);
        EXPECT_TRUE(fresh->blackRound());
        EXPECT_EQ(fresh->gamePhase(), GamePhase::selectPiece);
    }
}

// A call of a chain that is pending when a new game starts or a game is loaded: it never plays
// in the new game, and after a load only if its side is the one to move there.
TEST_F(AutomaticPlayer, PendingCallsPlayOnlyForTheSideToMoveAndNeverInANewGame) {
    TempFolder folder("automatic-load");
    auto saved = [&](const std::string& name, bool blackToMove, bool over) {
        return savedStart(folder, name, blackToMove, over);
    };
    const std::string blackToMove = saved("black.json", true, false);
    const std::string whiteToMove = saved("white.json", false, false);
    const std::string blackWon = saved("over.json", true, true);

    // As the menu's new game does it.
    auto newGameFromMenu = [](GameManager& m) {
        m.initializeChessBoard();
        m.gameState().setBlackRound(true);
    };
    auto load = [](const std::string& path) {
        return [path](GameManager& m) { ASSERT_TRUE(m.loadChessBoardFromJSON(path)); };
    };
    struct Case {
        const char* name;
        bool player;                       // the side whose chain is pending
        MainQueue::Duration chainRunsFor;  // before the event
        std::function<void(GameManager&)> event;
        bool switchOnAgain;                 // the side's switch turned on after the event
        std::vector<std::string> expected;  // history lines from then on, oldest first
    };
    const std::string w = "白方 第0回合 自动随机下棋 ";
    const std::string b2 = "黑方 第2回合 自动随机下棋 ";
    const Case cases[] = {
        {"white's step, new game", false, 0ms, newGameFromMenu, false, {}},
        {"black's step, new game", true, 0ms, newGameFromMenu, false, {}},
        {"white's step, load with black to move", false, 0ms, load(blackToMove), false, {}},
        {"white's step, load with white to move",
         false,
         0ms,
         load(whiteToMove),
         false,
         {w + "选择了棋子 (", w + "移动棋子到 (", w + "放置障碍物在 ("}},
        {"black's step, load of a game black has won", true, 0ms, load(blackWon), false, {}},
        // Black's select step has run; its follow-up call is pending at the new game.
        {"black's call after its select, new game, black on again",
         true,
         300ms,
         newGameFromMenu,
         true,
         {b2 + "选择了棋子 (", b2 + "移动棋子到 (", b2 + "放置障碍物在 ("}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = newGame();
        GameManager m(fresh);
        fresh->setBlackRound(c.player);
        switchOn(m, c.player);
        ASSERT_EQ(queue.pending(), 1u);
        queue.advance(c.chainRunsFor);
        c.event(m);
        const std::vector<std::string> before = testing::historyOldestFirst(*fresh);
        const Int round = fresh->roundNum();
        if (c.switchOnAgain) switchOn(m, c.player);
        queue.advance(10s);
        EXPECT_EQ(queue.pending(), 0u);

        std::vector<std::string> added = testing::historyOldestFirst(*fresh);
        ASSERT_GE(added.size(), before.size());
        added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(before.size()));
        expectLines(added, c.expected);
        if (c.expected.empty()) {
            EXPECT_EQ(fresh->roundNum(), round) << "no select step ran";
            EXPECT_EQ(fresh->selectedPiece(), std::nullopt);
        }
    }
}

// The history lines as whole turns: each turn is one side's selection, move and obstacle, the
// sides take turns and the first is `first`; only the last turn may be cut short. Returns the
// number of whole turns.
int expectAlternatingTurns(const std::vector<std::string>& lines, bool first) {
    const std::string events[] = {"选择了棋子 (", "移动棋子到 (", "放置障碍物在 ("};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool black = ((i / 3) % 2 == 0) == first;
        const std::string side = black ? "黑方 " : "白方 ";
        EXPECT_EQ(lines[i].rfind(side, 0), 0u) << "line " << i << ": " << lines[i];
        EXPECT_NE(lines[i].find("自动随机下棋 " + events[i % 3]), std::string::npos)
            << "line " << i << ": " << lines[i];
    }
    return static_cast<int>(lines.size() / 3);
}

// A load while both, one or neither side's call is waiting: the side that the loaded game has
// to move plays on if its switch is on, a side switched off never plays, and no side plays
// twice in a turn.
TEST_F(AutomaticPlayer, LoadedGamePlaysOnForTheAutomaticSideToMove) {
    TempFolder folder("automatic-load-hand-over");
    testing::ScriptedFilePanels panels;
    auto saved = [&](const std::string& name, bool blackToMove, bool over) {
        return savedStart(folder, name, blackToMove, over);
    };
    struct Save {
        const char* name;
        std::string path;
        bool blackToMove;
        bool over;
    };
    const Save saves[] = {
        {"black to move", saved("black.json", true, false), true, false},
        {"white to move", saved("white.json", false, false), false, false},
        {"finished", saved("over.json", true, true), true, true},
    };
    struct Waiting {
        const char* name;
        std::optional<bool> player;
    };
    const Waiting waitings[] = {{"black's call", true}, {"white's call", false}, {"none", {}}};
    struct Switches {
        const char* name;
        bool sideToMoveOn;
        bool otherOn;
    };
    const Switches switchSets[] = {
        {"both on", true, true}, {"side to move's on", true, false}, {"other's on", false, true}};

    for (const Waiting& waiting : waitings) {
        for (const Save& save : saves) {
            for (const Switches& switches : switchSets) {
                SCOPED_TRACE(::testing::Message() << "waiting: " << waiting.name << "; save: "
                                                  << save.name << "; " << switches.name);
                auto fresh = newGame();
                GameManager m(fresh);
                if (waiting.player) {
                    fresh->setBlackRound(*waiting.player);
                    switchOn(m, *waiting.player);
                    ASSERT_EQ(queue.pending(), 1u);
                }
                const bool toMove = save.blackToMove;
                // Unticking a box only writes the switch.
                sideOf(toMove).autoOperate.write(*fresh, switches.sideToMoveOn);
                sideOf(!toMove).autoOperate.write(*fresh, switches.otherOn);

                queue.advance(100ms);  // the waiting call is due at 0.2 s
                m.loadGame();
                panels.answer(save.path);
                const MainQueue::Duration loadedAt = queue.now();
                const std::size_t before = fresh->history().size();
                while (fresh->history().size() == before && queue.now() < loadedAt + 3s)
                    queue.advance(1ms);
                const MainQueue::Duration firstLineAfter = queue.now() - loadedAt;
                queue.advance(loadedAt + 3s - queue.now());
                // Ends both chains at their next hand-over, so the queue runs dry.
                fresh->setBlackAutoOperate(false);
                fresh->setWhiteAutoOperate(false);
                EXPECT_TRUE(queue.runUntilIdle(queue.now() + 10s));

                std::vector<std::string> added = testing::historyOldestFirst(*fresh);
                added.erase(added.begin(), added.end() - static_cast<std::ptrdiff_t>(
                                                             fresh->history().size() - before));
                const int turns = expectAlternatingTurns(added, toMove);
                if (save.over || !switches.sideToMoveOn) {
                    EXPECT_TRUE(added.empty());
                    continue;
                }
                // The side to move's own waiting call goes on at once; otherwise the hand-over
                // comes 0.5 s after the load and the selection 0.2 s after that.
                EXPECT_EQ(firstLineAfter, waiting.player == toMove ? 100ms : 700ms);
                if (switches.otherOn)
                    EXPECT_GE(turns, 2) << "both sides play on";
                else
                    EXPECT_EQ(added.size(), 3u) << "one turn, then the hand-over finds no player";
            }
        }
    }
}

// Black's step comes due with white to move (the position was loaded straight from a file,
// without the panel's hand-over): it hands the turn over as a clicked obstacle does.
TEST_F(AutomaticPlayer, StepThatFindsTheOtherSideToMoveHandsOver) {
    TempFolder folder("automatic-step-hand-over");
    const std::string path = savedStart(folder, "white.json", false, false);

    state->setWhiteAutoOperate(true);
    switchOn(manager, true);
    ASSERT_TRUE(manager.loadChessBoardFromJSON(path));
    queue.advance(899ms);  // black's step at 0.2 s, the hand-over at 0.7 s
    EXPECT_TRUE(state->history().empty());
    queue.advance(1ms);  // white's select step
    expectLines(*state, {"白方 第0回合 自动随机下棋 选择了棋子 ("});
}

TEST_F(AutomaticPlayer, UnknownStrategyFreezesTheChain) {
    state->setBlackAutoOperate(true);
    state->setBlackStrategy("别的策略");
    ::testing::internal::CaptureStdout();
    manager.autoOperate(true);
    queue.advance(10s);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "未选中策略，棋局冻结\n");
    // The round is counted before the strategy is looked up, so it rises although no piece is
    // selected and nothing is logged.
    EXPECT_EQ(state->roundNum(), 1);
    EXPECT_TRUE(state->history().empty());
    EXPECT_TRUE(state->blackAutoOperate());
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(AutomaticPlayer, RandomMoveWithoutTargetsReturnsToSelect) {
    state->setSelectedPiece(Square{0, 2});
    state->setGamePhase(GamePhase::movePiece);
    // A mark left over on purpose: the check for an empty board at the end shows that the step
    // clears the marks as well as the selection.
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
    // The pick is random, so one try proves little. A choice between both pieces at even odds
    // would pass all 20 tries about once in a million runs.
    for (int i = 0; i < 20; ++i) {
        state->setGamePhase(GamePhase::selectPiece);
        manager.randomSelect();
        EXPECT_EQ(state->selectedPiece(), (Square{7, 7}));
    }
    // Only the boxed-in piece is left. The selection from the loop is cleared by hand, so one
    // found afterwards could only come from this call.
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
        // Holds the side last seen about to place an obstacle. That side made the last move,
        // whether or not the turn passed on afterwards.
        bool lastMoverBlack = true;
        int pieceCountFaults = 0;
        manager.autoOperate(true);
        while (queue.pending() > 0) {
            // Runs only up to the earliest due time, so the board is checked between steps and not
            // just at the end of the game.
            queue.runUntilIdle(queue.nextDueTime());
            int black = 0, white = 0;
            for (const auto& row : state->chessBoard())
                for (Int code : row) {
                    black += code == cell::blackPiece;
                    white += code == cell::whitePiece;
                }
            // Adds at most one per step and is checked after the game, so a lost piece gives one
            // failure instead of one for each later step.
            pieceCountFaults += black != 4 || white != 4;
            if (state->gamePhase() == GamePhase::placeArrow) lastMoverBlack = state->blackRound();
        }
        EXPECT_EQ(pieceCountFaults, 0);
        // The loop also ends if a chain stops without a win, which this catches.
        ASSERT_TRUE(state->isGameOver()) << "game " << game;
        const auto lines = linesOldestFirst();
        for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l, line)) << l;
        // The round comes from the state because it runs on from game to game, while the history
        // starts empty in each.
        EXPECT_EQ(lines.back(), std::string(lastMoverBlack ? "黑方" : "白方") + " 第" +
                                    std::to_string(state->roundNum()) + "回合 获胜");
        EXPECT_EQ(state->blackRound(), lastMoverBlack);
        EXPECT_FALSE(state->blackAutoOperate());
        EXPECT_FALSE(state->whiteAutoOperate());
    }
}

// A person plays black with clicks against white's random player, and keeps clicking squares
// while white plays: white plays each of its turns once, and only white's pieces.
TEST_F(AutomaticPlayer, PersonAgainstComputerPlaysToTheWin) {
    // A constant seed for black's picks and the stray clicks.
    std::mt19937_64 rng(15);
    auto pick = [&rng](const std::vector<Square>& squares) {
        // Needs a non-empty list, as size() - 1 would wrap around. Black's piece is checked below,
        // a movable piece has a target, and after a move the square it left is free for the
        // obstacle.
        return squares[std::uniform_int_distribution<std::size_t>(0, squares.size() - 1)(rng)];
    };
    // Reads the marks the last tap left: after the first tap the squares the piece can move to,
    // after the second those that can take the obstacle.
    auto marked = [this] {
        std::vector<Square> squares;
        for (Int r = 0; r < kBoardSize; ++r)
            for (Int c = 0; c < kBoardSize; ++c)
                if (state->availableMovesCell({r, c}) == mark::reachable) squares.push_back({r, c});
        return squares;
    };
    for (int game = 0; game < 10; ++game) {
        SCOPED_TRACE(::testing::Message() << "game " << game);
        manager.initializeChessBoard();
        state->setBlackRound(true);
        state->setWhiteAutoOperate(true);
        int blackTurns = 0;
        while (!state->isGameOver()) {
            ASSERT_TRUE(state->blackRound());
            // The 8 pieces leave 56 of the 64 squares free and each turn fills one, so black has
            // at most 28 turns; 60 is out of reach unless the game is stuck.
            ASSERT_LT(blackTurns, 60) << "the game must end";
            std::vector<Square> movable;
            for (Square p : manager.getAllAvailablePieces())
                if (!manager.calculateSimuMoves(p, state->chessBoard()).empty())
                    movable.push_back(p);
            ASSERT_FALSE(movable.empty()) << "black to move with no move, game not over";
            const Square piece = pick(movable);
            manager.handleSquareTap(piece.row, piece.column);
            const Square target = pick(marked());
            manager.handleSquareTap(target.row, target.column);
            const Square arrow = pick(marked());
            manager.handleSquareTap(arrow.row, arrow.column);
            ++blackTurns;
            // White's turn, with a click on a random square every 50 ms; none may count.
            for (int tick = 0; tick < 60 && !state->blackRound() && !state->isGameOver(); ++tick) {
                // White needs 0.5 s of hand-over and 1.1 s of play, 32 ticks of the 60. Time
                // advances before the history is read, so that white's own steps are not taken for
                // an effect of the click.
                queue.advance(50ms);
                const auto before = state->history().size();
                const Int round = state->roundNum();
                // White may have finished within this tick, and a click would then count as
                // black's own.
                if (!state->blackRound())
                    manager.handleSquareTap(static_cast<Int>(rng() % 8),
                                            static_cast<Int>(rng() % 8));
                EXPECT_EQ(state->history().size(), before);
                EXPECT_EQ(state->roundNum(), round);
            }
        }
        queue.advance(10s);
        EXPECT_EQ(queue.pending(), 0u);
        int whiteTurns = 0;
        for (const std::string& l : linesOldestFirst()) {
            EXPECT_EQ(l.find("黑方") == 0 && l.find("自动") != std::string::npos, false) << l;
            // Counts obstacle lines, as each finished white turn has exactly one.
            whiteTurns += l.rfind("白方", 0) == 0 && l.find("放置障碍物在") != std::string::npos;
        }
        // After a win the side to move stays the winner. If black won, its last turn got no
        // answer, so white has one turn fewer; if white won, the numbers are equal.
        EXPECT_EQ(whiteTurns, state->blackRound() ? blackTurns - 1 : blackTurns)
            << "one white turn after each black one but a winning one";
        EXPECT_FALSE(state->whiteAutoOperate()) << "the win switches white off";
    }
}

}  // namespace
}  // namespace vorlan
