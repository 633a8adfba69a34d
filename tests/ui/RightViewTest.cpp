/*
 * Drives the right-hand column of the window with real mouse and key events and checks the
 * widgets, the game state, the history lines and the steps waiting on the queue. Most tests share
 * RightViewTest: they start a game, act on a control, call settle() so that the column catches up
 * with the state, and then advance the queue's own clock with play(). Automatic turns can
 * therefore be checked to the millisecond without real waiting. Two parameterized suites cover
 * switching a side on and whole sequences of switch clicks, and one test builds a factor panel
 * without the window.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "ParameterSettingsView.h"
#include "ParameterSliderView.h"
#include "RightView.h"
#include "Side.h"
#include "SliderParts.h"
#include "SymbolLabel.h"
#include "ViewProbes.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

using ui::ParameterSettingsView;
using ui::ParameterSliderView;

const QString kMonteCarlo = QString::fromStdString(kMonteCarloStrategy);
const QString kRandom = QString::fromStdString(kRandomStrategy);

// Follows the accessibility relation from a control to its label and returns the label's name. The
// result is empty when the widget has no accessible interface or no label, so a comparison with
// the expected name fails instead of crashing.
QString labelledBy(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face) return {};
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// The four factors of one side, in the panel's order.
std::array<double, 4> factorsOf(const GameState& s, bool black) {
    std::array<double, 4> f{};
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = sideOf(black).factors[i](s);
    return f;
}

// Writes straight into the state, past the sliders, so a test can set up values whatever the panel
// shows.
void setFactors(GameState& s, bool black, const std::array<double, 4>& f) {
    for (std::size_t i = 0; i < f.size(); ++i) sideOf(black).factors[i].write(s, f[i]);
}

// Tells whether value lies a whole number of steps above lower. The tolerance absorbs
// floating-point error: 1.3 from 1.0 by 0.1 gives about 3 steps and passes, while 1.35 gives about
// 3.5 and fails.
bool onGrid(double value, double lower, double step) {
    const double steps = (value - lower) / step;
    return std::abs(steps - std::round(steps)) < 1e-6;
}

// Fixture that reaches the column's controls through probes and adds the actions and readings the
// tests share. The black argument picks the side throughout: true for black, false for white.
class RightViewTest : public WindowFixture {
  protected:
    RightProbe right() { return rightOf(*window); }
    QCheckBox* toggle(bool black) { return right()->autoOperateSwitch(black); }
    QComboBox* picker(bool black) { return right()->strategyPicker(black); }
    PanelProbe panel(bool black) { return right()->parameterSettings(black); }
    SliderProbe slider(bool black, int index) { return panel(black)->sliderView(index); }

    // A new game as the menu starts one.
    void startGame() {
        manager().initializeChessBoard();
        state().setIsPlaying(true);
        settle();
    }

    // Clicks and then settles, so the column has caught up before the next check. Tests that must
    // look at the state before any refresh call QTest::mouseClick directly.
    void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Chooses a strategy with the arrow keys, as a user tabbing through the panel would.
    void choose(bool black, const QString& name) {
        // Steps one item at a time towards the target, settling after each key so that a refresh
        // gets its chance to interfere with the choice. The guard ends the loop after four keys if
        // the box does not respond, and the last assertion then reports it. A failed assertion
        // leaves only this helper; the calling test goes on.
        QComboBox* combo = picker(black);
        const int target = combo->findText(name);
        ASSERT_GE(target, 0);
        for (int guard = 0; combo->currentIndex() != target && guard < 4; ++guard) {
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
            settle();
        }
        ASSERT_EQ(combo->currentText(), name);
    }

    // Reads the labels as they stand, so settle() has to come first after a change to the state.
    std::array<QString, 4> valueTexts(bool black) {
        std::array<QString, 4> texts;
        for (int i = 0; i < 4; ++i) texts[i] = slider(black, i)->valueLabel()->text();
        return texts;
    }

    // Black to move with one piece at (5,5); white's only piece at (7,7) has one free
    // neighbour, (7,6), which black's obstacle from (5,4) closes.
    void setUpBlackWinningInOneTurn() {
        // Rows are indexed first: (7,6) is row 7, column 6. The two 3s at (6,6) and (6,7) close
        // white's other neighbours, and the obstacle's diagonal from (5,4) to (7,6) passes over
        // (6,5), which is empty.
        startGame();
        state().setChessBoard(boardFromRows({"00000000", "00000000", "00000000", "00000000",
                                             "00000000", "00000100", "00000033", "00000002"}));
        settle();
    }
    // The three taps select the piece, move it and place the obstacle. The order matters, as what
    // a tap does depends on the one before it.
    void playBlacksWinningTurn() {
        manager().handleSquareTap(5, 5);
        manager().handleSquareTap(5, 4);
        manager().handleSquareTap(7, 6);
        settle();
    }

    // Counts matching lines, not occurrences, so a line that holds the text twice counts once.
    std::size_t linesContaining(const std::string& text) {
        std::size_t n = 0;
        for (const std::string& line : historyOldestFirst(state()))
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(RightViewTest, BeforeTheFirstGameOnlyThePlaceholderShowsAtTheTop) {
    // Nothing has started a game yet; this lets the first layout finish so that the sizes and
    // positions below are real.
    settle();
    EXPECT_EQ(right()->width(), 280);
    QLabel* placeholder = right()->placeholder();
    ASSERT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->text(), QString::fromUtf8("开始游戏以展示自动操作选项……"));
    EXPECT_EQ(accessibleName(placeholder), placeholder->text());
    EXPECT_EQ(placeholder->font().pixelSize(), 25);
    // The 5 px spacer, the stack's spacing and the caption's inset above it.
    EXPECT_EQ(placeholder->mapTo(right(), QPoint(0, 0)).y(), 5 + 8 + 16) << "stands at the top";
    EXPECT_GE(placeholder->height(), placeholder->heightForWidth(placeholder->width()))
        << "the wrapped caption is not cut";
    EXPECT_FALSE(right()->header()->isVisible());
    EXPECT_FALSE(right()->scrollArea()->isVisible());
    EXPECT_FALSE(toggle(true)->isVisible());

    // The same widgets are checked again after the start, which shows that the column swaps what
    // is visible in both directions: the caption goes, the controls come.
    startGame();
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_TRUE(right()->header()->isVisible());
    EXPECT_TRUE(right()->scrollArea()->isVisible());
    EXPECT_TRUE(toggle(true)->isVisible());
    EXPECT_TRUE(toggle(false)->isVisible());
    EXPECT_EQ(picker(true)->currentText(), kRandom);
    EXPECT_FALSE(panel(true)->isVisible()) << "the random player has no factors";
}

TEST_F(RightViewTest, ControlsAndTextsCarryTheirNames) {
    startGame();
    // Shows black's factor panel. White stays on the random player, so white's heading and icon
    // below are read from a panel that is not shown.
    choose(true, kMonteCarlo);
    const QStringList offered{picker(true)->itemText(0), picker(true)->itemText(1)};
    EXPECT_EQ(offered,
              (QStringList{QString::fromUtf8("纯随机下棋"), QString::fromUtf8("蒙特卡洛方法")}));
    EXPECT_EQ(picker(false)->count(), 2);
    EXPECT_LE(picker(true)->parentWidget()->width(), 250);

    const std::vector<std::pair<QWidget*, const char*>> named{
        {toggle(true), "黑方自动下棋"},
        {toggle(false), "白方自动下棋"},
        {slider(true, 0)->slider(), "控制分数倍率"},
        {slider(true, 1)->slider(), "安全分数倍率"},
        {slider(true, 2)->slider(), "包围惩罚系数"},
        {slider(true, 3)->slider(), "中心分数倍率"},
        {panel(true)->presetButton(0), "均衡型"},
        {panel(true)->presetButton(1), "进攻型"},
        {panel(true)->presetButton(2), "防守型"},
        {panel(true)->headingLabel(), "黑方蒙特卡洛参数"},
        {panel(false)->headingLabel(), "白方蒙特卡洛参数"},
        {slider(true, 0)->descriptionLabel(), "调高使算法更重视可用移动数目"},
        {slider(true, 1)->descriptionLabel(), "调高使算法更重视不被困住"},
        {slider(true, 2)->descriptionLabel(), "棋子被完全包围时的惩罚值"},
        {slider(true, 3)->descriptionLabel(), "调高使算法更重视占领棋盘中心"},
        {slider(true, 2)->valueLabel(), "10.0"},
    };
    // The trace puts the expected name into a failure message, since all the rows share one
    // assertion.
    for (const auto& [widget, name] : named) {
        SCOPED_TRACE(name);
        EXPECT_EQ(accessibleName(widget), QString::fromUtf8(name));
    }
    // On this platform a combo box reads its current item as its name and its label through
    // the labelled-by relation.
    for (bool black : {true, false}) {
        EXPECT_EQ(picker(black)->accessibleName(), QString::fromUtf8("自动下棋策略"));
        EXPECT_EQ(labelledBy(picker(black)), QString::fromUtf8("自动下棋策略"));
    }
    EXPECT_EQ(accessibleName(panel(true)->headingIcon()),
              QStringLiteral("arrowshape.left.arrowshape.right.fill"));
    EXPECT_EQ(accessibleName(panel(false)->headingIcon()),
              QStringLiteral("arrowshape.left.arrowshape.right"));
}

// Switching a side on: the side to move is taken over at once, the other waits its turn.
struct SwitchCase {
    bool black;
    bool blackToMove;
    // Steps expected on the queue right after the click, 0 or 1. It also scales the history: one
    // chain writes three lines, so the test expects 3 * scheduled.
    std::size_t scheduled;
    // GoogleTest finds this by its name and signature and uses it to describe the parameter in
    // failure messages.
    friend void PrintTo(const SwitchCase& c, std::ostream* os) {
        *os << (c.black ? "black" : "white") << " on, " << (c.blackToMove ? "black" : "white")
            << " to move";
    }
};

class SwitchOnTest : public RightViewTest, public ::testing::WithParamInterface<SwitchCase> {};

// Takes the click through three points on the queue's clock. With one chain scheduled, nothing has
// been written at 190 ms, the selection is there at 210 ms, and at 2210 ms the turn is complete
// with three lines. With none scheduled, the same checks expect zero lines throughout.
TEST_P(SwitchOnTest, SchedulesOneAutomaticTurnOnlyForTheSideToMove) {
    const SwitchCase c = GetParam();
    startGame();
    // Set before the click, because whose turn it is at that moment decides whether a step is
    // scheduled.
    state().setBlackRound(c.blackToMove);
    settle();
    click(toggle(c.black));
    EXPECT_EQ(c.black ? state().blackAutoOperate() : state().whiteAutoOperate(), true);
    EXPECT_EQ(queue.pending(), c.scheduled);
    // Later refreshes with the switch still on schedule nothing more.
    choose(!c.black, kMonteCarlo);
    // Stores the number that is already there: the game stays the same, and any extra step could
    // come only from the refresh.
    state().setRoundNum(state().roundNum());
    settle();
    EXPECT_EQ(queue.pending(), c.scheduled);

    play(MainQueue::Duration(190));
    EXPECT_EQ(linesContaining("选择了棋子"), 0u) << "the first step waits 0.2 s";
    play(MainQueue::Duration(20));
    EXPECT_EQ(linesContaining("选择了棋子"), c.scheduled);
    // One whole turn of one chain, then the turn passes to a side that is not automatic.
    play(MainQueue::Duration(2000));
    EXPECT_EQ(state().history().size(), 3 * c.scheduled);
    EXPECT_EQ(queue.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSides, SwitchOnTest,
                         ::testing::Values(SwitchCase{true, true, 1}, SwitchCase{true, false, 0},
                                           SwitchCase{false, false, 1}, SwitchCase{false, true, 0}),
                         [](const auto& test) {
                             // Builds names such as BlackOnWhiteToMove. GoogleTest requires them
                             // to be unique within the suite and to consist of letters and digits.
                             return std::string(test.param.black ? "Black" : "White") + "On" +
                                    (test.param.blackToMove ? "BlackToMove" : "WhiteToMove");
                         });

// Sequences of switch clicks from a new game (black to move, both sides random), and the
// automatic steps they give: when each history line appears and what it says.
struct SwitchClick {
    // Milliseconds from the start of the sequence. The test compares this for equality with a
    // clock that it advances by 10, so it has to be a multiple of 10. The clicks must also be in
    // ascending order, as one that is never reached would hold back those after it.
    int atMs;
    bool black;
};
struct TimedLine {
    int atMs;
    // The history line up to and including its first "(". The squares that follow are picked at
    // random and cannot be predicted.
    std::string prefix;
    friend bool operator==(const TimedLine&, const TimedLine&) = default;
    friend void PrintTo(const TimedLine& l, std::ostream* os) {
        *os << l.atMs << " ms " << l.prefix;
    }
};
struct SwitchSequence {
    // Becomes the last part of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    std::vector<SwitchClick> clicks;
    std::vector<TimedLine> lines;
    friend void PrintTo(const SwitchSequence& c, std::ostream* os) { *os << c.name; }
};

const std::string kBlackAuto = "黑方 第1回合 自动随机下棋 ";
const std::string kWhiteAuto = "白方 第1回合 自动随机下棋 ";
// Times of one automatic turn from a click at 0 ms: select at 200, move 400 ms later, obstacle 500
// ms after that. It is built from kBlackAuto, so it must stay below it; globals in one file are
// initialized from top to bottom.
const std::vector<TimedLine> kBlackTurn{{200, kBlackAuto + "选择了棋子 ("},
                                        {600, kBlackAuto + "移动棋子到 ("},
                                        {1100, kBlackAuto + "放置障碍物在 ("}};

// Takes the first list by value and appends to that copy, which leaves kBlackTurn unchanged for
// the other cases.
std::vector<TimedLine> joined(std::vector<TimedLine> first, const std::vector<TimedLine>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

class SwitchSequenceTest : public RightViewTest,
                           public ::testing::WithParamInterface<SwitchSequence> {};

// Replays the clicks of one case at their times and records when each new history line appears.
// Comparing the full list with the expected one catches missing, late and doubled steps alike,
// since a second chain would add lines or shift them.
TEST_P(SwitchSequenceTest, GivesOneChainForTheSideToMoveOnTheUsualClock) {
    const SwitchSequence& c = GetParam();
    startGame();
    const auto start = queue.now();
    // The count is read as milliseconds, the unit in which the cases give their times.
    auto elapsed = [&] { return static_cast<int>((queue.now() - start).count()); };
    std::vector<TimedLine> seen;
    auto note = [&] {
        const std::vector<std::string> lines = historyOldestFirst(state());
        // The lines seen so far double as the index of the first new one. This works because the
        // history is read oldest first and grows at its end during a sequence.
        for (std::size_t i = seen.size(); i < lines.size(); ++i) {
            const std::size_t cut = lines[i].find('(');
            seen.push_back(
                {elapsed(), lines[i].substr(0, cut == std::string::npos ? cut : cut + 1)});
        }
    };
    // Runs 3 s past the last click, long enough for a whole turn and a hand-over to finish.
    // BothSides, with its last click at 1500, runs to 4500 ms, well after white's obstacle at
    // 2500.
    const int end = (c.clicks.empty() ? 0 : c.clicks.back().atMs) + 3000;
    std::size_t next = 0;
    while (elapsed() < end) {
        // Gives all clicks due at this moment, in list order, before the clock moves on. BothSides
        // relies on it for its two clicks at 0 ms: white is switched on first, while black is
        // still to move.
        for (; next < c.clicks.size() && c.clicks[next].atMs == elapsed(); ++next)
            click(toggle(c.clicks[next].black));
        play(MainQueue::Duration(10));
        note();
    }
    EXPECT_EQ(seen, c.lines);
    EXPECT_EQ(queue.pending(), 0u) << "no chain is left running";
}

// After a move at 600 ms the chain looks at the switch again at 900 and places at 1100. Off at 700
// therefore stops the obstacle, off at 700 and on at 800 goes unnoticed, and off at 1000 comes too
// late. In BothSides black's obstacle at 1100, the 300 ms hand-over and white's first 200 ms give
// the selection at 1600.
INSTANTIATE_TEST_SUITE_P(
    RightViewTest, SwitchSequenceTest,
    ::testing::Values(
        SwitchSequence{"BlackOn", {{0, true}}, kBlackTurn},
        // A step already scheduled runs; the chain ends at its next call.
        SwitchSequence{"BlackOnOffBeforeItsStep", {{0, true}, {100, true}}, {kBlackTurn[0]}},
        // On again while the first step is pending: that chain goes on, no second one.
        SwitchSequence{
            "BlackOnOffOnWithinItsStep", {{0, true}, {50, true}, {100, true}}, kBlackTurn},
        // Off within 0.3 s after the move: the obstacle is left to a click.
        SwitchSequence{
            "BlackOffAfterItsMove", {{0, true}, {700, true}}, {kBlackTurn[0], kBlackTurn[1]}},
        // Off once the place step is scheduled: it still places the obstacle.
        SwitchSequence{"BlackOffWhileItsPlaceIsDue", {{0, true}, {1000, true}}, kBlackTurn},
        SwitchSequence{
            "BlackOffOnWhileItsMovesCallIsDue", {{0, true}, {700, true}, {800, true}}, kBlackTurn},
        SwitchSequence{"WhiteOnOffOutOfTurn", {{0, false}, {100, false}}, {}},
        // White waits for black's 0.3 s hand-over; black is off by the time white hands back.
        SwitchSequence{"BothSides",
                       {{0, false}, {0, true}, {1500, true}},
                       joined(kBlackTurn, {{1600, kWhiteAuto + "选择了棋子 ("},
                                           {2000, kWhiteAuto + "移动棋子到 ("},
                                           {2500, kWhiteAuto + "放置障碍物在 ("}})},
        // White on during black's hand-over: white starts at once, the hand-over adds nothing.
        SwitchSequence{"WhiteOnDuringBlacksHandOver",
                       {{0, true}, {1200, false}, {1500, true}},
                       joined(kBlackTurn, {{1400, kWhiteAuto + "选择了棋子 ("},
                                           {1800, kWhiteAuto + "移动棋子到 ("},
                                           {2300, kWhiteAuto + "放置障碍物在 ("}})}),
    [](const auto& test) { return std::string(test.param.name); });

// The window busy (no refresh runs) while black is switched on and off: the switch's own
// handler still starts black's chain, whose pending step runs once.
TEST_F(RightViewTest, OnAndOffWhileTheWindowIsBusyGivesOneSelectStep) {
    startGame();
    // click() would settle after each press and let a refresh run in between, which is the very
    // thing this test excludes.
    QTest::mouseClick(toggle(true), Qt::LeftButton);
    QTest::mouseClick(toggle(true), Qt::LeftButton);
    EXPECT_FALSE(state().blackAutoOperate());
    play(MainQueue::Duration(2000));
    const std::vector<std::string> lines = historyOldestFirst(state());
    // The single line is the selection that was already pending. With the switch off by then, the
    // chain goes no further, so there is no move and no obstacle.
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 tests whether the line starts with this text.
    EXPECT_EQ(lines[0].rfind("黑方 第1回合 自动随机下棋 选择了棋子 (", 0), 0u) << lines[0];
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(RightViewTest, ASideSwitchedOnOutOfTurnStartsAtTheHandOver) {
    startGame();
    // Black is to move, so white's switch is on but nothing is queued yet.
    click(toggle(false));
    EXPECT_EQ(queue.pending(), 0u);
    // Black plays a turn by hand; its obstacle hands the turn over 0.5 s later.
    manager().handleSquareTap(0, 2);
    manager().handleSquareTap(1, 2);
    manager().handleSquareTap(2, 2);
    settle();
    // The hand-over at 500 ms plus white's first wait of 200 ms puts the selection at 700. It must
    // be absent at 690 and present at 710.
    play(MainQueue::Duration(690));
    EXPECT_EQ(linesContaining("白方 第1回合 自动随机下棋 选择了棋子"), 0u);
    play(MainQueue::Duration(20));
    EXPECT_EQ(linesContaining("白方 第1回合 自动随机下棋 选择了棋子"), 1u);
    play(MainQueue::Duration(2000));
    // Select, move and obstacle make three lines; a second chain started by the hand-over would
    // add more. Black is not automatic, so the queue is empty once the turn has gone back.
    EXPECT_EQ(linesContaining("白方"), 3u) << "exactly one chain played white's turn";
    EXPECT_TRUE(state().blackRound());
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(RightViewTest, ASwitchAlreadyOnWhenFirstShownStartsNothing) {
    // Makes the two calls of startGame() separately, because the flag has to be set after the
    // board is initialized and before the game is shown.
    manager().initializeChessBoard();
    state().setBlackAutoOperate(true);  // as a loaded game might leave it, before the first show
    settle();
    state().setIsPlaying(true);
    settle();
    // The switch shows the flag, yet the history stays empty: here the check mark came from the
    // state and not from a click.
    EXPECT_TRUE(toggle(true)->isChecked());
    play(MainQueue::Duration(2000));
    EXPECT_TRUE(state().history().empty()) << "no automatic step ran";
}

// Covers both situations: switching off when nothing was scheduled, and switching off with black's
// first step pending.
TEST_F(RightViewTest, SwitchingOffCallsNothingAndCancelsNothing) {
    startGame();
    click(toggle(false));  // white, out of turn: nothing yet
    click(toggle(false));
    EXPECT_FALSE(state().whiteAutoOperate());
    EXPECT_EQ(queue.pending(), 0u);

    click(toggle(true));
    // Asserted, because the check that the step survives switching off is empty unless there was
    // one.
    ASSERT_EQ(queue.pending(), 1u);
    click(toggle(true));
    EXPECT_FALSE(state().blackAutoOperate());
    EXPECT_EQ(queue.pending(), 1u) << "the pending step stays";
    play(MainQueue::Duration(1000));
    // The step ran its selection; the chain ended at its next call.
    EXPECT_EQ(linesContaining("选择了棋子"), 1u);
    EXPECT_EQ(state().history().size(), 1u);
    EXPECT_EQ(queue.pending(), 0u);
}

// The engine clears the switch here, not the user. The refresh that unchecks it must not act like
// a click, or an automatic turn would start on a finished or a fresh board.
TEST_F(RightViewTest, TheEnginesSwitchOffAtGameEndAndAtANewGameCallsNothing) {
    setUpBlackWinningInOneTurn();
    // White is out of turn, so its switch can be on through black's whole turn without a step
    // being queued.
    click(toggle(false));
    ASSERT_EQ(queue.pending(), 0u);
    // Plays the same taps as playBlacksWinningTurn(), but settles before the obstacle too, so that
    // a refresh also happens in the middle of the turn.
    manager().handleSquareTap(5, 5);
    manager().handleSquareTap(5, 4);
    settle();
    manager().handleSquareTap(7, 6);
    settle();
    ASSERT_TRUE(state().isGameOver());
    EXPECT_EQ(historyOldestFirst(state()).back(), "黑方 第1回合 获胜");
    EXPECT_FALSE(toggle(false)->isChecked());
    play(MainQueue::Duration(2000));
    EXPECT_EQ(linesContaining("自动"), 0u);
    EXPECT_EQ(queue.pending(), 0u);

    // Second half: the switch is on again in a running game, and setting up a new board is what
    // turns it off.
    startGame();
    click(toggle(false));
    ASSERT_TRUE(state().whiteAutoOperate());
    manager().initializeChessBoard();
    settle();
    EXPECT_FALSE(toggle(false)->isChecked());
    play(MainQueue::Duration(2000));
    EXPECT_TRUE(state().history().empty());
}

TEST_F(RightViewTest, ControlsAreDisabledWhileTheGameIsOverAndEnabledAfterANewGame) {
    setUpBlackWinningInOneTurn();
    // Both sides get the strategy that shows a panel. Otherwise the panels would be hidden anyway
    // and the check after the win would prove nothing.
    choose(true, kMonteCarlo);
    choose(false, kMonteCarlo);
    playBlacksWinningTurn();
    ASSERT_TRUE(state().isGameOver());
    for (bool black : {true, false}) {
        EXPECT_FALSE(toggle(black)->isEnabled());
        EXPECT_FALSE(picker(black)->isEnabled());
        EXPECT_FALSE(panel(black)->isVisible()) << "whatever the strategy";
    }
    QTest::mouseClick(toggle(true), Qt::LeftButton);
    settle();
    EXPECT_FALSE(state().blackAutoOperate()) << "a disabled switch takes no click";

    // Only the board is set up again; neither strategy is chosen anew, so the texts below show
    // what was kept.
    manager().initializeChessBoard();
    settle();
    for (bool black : {true, false}) {
        EXPECT_TRUE(toggle(black)->isEnabled());
        EXPECT_TRUE(picker(black)->isEnabled());
        EXPECT_EQ(picker(black)->currentText(), kMonteCarlo) << "the strategies stay";
        EXPECT_TRUE(panel(black)->isVisible());
    }
}

TEST_F(RightViewTest, PanelsFollowTheStrategyAndKeepTheFactors) {
    startGame();
    choose(true, kMonteCarlo);
    EXPECT_EQ(state().blackStrategy(), kMonteCarloStrategy);
    EXPECT_TRUE(panel(true)->isVisible());
    EXPECT_FALSE(panel(false)->isVisible());
    EXPECT_TRUE(panel(true)->isBlack());

    // Moves the factor from its initial 1.0 to 10.0, so that a reset while the panel is hidden
    // would be noticed when it is shown again.
    QTest::keyClick(slider(true, 0)->slider(), Qt::Key_End);
    settle();
    ASSERT_DOUBLE_EQ(state().blackControlFactor(), 10.0);
    choose(true, kRandom);
    EXPECT_EQ(state().blackStrategy(), kRandomStrategy);
    EXPECT_FALSE(panel(true)->isVisible());
    EXPECT_DOUBLE_EQ(state().blackControlFactor(), 10.0);
    choose(true, kMonteCarlo);
    EXPECT_EQ(slider(true, 0)->valueLabel()->text(), "10.0");

    // Both shown: black's between its picker and the divider, white's below its own picker.
    choose(false, kMonteCarlo);
    EXPECT_TRUE(panel(false)->isVisible());
    QWidget* content = right()->scrollArea()->widget();
    // Positions are taken relative to the scrolled content, so they do not depend on how far the
    // column is scrolled.
    auto top = [content](QWidget* w) { return w->mapTo(content, QPoint(0, 0)).y(); };
    EXPECT_LT(top(picker(true)), top(panel(true)));
    EXPECT_LT(top(panel(true)) + panel(true)->height(), top(toggle(false)));
    EXPECT_LT(top(picker(false)), top(panel(false)));
    // Each panel shows and sets its own side only.
    EXPECT_EQ(slider(false, 0)->valueLabel()->text(), "1.0");
}

TEST_F(RightViewTest, ThePanelScrollsUnderTheFixedHeader) {
    startGame();
    choose(true, kMonteCarlo);
    choose(false, kMonteCarlo);
    QScrollBar* bar = right()->scrollArea()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 0) << "both panels are taller than the column";
    const QPoint headerAt = right()->header()->mapTo(right(), QPoint(0, 0));
    // The content's position inside the viewport. Scrolling down moves it upwards, so its y gets
    // smaller, while the header, which is outside the scroll area, must keep its place.
    const int contentTop = right()->scrollArea()->widget()->y();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_LT(right()->scrollArea()->widget()->y(), contentTop);
    EXPECT_EQ(right()->header()->mapTo(right(), QPoint(0, 0)), headerAt);
}

TEST_F(RightViewTest, SlidersAndDescriptionsFitBesideTheScrollBar) {
    startGame();
    choose(true, kMonteCarlo);
    choose(false, kMonteCarlo);
    // The viewport is the area left beside the scroll bar, so a part that fits the panel but runs
    // under the bar would fail.
    QWidget* viewport = right()->scrollArea()->viewport();
    for (bool black : {true, false}) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(::testing::Message() << (black ? "black " : "white ") << i);
            const SliderProbe view = slider(black, i);
            QLabel* description = view->descriptionLabel();
            // A wrapped label needs more height the narrower it is; heightForWidth gives what the
            // whole text takes at the width it really got.
            EXPECT_GE(description->height(), description->heightForWidth(description->width()))
                << "the description is not cut";
            for (QWidget* part :
                 std::initializer_list<QWidget*>{description, view->slider(), view->valueLabel()}) {
                // Maps the point just past the part's right edge, so being equal to the viewport's
                // width still counts as fitting.
                EXPECT_LE(part->mapTo(viewport, QPoint(part->width(), 0)).x(), viewport->width());
            }
            EXPECT_GE(view->valueLabel()->width(), view->valueLabel()->sizeHint().width());
            EXPECT_EQ(view->valueLabel()->mapTo(view, QPoint(view->valueLabel()->width(), 0)).x(),
                      view->slider()->mapTo(view, QPoint(view->slider()->width(), 0)).x())
                << "the value stands at the right end of the row";
        }
        for (int p = 0; p < 3; ++p) {
            QPushButton* preset = panel(black)->presetButton(p);
            EXPECT_LE(preset->mapTo(panel(black), QPoint(preset->width(), 0)).x(),
                      panel(black)->width());
        }
    }
}

// A panel on its own, over a state of its own, in a column too narrow for one line of
// description.
TEST(ParameterSettingsViewTest, ANarrowPanelWrapsItsDescriptionsInsteadOfCuttingThem) {
    // Shared with the view's GameManager, so a click on a preset can be read back from this same
    // object.
    auto game = std::make_shared<GameState>();
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // Created without a parent; adding it to the layout below makes host its parent, and host
    // deletes it. As host is declared after game, it is destroyed first.
    auto* view = new ParameterSettingsView(kWhiteSide, GameManager(game));
    view->setObjectName(QStringLiteral("whiteFactors"));
    const PanelProbe panel{{view}};
    // There is no window here to pass on changes, so the test calls refresh() itself, here and
    // again after the preset.
    view->refresh(*game);
    layout->addWidget(view);
    // Takes up the spare height, so the labels are not simply stretched until they happen to be
    // tall enough.
    layout->addStretch(1);
    host.setFixedWidth(170);
    host.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QLabel* description = panel->sliderView(i)->descriptionLabel();
        const int oneLine = description->fontMetrics().height();
        // Confirms that the column really is too narrow for one line; without that, the height
        // checks would say nothing about wrapping.
        EXPECT_LT(description->width(),
                  description->fontMetrics().horizontalAdvance(description->text()));
        EXPECT_GE(description->height(), description->heightForWidth(description->width()));
        EXPECT_GE(description->height(), 2 * oneLine) << "wrapped onto a second line";
    }
    QTest::mouseClick(panel->presetButton(2), Qt::LeftButton);
    EXPECT_EQ(factorsOf(*game, false), (std::array<double, 4>{0.6, 1.6, 16.0, 0.6}));
    EXPECT_EQ(factorsOf(*game, true), (std::array<double, 4>{1.0, 1.0, 10.0, 1.0}))
        << "only its own side's";
    view->refresh(*game);
    EXPECT_EQ(panel->sliderView(0)->valueLabel()->text(), "0.6");
    // The slider starts at 1.0 and cannot represent 0.6. If setting it during a refresh were taken
    // for user input, the factor would become 1.0.
    EXPECT_EQ(game->whiteControlFactor(), 0.6) << "a refresh writes nothing back";
}

TEST_F(RightViewTest, PresetsWriteTheFourFactorsInOrderUnclamped) {
    struct Case {
        int index;
        std::array<double, 4> factors;
        std::array<const char*, 4> texts;
    };
    const std::vector<Case> presets{
        {0, {1.0, 1.0, 10.0, 1.0}, {"1.0", "1.0", "10.0", "1.0"}},
        {1, {1.6, 0.6, 6.0, 1.6}, {"1.6", "0.6", "6.0", "1.6"}},
        {2, {0.6, 1.6, 16.0, 0.6}, {"0.6", "1.6", "16.0", "0.6"}},
    };
    startGame();
    choose(true, kMonteCarlo);
    choose(false, kMonteCarlo);
    // Differs from every preset in all four places, so each write is a visible change and can be
    // told apart in the sequence.
    const std::array<double, 4> before{2.0, 2.0, 20.0, 2.0};
    for (bool black : {true, false}) {
        for (const Case& c : presets) {
            SCOPED_TRACE(::testing::Message() << (black ? "black " : "white ") << c.index);
            // Both sides start from the same values, so a preset that wrote to the wrong side
            // would show up there.
            setFactors(state(), black, before);
            setFactors(state(), !black, before);
            settle();
            // Each notification comes before its store, so the factors seen at the k-th one
            // show which writes have landed so far.
            std::vector<std::array<double, 4>> seen;
            NotificationCounter counter(state());
            auto watch = state().subscribe([&] { seen.push_back(factorsOf(state(), black)); });
            QTest::mouseClick(panel(black)->presetButton(c.index), Qt::LeftButton);
            EXPECT_EQ(counter.count(), 4);
            // Stops the test on a wrong count, as the loops below index seen up to 3.
            ASSERT_EQ(seen.size(), 4u);
            // At notification k the factors before k are new and the rest old. For preset 1 at k =
            // 2 that is {1.6, 0.6, 20.0, 2.0}: two values stored, the third just announced.
            for (std::size_t k = 0; k < 4; ++k)
                for (std::size_t f = 0; f < 4; ++f)
                    EXPECT_DOUBLE_EQ(seen[k][f], f < k ? c.factors[f] : before[f]);
            EXPECT_EQ(factorsOf(state(), black), c.factors);
            EXPECT_EQ(factorsOf(state(), !black), before);
            settle();
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(valueTexts(black)[i], QString::fromUtf8(c.texts[i]));
        }
    }
}

TEST_F(RightViewTest, AValueBelowTheRangeStaysThroughRefreshes) {
    startGame();
    choose(true, kMonteCarlo);
    // Sets the safety factor to 0.6, below the 1.0 at which its slider starts.
    QTest::mouseClick(panel(true)->presetButton(1), Qt::LeftButton);
    settle();
    // More refreshes, from other controls and from the engine.
    click(toggle(false));
    choose(false, kMonteCarlo);
    state().setRoundNum(7);
    settle();
    EXPECT_EQ(state().blackSafetyFactor(), 0.6);
    EXPECT_EQ(slider(true, 1)->valueLabel()->text(), "0.6");
    // The label shows the true value while the handle rests at the left end, the nearest place it
    // has.
    EXPECT_EQ(slider(true, 1)->slider()->value(), slider(true, 1)->slider()->minimum());

    QTest::mouseClick(panel(true)->presetButton(2), Qt::LeftButton);
    settle();
    // The second settle() gives any change caused by the first refresh its chance to reach the
    // state before the exact comparison.
    settle();
    EXPECT_EQ(state().blackControlFactor(), 0.6);
    EXPECT_EQ(state().blackCenterFactor(), 0.6);
    EXPECT_EQ(valueTexts(true), (std::array<QString, 4>{"0.6", "1.6", "16.0", "0.6"}));
}

TEST_F(RightViewTest, DraggingWritesEveryValueTakenInsideTheRange) {
    startGame();
    choose(true, kMonteCarlo);
    QTest::mouseClick(panel(true)->presetButton(1), Qt::LeftButton);  // safety 0.6
    settle();
    const SliderProbe view = slider(true, 1);
    QSlider* s = view->slider();
    std::vector<double> written;
    double last = state().blackSafetyFactor();
    // Records a value only when it differs from the last one seen, so moves that leave the factor
    // alone add nothing. The assignment inside the call updates last in the same step.
    auto noteWrite = [&] {
        if (state().blackSafetyFactor() != last)
            written.push_back(last = state().blackSafetyFactor());
    };

    // With 0.6 in the state the handle rests at the minimum, so the drag starts from the left end.
    const QPoint start = sliderPart(s, QStyle::SC_SliderHandle).center();
    QTest::mousePress(s, Qt::LeftButton, {}, start);
    noteWrite();
    EXPECT_EQ(written, std::vector<double>{1.0}) << "pressing the handle writes what it shows";
    // Goes in steps of 7 pixels to beyond the widget's right edge, so the maximum is reached
    // wherever the handle was gripped.
    for (int x = start.x(); x <= s->width() + 40; x += 7) {
        QTest::mouseMove(s, QPoint(x, start.y()));
        noteWrite();
        settle();  // refreshes in between must not disturb the drag
    }
    // Marks where the rightward part ends: the entry before this index is the last value written
    // on the way right. The later assertion that it exceeds 5 also keeps that index valid.
    const std::size_t rightward = written.size();
    // Returns in steps of 11 pixels to beyond the left edge, so other positions are sampled than
    // on the way out.
    for (int x = s->width() + 40; x >= -40; x -= 11) {
        QTest::mouseMove(s, QPoint(x, start.y()));
        noteWrite();
        settle();
    }
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(-40, start.y()));
    noteWrite();

    ASSERT_GT(rightward, 5u);
    EXPECT_DOUBLE_EQ(written[rightward - 1], 10.0) << "dragged past the right end";
    EXPECT_DOUBLE_EQ(written.back(), 1.0) << "dragged past the left end";
    // The bounds and the grid hold for each recorded value, not just the two ends. The initial 0.6
    // is not among them, as it was never written by the drag.
    for (double v : written) {
        EXPECT_GE(v, 1.0 - 1e-9);
        EXPECT_LE(v, 10.0 + 1e-9);
        EXPECT_TRUE(onGrid(v, 1.0, 0.1)) << v;
    }
    settle();
    EXPECT_EQ(view->valueLabel()->text(), "1.0");
    EXPECT_EQ(state().blackControlFactor(), 1.6) << "the other factors are untouched";
}

// End, Home and Right read the upper bound, the lower bound and the step of each slider from the
// state itself. End comes first so that Home has to move the slider, even where the factor starts
// at its lower bound.
TEST_F(RightViewTest, KeysStepEachSliderOverItsRange) {
    struct Case {
        int index;
        double lower;
        double upper;
        double step;
        const char* lowerText;
        const char* upperText;
    };
    const std::vector<Case> cases{
        {0, 1.0, 10.0, 0.1, "1.0", "10.0"},
        {1, 1.0, 10.0, 0.1, "1.0", "10.0"},
        {2, 5.0, 100.0, 0.5, "5.0", "100.0"},
        {3, 1.0, 10.0, 0.1, "1.0", "10.0"},
    };
    startGame();
    choose(false, kMonteCarlo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        QSlider* s = slider(false, c.index)->slider();
        QTest::keyClick(s, Qt::Key_End);
        settle();
        EXPECT_NEAR(factorsOf(state(), false)[c.index], c.upper, 1e-9);
        EXPECT_EQ(slider(false, c.index)->valueLabel()->text(), c.upperText);
        QTest::keyClick(s, Qt::Key_Home);
        settle();
        EXPECT_NEAR(factorsOf(state(), false)[c.index], c.lower, 1e-9);
        EXPECT_EQ(slider(false, c.index)->valueLabel()->text(), c.lowerText);
        QTest::keyClick(s, Qt::Key_Right);
        settle();
        // For index 2 this is 5.0 + 0.5 = 5.5; for the others it is 1.0 + 0.1 = 1.1.
        EXPECT_NEAR(factorsOf(state(), false)[c.index], c.lower + c.step, 1e-9);
    }
    // All the keys went to white's sliders, so black must still have its initial factors.
    EXPECT_EQ(factorsOf(state(), true), (std::array<double, 4>{1.0, 1.0, 10.0, 1.0}));
    // The value its Right key already left there, this time set through the state; the label must
    // show the half step with its decimal.
    state().setWhiteSurroundFactor(5.5);
    settle();
    EXPECT_EQ(slider(false, 2)->valueLabel()->text(), "5.5");
}

TEST_F(RightViewTest, MonteCarloAgainstRandomPlaysToTheWinFromTheWindow) {
    startGame();
    choose(true, kMonteCarlo);
    ::testing::internal::CaptureStdout();
    // Both switches go on in black's turn: black starts at once and white joins at the hand-over.
    // The output is being captured by now, so black's first search is included.
    click(toggle(true));
    click(toggle(false));
    // Ten minutes on the queue's clock, not real time. The limit ends the loop if the game never
    // finishes, and the assertion below then fails.
    const auto deadline = queue.now() + MainQueue::Duration(600'000);
    while (!state().isGameOver() && queue.now() < deadline) play(MainQueue::Duration(1000));
    // Fetched before the first assertion that can leave the test, since this call also ends the
    // capture and restores normal output.
    const std::string out = ::testing::internal::GetCapturedStdout();

    ASSERT_TRUE(state().isGameOver());
    EXPECT_NE(out.find("黑方分数："), std::string::npos) << out;
    EXPECT_NE(out.find("黑方蒙特卡洛生成走法: 棋子("), std::string::npos) << out;
    EXPECT_EQ(out.find("白方分数"), std::string::npos) << "white plays at random";
    // Either side may win, so the last line is searched only for the word that marks a win.
    const std::string winLine = historyOldestFirst(state()).back();
    EXPECT_NE(winLine.find("获胜"), std::string::npos) << winLine;
    EXPECT_GT(linesContaining("白方"), 0u);
    EXPECT_FALSE(toggle(true)->isChecked());
    EXPECT_FALSE(toggle(false)->isChecked());
    EXPECT_FALSE(toggle(true)->isEnabled());
    EXPECT_FALSE(panel(true)->isVisible());
    // Both chains must have ended with the game: another 2 s of queue time leave no step behind.
    play(MainQueue::Duration(2000));
    EXPECT_EQ(queue.pending(), 0u);
}

}  // namespace
}  // namespace vorlan::testing
