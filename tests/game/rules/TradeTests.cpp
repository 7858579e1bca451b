// Trades: the offer, its flags and money, the backup, and the order of the reports when it is carried out.

#include "RulesFixture.h"

namespace rules_test {

// Drives a trade from opening to execution or cancellation and checks both the game state and the
// reports recorded by the fixture. A trade has two sides, 0 and 1, filled in the order of the
// arguments to initTrade. Properties, jail cards and money are then offered, both sides approve,
// and doTrade carries the offer out. Changing the money withdraws approvals, so they are given
// last.
template <typename G>
class Trades : public RulesTest<G> {};
TYPED_TEST_SUITE(Trades, GameTypes, GameTypeNames);

TYPED_TEST(Trades, InitReportsTheEndBeforeTheStart) {
    auto& g = this->game;
    this->start(3);
    g.initTrade(2, 1);
    g.performInitTradeCallBack();
    ASSERT_EQ(this->rec.traded.size(), 2u);
    EXPECT_EQ(this->rec.traded[0].item, TradeItemEnd);
    EXPECT_EQ(this->rec.traded[0].from, 2);
    EXPECT_EQ(this->rec.traded[0].to, 1);
    EXPECT_EQ(this->rec.traded[1].item, TradeItemStart);
    EXPECT_EQ(this->rec.traded[1].amount, TradeItemStart);
    EXPECT_TRUE(g.isTradeInProgress());
    // Sides follow the argument order, not the player ids: player 2 was named first and is side 0.
    EXPECT_EQ(this->P(2).m_aiTradeSide, 0);
    EXPECT_EQ(this->P(1).m_aiTradeSide, 1);
}

// Jail cards share the number space of the squares as -1 - deck, so -1 is deck 0's card and -2 is
// deck 1's. An item can be flagged only if one of the two traders holds it.
TYPED_TEST(Trades, FlagsMoneyAndApprovals) {
    auto& g = this->game;
    this->start(3);
    this->give(0, {1});
    this->give(1, {3});
    this->give(2, {6});
    this->P(1).setHasGetOutOfJailFreeCard(1, 1);
    g.initTrade(0, 1);
    EXPECT_EQ(g.flagPropertyForTrade(1, 1), 1);
    EXPECT_EQ(g.flagPropertyForTrade(6, 1), 0);        // neither side owns it
    EXPECT_EQ(g.flagPropertyForTrade(-1, 1), 0);       // nobody holds deck 0's card
    EXPECT_EQ(g.flagPropertyForTrade(-2, 0), 1);       // answers 1 even when clearing
    EXPECT_EQ(g.flagGetOutJailCardForTrade(1, 0), 0);  // answers the flag itself
    EXPECT_EQ(g.flagGetOutJailCardForTrade(1, 1), 1);
    EXPECT_TRUE(g.isPropertyFlaggedForTrade(-2));
    g.approveTrade(0, 1);
    g.approveTrade(1, 1);
    EXPECT_EQ(g.setTradeMoney(0), 0);  // unchanged amount: approvals stay
    EXPECT_TRUE(g.isTradeApproved(0));
    // A positive amount is paid by side 0, a negative one by side 1. The return value is the
    // amount really set, after limiting it to the payer's cash.
    EXPECT_EQ(g.setTradeMoney(100), 100);
    EXPECT_FALSE(g.isTradeApproved(0));
    EXPECT_EQ(g.getTradeBackupState(), 0);
    this->setCash(1, 70);
    EXPECT_EQ(g.setTradeMoney(-500), -70);  // limited to what the payer has
    this->setCash(0, -5);
    EXPECT_EQ(g.setTradeMoney(300), 0);  // a payer in debt pays nothing
    EXPECT_EQ(g.numberOfPropertiesForTrade(0), 1);
    // Player 1's card is still flagged, but cards are not counted as properties. Side -1 asks for
    // both sides together.
    EXPECT_EQ(g.numberOfPropertiesForTrade(1), 0);
    EXPECT_EQ(g.numberOfPropertiesForTrade(-1), 1);
}

TYPED_TEST(Trades, BackupRestoreClearsApprovals) {
    auto& g = this->game;
    this->start(2);
    this->give(0, {1, 3});
    g.initTrade(0, 1);
    g.flagPropertyForTrade(1, 1);
    g.setTradeMoney(-20);
    // Both approvals are in place when the backup is taken, so their absence after the restore
    // shows that restoring does not bring them back.
    g.approveTrade(0, 1);
    g.approveTrade(1, 1);
    g.backupTradeData();
    EXPECT_EQ(g.getTradeBackupState(), 1);
    g.flagPropertyForTrade(3, 1);
    g.setTradeMoney(40);
    g.restoreTradeData();
    EXPECT_EQ(g.getTradeMoney(), -20);
    EXPECT_FALSE(g.isPropertyFlaggedForTrade(3));
    EXPECT_TRUE(g.isPropertyFlaggedForTrade(1));
    EXPECT_FALSE(g.isTradeApproved(0));
    EXPECT_FALSE(g.isTradeApproved(1));
    // Restoring keeps the backup; it takes clearTradeDataBackup, or a completed trade, to set the
    // state to -1.
    EXPECT_EQ(g.getTradeBackupState(), 1);
    g.clearTradeDataBackup();
    EXPECT_EQ(g.getTradeBackupState(), -1);
}

TYPED_TEST(Trades, CarriedOutInOrder) {
    auto& g = this->game;
    this->start(3);
    this->give(0, {6, 8, 9, 39});
    this->give(2, {1, 3});
    g.setPropertyHouses(6, 1);
    g.setPropertyHouses(8, 2);
    g.setPropertyHouses(9, 1);
    g.setPropertyHouses(39, -1);
    this->P(0).setHasGetOutOfJailFreeCard(0, 1);
    // Side 0 is player 2 and side 1 is player 0, so the positive 100 set below is paid by player
    // 2.
    g.initTrade(2, 0);
    g.flagPropertyForTrade(9, 1);
    g.flagPropertyForTrade(39, 1);
    g.flagPropertyForTrade(1, 1);
    g.flagPropertyForTrade(-1, 1);
    g.setTradeMoney(100);
    EXPECT_FALSE(g.doTrade());  // not approved
    // The first argument is a side, not a player id: player 1 has no part in this trade.
    g.approveTrade(0, 1);
    g.approveTrade(1, 1);
    // Drops the reports made while the offer was built, so that the list below holds only those of
    // doTrade.
    this->rec.clear();
    ASSERT_TRUE(g.doTrade());
    std::vector<int16_t> items;
    for (auto& t : this->rec.traded) items.push_back(t.item);
    // Money comes first, then the squares in ascending order although 9 and 39 were flagged before
    // 1, and the card last.
    EXPECT_EQ(items, (std::vector<int16_t>{TradeItemExecute, TradeItemMoney, 1, 9, 39, -1, TradeItemEnd}));
    EXPECT_EQ(this->rec.traded[0].from, 0);
    EXPECT_EQ(this->rec.traded[0].to, 0);
    EXPECT_EQ(this->rec.traded[1].from, 2);
    EXPECT_EQ(this->rec.traded[1].amount, 100);
    EXPECT_EQ(this->rec.traded[2].from, 2);  // square 1 goes from side 0 to side 1
    EXPECT_EQ(this->rec.traded[3].to, 2);
    EXPECT_EQ(g.getPropertyOwner(9), 2);
    EXPECT_EQ(g.getPropertyOwner(1), 0);
    EXPECT_TRUE(g.isPropertyMortgaged(39));  // moves as it is
    EXPECT_TRUE(this->P(2).hasGetOutOfJailFreeCard(0));
    // The giver is paid half the house price for every building of the whole group, not only the traded square.
    EXPECT_EQ(g.getGroupHouses(2), 0);
    // The group of squares 6, 8 and 9 held 1 + 2 + 1 = 4 houses, each sold back for 25: 1500 + 100
    // + 100 = 1700. The buildings go even though only square 9 changes hands.
    EXPECT_EQ(this->P(0).getMoney(), 1500 + 100 + 4 * 25);
    EXPECT_EQ(this->P(2).getMoney(), 1400);
    EXPECT_FALSE(g.isTradeInProgress());
    EXPECT_EQ(g.getTradeBackupState(), -1);
    EXPECT_GT(g.getPricePaidForProperty(9), 0);
}

TYPED_TEST(Trades, RememberedPriceScalesWithTheValuesExchanged) {
    auto& g = this->game;
    this->start(2);
    this->give(0, {39});
    this->give(1, {37, 1});
    g.initTrade(0, 1);
    g.flagPropertyForTrade(39, 1);  // side 0 gives 400
    g.flagPropertyForTrade(37, 1);  // side 1 gives 350 + 60
    g.flagPropertyForTrade(1, 1);
    g.approveTrade(0, 1);
    g.approveTrade(1, 1);
    // Each receiver's price is his own estimate scaled by what he gives over what he receives, in his eyes.
    this->P(0).aiComputeTradeValues();
    this->P(1).aiComputeTradeValues();
    // The estimates must be read before doTrade changes the owners, and the trade values only
    // after aiComputeTradeValues has filled them.
    int64_t e39 = this->P(1).aiEstimatePropertyValue(39, 1), e37 = this->P(0).aiEstimatePropertyValue(37, 0);
    int64_t give1 = this->P(1).getEstimatedTradeValue(1), get1 = this->P(1).getEstimatedTradeValue(0);
    int64_t give0 = this->P(0).getEstimatedTradeValue(0), get0 = this->P(0).getEstimatedTradeValue(1);
    ASSERT_TRUE(g.doTrade());
    // The product is taken before the integer division. If the estimates equalled the listed
    // values, square 39 would be remembered at 400 * 410 / 400 = 410 and square 37 at 350 * 400 /
    // 410 = 341.
    EXPECT_EQ(g.getPricePaidForProperty(39), e39 * give1 / get1);
    EXPECT_EQ(g.getPricePaidForProperty(37), e37 * give0 / get0);
    EXPECT_EQ(g.getPropertyTurnsOwned(37), 0);
}

TYPED_TEST(Trades, SettingASideEmptiesTheOfferButKeepsItOpen) {
    auto& g = this->game;
    this->start(3);
    this->give(0, {1});
    g.initTrade(0, 1);
    g.flagPropertyForTrade(1, 1);
    // The arguments are player, then side. Square 1 belongs to player 0, who stays in the trade,
    // yet its flag is dropped too.
    g.setTradePlayer(2, 1);
    EXPECT_TRUE(g.isTradeInProgress());
    EXPECT_FALSE(g.isPropertyFlaggedForTrade(1));
    EXPECT_EQ(g.getTradePlayerID(1), 2);
    g.cancelTrade();
    EXPECT_FALSE(g.isTradeInProgress());
    EXPECT_FALSE(g.doTrade());
}

}  // namespace rules_test
