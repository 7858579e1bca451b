// Ownership: owner codes and card ids, mortgages, group queries and dealing at the start.

#include "RulesFixture.h"

namespace rules_test {

// Hands out squares by give, by purchase or by the deal in start, then reads back owners, levels,
// cash and group counts. Rules and starting properties are set before start, because the deal
// happens there. Some tests also read the fixture's record of reports, where a refused or empty
// change must leave no entry.
template <typename G>
class Ownership : public RulesTest<G> {};
TYPED_TEST_SUITE(Ownership, GameTypes, GameTypeNames);

// Ids -1 and -2 stand for cards 0 and 1, so giving card 1 to player 2 changes the answer for -2
// and leaves -1 without an owner. Square 0 has a code of its own, apart from that of an ownable
// square nobody holds.
TYPED_TEST(Ownership, CardIdsAnswerTheHolder) {
    auto& g = this->game;
    this->start(3);
    EXPECT_EQ(g.getPropertyOwner(-2), kNoOwner);
    this->P(2).setHasGetOutOfJailFreeCard(1, 1);
    EXPECT_EQ(g.getPropertyOwner(-2), 2);
    EXPECT_EQ(g.getPropertyOwner(-1), kNoOwner);
    EXPECT_EQ(g.getPropertyGroupID(-1), kGetOutOfJailCardGroup);
    EXPECT_EQ(g.getNumberOfPropertiesInGroup(kGetOutOfJailCardGroup), 2);
    EXPECT_EQ(g.getPropertyOwner(0), kNotOwnable);
}

TYPED_TEST(Ownership, MortgageValueAndInterest) {
    auto& g = this->game;
    RuleSetDescription r = defaultRules();
    // At 150 the mortgage is 75 and lifting it costs 75 plus a tenth, 82.5, which is cut to 82.
    r.squares[11].cost = 150;
    ASSERT_TRUE(this->loadRules(r));
    this->start(2);
    EXPECT_EQ(g.getPropertyMortgageValue(11), 75);
    EXPECT_EQ(g.getPropertyUnMortgageCost(11), 82);
    this->give(0, {11});
    EXPECT_EQ(this->P(0).mortgageProperty(11), 75);
    EXPECT_EQ(this->P(0).getMoney(), 1575);
    EXPECT_EQ(this->P(0).mortgageProperty(11), 0);  // already mortgaged
    EXPECT_TRUE(this->P(0).unmortgageProperty(11));
    EXPECT_EQ(this->P(0).getMoney(), 1493);
    // The refused second mortgage leaves no report, so there are two and not three.
    ASSERT_EQ(this->rec.states.size(), 2u);
    EXPECT_EQ(this->rec.states[0].state, PropertyStateMortgaged);
    EXPECT_EQ(this->rec.states[1].state, PropertyStateUnmortgaged);
    EXPECT_EQ(this->rec.states[1].amount, 82);
    // Lifting answers false although it worked; a square with houses refuses.
    g.setPropertyAsMortgaged(11, 1);
    EXPECT_FALSE(g.setPropertyAsMortgaged(11, 0));
    g.setPropertyHouses(11, 2);
    EXPECT_FALSE(g.setPropertyAsMortgaged(11, 1));
    EXPECT_EQ(g.getPropertyHouses(11), 2);
}

TYPED_TEST(Ownership, MortgagingSellsTheRestOfTheGroup) {
    auto& g = this->game;
    this->start(2);
    this->give(0, {6, 8, 9});
    g.setPropertyHouses(8, 2);
    g.setPropertyHouses(9, 3);
    // 32 less the five houses placed above, so that selling them must bring the bank back to full.
    g.m_housesInBank = 27;
    // The answer is the mortgage value alone; the 125 from the five houses shows only in the cash.
    EXPECT_EQ(this->P(0).mortgageProperty(6), 50);
    EXPECT_EQ(this->P(0).getMoney(), 1500 + 50 + 5 * 25);
    EXPECT_EQ(g.getPropertyHouses(8), 0);
    EXPECT_EQ(g.getPropertyHouses(9), 0);
    EXPECT_TRUE(g.isPropertyMortgaged(6));
    EXPECT_EQ(g.getHousesInBank(), 32);
}

TYPED_TEST(Ownership, BuyingReportsOwnerAndState) {
    auto& g = this->game;
    this->start(2);
    this->P(1).buyProperty(39);
    EXPECT_EQ(g.getPropertyOwner(39), 1);
    EXPECT_EQ(this->P(1).getMoney(), 1100);
    EXPECT_EQ(g.getPricePaidForProperty(39), 400);
    ASSERT_EQ(this->rec.hands.size(), 1u);
    // The report carries the owner before the purchase, not the buyer.
    EXPECT_EQ(this->rec.hands[0].second, kNoOwner);
    ASSERT_EQ(this->rec.states.size(), 1u);
    EXPECT_EQ(this->rec.states[0].state, PropertyStateBought);
    this->setCash(0, 10);
    this->P(0).buyProperty(37);
    EXPECT_EQ(g.getPropertyOwner(37), kNoOwner);  // cannot afford it
    g.setPlayerAsPropertyOwner(1, 39);            // no real change: no report
    EXPECT_EQ(this->rec.hands.size(), 1u);
}

TYPED_TEST(Ownership, DealAllProperties) {
    auto& g = this->game;
    struct Case {
        int16_t players;
        int expectedEach;
    };
    // The 28 squares do not always divide evenly: three players get 9, 9 and 10, hence the
    // allowance of one.
    for (Case c : {Case{4, 7}, Case{3, 9}, Case{2, 14}}) {
        SCOPED_TRACE(c.players);
        g.setStartingProperties(kDealAllProperties);
        this->start(c.players);
        int total = 0;
        for (int16_t p = 0; p < c.players; ++p) {
            int n = g.numberOfPropertiesOwnedByPlayer(p);
            EXPECT_GE(n, c.expectedEach);
            EXPECT_LE(n, c.expectedEach + 1);
            EXPECT_EQ(this->P(p).getMoney(), 1500);  // free of charge
            total += n;
        }
        // Proves that no square was left out of the deal.
        EXPECT_EQ(total, 28);
    }
}

TYPED_TEST(Ownership, StartingPropertiesAreBought) {
    auto& g = this->game;
    g.setStartingProperties(2);
    this->start(3);
    for (int16_t p = 0; p < 3; ++p) {
        EXPECT_EQ(g.numberOfPropertiesOwnedByPlayer(p), 2);
        EXPECT_LT(this->P(p).getMoney(), 1500);
    }
}

TYPED_TEST(Ownership, GroupQueries) {
    auto& g = this->game;
    this->start(3);
    this->give(0, {1, 3, 5, 15, 25, 35, 12});
    this->give(1, {6, 8});
    this->give(2, {9});
    EXPECT_TRUE(g.doesPlayerOwnGroup(1, 0));
    // True leaves out stations and works, so only the group of squares 1 and 3 counts.
    EXPECT_EQ(g.numberOfQuorvanesOwnedByPlayer(0, true), 1);
    EXPECT_EQ(g.numberOfQuorvanesOwnedByPlayer(0, false), 2);  // the stations count, one works does not
    EXPECT_EQ(g.numberOfPlayersThatOwnGroup(2), 2);
    EXPECT_EQ(g.getGroupOwner(2, 1), 2);
    EXPECT_FALSE(g.doesOnePlayerOwnGroup(2));
    EXPECT_EQ(g.numberOfGroupNotOwnedByPlayer(2, 1), 1);
    EXPECT_EQ(g.findNextPropertyOfGroup(9, 36), 5);  // wraps past Go
    EXPECT_EQ(g.findPreviousPropertyOfGroup(9, 5), 35);
    EXPECT_EQ(g.findNextPropertyOfGroup(1, 3), 1);
    EXPECT_EQ(g.findNextPropertyOfGroup(77, 3), -1);
    // Paging from group to group: the lowest square of each colour group, every station and works in turn.
    std::vector<int16_t> pages;
    int16_t s = 1;
    // Each answer is the start of the next search. From 1 the search skips 3, which is in the same
    // group, and stops at station 5.
    for (int i = 0; i < 6; ++i) pages.push_back(s = g.findPropInNextBuyableGroup(s, true));
    EXPECT_EQ(pages, (std::vector<int16_t>{5, 6, 11, 12, 15, 16}));
    // Going back from 1 wraps to the last colour group and answers its lowest square, 37, not 39.
    EXPECT_EQ(g.findPropInNextBuyableGroup(1, false), 37);
}

TYPED_TEST(Ownership, WorthAndMoneyAvailable) {
    auto& g = this->game;
    this->start(2);
    this->setCash(0, 100);
    this->give(0, {6, 8, 9, 39});
    g.setPropertyHouses(6, 2);
    g.setPropertyHouses(39, -1);
    // A mortgaged square still counts at its full price, 400 for square 39, and houses at the 50
    // they cost.
    EXPECT_EQ(this->P(0).getTotalWorth(), 100 + 100 + 100 + 120 + 400 + 2 * 50);
    // Here square 39 adds nothing, as it is already mortgaged; the others bring half their price
    // and each house 25.
    EXPECT_EQ(this->P(0).getTotalMoneyAvailable(), 100 + 50 + 50 + 60 + 2 * 25);
}

}  // namespace rules_test
