// The window's height across new games, saves and loads: it grows only when what ends up on
// screen needs more room, never for a layout that stood for a moment during a refresh.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "SquareClicks.h"
#include "ViewProbes.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

enum class Step {
    newGame,
    saveLong,
    saveTwoLines,
    saveShort,
    saveLongName,
    loadShort,
    move,
    quickSave,
    finish
};

const char* nameOf(Step step) {
    switch (step) {
        case Step::newGame:
            return "new game";
        case Step::saveLong:
            return "save-as to a 328-byte path";
        case Step::saveTwoLines:
            return "save-as to a path of two lines";
        case Step::saveShort:
            return "save-as to a short path";
        case Step::saveLongName:
            return "save-as to a 250-byte name in those folders";
        case Step::loadShort:
            return "load of the short-path save";
        case Step::move:
            return "a turn, unsaved again";
        case Step::quickSave:
            return "quick save";
        case Step::finish:
            break;
    }
    return "played to the end";
}

// The tallest the window was made while it lives.
class TallestSeen : public QObject {
  public:
    explicit TallestSeen(QWidget& window) : window_(window), tallest_(window.height()) {
        window_.installEventFilter(this);
    }
    ~TallestSeen() override { window_.removeEventFilter(this); }
    int height() const { return tallest_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Resize)
            tallest_ = std::max(tallest_, static_cast<QResizeEvent*>(event)->size().height());
        return false;
    }

  private:
    QWidget& window_;
    int tallest_;
};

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
            case Step::saveLong:
                return saveAs(longPath());
            case Step::saveTwoLines:
                return saveAs(folder.filePath(QStringLiteral(
                    "saved_games/long_folder_name_with_underscores/game1_turn11_copy.json")));
            case Step::saveShort:
                return saveAs(shortPath());
            case Step::saveLongName:
                return saveAs(longestNamePath());
            case Step::loadShort:
                clickMenu("load");
                panels.answer(shortPath().toStdString());
                return settle();
            case Step::move:
                playTurn();
                ASSERT_FALSE(state().unsavable());
                return settle();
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

    // Three nested folders with underscores.
    QString deepFolder() const {
        return folder.path() + QStringLiteral("/saved_games_of_the_week/long_folder_name_with_"
                                              "underscores/and_a_third_one_below_it/");
    }
    // A name that fills the path to 328 bytes (190 characters under the usual temporary folder).
    QString longPath() const {
        const QString name =
            QStringLiteral("game_record_").leftJustified(328 - deepFolder().size() - 5, 'x');
        return deepFolder() + name + QStringLiteral(".json");
    }
    QString longestNamePath() const {
        return deepFolder() + QStringLiteral("game_record_").leftJustified(245, 'x') +
               QStringLiteral(".json");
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
        {"a new game after a save to a long path", {Step::newGame, Step::saveLong, Step::newGame}},
        {"a load of a short-path save after a long-path one",
         {Step::newGame, Step::saveShort, Step::newGame, Step::saveLong, Step::loadShort}},
        {"a quick save", {Step::newGame, Step::saveLong, Step::move, Step::quickSave}},
        {"a new game after a finished game was saved",
         {Step::newGame, Step::finish, Step::saveTwoLines, Step::newGame}},
        {"a save to a 250-byte name",
         {Step::newGame, Step::saveLong, Step::move, Step::saveLongName, Step::newGame}},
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
