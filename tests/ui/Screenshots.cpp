// Drives the real window through the situations worth looking at and writes a PNG of each:
// the whole screen where the platform can grab it (under xvfb-run, so alerts and panels show
// over the window), else the window alone. On the way it prints the window's height across new
// games, saves and loads, and fails (exit code 1, "FAIL" on the line) where the window grew
// more than what ends up on screen needs. Usage: vorlan_screenshots <folder>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "ContentView.h"
#include "EventLoop.h"
#include "GameManager.h"
#include "QtFilePanels.h"
#include "QtMainQueue.h"
#include "RightView.h"
#include "SquareClicks.h"
#include "Style.h"
#include "ViewProbes.h"
#include "WindowHeights.h"

namespace vorlan {
namespace {

using testing::runEventLoopUntil;

class Tour {
  public:
    explicit Tour(QString folder) : folder_(std::move(folder)) {
        installMainQueue(&queue_);
        installFilePanels(&panels_);
        // Answers at the moment of the call, so the file bound later by the save-as step counts. A
        // path may still be stored while withFile() is false; that reads as no bound file.
        panels_.setBoundFile([state = window_.gameState()]() -> std::optional<std::string> {
            if (!state->withFile()) return std::nullopt;
            return state->currentUrl();
        });
        window_.move(0, 0);
        window_.show();
        wait(300);
    }
    ~Tour() {
        installFilePanels(nullptr);
        installMainQueue(nullptr);
    }

    // Whether every height check held.
    bool heightsHeld() const { return failures_ == 0; }

    void run() {
        shoot("01-start");
        click("新游戏");
        wait(600);
        shoot("02-new-game");
        testing::clickSquare(window_, 0, 2);
        wait(600);
        shoot("03-piece-selected");
        testing::clickSquare(window_, 3, 2);
        wait(600);
        shoot("04-obstacle-to-place");
        testing::clickSquare(window_, 4, 2);
        playRandomTurns(14);
        wait(600);
        shoot("05-long-history");
        alert("新游戏", "06-alert-new-game");
        alert("读取", "07-alert-load");
        alert("退出全部", "08-alert-quit");
        saveThroughPanel();
        shoot("08b-saved-long-underscore-path");
        window_.showMaximized();
        wait(800);
        shoot("08c-maximised");
        window_.showNormal();
        wait(800);
        shoot("08d-restored");
        window_.resize(window_.size() + QSize(0, 37));
        wait(800);
        shoot("08e-taller-by-37");
        state().setBlackStrategy("蒙特卡洛方法");
        state().setWhiteStrategy("蒙特卡洛方法");
        wait(300);
        shoot("09-both-factor-panels");
        scrollRightColumn();
        shoot("09b-right-column-scrolled-by-wheel");
        click("进攻型");
        wait(300);
        shoot("10-preset-below-range");
        playRandomTurns(200);
        wait(600);
        shoot("11-game-over");
        checkHeights();
        click("另存为");
        wait(500);
        shoot("12-save-panel");
    }

