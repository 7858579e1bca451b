// The set-up screens' own work, without views: a token press in a full four-seat set-up (every seat on the eight
// classic tokens, the search stepping over the taken ones), the house rules' nine-byte encoding and decoding, and
// the roll-off's dice for four seats. Each is done once per press or message, so a few microseconds is plenty;
// these guard against a search or a retry loop that grows.
#include <benchmark/benchmark.h>

#include "engine/core/PxUtil.h"
#include "game/events/UIEventRecords.h"
#include "screens/UIManager.h"
#include "screens/frontend/GameSetup.h"
#include "screens/frontend/HouseRules.h"
#include "screens/ingame/DiceRollOff.h"

namespace {

void FourSeats(bool classic) {
    GameSetupData& d = *UIManager::getGameSetupData();
    d = GameSetupData();
    d.m_Wireless.m_bNetworked = classic;
    d.m_Wireless.m_bHost = 1;
    for (int s = 0; s < 4; ++s) {
        PlayerSelectData& p = d.m_aPlayers[s];
        p.m_bActive = 1;
        p.m_iTokenActual = p.m_iToken = p.m_iTokenZerirad = int32_t(GameSetup::kClassicTokenTable[s]);
        p.m_uiNetVersion = classic ? 4 : 5;
    }
}

void BM_SetupTokenPress(benchmark::State& state) {
    const bool classic = state.range(0) != 0;
    FourSeats(classic);
    GameSetup* screen = GameSetup::_alloc_impl();
    screen->m_aCachedTokenIds = new uint32_t[GameSetup::kClassicTokens];
    screen->m_apCachedTokenImages = new UIImage*[GameSetup::kClassicTokens]();
    for (int i = 0; i < GameSetup::kClassicTokens; ++i) screen->m_aCachedTokenIds[i] = GameSetup::kClassicTokenTable[i];
    screen->m_numCachedTokens = GameSetup::kClassicTokens;
    int seat = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen->_advanceTokenForPlayer(seat));
        seat = (seat + 1) % 4;
    }
    screen->release();
    *UIManager::getGameSetupData() = GameSetupData();
}
BENCHMARK(BM_SetupTokenPress)->Arg(0)->Arg(1);

void BM_HouseRulesCodes(benchmark::State& state) {
    int32_t constants[16];
    for (int i = 0; i < 16; ++i) constants[i] = 500 * (i + 1);
    HouseRulesData rules;
    HouseRules::valueForChoice(4, 1, constants, rules);
    HouseRules::valueForChoice(5, 2, constants, rules);
    HouseRules::valueForChoice(3, 3, constants, rules);
    for (auto _ : state) {
        HouseRulesPacketData codes;
        HouseRules::encodeRules(rules, constants, codes);
        HouseRulesData back;
        HouseRules::decodeRules(codes, constants, back);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_HouseRulesCodes);

void BM_RollOffDice(benchmark::State& state) {
    FourSeats(false);
    pellix::PxUtil::seedRandom(9);
    DiceRollOff* screen = DiceRollOff::_alloc_impl();
    int winner = 0;
    for (auto _ : state) {
        screen->generateDiceRolls(winner);
        winner = (winner + 1) % 4;
        benchmark::DoNotOptimize(screen->m_aDice);
    }
    screen->release();
    *UIManager::getGameSetupData() = GameSetupData();
}
BENCHMARK(BM_RollOffDice);

}  // namespace
