#include <gtest/gtest.h>

#include "ChessBoardView.h"
#include "RightView.h"
#include "SidebarView.h"
#include "SquareClicks.h"
#include "ViewProbes.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

using WindowTest = WindowFixture;

TEST_F(WindowTest, LaysOutTheFiveColumnsAtTheirFixedWidths) {
    settle();
    EXPECT_EQ(sidebarOf(*window)->width(), 320);
    EXPECT_EQ(boardOf(*window)->width(), 800);
    EXPECT_EQ(rightOf(*window)->width(), 280);
    EXPECT_EQ(window->windowTitle(), ui::ContentView::kWindowCaption);
    // The window is as large as its content asks.
    EXPECT_GE(window->width(), window->minimumSizeHint().width());
    EXPECT_GE(window->height(), window->minimumSizeHint().height());
}

TEST_F(WindowTest, OneRefreshPerBurstOfWrites) {
    settle();
    RefreshCounter refreshes(*window);
    const int before = refreshes.count();
    manager().initializeChessBoard();  // dozens of notifications
    state().setIsPlaying(true);
    EXPECT_EQ(refreshes.count(), before) << "nothing is redrawn inside the operation";
    settle();
    EXPECT_EQ(refreshes.count(), before + 1);

    ASSERT_TRUE(clickSquare(*window, 0, 2));  // a selection: marks, history, round number
    EXPECT_EQ(state().gamePhase(), GamePhase::movePiece);
    settle();
    EXPECT_EQ(refreshes.count(), before + 2);
    settle();
    EXPECT_EQ(refreshes.count(), before + 2) << "no refresh without a write";
}

TEST_F(WindowTest, AWindowClosedWithARefreshPendingIsNeverRefreshed) {
    auto state = window->gameState();
    state->setIsPlaying(true);
    window.reset();
    settle();  // would run the refresh on a dead window
    state->setIsPlaying(true);
    settle();
    // Nothing of the window is left holding the state or observing it (a dead observer would
    // be a use after free under AddressSanitizer).
    EXPECT_EQ(state.use_count(), 1);
}

}  // namespace
}  // namespace vorlan::testing
