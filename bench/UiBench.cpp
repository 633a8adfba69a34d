// The window's responsiveness on the offscreen platform: from a click on a square to the end of
// the repaint it causes, the refresh and repaint after a new game, and loading a save with one
// very long history line and clicking after it.
#include <benchmark/benchmark.h>

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ContentView.h"
#include "EventLoop.h"
#include "GameData.h"
#include "GameManager.h"
#include "ScriptedFilePanels.h"
#include "SquareClicks.h"
#include "Style.h"
#include "VirtualMainQueue.h"

namespace vorlan {
namespace {

// Runs everything the event loop has, the queued refresh and the repaints included.
void drain() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

struct Window {
    testing::VirtualMainQueue queue;
    testing::ScriptedFilePanels panels;
    ui::ContentView view;

    Window() {
        view.show();
        startNewGame();
        drain();
    }
    // The menu's new game, step for step.
    void startNewGame() {
        GameManager(view.gameState()).initializeChessBoard();
        view.gameState()->setIsPlaying(true);
        view.gameState()->setUnsavable(false);
        view.gameState()->setWithFile(false);
        view.gameState()->setBlackRound(true);
    }
};

// Selecting a piece: the marks of 15 squares, a history row and the repaint of the board; the
// argument is the number of history lines already in the list.
void BM_ClickToRepaint(benchmark::State& bench) {
    Window window;
    std::vector<HistoryEntry> earlier;
    for (int i = 0; i < bench.range(0); ++i)
        earlier.emplace_back("白方 第" + std::to_string(i) + "回合 放置障碍物在 (3,4)");
    QAbstractButton* piece = testing::squareButton(window.view, 0, 2);
    if (piece == nullptr) {
        bench.SkipWithError("no click area at the square's centre");
        return;
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        window.startNewGame();
        window.view.gameState()->setHistory(earlier);
        drain();
        testing::finishAnimations(&window.view);
        bench.ResumeTiming();
        QTest::mouseClick(piece, Qt::LeftButton, {}, piece->rect().center());
        drain();
    }
}
BENCHMARK(BM_ClickToRepaint)
    ->Arg(0)
    ->Arg(170)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A save of the first position whose one history line has the given length in bytes; the
// longest accepted file is one such line just within the size limit.
std::string saveWithALineOf(std::size_t length) {
    const std::string path =
        (QDir::temp().filePath(
             QStringLiteral("vorlan-ui-bench-%1.json").arg(QCoreApplication::applicationPid())))
            .toStdString();
    auto game = std::make_shared<GameState>();
    GameManager(game).initializeChessBoard();
    game->insertHistoryAtFront(HistoryEntry(std::string(length, 'x')));
    if (!GameManager(game).saveChessBoardToJSON(path)) return {};
    return path;
}

const std::int64_t kLongestLine = static_cast<std::int64_t>(GameData::kMaxFileBytes) - 2048;

// Loading a save with one very long history line, to the end of the repaint: reading and
// decoding the file, the refresh and the list's one row.
void BM_LongLineLoad(benchmark::State& bench) {
    Window window;
    const std::string path = saveWithALineOf(static_cast<std::size_t>(bench.range(0)));
    GameManager manager(window.view.gameState());
    for (auto _ : bench) {
        bench.PauseTiming();
        window.startNewGame();
        drain();
        testing::finishAnimations(&window.view);
        bench.ResumeTiming();
        if (!manager.loadChessBoardFromJSON(path)) {
            bench.SkipWithError("the save was refused");
            break;
        }
        drain();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LongLineLoad)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->Arg(kLongestLine)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A click after such a load: selecting a piece adds a row above the long one.
void BM_LongLineClick(benchmark::State& bench) {
    Window window;
    const std::string path = saveWithALineOf(static_cast<std::size_t>(bench.range(0)));
    GameManager manager(window.view.gameState());
    QAbstractButton* piece = testing::squareButton(window.view, 0, 2);
    if (piece == nullptr || !manager.loadChessBoardFromJSON(path)) {
        bench.SkipWithError("no click area, or the save was refused");
        return;
    }
    drain();
    for (auto _ : bench) {
        bench.PauseTiming();
        manager.loadChessBoardFromJSON(path);
        drain();
        testing::finishAnimations(&window.view);
        bench.ResumeTiming();
        QTest::mouseClick(piece, Qt::LeftButton, {}, piece->rect().center());
        drain();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LongLineClick)
    ->Arg(200'000)
    ->Arg(kLongestLine)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A new game in the middle of one: every square, the panels and the menu change at once.
void BM_NewGameRefresh(benchmark::State& bench) {
    Window window;
    GameManager manager(window.view.gameState());
    for (auto _ : bench) {
        bench.PauseTiming();
        manager.handleSquareTap(0, 2);
        manager.handleSquareTap(3, 2);
        manager.handleSquareTap(4, 2);
        drain();
        if (window.view.gameState()->history().size() != 3) {
            bench.SkipWithError("the turn before the new game was not played");
            return;
        }
        testing::finishAnimations(&window.view);
        bench.ResumeTiming();
        window.startNewGame();
        drain();
    }
}
BENCHMARK(BM_NewGameRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorlan

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vorlan::ui::style::applyAppearance(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
