/*
 * Tests the board widget and its single squares: where clicks land, which squares are enabled,
 * what is painted, how a changed square fades, and what accessibility reports. The BoardTest cases
 * push a GameState through setValues() into the board's refresh() and read the result back from
 * probes, grabbed pixels or recorded taps. Time is split in two: VirtualMainQueue stands in for
 * the game's queue, and StillAnimationClock freezes Qt's animations, so that fades there move only
 * through advanceAnimations(). The tests of a lone ChessSquareView leave Qt's clock running, and
 * BoardWindowTest follows the same path through the whole window.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAnimationDriver>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ChessBoardView.h"
#include "ChessSquareView.h"
#include "EventLoop.h"
#include "GameFixtures.h"
#include "Style.h"
#include "ViewProbes.h"
#include "VirtualMainQueue.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

using ui::ChessBoardView;
using ui::ChessSquareView;
namespace style = ui::style;

// The step of the hand-driven clock. The times the fade tests check, such as 150, 300 and 450 ms,
// are whole multiples of it, so a tick lands exactly on each of them.
constexpr MainQueue::Duration kTick{10};

// Holds Qt's animation clock still while it lives, so that only a test moves a fade, by
// setting its current time.
class StillAnimationClock : public QAnimationDriver {
  public:
    // An installed driver replaces Qt's own source of animation time. As elapsed() stays at 0, a
    // running animation sees no time pass, however long the event loop runs.
    StillAnimationClock() { install(); }
    ~StillAnimationClock() override { uninstall(); }
    qint64 elapsed() const override { return 0; }
};

// Lets ms pass on Qt's animation clock for everything animating under root, in 10 ms ticks.
void advanceAnimations(QObject* root, int ms) {
    // The children are looked up anew on each tick, and one that reached its end in an earlier
    // tick is no longer Running and is skipped. A span that is no multiple of 10 is rounded up: 25
    // ms makes three ticks, 30 ms in all.
    for (int t = 0; t < ms; t += static_cast<int>(kTick.count()))
        for (QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(animation->currentTime() +
                                          static_cast<int>(kTick.count()));
}

// The opening position, taken from the game's own setup rather than written out here, so that the
// expectations below follow it.
const Board kStart = [] {
    auto state = newGame();
    return state->chessBoard();
}();

// The colour a translucent fill shows over the background.
QColor over(const QColor& fill, const QColor& background) {
    // Plain alpha blending for each channel: a black fill at half opacity over a channel of 200
    // gives 0.5 * 0 + 0.5 * 200 = 100. The background is taken as opaque, and so is the result.
    const qreal a = fill.alphaF();
    auto mix = [a](int top, int bottom) { return qRound(a * top + (1 - a) * bottom); };
    return QColor(mix(fill.red(), background.red()), mix(fill.green(), background.green()),
                  mix(fill.blue(), background.blue()));
}

// Compares channel by channel. The tolerance takes up rounding in the blending, and a failure
// prints the actual colour by its hex name.
void expectNear(const QColor& actual, const QColor& expected, int tolerance = 2) {
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << actual.name().toStdString();
}

// A board alone on the virtual main queue; taps records the handler's calls.
class BoardTest : public ::testing::Test {
  protected:
    // The handler writes to taps through this, which works because taps is declared before board
    // and so outlives it.
    BoardTest() : board([this](Int r, Int c) { taps.push_back({r, c}); }) {}

    // Needed before click(), which sends its events to windowHandle(): a widget has none until its
    // native window is created. The last processEvents() works off paints and layout left over
    // from showing.
    void show() {
        board.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
        QCoreApplication::processEvents();
    }

    // A refresh with these values, as the window hands them over.
    void setValues(const Board& cells, bool blackRound = true,
                   GamePhase phase = GamePhase::selectPiece, const Board& marks = Board{}) {
        // The state dies on return, so the board has to take what it needs during refresh(). A
        // call that leaves out the marks passes an all-zero board and thereby clears the marks of
        // the call before.
        GameState values;
        values.setChessBoard(cells);
        values.setBlackRound(blackRound);
        values.setGamePhase(phase);
        values.setAvailableMoves(marks);
        board.refresh(values);
    }

    // Lets time pass on the animation clock, which alone times the fades; the game's queue
    // moves along and must stay empty.
    void play(int ms) {
        // Both clocks move by the same span, so a fade step wrongly put on the game's queue would
        // run here or show up in pending().
        advanceAnimations(&board, ms);
        queue.advance(MainQueue::Duration(ms));
    }

    // Each comparison adds 0 or 1, so the sum is the number of squares whose fade is under way.
    int runningFades() const {
        int running = 0;
        for (Int r = 0; r < kBoardSize; ++r)
            for (Int c = 0; c < kBoardSize; ++c)
                running += probe(parts.square(r, c)).fade()->state() == QAbstractAnimation::Running;
        return running;
    }

    // Through the window, as the platform delivers a click: to whatever lies under the point.
    void click(Int row, Int column, QPoint at = QPoint(40, 40)) {
        QWidget* square = parts.square(row, column);
        // The point is given in the square's own coordinates and translated to the board's.
        // Because the event goes to the window and not to a widget, Qt picks the receiver, and a
        // press beside the button really misses it.
        QTest::mouseClick(board.windowHandle(), Qt::LeftButton, {}, square->mapTo(&board, at));
    }

    // The order of these members matters. The clock and the queue are in place before the board is
    // built and go only after it is destroyed, and parts is made from the finished board.
    StillAnimationClock clock;
    VirtualMainQueue queue;
    std::vector<Square> taps;
    ChessBoardView board;
    const BoardProbe parts = probe(&board);
};

// --- Clicks ---------------------------------------------------------------------------------

TEST_F(BoardTest, AClickReachesTheHandlerOnceRowFirst) {
    // Empty strings leave their rows at zero, so the board holds just a black piece at (2, 5) and
    // a white one at (5, 2). The mirrored places would expose a handler called with column and row
    // swapped.
    setValues(boardFromRows({"", "", "00000100", "", "", "00200000"}));
    show();
    click(2, 5);
    EXPECT_EQ(taps, (std::vector<Square>{{2, 5}}));
    click(5, 2);  // white's piece: black is to move
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(BoardTest, OnlyTheCentralClickAreaTakesClicks) {
    Board marks{};
    // In the placeArrow phase a reachable empty square is enabled, so a click that goes missing
    // below can only be due to where it landed.
    marks[4][4] = mark::reachable;
    setValues(kStart, true, GamePhase::placeArrow, marks);
    show();
    struct Case {
        QPoint at;
        bool taken;
    };
    // The click area spans 2.5 to 77.5: whole points 3 to 77 on each axis.
    const Case cases[] = {{{1, 40}, false},  {{2, 40}, false},  {{3, 40}, true},
                          {{77, 40}, true},  {{78, 40}, false}, {{40, 1}, false},
                          {{40, 2}, false},  {{40, 3}, true},   {{40, 77}, true},
                          {{40, 78}, false}, {{79, 79}, false}, {{40, 40}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x() << "," << c.at.y());
        // Each point starts from an empty list, so a tap counted here belongs to this point alone.
        taps.clear();
        click(4, 4, c.at);
        EXPECT_EQ(taps.size(), c.taken ? 1u : 0u);
    }
}

TEST_F(BoardTest, ADisabledSquareTakesNoClickAnywhere) {
    setValues(kStart);  // black to select: white's pieces and the empty squares are disabled
    show();
    for (const Square s : {Square{7, 2}, Square{4, 4}}) {
        for (const QPoint at : {QPoint(40, 40), QPoint(10, 10), QPoint(1, 1)})
            click(s.row, s.column, at);
    }
    // The three points cover the middle, a corner of the click area and the rim, so neither the
    // button nor the square around it may pass a click on while disabled.
    EXPECT_TRUE(taps.empty());
    click(0, 2, QPoint(10, 10));  // away from the image, still in the click area
    EXPECT_EQ(taps, (std::vector<Square>{{0, 2}}));
}

TEST_F(BoardTest, AutomationCanPressASquareThroughAccessibility) {
    setValues(kStart);
    show();
    QAccessibleInterface* iface =
        QAccessible::queryAccessibleInterface(probe(parts.square(2, 7)).button());
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    // Qt carries out a button's press action as an animated click, and the click signal follows
    // only when the button is released a moment later. Hence the wait in the event loop before
    // taps is read.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(runEventLoopUntil([this] { return !taps.empty(); }));
    EXPECT_EQ(taps, (std::vector<Square>{{2, 7}}));
}

// --- Enabling -------------------------------------------------------------------------------

TEST(ChessSquareViewTest, EnablesTheButtonExactlyAsThePhaseAccepts) {
    VirtualMainQueue queue;
    ChessSquareView square(3, 4, [] {});
    struct Case {
        GamePhase phase;
        bool blackRound;
        Int cellCode;
        Int mark;
        bool enabled;
    };
    using enum GamePhase;
    // The rules the table pins down: selectPiece accepts only a piece of the side to move,
    // whatever its mark; movePiece accepts reachable empty squares and pieces of the side to move;
    // placeArrow accepts only reachable squares, whichever side is to move.
    const Case cases[] = {
        {selectPiece, true, cell::blackPiece, mark::none, true},
        {selectPiece, true, cell::blackPiece, mark::blocked, true},
        {selectPiece, true, cell::whitePiece, mark::none, false},
        {selectPiece, false, cell::whitePiece, mark::none, true},
        {selectPiece, false, cell::blackPiece, mark::none, false},
        {selectPiece, true, cell::empty, mark::reachable, false},
        {selectPiece, true, cell::blackObstacle, mark::none, false},
        {movePiece, true, cell::empty, mark::reachable, true},
        {movePiece, true, cell::empty, mark::blocked, false},
        {movePiece, true, cell::empty, mark::none, false},
        {movePiece, true, cell::blackPiece, mark::none, true},  // the selected piece itself
        {movePiece, true, cell::blackPiece, mark::blocked, true},
        {movePiece, true, cell::whitePiece, mark::blocked, false},
        {movePiece, false, cell::whitePiece, mark::none, true},
        {movePiece, false, cell::blackObstacle, mark::none, false},
        {placeArrow, true, cell::empty, mark::reachable, true},
        {placeArrow, false, cell::empty, mark::reachable, true},
        {placeArrow, true, cell::empty, mark::blocked, false},
        {placeArrow, true, cell::empty, mark::none, false},
        {placeArrow, true, cell::blackPiece, mark::none, false},
        {placeArrow, true, cell::blackPiece, mark::blocked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "phase " << rawValue(c.phase) << " black " << c.blackRound << " cell "
                     << c.cellCode << " mark " << c.mark);
        // One square goes through all the rows, so each call starts from what the row before left
        // behind and must be able to disable the button as well as enable it.
        square.setValues(c.cellCode, c.blackRound, c.phase, c.mark);
        EXPECT_EQ(probe(&square).button()->isEnabled(), c.enabled);
    }
}

// --- Colours --------------------------------------------------------------------------------

TEST_F(BoardTest, FillsByMarkThenByParityAndKeepsTheImageOnMarkedSquares) {
    Board marks{};
    marks[0][1] = mark::reachable;  // odd
    marks[0][2] = mark::reachable;  // even, black piece
    marks[1][1] = mark::blocked;    // even
    marks[2][7] = mark::blocked;    // odd, black piece
    marks[3][3] = 3;                // no mark of the rules: the checkerboard shows
    setValues(kStart, true, GamePhase::movePiece, marks);
    show();
    struct Case {
        Square s;
        QColor fill;
    };
    // Without a known mark the parity of row + column decides: (3, 3) gives 6, even, so white; (3,
    // 4) gives 7, odd, so grey. A reachable or blocked mark wins over both parities.
    const Case cases[] = {
        {{0, 0}, style::white()},   {{0, 1}, style::green(0.5)}, {{0, 2}, style::green(0.5)},
        {{1, 0}, style::gray(0.3)}, {{1, 1}, style::red(0.5)},   {{2, 7}, style::red(0.5)},
        {{3, 3}, style::white()},   {{3, 4}, style::gray(0.3)},  {{7, 7}, style::white()},
        {{7, 6}, style::gray(0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.s.row << "," << c.s.column);
        ChessSquareView* square = parts.square(c.s.row, c.s.column);
        // The stored colour is checked first and the painted pixels after it, so a failure tells a
        // wrong choice of fill from wrong painting.
        EXPECT_EQ(square->getSquareColor(), c.fill);
        const QImage image = square->grab().toImage();
        const QColor background = square->palette().color(QPalette::Window);
        // The fills are translucent, so the pixel expected is the fill blended with the window
        // colour behind it, not the fill itself.
        const QColor shown = over(c.fill, background);
        expectNear(image.pixelColor(1, 40), shown);   // the rim
        expectNear(image.pixelColor(10, 10), shown);  // the click area, under its faint blue
        // Together with (10, 10) this samples opposite corners of the click area. The button's own
        // tint may therefore shift a channel by no more than the tolerance of 2.
        expectNear(image.pixelColor(70, 70), shown);
        // The border: black at 0.2, centred on the outline, so half of it in the edge pixel.
        expectNear(image.pixelColor(0, 40), over(style::black(0.1), shown));
        expectNear(image.pixelColor(79, 40), over(style::black(0.1), shown));
    }
    EXPECT_TRUE(probe(parts.square(0, 2)).hasImage());
    EXPECT_TRUE(probe(parts.square(2, 7)).hasImage());
}

TEST_F(BoardTest, FramesTheBlockWithABlackLineHalfOverTheOuterSquares) {
    setValues(kStart);
    show();
    const QImage image = board.grab().toImage();
    const QPoint topLeft = parts.square(0, 0)->mapTo(&board, QPoint(0, 0));
    // (79, 79) is the last pixel inside an 80-pixel square, so bottomRight still belongs to the
    // block and the first pixel outside is one further on.
    const QPoint bottomRight = parts.square(7, 7)->mapTo(&board, QPoint(79, 79));
    const QColor background = board.palette().color(QPalette::Window);
    // Half of the 640-pixel block, which is the first pixel of the fifth square, since 320 / 80 =
    // 4. Each edge is thus sampled far from the corners.
    const int midY = topLeft.y() + 320;
    const int midX = topLeft.x() + 320;
    // Left and right edges, then top and bottom.
    for (const QPoint p : {QPoint(topLeft.x() - 1, midY), QPoint(topLeft.x(), midY),
                           QPoint(bottomRight.x(), midY), QPoint(bottomRight.x() + 1, midY),
                           QPoint(midX, topLeft.y() - 1), QPoint(midX, topLeft.y()),
                           QPoint(midX, bottomRight.y()), QPoint(midX, bottomRight.y() + 1)}) {
        SCOPED_TRACE(::testing::Message() << p.x() << "," << p.y());
        // The line is two pixels wide and centred on the block's edge: one pixel lies outside the
        // block and one on the outer squares.
        expectNear(image.pixelColor(p), QColor(0, 0, 0));
    }
    for (const QPoint p : {QPoint(topLeft.x() - 2, midY), QPoint(bottomRight.x() + 2, midY),
                           QPoint(midX, topLeft.y() - 2), QPoint(midX, bottomRight.y() + 2)}) {
        SCOPED_TRACE(::testing::Message() << p.x() << "," << p.y());
        // Two pixels out, the window background must be back, which bounds the line's width on the
        // outside.
        expectNear(image.pixelColor(p), background);
    }
    // The same bound on the inside: the second pixel of the square must no longer be covered by
    // the line.
    EXPECT_GT(image.pixelColor(topLeft.x() + 1, midY).lightness(), 100) << "the square shows";
}

// --- Fade -----------------------------------------------------------------------------------

TEST_F(BoardTest, AChangedSquareShowsItsNewImageAtOnceAndFadesOutAndBackIn) {
    setValues(kStart);
    show();
    Board moved = kStart;
    moved[0][2] = cell::empty;
    moved[3][2] = cell::blackPiece;
    // Moving one piece changes two codes, that of the square it left and that of the square it
    // reached, so exactly two fades are expected.
    setValues(moved, true, GamePhase::placeArrow);
    ChessSquareView* arrived = parts.square(3, 2);
    ChessSquareView* left = parts.square(0, 2);

    EXPECT_TRUE(probe(arrived).hasImage());
    EXPECT_FALSE(probe(left).hasImage()) << "the old image is gone at once";
    // No time has passed yet, so the opacity is still full; only showContent() tells that the
    // image is on its way out.
    EXPECT_DOUBLE_EQ(probe(arrived).imageOpacity(), 1.0);
    EXPECT_FALSE(probe(arrived).showContent());
    EXPECT_EQ(probe(arrived).fade()->duration(), 300);
    EXPECT_EQ(probe(arrived).fade()->easingCurve().type(), QEasingCurve::InOutQuad);
    EXPECT_EQ(runningFades(), 2);

    play(150);
    // InOutQuad is symmetric, so after 150 of 300 ms it is halfway: the opacity on its way from 1
    // to 0 stands at 0.5. From there the fade turns back and needs up to 300 ms more to reach 1,
    // so the whole effect lasts 450 ms.
    EXPECT_NEAR(probe(arrived).imageOpacity(), 0.5, 0.01);
    EXPECT_TRUE(probe(arrived).showContent()) << "the step 0.15 s later turns back";
    play(150);
    EXPECT_GT(probe(arrived).imageOpacity(), 0.5);
    EXPECT_LT(probe(arrived).imageOpacity(), 1.0);
    play(150);
    EXPECT_DOUBLE_EQ(probe(arrived).imageOpacity(), 1.0);
    EXPECT_EQ(runningFades(), 0);
    // The window's fades must leave no step on the game's queue, where it would mix with the
    // timing of the game itself.
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(BoardTest, NoFadeForTheFirstValuesOrOnShow) {
    // The first values have no earlier code to differ from, so the pieces appear at full opacity
    // instead of fading in.
    setValues(kStart);
    show();
    EXPECT_EQ(runningFades(), 0);
    EXPECT_EQ(queue.pending(), 0u);
    for (Int r = 0; r < kBoardSize; ++r)
        for (Int c = 0; c < kBoardSize; ++c) {
            EXPECT_DOUBLE_EQ(probe(parts.square(r, c)).imageOpacity(), 1.0);
            EXPECT_EQ(probe(parts.square(r, c)).hasImage(), kStart[r][c] != cell::empty);
        }
}

TEST_F(BoardTest, NoFadeWhenOnlyMarksPhaseOrSideChange) {
    setValues(kStart);
    show();
    Board marks{};
    marks[1][2] = mark::reachable;
    marks[0][2] = mark::blocked;
    // These three refreshes vary the marks, the phase and the side to move while each cell code
    // stays the same. Only a changed code may start a fade.
    setValues(kStart, true, GamePhase::movePiece, marks);
    setValues(kStart, false, GamePhase::placeArrow, marks);
    setValues(kStart, false, GamePhase::selectPiece);
    EXPECT_EQ(runningFades(), 0);
    EXPECT_EQ(queue.pending(), 0u);
    EXPECT_DOUBLE_EQ(probe(parts.square(0, 2)).imageOpacity(), 1.0);
}

TEST_F(BoardTest, ASecondChangeFadesAgainAndEndsAtFullOpacity) {
    // The times fall at different points of the 450 ms effect: 100 on the way out, 200 and 300 on
    // the way back, and 440 just before the end.
    for (const int secondAt : {100, 200, 300, 440}) {
        SCOPED_TRACE(::testing::Message() << "second change after " << secondAt << " ms");
        Board cells{};
        // From the second round on, this clears the obstacle of the round before, which itself
        // starts a fade. It has to end before the new change, or the measured opacity would belong
        // to two changes.
        setValues(cells);
        play(450);  // the previous round's last change
        cells[4][4] = cell::blackObstacle;
        setValues(cells);
        play(secondAt);
        ChessSquareView* square = parts.square(4, 4);
        // The opacity to beat: at 100 ms InOutQuad has covered 2 * (1/3)^2, about 0.22, so the
        // image stands near 0.78.
        const qreal atChange = probe(square).imageOpacity();
        cells[4][4] = cell::whiteObstacle;
        setValues(cells);
        EXPECT_EQ(accessibleName(probe(square).button()), "4,4 白方障碍");
        play(150);
        // Lower than at the change, so the second change really fades out again instead of
        // carrying on with the first fade's way back.
        EXPECT_LT(probe(square).imageOpacity(), atChange);
        play(300);
        // 150 + 300 ms after the second change its effect must be complete. A turn back left over
        // from the first change would upset this end state.
        EXPECT_DOUBLE_EQ(probe(square).imageOpacity(), 1.0);
        EXPECT_TRUE(probe(square).showContent());
        EXPECT_EQ(queue.pending(), 0u);
        EXPECT_EQ(runningFades(), 0);
    }
}

TEST_F(BoardTest, AFadeRunsOnThroughRefreshesOfTheSameSquareWidgets) {
    setValues(kStart);
    // Remembers which widget stands at each place. A refresh has to update these widgets, since a
    // replaced one would take its running fade with it.
    std::map<std::pair<Int, Int>, ChessSquareView*> widgets;
    for (Int r = 0; r < kBoardSize; ++r)
        for (Int c = 0; c < kBoardSize; ++c) widgets[{r, c}] = parts.square(r, c);
    Board cells = kStart;
    cells[5][5] = cell::whiteObstacle;
    setValues(cells);
    play(100);
    const qreal midFade = probe(parts.square(5, 5)).imageOpacity();
    Board marks{};
    marks[5][5] = mark::blocked;
    // The cell codes are the same as in the call before, so this refresh changes the fill and the
    // enabling but must not restart the fade at (5, 5).
    setValues(cells, false, GamePhase::movePiece, marks);  // no new fade, the old one goes on
    EXPECT_DOUBLE_EQ(probe(parts.square(5, 5)).imageOpacity(), midFade);
    play(50);
    // 100 ms before the refresh and 50 ms after it add up to the 150 ms middle. A restarted fade
    // would be only 50 ms in and far above 0.5.
    EXPECT_NEAR(probe(parts.square(5, 5)).imageOpacity(), 0.5, 0.01);
    for (const auto& [square, widget] : widgets)
        EXPECT_EQ(parts.square(square.first, square.second), widget);
}

TEST(ChessSquareViewTest, AFadeLeavesTheGamesQueueAloneAndEndsWithTheSquare) {
    VirtualMainQueue queue;
    auto square = std::make_unique<ChessSquareView>(0, 0, [] {});
    square->setValues(cell::empty, true, GamePhase::selectPiece, mark::none);
    square->setValues(cell::blackPiece, true, GamePhase::selectPiece, mark::none);
    EXPECT_EQ(queue.pending(), 0u) << "the window times its own fade";
    // A QPointer turns null when its object is destroyed, so it can show after the reset that the
    // animation went with the square.
    QPointer<QVariantAnimation> fade = probe(square.get()).fade();
    // The square has to be destroyed in the middle of a fade, or the checks after the reset would
    // prove nothing.
    ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
    square.reset();
    EXPECT_TRUE(fade.isNull()) << "nothing of the square outlives it";
    // Qt's animation clock ticks on; a step left behind would be a use after free under
    // AddressSanitizer.
    QTest::qWait(200);
}

// On Qt's own clock, as the window runs: the fade and its turn back tick together, so the
// image turns back at the fade's middle whatever the machine's load, and ends fully shown.
TEST(ChessSquareViewTest, OnQtsClockTheFadeTurnsBackHalfwayAndEndsShown) {
    ChessSquareView square(0, 0, [] {});
    // The square needs a first value to differ from; without it the white piece below would count
    // as the first value and appear without a fade.
    square.setValues(cell::empty, true, GamePhase::selectPiece, mark::none);
    square.show();
    square.setValues(cell::whitePiece, true, GamePhase::selectPiece, mark::none);
    QVariantAnimation* fade = probe(&square).fade();
    EXPECT_FALSE(probe(&square).showContent());
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(fade->endValue().toReal(), 0.0);
    ASSERT_TRUE(runEventLoopUntil([&] { return probe(&square).showContent(); }));
    // On the real clock a tick rarely lands exactly on the middle. The tolerance accepts a start
    // value down to 0.35, which the curve reaches about 175 ms into the fade.
    EXPECT_NEAR(fade->startValue().toReal(), 0.5, 0.15) << "turned back from the middle";
    EXPECT_DOUBLE_EQ(fade->endValue().toReal(), 1.0);
    ASSERT_TRUE(runEventLoopUntil([&] { return fade->state() == QAbstractAnimation::Stopped; }));
    EXPECT_DOUBLE_EQ(probe(&square).imageOpacity(), 1.0);
}

// --- Accessibility and labels ---------------------------------------------------------------

TEST_F(BoardTest, SquaresAreNamedByPlaceAndWhatStandsThereLabelsByTheirText) {
    Board cells = kStart;
    cells[3][3] = cell::blackObstacle;
    cells[3][4] = cell::whiteObstacle;
    setValues(cells);
    struct Case {
        Square s;
        const char* name;
    };
    const Case cases[] = {{{0, 2}, "0,2 黑方棋子"}, {{2, 7}, "2,7 黑方棋子"},
                          {{7, 5}, "7,5 白方棋子"}, {{5, 0}, "5,0 白方棋子"},
                          {{3, 3}, "3,3 黑方障碍"}, {{3, 4}, "3,4 白方障碍"},
                          {{4, 4}, "4,4 空"},       {{0, 0}, "0,0 空"}};
    for (const Case& c : cases)
        EXPECT_EQ(accessibleName(probe(parts.square(c.s.row, c.s.column)).button()),
                  QString::fromUtf8(c.name));
    // The name has to follow the refresh, or a screen reader would still announce the piece that
    // left.
    cells[0][2] = cell::empty;
    setValues(cells);
    EXPECT_EQ(accessibleName(probe(parts.square(0, 2)).button()), "0,2 空");
    for (Int i = 0; i < kBoardSize; ++i) {
        EXPECT_EQ(accessibleName(parts.columnLabel(i)), QString::number(i));
        EXPECT_EQ(accessibleName(parts.rowLabel(i)), QString::number(i));
    }
}

TEST_F(BoardTest, LabelsAreTheBareIndicesCentredOnTheirColumnsAndRows) {
    setValues(kStart);
    show();
    EXPECT_EQ(board.width(), 800);
    // Eight squares of 80 pixels on each side, starting at the top left corner of square (0, 0).
    const QRect block(parts.square(0, 0)->mapTo(&board, QPoint(0, 0)), QSize(640, 640));
    for (Int i = 0; i < kBoardSize; ++i) {
        SCOPED_TRACE(i);
        QLabel* column = parts.columnLabel(i);
        QLabel* row = parts.rowLabel(i);
        EXPECT_EQ(column->text(), QString::number(i));
        EXPECT_EQ(row->text(), QString::number(i));
        EXPECT_EQ(column->font().pixelSize(), 16);
        EXPECT_EQ(column->font().weight(), QFont::Medium);
        EXPECT_EQ(column->alignment(), Qt::AlignCenter);
        const QRect columnCell(column->mapTo(&board, QPoint(0, 0)), column->size());
        const QRect rowCell(row->mapTo(&board, QPoint(0, 0)), row->size());
        const QRect squareColumn(parts.square(0, i)->mapTo(&board, QPoint(0, 0)), QSize(80, 80));
        const QRect squareRow(parts.square(i, 0)->mapTo(&board, QPoint(0, 0)), QSize(80, 80));
        EXPECT_EQ(columnCell.size(), QSize(80, 30));
        EXPECT_EQ(rowCell.size(), QSize(30, 80));
        EXPECT_EQ(columnCell.center().x(), squareColumn.center().x());
        EXPECT_EQ(rowCell.center().y(), squareRow.center().y());
        // One padding away from the block.
        EXPECT_EQ(block.top() - (columnCell.bottom() + 1), style::kPadding);
        // QRect::right() is the last pixel inside, so 1 is added to get the edge: a rectangle at x
        // = 10 and 30 wide has right() 39 and ends at 40.
        EXPECT_EQ(block.left() - (rowCell.right() + 1), style::kPadding);
    }
    // The content is centred in the 800.
    const int leftMargin = parts.rowLabel(0)->mapTo(&board, QPoint(0, 0)).x();
    // The content ends one padding to the right of the block, although no label stands there, so
    // that padding counts as content and not as margin.
    const int rightMargin = board.width() - (block.right() + 1 + style::kPadding);
    EXPECT_EQ(leftMargin, rightMargin);
    EXPECT_EQ(board.height(), 30 + 640 + 2 * style::kPadding);
}

// --- Repaint economy ------------------------------------------------------------------------

class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only events sent to the watched squares arrive here, not those of their buttons. Being a
        // set, painted lists a square once however often it repaints.
        if (event->type() == QEvent::Paint) painted.insert(watched);
        // Returning false lets the event go on to the square, which paints as usual.
        return false;
    }
    std::set<QObject*> painted;
};

// A paint device that draws nothing and notes the pixmaps painted on it, by their cache keys:
// pixmaps that share one image have the same key.
class PixmapRecorder : public QPaintDevice {
  public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<qint64>& drawn() const { return drawn_; }

  protected:
    // QPainter and QWidget::render() ask the device for its size, depth and resolution, so it has
    // to pass for a plain square-sized surface at 96 dpi.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
            case PdmHeight:
                return ChessSquareView::kSize;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return 1;
        }
    }

  private:
    class Engine : public QPaintEngine {
      public:
        // Claiming all features keeps QPainter from emulating missing ones, which could hand over
        // a converted pixmap with a different key.
        explicit Engine(std::vector<qint64>& drawn) : QPaintEngine(AllFeatures), drawn_(drawn) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap& pixmap, const QRectF&) override {
            drawn_.push_back(pixmap.cacheKey());
        }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }

      private:
        std::vector<qint64>& drawn_;
    };

    std::vector<qint64> drawn_;
    // Declared after drawn_, to which the engine keeps a reference. It is mutable because
    // paintEngine() is const but must return a pointer to a non-const engine.
    mutable Engine engine_{drawn_};
};

// The cache key of the one pixmap a square paints itself (not its click area); 0 for none.
qint64 drawnImageOf(ChessSquareView* square) {
    PixmapRecorder recorder;
    // With no render flags DrawChildren is off, so the button's painting stays out and only the
    // square's own is recorded.
    square->render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    // Several pixmaps also give 0, so a caller never takes one of them for the single image.
    return recorder.drawn().size() == 1 ? recorder.drawn().front() : 0;
}

TEST_F(BoardTest, ARefreshRepaintsOnlyTheSquaresThatChanged) {
    setValues(kStart);
    show();
    PaintCounter counter;
    for (Int r = 0; r < kBoardSize; ++r)
        for (Int c = 0; c < kBoardSize; ++c) parts.square(r, c)->installEventFilter(&counter);

    setValues(kStart);
    QCoreApplication::processEvents();
    // show() has already worked off the first paints, before the filters were installed, so
    // anything in the set would come from the unchanged refresh.
    EXPECT_TRUE(counter.painted.empty()) << counter.painted.size() << " squares repainted";

    // Only the fill changes: the square stays disabled, so nothing else asks for a repaint.
    Board marks{};
    marks[3][3] = mark::blocked;
    setValues(kStart, true, GamePhase::selectPiece, marks);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.painted, (std::set<QObject*>{parts.square(3, 3)}));

    // Every square with the same code shows the one shared image.
    const qint64 black = drawnImageOf(parts.square(0, 2));
    // Guards the comparison below, which would also hold if neither square painted an image and
    // both keys were 0.
    ASSERT_NE(black, 0);
    EXPECT_EQ(drawnImageOf(parts.square(2, 0)), black);
    EXPECT_NE(drawnImageOf(parts.square(7, 2)), black);
}

// --- In the window --------------------------------------------------------------------------

class BoardWindowTest : public WindowFixture {
  protected:
    BoardProbe board() { return boardOf(*window); }
    void clickSquare(Int row, Int column) {
        QTest::mouseClick(probe(board().square(row, column)).button(), Qt::LeftButton);
        settle();
    }

    // With Qt's clock held still, a fade started by a click stays at its beginning through
    // settle(), so the tests can still find showContent() false.
    StillAnimationClock clock;
};

TEST_F(BoardWindowTest, ClicksOnTheWindowsSquaresPlayThroughTheGame) {
    settle();
    manager().initializeChessBoard();
    // The new game is set up first and only then marked as being played; the clicks below come
    // after both changes have reached the window.
    state().setIsPlaying(true);
    settle();
    clickSquare(0, 5);
    ASSERT_EQ(state().gamePhase(), GamePhase::movePiece);
    EXPECT_EQ(board().square(2, 5)->getSquareColor(), style::green(0.5)) << "marks shown";
    EXPECT_TRUE(probe(board().square(2, 5)).button()->isEnabled());

    clickSquare(2, 5);  // (5, 2) is not reachable: swapped numbers would be ignored
    EXPECT_EQ(state().chessBoard()[2][5], cell::blackPiece);
    EXPECT_EQ(state().chessBoard()[0][5], cell::empty);
    EXPECT_EQ(state().gamePhase(), GamePhase::placeArrow);
    EXPECT_EQ(accessibleName(probe(board().square(2, 5)).button()), "2,5 黑方棋子");
    EXPECT_FALSE(probe(board().square(2, 5)).showContent()) << "the arrived piece fades";
}

TEST_F(BoardWindowTest, ANewGameFadesExactlyTheSquaresWhoseCodeChanged) {
    settle();
    std::vector<ChessSquareView*> squares;
    for (Int r = 0; r < kBoardSize; ++r)
        for (Int c = 0; c < kBoardSize; ++c) squares.push_back(board().square(r, c));
    manager().initializeChessBoard();
    settle();
    for (Int r = 0; r < kBoardSize; ++r)
        for (Int c = 0; c < kBoardSize; ++c)
            EXPECT_EQ(probe(board().square(r, c)).showContent(), kStart[r][c] == cell::empty)
                << r << "," << c;
    EXPECT_EQ(queue.pending(), 0u) << "the fades are the window's";
    // Starting from the window reaches the animations of all the squares at once, and 150 ms
    // brings each fade to its turn back.
    advanceAnimations(window.get(), 150);
    for (ChessSquareView* square : squares) EXPECT_TRUE(probe(square).showContent());
    // The squares were stored row by row, so index i stands for row i / 8 and column i % 8: 19 is
    // (2, 3). The new game must have kept each widget in its place.
    for (std::size_t i = 0; i < squares.size(); ++i)
        EXPECT_EQ(board().square(static_cast<Int>(i) / 8, static_cast<Int>(i) % 8), squares[i]);
}

}  // namespace
}  // namespace vorlan::testing
