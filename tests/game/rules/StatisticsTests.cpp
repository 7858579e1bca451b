// Game statistics and dice statistics.

#include "RulesFixture.h"

namespace rules_test {

// Checks the counters behind the statistics screens: dice totals, games played and won, building
// records, and the numeric index that reads them. The typed tests run once for each type in
// GameTypes and work on the fixture's game; the dice and layout tests need no game. Counters
// persist in one StatData until it is reset, so a test that compares absolute numbers clears it
// first.
template <typename G>
class Statistics : public RulesTest<G> {};
TYPED_TEST_SUITE(Statistics, GameTypes, GameTypeNames);

// Logged totals outside 2 to 12 are pulled to the nearest end: 13 is counted as 12 and 1 as 2, and
// both still add to the human total. Human and computer rolls are kept apart, so the human total
// is 2, not 3.
TEST(DiceStatsTest, ResultsAreClamped) {
    DiceStats d;
    d.logRoll(13, DiceStats::DiceTypeHuman);
    d.logRoll(1, DiceStats::DiceTypeHuman);
    d.logRoll(7, DiceStats::DiceTypeComputer);
    EXPECT_EQ(d.getTotalRolls(DiceStats::DiceTypeHuman), 2u);
    EXPECT_EQ(d.getRollsForResult(12, DiceStats::DiceTypeHuman), 1u);
    EXPECT_EQ(d.getRollsForResult(2, DiceStats::DiceTypeHuman), 1u);
    EXPECT_EQ(d.getRollsForResult(7, DiceStats::DiceTypeComputer), 1u);
    EXPECT_EQ(d.getRollsForResult(99, DiceStats::DiceTypeComputer), 0u);
    d.reset();
    EXPECT_EQ(d.getTotalRolls(DiceStats::DiceTypeComputer), 0u);
}

// Only the first computer's level is credited: levels {-1, 3, 0} add a game to level 3 and leave
// level 0 alone. A game between humans adds to no level.
TYPED_TEST(Statistics, GamesPlayedAndWon) {
    auto& g = this->game;
    struct Case {
        const char* what;
        std::vector<int> levels;  // -1 human
        int16_t winner;
        int32_t played[4];
        int32_t won[4];
        int32_t gamesWon;
    };
    const Case cases[] = {
        {"two humans", {-1, -1}, 1, {0, 0, 0, 0}, {0, 0, 0, 0}, 1},
        {"first computer counts", {-1, 3, 0}, 0, {0, 0, 0, 1}, {0, 0, 0, 1}, 1},
        {"a computer's win", {-1, 2}, 1, {0, 0, 1, 0}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the counts of the earlier cases would add up and the expected 1 would fail.
        Game::resetStats(g.getStatData());
        this->start(static_cast<int16_t>(c.levels.size()));
        for (size_t i = 0; i < c.levels.size(); ++i) {
            this->P(static_cast<int16_t>(i)).setAsHuman(c.levels[i] < 0);
            if (c.levels[i] >= 0) this->P(static_cast<int16_t>(i)).setAILevel(c.levels[i]);
        }
        g.addGamePlayed();
        // addGameWon takes the current player as the winner, so he must be set before the call.
        g.m_currentPlayer = c.winner;
        g.addGameWon();
        EXPECT_EQ(g.getGamesPlayed(), 1);
        EXPECT_EQ(g.getGamesWon(), c.gamesWon);
        for (int l = 0; l < 4; ++l) {
            EXPECT_EQ(g.getGamesPlayedAgainstOpponents(l), c.played[l]);
            EXPECT_EQ(g.getGamesWonAgainstOpponents(l), c.won[l]);
        }
    }
}

TYPED_TEST(Statistics, StatIndexes) {
    auto& g = this->game;
    StatData& s = *g.getStatData();
    s = StatData();
    s.m_gamesPlayed = 11;
    s.m_gamesWon = 5;
    s.m_mostMoney = 3000;
    s.m_mostHouses = 9;
    s.m_mostHotels = 2;
    // The per-level games sum to 10 while m_gamesPlayed is 11, so a total taken from the wrong
    // source shows up.
    const int32_t played[4] = {1, 2, 3, 4}, won[4] = {0, 1, 1, 2};
    for (int l = 0; l < 4; ++l) {
        s.m_gamesPlayedAgainstOpponents[l] = played[l];
        s.m_gamesWonAgainstOpponents[l] = won[l];
    }
    struct Row {
        long index;
        int32_t value;
    };
    // From 0 up, index 2 * level reads games played and 2 * level + 1 games won, so 6 and 7 are
    // level 3. Sums over the levels sit at 8 and 9 and again at -1 and -4. Indexes outside -7 to 9
    // answer 0.
    const Row rows[] = {{-7, 2}, {-6, 9}, {-5, 3000}, {-4, 4}, {-3, 11}, {-2, 5}, {-1, 10}, {0, 1}, {1, 0},
                        {2, 2},  {3, 1},  {6, 4},     {7, 2},  {8, 10},  {9, 4},  {10, 0},  {-8, 0}};
    for (const Row& r : rows) EXPECT_EQ(g.getStat(r.index), r.value) << r.index;
    EXPECT_EQ(g.getStat(8), g.getStat(-1));
    EXPECT_EQ(g.getStat(9), g.getStat(-4));
}

TYPED_TEST(Statistics, BuildingRecordsCountHumansOnly) {
    auto& g = this->game;
    this->start(2);
    Game::resetStats(g.getStatData());
    this->give(0, {6, 8, 9, 1});
    this->give(1, {37, 39});
    for (int16_t s : {6, 8, 9}) g.setPropertyHouses(s, 4);
    // Level 5 is a hotel and adds no houses, which leaves the human with 3 * 4 = 12 houses and one
    // hotel.
    g.setPropertyHouses(1, 5);
    g.setPropertyHouses(37, 5);
    g.setPropertyHouses(39, 5);
    g.checkMaxBuildings();
    EXPECT_EQ(g.getMostHouses(), 12);
    EXPECT_EQ(g.getMostHotels(), 1);  // player 1's two hotels are a computer's
    g.setPropertyHouses(6, 0);
    g.checkMaxBuildings();
    EXPECT_EQ(g.getMostHouses(), 12);  // a record never falls
}

// Moving or resizing a field breaks these offsets. Each four-level array takes 16 bytes, hence 20,
// 36 and 52, and the dice statistics fill the remaining 96.
TEST(StatDataLayout, IsTheStoredFormat) {
    EXPECT_EQ(sizeof(StatData), 148u);
    EXPECT_EQ(offsetof(StatData, m_gamesPlayedAgainstOpponents), 20u);
    EXPECT_EQ(offsetof(StatData, m_gamesWonAgainstOpponents), 36u);
    EXPECT_EQ(offsetof(StatData, m_diceStats), 52u);
    EXPECT_EQ(offsetof(DiceStats, m_rollsForResult), 8u);
}

}  // namespace rules_test
