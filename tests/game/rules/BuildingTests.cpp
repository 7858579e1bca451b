// The building plan: the even-building rule, step prices, the bank's stock and the commit.

#include "RulesFixture.h"

namespace rules_test {

template <typename G>
class Building : public RulesTest<G> {
protected:
    // Player 0 owns group 2 (squares 6, 8, 9; house price 50) at the given levels and opens a plan.
    void group2(int16_t a, int16_t b, int16_t c) {
        this->start(2);
        this->give(0, {6, 8, 9});
        this->game.setPropertyHouses(6, a);
        this->game.setPropertyHouses(8, b);
        this->game.setPropertyHouses(9, c);
        this->game.updateBuildingsInBank();
        this->game.initBuilding(0);
    }
    int32_t add(int16_t s, uint8_t commit = 1) {
        int32_t flags = 0;
        int32_t r = this->game.addAHouseToProperty(s, flags, commit, 0);
        lastFlags = flags;
        return r;
    }
    std::vector<int16_t> projected() {
        return {this->game.getHousesBeingBuiltTo(6), this->game.getHousesBeingBuiltTo(8),
                this->game.getHousesBeingBuiltTo(9)};
    }
    int32_t lastFlags = 0;
};
TYPED_TEST_SUITE(Building, GameTypes, GameTypeNames);

TYPED_TEST(Building, EvenBuilding) {
    auto& g = this->game;
    struct Case {
        std::vector<int16_t> start;
        int16_t square;
        int calls;
        std::vector<int16_t> after;
        int32_t cost;
    };
    const Case cases[] = {
        {{2, 2, 1}, 6, 1, {3, 2, 2}, 100},  // raises the third to 2, then the first to 3
        {{1, 1, 1}, 8, 1, {1, 2, 1}, 50},
        {{1, 1, 1}, 8, 2, {2, 3, 2}, 200},  // the second call levels the others first
        {{0, 0, 0}, 9, 1, {0, 0, 1}, 50},
        {{5, 5, 4}, 9, 1, {5, 5, 5}, 50},        // the hotel level
        {{5, 5, 5}, 9, 1, {5, 5, 5}, 0},         // nothing above a hotel
        {{-1, 0, 0}, 8, 1, {0, 1, 0}, 55 + 50},  // lifts the mortgage (with interest) before building
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.start) + " on " + std::to_string(c.square));
        this->group2(c.start[0], c.start[1], c.start[2]);
        int32_t total = 0;
        for (int i = 0; i < c.calls; ++i) total += this->add(c.square);
        EXPECT_EQ(this->projected(), c.after);
        EXPECT_EQ(total, c.cost);
        EXPECT_EQ(g.getTotalBuildingCost(), c.cost);
    }
}

TYPED_TEST(Building, IncompleteGroupsStationsAndWorksOnlyUnmortgage) {
    auto& g = this->game;
    this->start(2);
    this->give(0, {6, 8, 5, 12});
    g.setPropertyHouses(5, -1);
    g.initBuilding(0);
    int32_t flags;
    EXPECT_EQ(g.addAHouseToProperty(6, flags, 1, 0), 0);
    EXPECT_EQ(g.addAHouseToProperty(12, flags, 1, 0), 0);
    EXPECT_EQ(g.addAHouseToProperty(5, flags, 1, 0), 110);  // 100 and the interest of 10
    EXPECT_EQ(g.addAHouseToProperty(5, flags, 1, 0), 0);    // and nothing more
    EXPECT_EQ(g.addAHouseToProperty(1, flags, 1, 0), 0);    // not his square
    g.setPropertyHouses(8, -1);
    EXPECT_EQ(g.addAHouseToProperty(8, flags, 1, 0), 55);
    EXPECT_EQ(g.getHousesBeingBuiltTo(8), 0);
}

