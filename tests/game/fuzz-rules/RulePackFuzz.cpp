// Any bytes as a rules pack: the header reader and the rule-set reader either refuse them or load something
// that can be played on without leaving a table.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/rules/RulesPackWriter.h"
#include "game/rules/Game.h"
#include "game/rules/RulePackHeader.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused pack logs its line.
    qv_fuzz::discardLog();
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> good = Quorvane::Content::Rules::writeRulesPack(
        Quorvane::Content::Rules::defaultRulesPack(), Quorvane::Content::Rules::kPackVersion);
    // Half the inputs are the fuzzer's bytes as they are, half are the default pack with the input XORed in,
    // which reaches the rule set far more often.
    std::vector<uint8_t> bytes(data, data + size);
    if (size > 0 && (data[0] & 1)) {
        bytes = good;
        for (size_t i = 1; i < size; ++i) bytes[(i * 131 + data[i]) % bytes.size()] ^= data[i];
        if (size > 2 && data[1] < 16) bytes.resize((bytes.size() * data[2]) / 256);
        // Sealed again, but for a few, so that the readers behind the seal see the changes.
        if (size > 1 && data[1] % 8 != 7) RulePackHeader::seal(bytes.data(), bytes.size());
    }
    Game game;
    game.init();
    RulePackHeader header;
    std::string error;
    if (header.read(bytes.data(), bytes.size(), error) &&
        game.loadRuleSet(header.version, reinterpret_cast<const char*>(bytes.data() + header.ruleSetOffset),
                         bytes.size() - header.ruleSetOffset)) {
        game.setNumberOfPlayers(3);
        game.startGame();
        for (int16_t d = 0; d < 2; ++d)
            for (int k = 0; k < 8; ++k) game.drawCard(d, static_cast<int16_t>(k % 3), 1);
        for (int16_t s = 0; s < kNumSquares; ++s) game.getPropertyRent(s);
    }
    return 0;
}

// The default pack and one with money constants at their bounds, in the version before this one (whose first
// byte, 4, is even: the target takes it as it is, where this version's 5 would select mixing), and three inputs
// that mix a few bytes into the default pack of this version.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace rules = Quorvane::Content::Rules;
    rules::RulesPackDescription pack = rules::defaultRulesPack();
    seeds.push_back(rules::writeRulesPack(pack, rules::kPackVersion - 1));
    pack.ruleSet.constants[RuleConstGoMoney] = 10'000'000;
    pack.ruleSet.constants[RuleConstJailCost] = 0;
    pack.ruleSet.constants[RuleConstStartingMoney] = 10'000'000;
    seeds.push_back(rules::writeRulesPack(pack, rules::kPackVersion - 1));
    seeds.push_back({1});
    seeds.push_back({1, 200, 40, 9, 77});
    seeds.push_back({3, 12, 128, 1, 255, 2});
}
