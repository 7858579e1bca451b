// The game's own saved-game operations, as the save slots and the network sync call them.

#include <vector>

#include "RulesFixture.h"

namespace {

using GameSaveMembers = rules_test::RulesTest<NetGame>;

TEST_F(GameSaveMembers, SaveLoadAndCheckThroughTheGame) {
    start(3);
    give(1, {1, 3});
    P(2).m_position = 17;
    char slot[3900];
    const unsigned long length = game.saveGame(slot, 5, 0);  // bounded by the array it is given
    ASSERT_GT(length, 0u);
    std::vector<char> again(length);
    EXPECT_EQ(game.saveGame(again.data(), again.size(), 5, 0), length);
    EXPECT_EQ(std::vector<char>(slot, slot + length), again);
    // A buffer one byte short is refused, not overrun.
    std::vector<char> shortBuffer(length - 1);
    EXPECT_EQ(game.saveGame(shortBuffer.data(), shortBuffer.size(), 5, 0), 0u);
    EXPECT_EQ(game.saveGame(slot, 6, 0), 0u);

    NetGame fresh;
    auto rules = rules_test::ruleBytes(rules_test::defaultRules());
    ASSERT_TRUE(fresh.loadRuleSet(5, reinterpret_cast<const char*>(rules.data()), rules.size()));
    fresh.init();
    EXPECT_TRUE(fresh.canLoadGame(slot, length, 5));
    EXPECT_FALSE(fresh.canLoadGame(slot, length - 1, 5));
    ASSERT_EQ(fresh.loadGame(slot, length, 5, 0), length);
    EXPECT_EQ(fresh.getPlayer(2)->m_position, 17);
    slot[length / 2] ^= 0x10;
    EXPECT_FALSE(fresh.canLoadGame(slot, length, 5));
    EXPECT_EQ(fresh.loadGame(slot, length, 5, 0), 0u);
    EXPECT_EQ(fresh.getPlayer(2)->m_position, 17);
}

}  // namespace
