// Every symbol the window shows, in each situation it can be in, is drawn: a view that asks for a
// name the symbol table does not know gets an empty image and would show a gap.
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAccessible>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <functional>
#include <ostream>
#include <string>

#include "ChessBoardView.h"
#include "ChessSquareView.h"
#include "EventLoop.h"
#include "GameState.h"
#include "MenuButtonView.h"
#include "SquareClicks.h"
#include "SymbolLabel.h"
#include "ViewProbes.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

// Pixels at least half covered.
int inkOf(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) >= 128;
    return ink;
}

struct Situation {
    const char* name;
    std::function<void(GameState&, const GameManager&)> reach;
    bool playing = true;
    bool blackRound = true;
    GamePhase phase = GamePhase::selectPiece;
    bool blackFactors = false;  // the Monte Carlo factor panels shown
    bool whiteFactors = false;
};

void startGame(GameState& state, const GameManager& manager) {
    manager.initializeChessBoard();
    state.setIsPlaying(true);
}

// Black's first turn played through the engine, stopped after the given number of taps.
std::function<void(GameState&, const GameManager&)> blackTaps(int taps) {
    return [taps](GameState& state, const GameManager& manager) {
        startGame(state, manager);
        const Square turn[] = {{0, 2}, {3, 2}, {4, 2}};  // select, move, place
        for (int i = 0; i < taps; ++i) manager.handleSquareTap(turn[i].row, turn[i].column);
    };
}

std::function<void(GameState&, const GameManager&)> whiteIn(GamePhase phase) {
    return [phase](GameState& state, const GameManager& manager) {
        blackTaps(3)(state, manager);
        state.setGamePhase(phase);
    };
}

std::function<void(GameState&, const GameManager&)> strategies(const std::string& black,
                                                               const std::string& white) {
    return [black, white](GameState& state, const GameManager& manager) {
        startGame(state, manager);
        state.setBlackStrategy(black);
        state.setWhiteStrategy(white);
    };
}

using enum GamePhase;

const Situation kSituations[] = {
    {.name = "Placeholders", .reach = [](GameState&, const GameManager&) {}, .playing = false},
    {.name = "BlackSelects", .reach = blackTaps(0)},
    {.name = "BlackMoves", .reach = blackTaps(1), .phase = movePiece},
    {.name = "BlackPlaces", .reach = blackTaps(2), .phase = placeArrow},
    {.name = "WhiteSelects", .reach = blackTaps(3), .blackRound = false},
    {.name = "WhiteMoves", .reach = whiteIn(movePiece), .blackRound = false, .phase = movePiece},
    {.name = "WhitePlaces", .reach = whiteIn(placeArrow), .blackRound = false, .phase = placeArrow},
    {.name = "BlackMonteCarlo",
     .reach = strategies(kMonteCarloStrategy, kRandomStrategy),
     .blackFactors = true},
    {.name = "WhiteMonteCarlo",
     .reach = strategies(kRandomStrategy, kMonteCarloStrategy),
     .whiteFactors = true},
    {.name = "BothMonteCarlo",
     .reach = strategies(kMonteCarloStrategy, kMonteCarloStrategy),
     .blackFactors = true,
     .whiteFactors = true},
    {.name = "GameOver",
     .reach =
         [](GameState& state, const GameManager& manager) {
             strategies(kMonteCarloStrategy, kMonteCarloStrategy)(state, manager);
             state.setIsGameOver(true);
         }},
};

void PrintTo(const Situation& situation, std::ostream* out) {
    *out << situation.name;
}

// Where a widget stands, by the object names of the views around it.
std::string placeOf(const QWidget* widget) {
    std::string place;
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget())
        if (!w->objectName().isEmpty()) place = w->objectName().toStdString() + "/" + place;
    return place;
}

class WindowSymbols : public WindowFixture, public ::testing::WithParamInterface<Situation> {};

TEST_P(WindowSymbols, EveryShownSymbolIsDrawn) {
    const Situation& situation = GetParam();
    settle();
    situation.reach(state(), manager());
    settle();
    finishAnimations(window.get());
    settle();

    // The situation is the one named, so the views it shows are the ones checked.
    ASSERT_EQ(state().isPlaying(), situation.playing);
    ASSERT_EQ(sidebarOf(*window).sideSymbol()->isVisible(), situation.playing);
    if (situation.playing) {
        ASSERT_EQ(state().blackRound(), situation.blackRound);
        ASSERT_EQ(state().gamePhase(), situation.phase);
        const RightProbe right = rightOf(*window);
        ASSERT_EQ(right.parameterSettings(true).isVisible(), situation.blackFactors);
        ASSERT_EQ(right.parameterSettings(false).isVisible(), situation.whiteFactors);
    }

    int shown = 0;
    // SymbolLabel has no meta-object of its own, so findChildren would take every QLabel for one.
    for (QLabel* plain : window->findChildren<QLabel*>()) {
        auto* label = dynamic_cast<ui::SymbolLabel*>(plain);
        if (label == nullptr || !label->isVisible()) continue;
        SCOPED_TRACE("symbol \"" + accessibleName(label).toStdString() + "\" in " + placeOf(label));
        ++shown;
        const QPixmap pixmap = label->pixmap();
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_GT(inkOf(pixmap), 0);
    }
    EXPECT_GT(shown, 0);

    for (ui::MenuButtonView* button : window->findChildren<ui::MenuButtonView*>()) {
        if (!button->isVisible()) continue;
        SCOPED_TRACE("menu button " + button->text().toStdString());
        ASSERT_FALSE(button->icon().isNull());
        EXPECT_GT(inkOf(button->icon().pixmap(button->iconSize(), QIcon::Normal)), 0);
    }

    // Each piece and obstacle on the board, and nothing on an empty square.
    for (Int r = 0; r < kBoardSize; ++r)
        for (Int c = 0; c < kBoardSize; ++c) {
            QAbstractButton* square = squareButton(*window, r, c);
            ASSERT_NE(square, nullptr);
            const QString name = accessibleName(square);
            SCOPED_TRACE(name.toStdString());
            const int ink = probe(boardOf(*window)->square(r, c)).imagePixels();
            if (name.endsWith(QStringLiteral("空")))
                EXPECT_EQ(ink, 0);
            else
                EXPECT_GT(ink, 30);
        }
}

INSTANTIATE_TEST_SUITE_P(InEachSituation, WindowSymbols, ::testing::ValuesIn(kSituations),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vorlan::testing
