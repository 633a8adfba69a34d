// The alarm file's reader on an ordinary file and on 10 MB of "[": time, the most heap one read
// holds and what it asks for. Heap use is counted by the replaced operator new of HeapCounter.
#include <benchmark/benchmark.h>

#include <string>

#include "AlarmFile.h"
#include "ReaderBench.h"

namespace alarmapp {
namespace {

bool decodes(const std::string& text) {
    try {
        (void)decodeAlarms(text);
        return true;
    } catch (const AlarmFileError&) {
        return false;
    }
}

std::string ordinaryAlarms() {
    std::string text = "[";
    for (int i = 0; i < 20; ++i) {
        if (i > 0) text += ",";
        text += R"({"name":"起床)" + std::to_string(i) + R"(","hour":7,"minute":)" +
                std::to_string(i) + R"(,"triggered":false})";
    }
    return text + "]";
}

void ordinaryFile(benchmark::State& state) {
    const std::string text = ordinaryAlarms();
    readerbench::measureRead(state, true, [&] { return decodes(text); });
}

void deeplyNestedFile(benchmark::State& state) {
    const std::string text = readerbench::deeplyNestedText();
    readerbench::measureRead(state, false, [&] { return decodes(text); });
}

BENCHMARK(ordinaryFile)->Name("AlarmFile/ordinary")->Unit(benchmark::kMicrosecond);
BENCHMARK(deeplyNestedFile)->Name("AlarmFile/nested10MB")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace alarmapp

BENCHMARK_MAIN();
