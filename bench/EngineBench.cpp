// The Monte Carlo search, one playout and the move count, each on the engine's word
// representation ("fast") and on the plain reference of the tests ("plain"), side by side on
// the same positions. The summary at the end gives plain time / fast time for every pair.
// Allocations are counted by the replaced operator new of HeapCounter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "GameFixtures.h"
#include "GameManager.h"
#include "HeapCounter.h"
#include "Playout.h"
#include "ReferenceSearch.h"

namespace vorlan {
namespace {

// Registers each kind of measurement once per position and ends with a table of ratios. main()
// calls registerAll(), which takes the boards from positions() and binds one to each benchmark;
// the library runs them and hands the results to RatioReporter, which pairs them by name once all
// are done. Managers, candidate moves and converted boards are prepared before the timed loops, so
// the loops time only the call under test. The searches and playouts of both kinds work with the
// same sharedState.
struct NamedPosition {
    const char* name;
    Board board;
    bool black;
};

// The start and two positions of random play from it (fixed seeds, so every run sees the same).
std::vector<NamedPosition> positions() {
    std::vector<NamedPosition> list{{"start", reference::startBoard(), true}};
    for (const auto& [name, turns, seed] :
         {std::tuple{"mid10", 10, 11u}, std::tuple{"mid20", 20, 22u}}) {
        std::mt19937_64 rng(seed);
        Board board = reference::startBoard();
        const bool black = reference::playRandomTurns(board, turns, rng);
        list.push_back({name, board, black});
    }
    return list;
}

// The search prints its score line; keep it off the report while the loop runs.
class SilencedStdout {
  public:
    // Flushing before the switch sends text already buffered to the real output. After dup2
    // descriptor 1 refers to /dev/null by itself, so the extra descriptor can be closed at once.
    SilencedStdout() : saved_(dup(1)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~SilencedStdout() {
        // The search's lines may still sit in the stdio buffer; flushed here they go to /dev/null,
        // whereas after the dup2 they would land in the report.
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

  private:
    int saved_;
};

std::shared_ptr<GameState> sharedState = testing::newGame();

void searchFast(benchmark::State& s, const NamedPosition& p) {
    GameManager manager(sharedState);
    SilencedStdout quiet;
    for (auto _ : s) benchmark::DoNotOptimize(manager.findBestMoveWithMonteCarlo(p.board, p.black));
}

void searchPlain(benchmark::State& s, const NamedPosition& p) {
    for (auto _ : s)
        benchmark::DoNotOptimize(reference::findBestMove(p.board, p.black, *sharedState));
}

void playoutFast(benchmark::State& s, const NamedPosition& p) {
    GameManager manager(sharedState);
    // front() needs at least one move, so a position added to the list must leave its side able to
    // play.
    const CompleteMove candidate = manager.getAllPossibleMoves(p.board, p.black).front();
    // Read after the manager and the candidate exist, so their allocations are left out.
    const std::size_t before = heapcounter::allocationCount();
    for (auto _ : s)
        benchmark::DoNotOptimize(manager.simulateRandomGame(candidate, p.board, p.black));
    // The right side is evaluated before the counter's map entry is made, so that entry is not
    // counted. With 3000 allocations in 1000 iterations the counter shows 3.
    s.counters["allocs/playout"] = static_cast<double>(heapcounter::allocationCount() - before) /
                                   static_cast<double>(s.iterations());
}

void playoutPlain(benchmark::State& s, const NamedPosition& p) {
    // Seeded anew on each call, so the games played differ between runs although the starting
    // position is fixed.
    std::mt19937_64 rng{std::random_device{}()};
    const CompleteMove candidate = reference::allPossibleMoves(p.board, p.black).front();
    const std::size_t before = heapcounter::allocationCount();
    for (auto _ : s)
        benchmark::DoNotOptimize(
            reference::simulateRandomGame(candidate, p.board, p.black, *sharedState, rng));
    s.counters["allocs/playout"] = static_cast<double>(heapcounter::allocationCount() - before) /
                                   static_cast<double>(s.iterations());
}

void moveCountFast(benchmark::State& s, const NamedPosition& p) {
    const bits::Position position = bits::Position::fromBoard(p.board);
    for (auto _ : s) benchmark::DoNotOptimize(bits::countCompleteMoves(position, p.black));
    s.counters["moves"] = static_cast<double>(bits::countCompleteMoves(position, p.black));
}

void moveCountPlain(benchmark::State& s, const NamedPosition& p) {
    for (auto _ : s) benchmark::DoNotOptimize(reference::allPossibleMoves(p.board, p.black).size());
    s.counters["moves"] = static_cast<double>(reference::allPossibleMoves(p.board, p.black).size());
}

void moveListFast(benchmark::State& s, const NamedPosition& p) {
    GameManager manager(sharedState);
    for (auto _ : s) benchmark::DoNotOptimize(manager.getAllPossibleMoves(p.board, p.black));
}

// Prints the console report, then one ratio line per fast/plain pair (by median real time when
// repetitions ran, else by the single run).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // Cuts a name down to the part the pairing needs:
            // "Search/fast/start/repeats:9/real_time_median" becomes "Search/fast/start". The
            // plain search carries repeats:3 instead, so without the cut the two would not match.
            std::string name = run.benchmark_name();
            if (const auto at = name.find("_median"); at != std::string::npos) name.resize(at);
            for (const char* suffix : {"/repeats:", "/real_time"})
                if (const auto at = name.find(suffix); at != std::string::npos) name.resize(at);
            // A median replaces single runs and is not overwritten by them later. The time is in
            // the benchmark's own unit, so both halves of a pair must be registered with the same
            // one.
            if (run.run_type == Run::RT_Aggregate || !seenMedian_.count(name))
                times_[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate) seenMedian_[name] = true;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        out << "\nplain / fast (real time):\n";
        for (const auto& [name, fastTime] : times_) {
            const auto at = name.find("/fast/");
            if (at == std::string::npos) continue;
            std::string plainName = name;
            // 6 is the length of "/fast/": "Search/fast/mid10" looks up "Search/plain/mid10". When
            // a filter left the plain half out, the pair gets no line.
            plainName.replace(at, 6, "/plain/");
            const auto plain = times_.find(plainName);
            if (plain == times_.end()) continue;
            char line[160];
            std::snprintf(line, sizeof line, "  %-28s %10.1fx\n", name.c_str(),
                          plain->second / fastTime);
            out << line;
        }
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> seenMedian_;
};

void registerAll() {
    static const std::vector<NamedPosition> list = positions();
    for (const NamedPosition& p : list) {
        const std::string n = p.name;
        // RatioReporter pairs by the "/fast/" and "/plain/" parts, so the rest of the two names
        // must be equal.
        benchmark::RegisterBenchmark(("Search/fast/" + n).c_str(), searchFast, p)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("Search/plain/" + n).c_str(), searchPlain, p)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("Playout/fast/" + n).c_str(), playoutFast, p)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Playout/plain/" + n).c_str(), playoutPlain, p)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("MoveCount/fast/" + n).c_str(), moveCountFast, p);
        benchmark::RegisterBenchmark(("MoveCount/plain/" + n).c_str(), moveCountPlain, p);
        // Has no "/fast/" in its name, so it appears in the report but not among the ratios.
        benchmark::RegisterBenchmark(("MoveList/" + n).c_str(), moveListFast, p);
    }
}

}  // namespace
}  // namespace vorlan

int main(int argc, char** argv) {
    vorlan::registerAll();
    benchmark::Initialize(&argc, argv);
    // Initialize() has taken out the flags it knows, so whatever remains is unknown and ends the
    // program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vorlan::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
