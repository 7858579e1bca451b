// An autosave with 0, 20 and 100 used slots: the whole store is written, flushed and renamed over the file before
// the call returns, so the figure is what the turn waits for, the disk included.
// process_cpu_ms: CPU time of the process per autosave (user and system).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "content/rules/RulesPackWriter.h"
#include "game/net/NetGame.h"
#include "game/saves/SaveGameMgr.h"
#include "uikit/foundation/CFPreferences.h"

namespace {

// CPU seconds of the process, the kernel's work for it included.
double processCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_AutoSave(benchmark::State& state) {
    char pattern[] = "/tmp/qv-bench-saves-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) {
        state.SkipWithError("no temporary folder");
        return;
    }
    shutdown_CPreferences();
    auto rules = Quorvane::Content::Rules::writeRuleSet(Quorvane::Content::Rules::defaultRulesPack().ruleSet, 5);
    NetGame game;
    if (!game.loadRuleSet(5, reinterpret_cast<const char*>(rules.data()), rules.size())) {
        state.SkipWithError("the default rules did not load");
        return;
    }
    game.init();
    game.setNumberOfPlayers(4);
    game.startGame();
    {
        SaveGameMgr mgr(&game, nullptr);
        unsigned char ok = 0;
        for (long i = 0; i < state.range(0); ++i) mgr.save(-1, ok);
        const double cpuBefore = processCpu();
        for (auto _ : state) {
            mgr.autoSave(ok);
            if (!ok) {
                state.SkipWithError("autosave failed");
                break;
            }
        }
        state.counters["file_kB"] = double(preferences()->serializedSize()) / 1024.0;
        if (state.iterations() > 0)
            state.counters["process_cpu_ms"] = (processCpu() - cpuBefore) * 1e3 / double(state.iterations());
    }
    shutdown_CPreferences();
    if (chdir("/tmp") == 0) std::system((std::string("rm -rf ") + pattern).c_str());
}

}  // namespace

BENCHMARK(BM_AutoSave)->Arg(0)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
