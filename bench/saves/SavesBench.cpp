// An autosave with 0, 20 and 100 used slots. The autosave copies the whole store into a file image and hands it
// to the store's writer thread, which writes, flushes and renames the file.
//
// BM_AutoSaveCall: what the turn waits for, the autosave call itself; the writer is idle when it starts (the
// wait for the previous write is not timed), as it is between the turns of a game.
// BM_AutoSaveDurable: the autosave and the wait until the file is on disk, so the figure includes the disk.
// BM_AutoSaveBackToBack: autosaves without a pause; the writer coalesces snapshots it has not started.
// process_cpu_ms: CPU time of the whole process per autosave (both threads, user and system).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "content/rules/RulesPackWriter.h"
#include "game/net/NetGame.h"
#include "game/saves/QuorvanePreferences.h"
#include "game/saves/SaveGameMgr.h"
#include "uikit/foundation/CFPreferences.h"

namespace {

enum class Mode { Call, Durable, BackToBack };

// CPU seconds of the whole process, the writer thread and the kernel's work for it included.
double processCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void autoSaveBench(benchmark::State& state, Mode mode) {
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
        QuorvanePreferences::waitForBackgroundWrites();
        const double cpuBefore = processCpu();
        for (auto _ : state) {
            if (mode == Mode::Call) {
                state.PauseTiming();
                QuorvanePreferences::waitForBackgroundWrites();
                state.ResumeTiming();
            }
            mgr.autoSave(ok);
            if (mode == Mode::Durable && !QuorvanePreferences::waitForBackgroundWrites()) ok = 0;
            if (!ok) {
                state.SkipWithError("autosave failed");
                break;
            }
        }
        if (!QuorvanePreferences::waitForBackgroundWrites()) state.SkipWithError("the last autosave failed");
        state.counters["file_kB"] = double(preferences()->serializedSize()) / 1024.0;
        if (state.iterations() > 0)
            state.counters["process_cpu_ms"] = (processCpu() - cpuBefore) * 1e3 / double(state.iterations());
    }
    shutdown_CPreferences();
    if (chdir("/tmp") == 0) std::system((std::string("rm -rf ") + pattern).c_str());
}

void BM_AutoSaveCall(benchmark::State& state) {
    autoSaveBench(state, Mode::Call);
}
void BM_AutoSaveDurable(benchmark::State& state) {
    autoSaveBench(state, Mode::Durable);
}
void BM_AutoSaveBackToBack(benchmark::State& state) {
    autoSaveBench(state, Mode::BackToBack);
}

}  // namespace

BENCHMARK(BM_AutoSaveCall)->Arg(0)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSaveDurable)->Arg(0)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoSaveBackToBack)->Arg(0)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
