// Any bytes as the rules pack the controller loads: either refused, with the rules in force untouched, or
// loaded whole.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxFileManager.h"
#include "game/controller/GameController.h"
#include "game/rules/RulePackHeader.h"
#include "tests/fuzz_seeds.h"
#include "tests/game/controller/HeadlessNeighbours.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr uint32_t kPackId = 0x5A5A0001u;
std::string s_folder;
GameController* s_controller = nullptr;

void setUp() {
    static const qv_test::TempFolder folder("qv-fuzz-pack");
    s_folder = folder.path();
    setenv("QUORVANE_DATA_DIR", (s_folder + "/data").c_str(), 1);
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, s_folder.c_str());
    ContentManager* content = ContentManager::getInstance();
    content->registerContent(ContentManager::DLC_RULES, kPackId);
    content->getRuleSet(kPackId)->m_folder = "pack";
    if (std::system(("mkdir -p '" + s_folder + "/pack'").c_str()) != 0) std::abort();
    static HeadlessNeighbours neighbours;
    s_controller = new GameController();
    neighbours.ui->setGameController(s_controller);
    s_controller->setPersistenceEnabled(false);
    s_controller->init(neighbours.ports());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused pack logs its line.
    qv_fuzz::discardLog();
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> good = Quorvane::Content::Rules::writeRulesPack(
        Quorvane::Content::Rules::defaultRulesPack(), Quorvane::Content::Rules::kPackVersion);
    if (!s_controller) setUp();
    // Half the inputs are the default pack with the input mixed in, which gets past the header far more often.
    std::vector<uint8_t> bytes(data, data + size);
    if (size > 0 && (data[0] & 1)) {
        bytes = good;
        for (size_t i = 1; i < size; ++i) bytes[(i * 131 + data[i]) % bytes.size()] ^= data[i];
        if (size > 2 && data[1] < 16) bytes.resize((bytes.size() * data[2]) / 256);
        // Sealed again, but for a few, so that the readers behind the seal see the changes.
        if (size > 1 && data[1] % 8 != 7) RulePackHeader::seal(bytes.data(), bytes.size());
    }
    FILE* f = std::fopen((s_folder + "/pack/pack.bin").c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const int32_t before = s_controller->getNetGame()->getContentRuleSetConstant(3);
    const bool loaded = s_controller->loadRuleSet(kPackId);
    if (!loaded && s_controller->getNetGame()->getContentRuleSetConstant(3) != before) __builtin_trap();
    // The screens' records go with the drain.
    HeadlessScreenManager::getInstance()->processEvents();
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
