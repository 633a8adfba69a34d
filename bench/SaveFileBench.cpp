// The save-file reader on an ordinary save and on 10 MB of "[", and the whole load on the dearest
// files within the size limit: time, the most heap one read holds and what it asks for. Heap use is
// counted by the replaced operator new of HeapCounter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "GameData.h"
#include "GameManager.h"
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
    f.strategies = {"纯随机下棋", "蒙特卡洛方法"};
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

// The whole load from the file, reading included, on the files that cost the most within the
// size limit: one history line that nearly fills it (accepted), and the most small values the
// limit lets in, the first beyond the count limit (refused).
bool loadsFile(const std::string& path) {
    auto state = std::make_shared<GameState>();
    // The failure line goes nowhere, and the benchmark's own output comes back after it.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    const bool loaded = GameManager(state).loadChessBoardFromJSON(path);
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(quiet);
    ::close(saved);
    return loaded;
}

std::string fileWith(const std::string& name, const std::string& text) {
    const std::string path = "/tmp/vorlan-bench-" + std::to_string(::getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void longestLineFile(benchmark::State& state) {
    GameData::Fields f;
    f.chessBoard = reference::startBoard();
    f.history.emplace_back(Uuid::random(), std::string(GameData::kMaxFileBytes - 2048, 'x'));
    const std::string path = fileWith("longest.json", GameData(f).encode());
    readerbench::measureRead(state, true, [&] { return loadsFile(path); });
    std::remove(path.c_str());
}

void mostValuesFile(benchmark::State& state) {
    std::string text = "{\"x\":[";
    while (text.size() + 4 < GameData::kMaxFileBytes) text += "0,";
    const std::string path = fileWith("values.json", text + "0]}");
    readerbench::measureRead(state, false, [&] { return loadsFile(path); });
    std::remove(path.c_str());
}

// The dearest values, as many as the count limit lets through to the parser: empty objects (a
// map each) and the members of one object (a map node and a key each).
void mostObjectsFile(benchmark::State& state) {
    std::string text = "{\"x\":[{}";
    for (std::size_t i = 3; i < GameData::kMaxValues; ++i) text += ",{}";
    const std::string path = fileWith("objects.json", text + "]}");
    readerbench::measureRead(state, false, [&] { return loadsFile(path); });
    std::remove(path.c_str());
}

void mostMembersFile(benchmark::State& state) {
    std::string text = "{\"x\":{\"key0\":0";
    for (std::size_t i = 3; i < GameData::kMaxValues; ++i)
        text += ",\"key" + std::to_string(i) + "\":0";
    const std::string path = fileWith("members.json", text + "}}");
    readerbench::measureRead(state, false, [&] { return loadsFile(path); });
    std::remove(path.c_str());
}

BENCHMARK(longestLineFile)->Name("SaveFile/load/longestLine")->Unit(benchmark::kMillisecond);
BENCHMARK(mostValuesFile)->Name("SaveFile/load/8MiBOfValues")->Unit(benchmark::kMillisecond);
BENCHMARK(mostObjectsFile)->Name("SaveFile/load/objectsToTheLimit")->Unit(benchmark::kMillisecond);
BENCHMARK(mostMembersFile)->Name("SaveFile/load/membersToTheLimit")->Unit(benchmark::kMillisecond);
BENCHMARK(ordinaryFile)->Name("SaveFile/ordinary")->Unit(benchmark::kMicrosecond);
BENCHMARK(deeplyNestedFile)->Name("SaveFile/nested10MB")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlan

BENCHMARK_MAIN();