    // The routes on which the window used to grow for a layout that stood only for a moment.
    // Each starts with the window at its smallest, as the user may have made it by hand, so
    // that any growth shows.
    void checkHeights() {
        const QString base = QDir(folder_).absolutePath();
        const QString longPath = testing::pathOfBytes(base, 328);
        const QString shortPath = QDir(base).filePath(QStringLiteral("a.json"));

        // A game finished and saved, from the height of a new game.
        saveThroughPanel(testing::twoLinePath(base));
        click("新游戏");
        wait(600);
        shrinkToFit();
        checkHeight("a game played to the end", [&] { playRandomTurns(200); });
        checkHeight("save-as of the finished game",
                    [&] { saveThroughPanel(testing::twoLinePath(base)); });
        checkHeight("new game after the finished game was saved", [&] { click("新游戏"); });

        shrinkToFit();
        checkHeight("save-as to a 328-byte path", [&] { saveThroughPanel(longPath); });
        shoot("11a-saved-to-a-328-byte-path");
        checkHeight("new game after the save to a long path", [&] { click("新游戏"); });
        shoot("11b-new-game-after-the-long-path");

        shrinkToFit();
        checkHeight("save-as to a short path", [&] { saveThroughPanel(shortPath); });
        checkHeight("new game", [&] { click("新游戏"); });
        checkHeight("save-as to a 328-byte path", [&] { saveThroughPanel(longPath); });
        checkHeight("load of the short-path save", [&] { loadThroughPanel(shortPath); });
        shoot("11c-loaded-the-short-path-after-the-long");

        click("新游戏");
        wait(600);
        shrinkToFit();
        checkHeight("save-as to a 328-byte path", [&] { saveThroughPanel(longPath); });
        checkHeight("a turn", [&] { playRandomTurns(1); });
        checkHeight("quick save", [&] { click("快速保存"); });
        shoot("11d-quick-saved-to-the-long-path");

        click("新游戏");
        wait(600);
        shrinkToFit();
        checkHeight("save-as to a 250-byte name",
                    [&] { saveThroughPanel(testing::longestNamePath(base)); });
        shoot("11e-saved-to-a-250-byte-name");
        checkHeight("new game after the save to a 250-byte name", [&] { click("新游戏"); });
        shoot("11f-new-game-after-the-250-byte-name");
    }

    void shrinkToFit() {
        window_.resize(window_.minimumSizeHint());
        wait(600);
        std::printf("height resized by hand to the smallest: %d\n", window_.height());
    }

    // The window after step keeps its height, or takes just what the end state needs, without
    // being taller on the way.
    template <class Step>
    void checkHeight(const char* what, Step step) {
        const int before = window_.height();
        int tallest = before;
        {
            const testing::TallestSeen seen(window_);
            step();
            wait(600);
            tallest = seen.height();
        }
        const int needed = window_.minimumSizeHint().height();
        const int after = window_.height();
        const bool held = std::max(after, tallest) <= std::max(before, needed);
        if (!held) ++failures_;
        std::printf("height %s: %d -> %d (the end state needs %d, the tallest on the way %d)%s\n",
                    what, before, after, needed, tallest, held ? "" : "  FAIL");
    }

    // Save-as through the real panel, typing a long path full of underscores as a user would.
    void saveThroughPanel() {
        saveThroughPanel(QDir(folder_).absoluteFilePath(
            QStringLiteral("saved_games/long_folder_name_with_underscores/"
                           "game1_turn11_copy_of_the_saved_game.json")));
    }

    void saveThroughPanel(const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);  // a panel asked to overwrite would wait for an answer
        click("另存为");
        answerPanel(path);
    }

    void loadThroughPanel(const QString& path) {
        click("读取");
        answerPanel(path);
    }

    // Picks the file in the panel on screen and accepts it, as its Save or Open button does.
    void answerPanel(const QString& path) {
        wait(500);
        QFileDialog* dialog = testing::shownFileDialog();
        if (dialog == nullptr) {
            std::fprintf(stderr, "screenshots: no file panel\n");
            ++failures_;
            return;
        }
        // The panel keeps a name field that has focus as the user typed it, so selectFile would
        // leave the suggested name there under a window manager.
        if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
        dialog->selectFile(path);
        wait(200);
        static_cast<QDialog*>(dialog)->accept();
        wait(600);
        // A height check after a save or load that went elsewhere would prove nothing.
        if (!state().withFile() || state().currentUrl() != path.toStdString()) {
            std::fprintf(stderr, "screenshots: the window is not bound to %s\n", qPrintable(path));
            ++failures_;
        }
    }