TYPED_TEST(Building, StepPricesInsideOnePlan) {
    auto& g = this->game;
    this->group2(2, 2, 2);
    EXPECT_EQ(this->add(6), 50);
    EXPECT_EQ(g.removeAHouseFromProperty(6, 1), -50);  // bought in this plan: full refund
    EXPECT_EQ(g.removeAHouseFromProperty(6, 1), -25);  // an older house: half
    EXPECT_EQ(this->add(6), 25);                       // buying back a house sold in the plan: half
    EXPECT_EQ(g.getTotalBuildingCost(), 0);
    // A mortgage taken and lifted in the same plan costs nothing; one that existed before costs interest.
    this->group2(0, 0, 0);
    EXPECT_EQ(g.removeAHouseFromProperty(9, 1), -60);  // square 9 costs 120
    EXPECT_EQ(this->add(9), 60);
    EXPECT_EQ(g.getTotalBuildingCost(), 0);
    // A dry run of a possible step that costs nothing answers 1; a dry run changes nothing.
    g.enableCheats(1);
    this->group2(0, 0, 0);
    int32_t flags;
    EXPECT_EQ(g.addAHouseToProperty(9, flags, 0, 1), 1);
    EXPECT_EQ(g.getPropertyHousesBeingBuilt(9), 0);
    EXPECT_EQ(g.addAHouseToProperty(9, flags, 1, 1), 0);  // the free house
    EXPECT_EQ(g.addAHouseToProperty(8, flags, 1, 1), 50);
}

TYPED_TEST(Building, CashAndBankStopAStep) {
    auto& g = this->game;
    this->group2(0, 0, 0);
    this->setCash(0, 120);
    EXPECT_EQ(this->add(6), 50);
    EXPECT_EQ(this->add(8), 50);
    EXPECT_EQ(this->add(9), 0);
    EXPECT_EQ(this->lastFlags, kBuildCannotAfford);
    this->group2(0, 0, 0);
    g.m_housesInBank = 1;
    EXPECT_EQ(this->add(6), 50);
    EXPECT_EQ(this->add(8), 0);
    EXPECT_EQ(this->lastFlags & kBuildBankEmpty, kBuildBankEmpty);
    EXPECT_EQ(g.getHousesInBank(), 0);
    // With the bank limit off nothing is refused and the stock is untouched.
    this->group2(0, 0, 0);
    g.setHouseLimit(0);
    g.m_housesInBank = 0;
    EXPECT_EQ(this->add(6), 50);
    EXPECT_EQ(g.m_pendingHouseChange, 0);
}

TYPED_TEST(Building, HotelBreakUpWithAShortBank) {
    auto& g = this->game;
    // Four houses on two squares and a hotel on the third; a bank of ten houses keeps only two.
    g.setMaxHousesInBank(10);
    this->group2(4, 4, 5);
    ASSERT_EQ(g.getHousesInBank(), 2);
    int32_t change = g.removeAHouseFromProperty(9, 1);
    // The whole group is sold at half price (13 levels of 25) and built back evenly while the bank has
    // houses: the eight sold houses and the two left make ten.
    EXPECT_EQ(this->projected(), (std::vector<int16_t>{3, 3, 4}));
    EXPECT_EQ(change, 10 * 25 - 13 * 25);
    EXPECT_EQ(g.getHousesInBank(), 0);
    EXPECT_EQ(g.getHotelsInBank(), g.getMaxHotelsInBank());
    EXPECT_TRUE(g.doBuilding(false));
    EXPECT_EQ(this->P(0).getMoney(), 1500 + 3 * 25);
    g.updateBuildingsInBank();
    EXPECT_EQ(g.getHousesInBank(), 0);  // the bookkeeping agrees with a recount
    EXPECT_EQ(g.getHotelsInBank(), g.getMaxHotelsInBank());
}

TYPED_TEST(Building, HotelBreaksIntoHousesWhenTheBankHasThem) {
    auto& g = this->game;
    this->group2(5, 5, 5);
    EXPECT_EQ(g.getHousesInBank(), 32);
    EXPECT_EQ(g.removeAHouseFromProperty(6, 1), -25);
    EXPECT_EQ(this->projected(), (std::vector<int16_t>{4, 5, 5}));
    EXPECT_EQ(g.getHousesInBank(), 28);
    EXPECT_EQ(g.getHotelsInBank(), 10);
}

