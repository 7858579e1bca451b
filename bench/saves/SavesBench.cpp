// An autosave with 0, 20 and 100 used slots: the whole preferences file is rewritten and flushed each time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "content/rules/RulesPackWriter.h"
#include "game/NetGame.h"
#include "game/SaveGameMgr.h"
#include "screens/UIManager.h"
#include "uikit/foundation/CFPreferences.h"

static void BM_AutoSave(benchmark::State& state) {
    char pattern[] = "/tmp/qv-bench-saves-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) {
        state.SkipWithError("no temporary folder");
        return;
    }
    shutdown_CPreferences();
    auto rules = Quorvane::Content::Rules::writeRuleSet(Quorvane::Content::Rules::defaultRulesPack().ruleSet, 5);
    NetGame game;
    game.loadRuleSet(5, reinterpret_cast<const char*>(rules.data()), rules.size());
    game.init();
    game.setNumberOfPlayers(4);
    game.startGame();
    {
        SaveGameMgr mgr(&game, nullptr);
        unsigned char ok = 0;
        for (long i = 0; i < state.range(0); ++i) mgr.save(-1, ok);
        for (auto _ : state) {
            mgr.autoSave(ok);
            if (!ok) state.SkipWithError("autosave failed");
        }
    }
    UIManager::getInstance()->discardEvents();
    shutdown_CPreferences();
    if (chdir("/tmp") == 0) std::system((std::string("rm -rf ") + pattern).c_str());
}
BENCHMARK(BM_AutoSave)->Arg(0)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
