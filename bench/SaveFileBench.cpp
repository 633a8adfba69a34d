// The save-file reader on an ordinary save and on 10 MB of "[": time, the most heap one read
// holds and what it asks for. Heap use is counted by the replaced operator new of HeapCounter.
#include <benchmark/benchmark.h>

#include <string>

#include "GameData.h"
#include "ReaderBench.h"
#include "ReferenceSearch.h"

namespace vorlan {
namespace {

bool decodes(const std::string& text) {
    try {
        (void)GameData::decode(text);
        return true;
    } catch (const GameDataError&) {
        return false;
    }
}

// A game forty turns in: three history entries (select, move, place) per turn.
std::string ordinarySave() {
    GameData::Fields f;
    f.chessBoard = reference::startBoard();
    f.blackStrategy = "纯随机下棋";
    f.whiteStrategy = "蒙特卡洛方法";
    f.roundNum = 40;
    f.mcList = {40, 1, 0, 2, 0, 1, 3, 3};
    for (int i = 0; i < 120; ++i)
        f.history.emplace_back(Uuid::random(), "黑方 第1回合 选择了棋子 (0,2)");
    return GameData(f).encode();
}

void ordinaryFile(benchmark::State& state) {
    const std::string text = ordinarySave();
    readerbench::measureRead(state, true, [&] { return decodes(text); });
}

void deeplyNestedFile(benchmark::State& state) {
    const std::string text = readerbench::deeplyNestedText();
    readerbench::measureRead(state, false, [&] { return decodes(text); });
}

BENCHMARK(ordinaryFile)->Name("SaveFile/ordinary")->Unit(benchmark::kMicrosecond);
BENCHMARK(deeplyNestedFile)->Name("SaveFile/nested10MB")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlan

BENCHMARK_MAIN();