TYPED_TEST(Building, CommitReportsAndSettles) {
    auto& g = this->game;
    this->group2(-1, 0, 1);
    this->add(6);  // lift 6
    this->add(9);  // 6 and 8 to 1, then 9 to 2
    EXPECT_TRUE(g.doBuilding(false));
    ASSERT_EQ(this->rec.states.size(), 1u);
    EXPECT_EQ(this->rec.states[0].state, PropertyStateUnmortgaged);
    EXPECT_EQ(this->rec.states[0].amount, 55);
    ASSERT_EQ(this->rec.built.size(), 2u);
    EXPECT_EQ(this->rec.built[0].square, 8);
    EXPECT_EQ(this->rec.built[1].newLevel, 2);
    EXPECT_EQ(this->P(0).getMoney(), 1500 - 55 - 150);  // 6 and 8 rise with 9
    EXPECT_EQ(g.getHousesBeforeBuild(9), 1);
    EXPECT_EQ(g.getHousesBeingBuilt(9), 1);
    EXPECT_FALSE(g.isBuildInProgress());
    // A plan that sells pays the player; a plan that cannot be paid applies nothing.
    g.initBuilding(0);
    g.removeAHouseFromProperty(9, 1);
    EXPECT_TRUE(g.doBuilding(false));
    EXPECT_EQ(this->rec.money.back().from, -1);
    EXPECT_EQ(this->rec.money.back().amount, 25);
    // A plan that nets to zero still settles, with a zero transfer from the bank.
    g.initBuilding(0);
    this->add(9);
    g.removeAHouseFromProperty(9, 1);
    size_t reports = this->rec.money.size();
    EXPECT_TRUE(g.doBuilding(false));
    ASSERT_EQ(this->rec.money.size(), reports + 1);
    EXPECT_EQ(this->rec.money.back().from, -1);
    EXPECT_EQ(this->rec.money.back().amount, 0);
    g.initBuilding(0);
    this->add(9);
    this->setCash(0, 10);
    EXPECT_FALSE(g.doBuilding(false));
    EXPECT_EQ(g.getPropertyHouses(9), 1);
    EXPECT_EQ(g.getPropertyHousesBeingBuilt(9), 1);  // stays recorded
}

TYPED_TEST(Building, FreeHouseIsTheDearestHouseOfThePlan) {
    auto& g = this->game;
    g.enableCheats(1);
    this->start(2);
    this->give(0, {6, 8, 9, 37, 39});
    g.initBuilding(0);
    int32_t flags;
    g.addAHouseToProperty(6, flags, 1, 0);
    g.addAHouseToProperty(39, flags, 1, 0);
    EXPECT_EQ(g.getTotalBuildingCost(), 250);
    EXPECT_TRUE(g.doBuilding(true));
    EXPECT_EQ(this->P(0).getMoney(), 1500 - 50);
    EXPECT_EQ(this->rec.cheats, (std::vector<int16_t>{0}));
    EXPECT_FALSE(this->P(0).isCheatAvailable(0));
}

TYPED_TEST(Building, SellAllHousesInsideAPlan) {
    auto& g = this->game;
    this->group2(1, 1, -1);
    this->add(9);  // lifts 9
    this->add(9);  // and builds on it
    this->add(8);
    ASSERT_EQ(this->projected(), (std::vector<int16_t>{1, 2, 1}));
    int32_t money = g.sellAllHousesInGroup(2);
    // Houses bought in this plan come back in full (8 and 9: 50 each), older ones at half (6 and 8: 25
    // each); the lift of 9 stays pending.
    EXPECT_EQ(money, 150);
    EXPECT_EQ(this->projected(), (std::vector<int16_t>{0, 0, 0}));
    EXPECT_EQ(g.getPropertyHousesBeingBuilt(9), 1);
    EXPECT_EQ(g.getHousesInBank(), 32);
    EXPECT_EQ(g.getTotalBuildingCost(), 66 + 50 + 50 - 150);  // the lift of 9 costs 60 and 6 interest
    EXPECT_EQ(g.getTotalMoneyForSellingAllBuildingsInGroup(2), 50);
    EXPECT_EQ(g.sellAllHousesInGroup(9), 0);
}

}  // namespace rules_test
