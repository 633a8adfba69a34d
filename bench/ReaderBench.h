#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "HeapCounter.h"

// What the JSON reader benchmarks share: the deeply nested file and the heap counters.
namespace readerbench {

// The input that once made each reader build about 790 MB before refusing it.
inline std::string deeplyNestedText() {
    return std::string(10 * 1024 * 1024, '[');
}

// Times read() and reports the most heap one call held and what it asked for on average.
// read() returns whether the reader accepted the text; accepted must match.
template <class Read>
void measureRead(benchmark::State& state, bool accepted, Read read) {
    heapcounter::Usage worst;
    double allocated = 0;
    for (auto _ : state) {
        bool result = false;
        const heapcounter::Usage usage = heapcounter::usageOf([&] { result = read(); });
        if (result != accepted) {
            state.SkipWithError(accepted ? "refused" : "accepted");
            break;
        }
        worst.peakBytes = std::max(worst.peakBytes, usage.peakBytes);
        allocated += static_cast<double>(usage.allocatedBytes);
    }
    using benchmark::Counter;
    state.counters["peak_heap"] =
        Counter(static_cast<double>(worst.peakBytes), Counter::kDefaults, Counter::kIs1024);
    state.counters["allocated"] = Counter(allocated / static_cast<double>(state.iterations()),
                                          Counter::kDefaults, Counter::kIs1024);
}

}  // namespace readerbench
