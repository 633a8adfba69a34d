// The window's height across new games, saves and loads: it grows only when what ends up on
// screen needs more room, never for a layout that stood for a moment during a refresh.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "ViewProbes.h"
#include "WindowFixture.h"
#include "WindowHeights.h"

namespace vorlan::testing {
namespace {

enum class Step {
    newGame,
    save328,
    saveTwoLines,
    saveShort,
    save250Name,
    loadShort,
    turn,
    quickSave,
    finish
};

const char* nameOf(Step step) {
    switch (step) {
        case Step::newGame:
            return "new game";
        case Step::save328:
            return "save-as to a 328-byte path";
        case Step::saveTwoLines:
            return "save-as to a path of two lines";
        case Step::saveShort:
            return "save-as to a short path";
        case Step::save250Name:
            return "save-as to a 250-byte name in those folders";
        case Step::loadShort:
            return "load of the short-path save";
        case Step::turn:
            return "a turn, unsaved again";
        case Step::quickSave:
            return "quick save";
        case Step::finish:
            break;
    }
    return "played to the end";
}

class WindowHeightTest : public WindowFixture {
  protected:
    // A layout request climbs one level of nested widgets per pass of the event loop; the
    // window is less deep than this, so whatever a step left for later has reached it.
    static void settleFully() {
        for (int pass = 0; pass < 16; ++pass) settle();
    }

    void run(Step step) {
        switch (step) {
            case Step::newGame:
                return clickMenu("newGame");
            case Step::save328:
                return saveAs(pathOfBytes(folder.path(), 328));
            case Step::saveTwoLines:
                return saveAs(twoLinePath(folder.path()));
            case Step::saveShort:
                return saveAs(shortPath());
            case Step::save250Name:
                return saveAs(longestNamePath(folder.path()));
            case Step::loadShort:
                clickMenu("load");
                return panels.answer(shortPath().toStdString());
            case Step::turn:
                playTurn();
                ASSERT_FALSE(state().unsavable());
                return;
            case Step::quickSave:
                return clickMenu("quickSave");
            case Step::finish:
                return playToTheEnd();
        }
    }

    void clickMenu(const char* button) {
        ui::MenuButtonView* shown = menuOf(*window)->button(button);
        ASSERT_TRUE(shown->isVisible()) << button;
        QTest::mouseClick(shown, Qt::LeftButton);
        settle();
    }

    void saveAs(const QString& path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        clickMenu("saveAs");
        panels.answer(path.toStdString());
        settle();
        ASSERT_TRUE(state().withFile()) << "the save failed: " << path.toStdString();
    }

    QString shortPath() const { return folder.filePath(QStringLiteral("a.json")); }

    // One turn of the side to move: the first piece that can move, its farthest target listed,
    // the first obstacle square.
    void playTurn() {
        GameManager game = manager();
        for (const Square piece : game.getAllAvailablePieces()) {
            game.handleSquareTap(piece.row, piece.column);
            const auto targets = game.getAllAvailableMoves();
            if (targets.empty()) continue;
            game.handleSquareTap(targets.back().row, targets.back().column);
            const auto arrows = game.getAllAvailableMoves();
            game.handleSquareTap(arrows.front().row, arrows.front().column);
            return;
        }
    }

    void playToTheEnd() {
        for (int turn = 0; turn < 100 && !state().isGameOver(); ++turn) {
            playTurn();
            settle();
        }
        ASSERT_TRUE(state().isGameOver());
    }

    // The height the current state needs: that of a fresh window showing it.
    int neededHeight() {
        ui::ContentView fresh(window->gameState());
        fresh.show();
        settleFully();
        return fresh.minimumSizeHint().height();
    }

    QTemporaryDir folder;
};

struct Route {
    const char* name;
    std::vector<Step> steps;
};

TEST_F(WindowHeightTest, GrowsOnlyForWhatEndsUpOnScreen) {
    const std::vector<Route> routes{
        {"a new game after a save to a long path", {Step::newGame, Step::save328, Step::newGame}},
        {"a load of a short-path save after a long-path one",
         {Step::newGame, Step::saveShort, Step::newGame, Step::save328, Step::loadShort}},
        {"a quick save", {Step::newGame, Step::save328, Step::turn, Step::quickSave}},
        {"a new game after a finished game was saved",
         {Step::newGame, Step::finish, Step::saveTwoLines, Step::newGame}},
        {"a save to a 250-byte name",
         {Step::newGame, Step::save328, Step::turn, Step::save250Name, Step::newGame}},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        window = std::make_unique<ui::ContentView>();
        window->show();
        settleFully();
        for (const Step step : route.steps) {
            SCOPED_TRACE(nameOf(step));
            const int before = window->height();
            int tallest = 0;
            {
                const TallestSeen seen(*window);
                run(step);
                if (HasFatalFailure()) return;
                settleFully();
                tallest = seen.height();
            }
            // Just enough for the end state when that needs more, else the height it had.
            const int allowed = std::max(before, neededHeight());
            EXPECT_EQ(window->height(), allowed) << "before: " << before;
            EXPECT_LE(tallest, allowed) << "grown on the way and shrunk again";
        }
    }
}

}  // namespace
}  // namespace vorlan::testing
