// Any bytes as a saved game of every version (the CRC made to match, so the layout checks are reached): a refused
// buffer leaves the game unchanged, an accepted one is consumed whole and
// its rewrite reads back to itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxUtil.h"
#include "game/net/NetGame.h"
#include "game/rules/SaveGameFormat.h"
#include "services/content/ContentManager.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    ContentManager::getInstance();  // token repair and the classic numbers of the first layout
    static std::vector<uint8_t> rules =
        Quorvane::Content::Rules::writeRuleSet(Quorvane::Content::Rules::defaultRulesPack().ruleSet, 5);
    const unsigned long version = 1 + data[0] % 5;
    std::vector<char> buf(data + 1, data + size);
    if (buf.size() > 4) {
        uint32_t crc = pellix::PxUtil::crc32(1, reinterpret_cast<unsigned char*>(buf.data()) + 4, buf.size() - 4);
        std::memcpy(buf.data(), &crc, 4);
    }
    NetGame game;
    if (!game.loadRuleSet(5, reinterpret_cast<const char*>(rules.data()), rules.size())) std::abort();
    game.init();
    std::vector<char> before(4000), after(4000);
    before.resize(SaveGameFormat::saveGame(game, before.data(), before.size(), version, 0));
    const unsigned long used = SaveGameFormat::loadGame(game, buf.data(), buf.size(), version, 0);
    after.resize(SaveGameFormat::saveGame(game, after.data(), after.size(), version, 0));
    if (used == 0 && after != before) std::abort();
    if (used != 0) {
        if (used != buf.size()) std::abort();
        // What was accepted is written in the canonical form, which reads back to itself.
        NetGame again;
        if (!again.loadRuleSet(5, reinterpret_cast<const char*>(rules.data()), rules.size())) std::abort();
        again.init();
        if (SaveGameFormat::loadGame(again, after.data(), after.size(), version, 0) != after.size()) std::abort();
        std::vector<char> third(4000);
        third.resize(SaveGameFormat::saveGame(again, third.data(), third.size(), version, 0));
        if (third != after) std::abort();
    }
    return 0;
}

// Games saved by the rules engine in format versions 5 and 3: one just started, one some turns on with squares
// owned, built on and mortgaged, money moved and a player in jail.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    ContentManager::getInstance();
    const std::vector<uint8_t> rules =
        Quorvane::Content::Rules::writeRuleSet(Quorvane::Content::Rules::defaultRulesPack().ruleSet, 5);
    NetGame game;
    if (!game.loadRuleSet(5, reinterpret_cast<const char*>(rules.data()), rules.size())) std::abort();
    game.init();
    game.setNumberOfPlayers(3);
    game.startGame();
    auto save = [&](unsigned long version) {
        std::vector<char> buf(4000);
        buf.resize(SaveGameFormat::saveGame(game, buf.data(), buf.size(), version, 0));
        std::vector<uint8_t> seed(buf.size() + 1);
        seed[0] = uint8_t(version - 1);  // the target's version byte: 1 + seed[0] % 5
        std::copy(buf.begin(), buf.end(), seed.begin() + 1);
        seeds.push_back(seed);
    };
    save(5);
    for (int16_t s : {1, 3, 6, 8, 9}) game.setPlayerAsPropertyOwner(1, s);
    game.setPlayerAsPropertyOwner(2, 39);
    game.setPropertyHouses(6, 2);
    game.setPropertyHouses(39, -1);
    game.getPlayer(0)->m_money = 17;
    game.getPlayer(2)->m_position = kSquareJail;
    save(5);
    save(3);
}
