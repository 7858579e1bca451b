// Whole games of four computer players, single-threaded: games per second and computer decisions per second.

#include <benchmark/benchmark.h>

#include "content/rules/RulesPackWriter.h"
#include "tools/quorvane-sim/Simulator.h"

static void BM_FullGames4AI(benchmark::State& state) {
    quorvane_sim::SimOptions o;
    o.players = 4;
    o.levels = {0, 1, 2, 3};
    o.seed = 1;
    namespace rules = Quorvane::Content::Rules;
    quorvane_sim::Simulator sim(o, rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion));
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

BENCHMARK_MAIN();
