// Whole games of four computer players, single-threaded: games per second and computer decisions per second, on
// the rules alone and through the game controller (its state machine, board and screen manager in 0.1 s frames).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/rules/RulesPackWriter.h"
#include "tools/quorvane-sim/ControllerSimulator.h"
#include "tools/quorvane-sim/Simulator.h"
#include "uikit/foundation/CFPreferences.h"

namespace {

namespace rules = Quorvane::Content::Rules;

quorvane_sim::SimOptions fourComputerPlayers() {
    quorvane_sim::SimOptions o;
    o.players = 4;
    o.levels = {0, 1, 2, 3};
    o.seed = 1;
    return o;
}

// The controller keeps its options in the preferences store of the data folder: a folder of its own.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/qv-bench-sim-XXXXXX";
        if (!mkdtemp(pattern)) return;
        m_folder = pattern;
        if (const char* old = std::getenv("QUORVANE_DATA_DIR")) m_previous = old;
        setenv("QUORVANE_DATA_DIR", pattern, 1);
    }
    ~ScratchFolder() {
        if (m_folder.empty()) return;
        // The store fixed its path on its first read: drop it, so nothing writes into the folder once it is gone
        // (and the next run reads its own folder).
        shutdown_CPreferences();
        if (m_previous.empty())
            unsetenv("QUORVANE_DATA_DIR");
        else
            setenv("QUORVANE_DATA_DIR", m_previous.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

private:
    std::string m_folder, m_previous;
};

}  // namespace

static void BM_FullGames4AI(benchmark::State& state) {
    quorvane_sim::Simulator sim(fourComputerPlayers(),
                                rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion));
    if (!sim.ready()) {
        state.SkipWithError("rules not loaded");
        return;
    }
    int index = 0;
    long decisions = 0, turns = 0;
    for (auto _ : state) {
        auto r = sim.playGame(index++);
        decisions += r.decisions;
        turns += r.turns;
        benchmark::DoNotOptimize(r.winner);
    }
    state.counters["games/s"] = benchmark::Counter(double(index), benchmark::Counter::kIsRate);
    state.counters["decisions/s"] = benchmark::Counter(double(decisions), benchmark::Counter::kIsRate);
    state.counters["turns/game"] = double(turns) / (index ? index : 1);
    state.counters["violations"] = sim.summary().violations;
}
BENCHMARK(BM_FullGames4AI)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same four computer players through the game controller; decisions/s counts frames.
static void BM_FullGames4AIController(benchmark::State& state) {
    ScratchFolder folder;
    quorvane_sim::ControllerSimulator sim(fourComputerPlayers(),
                                          rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion), -1);
    if (!sim.ready()) {
        state.SkipWithError(sim.error().c_str());
        return;
    }
    int index = 0;
    long turns = 0;
    for (auto _ : state) {
        auto r = sim.playGame(index++);
        turns += r.turns;
        benchmark::DoNotOptimize(r.winner);
    }
    state.counters["games/s"] = benchmark::Counter(double(index), benchmark::Counter::kIsRate);
    state.counters["frames/s"] = benchmark::Counter(double(sim.frames()), benchmark::Counter::kIsRate);
    state.counters["turns/game"] = double(turns) / (index ? index : 1);
    state.counters["violations"] = sim.summary().violations;
}
BENCHMARK(BM_FullGames4AIController)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