    // Three notches of the real wheel over the black side's strategy picker, which has no
    // focus: the column scrolls, the picker keeps its choice.
    void scrollRightColumn() {
        QWidget* picker = testing::rightOf(window_)->strategyPicker(true);
        const QPoint at = picker->rect().center();
        // Wheel deltas count 120 to a notch, so -360 is three notches towards the user, which
        // scrolls down.
        QWheelEvent event(QPointF(at), QPointF(picker->mapToGlobal(at)), QPoint(), QPoint(0, -360),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::sendEvent(picker, &event);
        wait(400);
    }

  private:
    GameState& state() { return *window_.gameState(); }

    void wait(int ms) {
        // The condition is never true, so the event loop runs for the full time and repaints,
        // timers and queued work get done before the next step.
        runEventLoopUntil([] { return false; }, ms);
    }

    // Looks through all visible top-level windows, because an open panel can be a window of its
    // own. The name must match the text or the accessible name exactly, and the first match wins
    // when several buttons share it.
    QAbstractButton* button(const QString& name) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            for (auto* b : top->findChildren<QAbstractButton*>()) {
                if (b->isVisible() && (b->text() == name || b->accessibleName() == name)) return b;
            }
        }
        return nullptr;
    }

    void click(const QString& name) {
        if (QAbstractButton* b = button(name)) {
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        } else {
            // A missing button is only reported; the tour goes on and still writes its remaining
            // pictures.
            std::fprintf(stderr, "screenshots: no button \"%s\"\n", qPrintable(name));
        }
    }

    void alert(const QString& menuButton, const QString& name) {
        click(menuButton);
        wait(400);
        shoot(name);
        click("返回");
        wait(200);
    }

    // Plays turns with legal random moves through the engine, as quick automatic players would.
    void playRandomTurns(int turns) {
        // A second manager on the window's own state, so the views show these turns like the
        // user's own.
        GameManager manager(window_.gameState());
        for (int t = 0; t < turns && !state().isGameOver(); ++t) {
            const auto pieces = manager.getAllAvailablePieces();
            bool moved = false;
            for (std::size_t i = 0; i < pieces.size() && !moved; ++i) {
                // Draws a new random piece on each try, with at most as many tries as there are
                // pieces. A piece with no target leaves moved false, which leads to another try.
                const Square piece = pieces[(i + rng_()) % pieces.size()];
                manager.handleSquareTap(piece.row, piece.column);
                for (int step = 0; step < 2; ++step) {
                    // Asked anew for each step, as the choices change: step 0 picks the square to
                    // move to, step 1 the square for the obstacle. Only the second tap completes
                    // the turn and sets moved.
                    const auto targets = manager.getAllAvailableMoves();
                    if (targets.empty()) break;
                    const Square s = targets[rng_() % targets.size()];
                    manager.handleSquareTap(s.row, s.column);
                    moved = step == 1;
                }
            }
            wait(20);
        }
    }

    void shoot(const QString& name) {
        QPixmap picture;
        if (QScreen* screen = QGuiApplication::primaryScreen()) picture = screen->grabWindow(0);
        // A platform that can't grab the screen may give a null picture or a blank one; a blank
        // black or white picture counts as all gray. The fallback holds the window alone, without
        // separate windows over it.
        if (picture.isNull() || picture.toImage().allGray()) picture = window_.grab();
        const QString path = QDir(folder_).filePath(name + ".png");
        picture.save(path);
        std::printf("%s\n", qPrintable(path));
    }

    QString folder_;
    int failures_ = 0;
    // The fixed seed gives the same sequence of numbers on each run, which keeps the random games
    // comparable between runs.
    std::mt19937 rng_{7};
    ui::QtMainQueue queue_;
    ui::ContentView window_;
    // Must stay below window_: it takes the window's address, and members are destroyed in reverse
    // order, so the panels go first.
    ui::QtFilePanels panels_{&window_};
};

}  // namespace
}  // namespace vorlan

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, also into a pipe
    QApplication app(argc, argv);
    vorlan::ui::style::applyAppearance(app);
    vorlan::ui::style::installChineseTexts(app);
    QDir().mkpath(argv[1]);
    vorlan::Tour tour(argv[1]);
    tour.run();
    return tour.heightsHeld() ? 0 : 1;
}
