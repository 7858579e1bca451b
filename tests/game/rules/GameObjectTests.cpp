// The game object: construction, house rules, callbacks and plain accessors.

#include "RulesFixture.h"

namespace rules_test {

template <typename G>
class GameObject : public RulesTest<G> {};
TYPED_TEST_SUITE(GameObject, GameTypes, GameTypeNames);

TYPED_TEST(GameObject, HouseRulesComeFromTheRuleSetAndAreResetByALoad) {
    auto& g = this->game;
    EXPECT_EQ(g.getStartingMoney(), 1500);
    EXPECT_EQ(g.getMoneyForPassingGo(), 200);
    EXPECT_EQ(g.getJailCost(), 50);
    EXPECT_EQ(g.getIncomeTaxBase(), 200);
    EXPECT_EQ(g.getIncomeTaxDivider(), 10);
    EXPECT_EQ(g.getCreditCardDebtAmount(), 100);
    g.setStartingMoney(2000);
    g.setNumberOfHousesForHotel(3);
    g.setAuctionSetting(0);
    g.enableCheats(2);
    EXPECT_TRUE(g.areCheatsEnabled());
    EXPECT_EQ(g.m_cheatsEnabled, 1);  // any non-zero value stores 1
    g.setTabletopMode(1);
    ASSERT_TRUE(this->loadRules(defaultRules()));
    EXPECT_EQ(g.getStartingMoney(), 1500);
    EXPECT_EQ(g.getNumberOfHousesForHotel(), 4);
    EXPECT_EQ(g.getAuctionSetting(), 2);
    EXPECT_FALSE(g.areCheatsEnabled());
    EXPECT_EQ(g.getTabletopMode(), 1);  // not a reset house rule
}

TYPED_TEST(GameObject, MoneyMovesBeforeTheGameRunsButIsNotReported) {
    auto& g = this->game;
    g.setNumberOfPlayers(2);
    this->rec.attach(g);
    this->setCash(0, 100);
    ASSERT_FALSE(g.isGameInProgres());
    g.changeMoney(-1, 0, 40, MoneyReasonCard);
    EXPECT_EQ(this->P(0).getMoney(), 140);
    EXPECT_TRUE(this->rec.money.empty());
    g.setGameInProgress(true);
    g.changeMoney(0, -1, 0, MoneyReasonCard);  // a zero amount is still reported
    ASSERT_EQ(this->rec.money.size(), 1u);
    g.setMoneyChangedHandsCB(nullptr);
    g.changeMoney(0, -1, 10, MoneyReasonCard);
    EXPECT_EQ(this->rec.money.size(), 1u);
    EXPECT_EQ(this->P(0).getMoney(), 130);
}

TYPED_TEST(GameObject, PlayerLookupsAtTheEdges) {
    auto& g = this->game;
    g.setNumberOfPlayers(3);
    g.m_currentPlayer = -1;
    EXPECT_EQ(g.getCurrentPlayer(), g.getPlayer(0));
    EXPECT_EQ(g.getTradePlayer(0), g.getPlayer(0));  // never set: id 0
    g.m_tradePlayer[1] = 3;
    EXPECT_EQ(g.getTradePlayer(1), nullptr);  // not below the player count
    g.m_tradePlayer[1] = -1;
    EXPECT_EQ(g.getTradePlayer(1), nullptr);
    EXPECT_EQ(g.getTradePlayer(2), nullptr);
    g.m_buildingPlayer = 5;
    EXPECT_EQ(g.getBuildingPlayer(), nullptr);
    EXPECT_TRUE(g.isPlayerValid(2));
    EXPECT_FALSE(g.isPlayerValid(3));
}

TYPED_TEST(GameObject, TutorialFlagsClearWithTheTutorialModes) {
    auto& g = this->game;
    g.setTutorialDisplayed(5, 1);
    g.setTutorialDisplayed(99, 1);  // out of range: ignored
    EXPECT_TRUE(g.getTutorialDisplayed(5));
    EXPECT_FALSE(g.getTutorialDisplayed(99));
    g.setTeacherMode(true);
    EXPECT_FALSE(g.getTutorialDisplayed(5));
    EXPECT_TRUE(g.areTutorialsEnabled());
}

TYPED_TEST(GameObject, HousesPerHotelStaysWithinTheLevelArrays) {
    auto& g = this->game;
    for (int16_t n : {int16_t(-5), int16_t(0), int16_t(3), int16_t(4), int16_t(200)}) {
        g.setNumberOfHousesForHotel(n);
        EXPECT_GE(g.getNumberOfHousesForHotel(), 1);
        EXPECT_LE(g.getNumberOfHousesForHotel(), 8);
    }
    this->start(2);
    // A hotel level far above the rent table still reads a valid entry.
    g.setNumberOfHousesForHotel(8);
    this->give(0, {1, 3});
    g.setPropertyHouses(1, 7);
    EXPECT_EQ(g.getPropertyRent(1), 0);  // index 7 is past the six rents: no rent, no overrun
}

}  // namespace rules_test
