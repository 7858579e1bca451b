// The computer player's decisions on small boards set up by hand.

#include <cmath>
#include <functional>

#include "tests/game/rules/RulesFixture.h"

namespace ai_test {

class ComputerPlayer : public rules_test::RulesTest<Game> {
protected:
    void SetUp() override {
        RulesTest<Game>::SetUp();
        start(4);
        for (int16_t i = 0; i < kMaxPlayers; ++i) {
            P(i).setAsHuman(0);
            P(i).setAILevel(2);
            P(i).m_position = 0;
        }
    }
    void level(int16_t player, long l) { P(player).setAILevel(l); }
};

TEST_F(ComputerPlayer, ValuesFollowWhoOwnsTheGroup) {
    give(1, {1});
    // Square 3 completes player 1's group: price 70, +25% group modifier, then +75% (completes) +5% (no group yet).
    EXPECT_EQ(P(1).aiEstimatePropertyValue(3, 1), 156);
    // Square 9 when the other two squares of its group belong to two opponents: 120 +10%, then -20%.
    give(2, {6});
    give(3, {8});
    EXPECT_EQ(P(1).aiEstimatePropertyValue(9, 1), 106);
    // His own lone square, mortgaged: 60 +25%, then -45%.
    game.setPropertyAsMortgaged(1, 1);
    EXPECT_EQ(P(1).aiEstimatePropertyValue(1, 1), 42);
    // Level 0 reads its own rows: a mortgage there costs 50%.
    level(1, 0);
    EXPECT_EQ(P(1).aiEstimatePropertyValue(1, 1), 66 - 33);
}

TEST_F(ComputerPlayer, RememberedPricesDecayTowardTheMinimum) {
    give(1, {39});
    // Square 39 is worth 400 -10% = 360 to him; his minimum is 70% of that: 252.
    EXPECT_EQ(P(1).aiMinPropertyValue(39, 0, 0), 252);
    game.m_pricePaidForProperty[39] = 300;
    EXPECT_EQ(P(1).aiMinPropertyValue(39, 0, 1), 300);  // never below the price paid
    game.m_propertyTurnsOwned[39] = 3;
    game.decayPricePaidForProperty(1);
    EXPECT_EQ(game.getPricePaidForProperty(39), (25 * 252 + 300 * 75) / 100);
    EXPECT_EQ(game.getPropertyTurnsOwned(39), 4);
    game.m_pricePaidForProperty[39] = 250;  // not above the minimum: forgotten
    game.decayPricePaidForProperty(1);
    EXPECT_EQ(game.getPricePaidForProperty(39), 0);
}

TEST_F(ComputerPlayer, LevelThreeLeavesToAuctionWhatNobodyElseCouldAfford) {
    level(1, 3);
    game.setAuctionSetting(AuctionOpen);
    for (int16_t i = 0; i < 4; ++i) setCash(i, 150);
    setCash(1, 1000);
    EXPECT_EQ(P(1).aiAskBuyProperty(39), ActionDecline);
    EXPECT_EQ(game.getPropertyOwner(39), kNoOwner);
    setCash(2, 200);  // half the price
    EXPECT_EQ(P(1).aiAskBuyProperty(39), ActionBuy);
    EXPECT_EQ(game.getPropertyOwner(39), 1);
    P(0).setAsHuman(1);
    EXPECT_EQ(P(0).aiAskBuyProperty(37), ActionNone);
    EXPECT_EQ(game.getPropertyOwner(37), kNoOwner);
}

TEST_F(ComputerPlayer, LandingChances) {
    game.m_currentPlayer = 0;
    P(1).recomputeChanceToLandOnProperties();
    EXPECT_NEAR(P(1).getChanceToLandOnProperty(2), 0.027778f, 1e-6);
    // Every square against a walk over all dice: doubles roll again, the third doubles go to jail, and the
    // go-to-jail square ends the walk.
    for (int16_t from : {0, 18, 25, 36}) {
        P(2).m_position = from;
        P(2).recomputeChanceToLandOnProperties();
        double expected[kNumSquares] = {};
        std::function<void(int, int, double)> walk = [&](int pos, int depth, double p) {
            for (int d1 = 1; d1 <= 6; ++d1)
                for (int d2 = 1; d2 <= 6; ++d2) {
                    int s = (pos + d1 + d2) % kNumSquares;
                    if (depth == 1 && d1 == d2) continue;
                    expected[s] += p / 36;
                    if (depth > 1 && d1 == d2 && s != kSquareGoToJail) walk(s, depth - 1, p / 36);
                }
        };
        walk(from, 3, 1.0);
        for (int16_t s = 0; s < kNumSquares; ++s)
            EXPECT_NEAR(P(2).getChanceToLandOnProperty(s), expected[s], 1e-4) << "from " << from << " square " << s;
    }
    // In jail and not sure to leave: only doubles take him out.
    P(3).m_position = kSquareJail;
    P(3).m_jailTurns = 0;
    P(3).recomputeChanceToLandOnProperties();
    for (int16_t a = 1; a <= 12; ++a) {
        float expected = a % 2 == 0 ? 0.027778f : 0.0f;
        EXPECT_NEAR(P(3).getChanceToLandOnProperty(static_cast<int16_t>(kSquareJail + a)), expected, 1e-5) << a;
    }
    P(3).m_eliminatedFromGame = 1;
    P(3).recomputeChanceToLandOnProperties();
    for (int16_t s = 0; s < kNumSquares; ++s) EXPECT_EQ(P(3).getChanceToLandOnProperty(s), 0.0f);
}

TEST_F(ComputerPlayer, PaysBailOrGoesIntoDebtAtTheLastJailTurn) {
    Player& p = P(1);
    p.m_jailTurns = game.getJailMaxTurns();
    p.m_position = kSquareJail;
    p.m_movedThisTurn = 1;
    setCash(1, game.getJailCost());
    EXPECT_EQ(p.aiDoTurn(), ActionPaidBail);
    EXPECT_EQ(p.getMoney(), 0);
    EXPECT_FALSE(p.isInJail());

    p.m_jailTurns = game.getJailMaxTurns();
    setCash(1, game.getJailCost() - 1);
    EXPECT_EQ(p.aiDoTurn(), ActionEndTurn);
    EXPECT_LT(p.getMoney(), 0);
}

TEST_F(ComputerPlayer, AsksEachCardHolderOnceInIdOrder) {
    level(0, 3);
    P(0).m_jailTurns = 0;
    setCash(0, 2000);
    P(1).setHasGetOutOfJailFreeCard(0, 1);
    P(3).setHasGetOutOfJailFreeCard(1, 1);
    EXPECT_EQ(P(0).aiCheckTradeForGetOutOFJailCard(), ActionTradeDone);
    EXPECT_EQ(game.getTradePlayerID(1), 1);
    EXPECT_TRUE(game.isGetOutJailCardFlaggedForTrade(0));
    game.cancelTrade();
    EXPECT_EQ(P(0).aiCheckTradeForGetOutOFJailCard(), ActionTradeDone);
    EXPECT_EQ(game.getTradePlayerID(1), 3);
    EXPECT_TRUE(game.isGetOutJailCardFlaggedForTrade(1));
    game.cancelTrade();
    EXPECT_EQ(P(0).aiCheckTradeForGetOutOFJailCard(), ActionNone);
    EXPECT_FALSE(game.isTradeInProgress());
}

TEST_F(ComputerPlayer, WithinReachIsFiveToNineSquaresBefore) {
    struct Case {
        int16_t opponentAt;
        bool reach;
    };
    for (Case c : {Case{30, true}, Case{34, true}, Case{35, false}, Case{39, false}, Case{29, false}}) {
        P(2).m_position = c.opponentAt;
        EXPECT_EQ(P(1).aiIsAPlayerLikelyToLandOnProperty(39), c.reach) << c.opponentAt;
    }
    P(2).m_position = 35;  // 4 before square 39, but 9 before square 4 of the next lap
    EXPECT_TRUE(P(1).aiIsAPlayerLikelyToLandOnProperty(4));
    P(2).m_eliminatedFromGame = 1;
    EXPECT_FALSE(P(1).aiIsAPlayerLikelyToLandOnProperty(4));
}

TEST_F(ComputerPlayer, ReserveHasAFloorAndKeepMeansNothingChanges) {
    for (long l = 0; l < 4; ++l) {
        level(1, l);
        EXPECT_GE(P(1).aiGetMinCashReserve(), game.getAIData(41, l));
    }
    level(1, 2);
    give(1, {6, 8, 9, 1});
    setCash(1, 10);
    int16_t before[kNumSquares];
    for (int16_t s = 0; s < kNumSquares; ++s) before[s] = game.getPropertyHouses(s);
    // With complete groups kept, only square 1 could be mortgaged (30): 500 cannot be reached.
    EXPECT_EQ(P(1).aiSellAndMortgage(500, 1), ActionNone);
    for (int16_t s = 0; s < kNumSquares; ++s) EXPECT_EQ(game.getPropertyHouses(s), before[s]) << s;
    EXPECT_EQ(P(1).getMoney(), 10);
    // Without keep, everything may go: cash reaches 200.
    EXPECT_EQ(P(1).aiSellAndMortgage(200, 0), ActionSoldAssets);
    EXPECT_GE(P(1).getMoney(), 200);
}

TEST_F(ComputerPlayer, RefusesToBreakUpAGroupItOwns) {
    give(1, {6, 8, 9});
    give(0, {39});
    P(0).setAsHuman(1);
    game.initTrade(0, 1);
    game.flagPropertyForTrade(39, 1);
    game.flagPropertyForTrade(6, 1);
    game.setTradeMoney(500);
    EXPECT_EQ(P(1).aiAskApproveTrade(), ActionTradeRejected);
    EXPECT_EQ(game.getTradeMoney(), 500);  // not amended
    EXPECT_FALSE(game.isTradeApproved(1));
}

TEST_F(ComputerPlayer, MoneyOnlyOfferFromAHumanIsDiscountedWhenRich) {
    P(0).setAsHuman(1);
    level(1, 3);
    give(1, {39});
    game.initTrade(0, 1);
    game.flagPropertyForTrade(39, 1);
    game.setTradeMoney(1000);
    struct Case {
        int32_t cash;
        int32_t pct;
    };
    int32_t r29 = game.getAIData(29, 3), r30 = game.getAIData(30, 3), r31 = game.getAIData(31, 3);
    for (Case c : {Case{0, 75}, Case{r29 + 10 * r30, 65}, Case{r29 + 1000 * r30, r31}}) {
        setCash(1, c.cash);
        int32_t diff = P(1).aiComputeTradeValues();
        EXPECT_EQ(diff, 1000 * c.pct / 100 - P(1).getEstimatedTradeValue(1)) << c.cash;
    }
    EXPECT_EQ(P(2).aiComputeTradeValues(), 10);  // not a party
}

TEST_F(ComputerPlayer, BuildsOnTheGroupsLastSquareWhichLeadsByOne) {
    struct Case {
        int32_t spend;
        int16_t levels[3];
    };
    // Levels of squares 6, 8, 9 (house price 50) from 2, 2, 1, with cash for the reserve plus the amount.
    for (Case c : {Case{60, {2, 2, 2}}, Case{110, {2, 2, 3}}, Case{260, {3, 3, 4}}}) {
        SCOPED_TRACE(c.spend);
        game.startGame();
        for (int16_t i = 0; i < kMaxPlayers; ++i) P(i).setAsHuman(0);
        give(1, {6, 8, 9});
        game.setPropertyHouses(6, 2);
        game.setPropertyHouses(8, 2);
        game.setPropertyHouses(9, 1);
        game.updateBuildingsInBank();
        P(1).m_position = 20;
        P(2).m_position = 0;  // within reach of the group
        int32_t cash = P(1).aiGetMinCashReserve() + c.spend;
        setCash(1, cash);
        EXPECT_EQ(P(1).aiBuildHouses(), ActionBuilt);
        EXPECT_EQ(game.getPropertyHouses(6), c.levels[0]);
        EXPECT_EQ(game.getPropertyHouses(8), c.levels[1]);
        EXPECT_EQ(game.getPropertyHouses(9), c.levels[2]);
        EXPECT_EQ(P(1).getMoney(), cash - 50 * (c.levels[0] + c.levels[1] + c.levels[2] - 5));
    }
    // No buildable group: mortgages are lifted only with twice the reserve held back.
    game.startGame();
    for (int16_t i = 0; i < kMaxPlayers; ++i) P(i).setAsHuman(0);
    give(1, {1});
    game.setPropertyAsMortgaged(1, 1);
    P(2).m_position = 35;  // 6 squares before square 1
    int32_t reserve = P(1).aiGetMinCashReserve();
    setCash(1, 2 * reserve + 20);
    EXPECT_EQ(P(1).aiBuildHouses(), ActionNone);
    EXPECT_TRUE(game.isPropertyMortgaged(1));
    setCash(1, 2 * reserve + 30 + game.getPropertyUnMortgageCost(1));
    EXPECT_EQ(P(1).aiBuildHouses(), ActionBuilt);
    EXPECT_FALSE(game.isPropertyMortgaged(1));
}

TEST_F(ComputerPlayer, LevelZeroSellsHousesBeforeMortgagingLoneSquares) {
    level(1, 0);
    give(1, {6, 8, 9, 1});
    for (int16_t s : {6, 8, 9}) game.setPropertyHouses(s, 1);
    game.updateBuildingsInBank();
    setCash(1, 0);
    // Selling one house gives 25; the lone square 1 would give 30 but comes later in level 0's order.
    EXPECT_EQ(P(1).aiSellAndMortgage(20, 0), ActionSoldAssets);
    EXPECT_FALSE(game.isPropertyMortgaged(1));
    EXPECT_EQ(game.getPropertyHouses(6) + game.getPropertyHouses(8) + game.getPropertyHouses(9), 2);
    EXPECT_GE(P(1).getMoney(), 20);
}

TEST_F(ComputerPlayer, TradeMoneyComesInWholeSteps) {
    int32_t step = game.getContentRuleSetConstant(RuleConstTradeMoneyStep) * game.getMoneyDenomination(0);
    ASSERT_GT(step, 0);
    give(1, {39, 6});
    give(2, {37, 1, 3, 11});
    struct Case {
        std::initializer_list<int16_t> squares;
        int32_t otherCash;
        uint8_t generous;
    };
    for (Case c : {Case{{39, 37}, 5000, 0}, Case{{6, 37}, 5000, 1}, Case{{39, 1}, 5000, 0}, Case{{39, 1, 3}, 5000, 1},
                   Case{{6, 11}, 5000, 0}, Case{{39, 1}, 33, 0}}) {
        setCash(1, 3000);
        setCash(2, c.otherCash);
        game.initTrade(1, 2);
        for (int16_t s : c.squares) game.flagPropertyForTrade(s, 1);
        int32_t amount = P(1).aiAddTradeMoney(c.generous);
        EXPECT_EQ(game.getTradeMoney(), -amount);  // he is side 0: a negative amount means he pays
        if (amount != c.otherCash) {
            EXPECT_EQ(amount % step, 0) << amount;
        }
        EXPECT_LE(amount, c.otherCash);
        game.cancelTrade();
    }
}

TEST_F(ComputerPlayer, ComputerToComputerOfferIsCarriedOutOrDropped) {
    // Player 1 lacks one square of group 2; player 2 has held it long enough to trade it.
    give(1, {6, 8, 39});
    give(2, {9, 1});
    for (int16_t s : {6, 8, 39, 9, 1}) game.m_propertyTurnsOwned[s] = 10;
    P(1).m_aiTurnsSinceTradeOffer = 10;
    setCash(1, 1500);
    setCash(2, 1500);
    int32_t total = P(1).getMoney() + P(2).getMoney();
    int32_t rc = P(1).aiCheckOfferTrade();
    ASSERT_EQ(rc, ActionTradeDone);
    EXPECT_EQ(P(1).m_aiTurnsSinceTradeOffer, 0);
    if (rc == ActionTradeDone) {
        EXPECT_TRUE(game.isPropertyFlaggedForTrade(9));
        EXPECT_EQ(P(1).m_aiLastTradeProperty, 9);
        int32_t done = P(1).aiHandleAItoAITrades();
        if (done == ActionTradeDone)
            EXPECT_EQ(game.getPropertyOwner(9), 1);
        else
            EXPECT_EQ(game.getPropertyOwner(9), 2);
    }
    game.cancelTrade();
    EXPECT_EQ(P(1).getMoney() + P(2).getMoney(), total);
    // The offer is remembered: the same one again to the same player is not made.
    if (rc == ActionTradeDone) {
        EXPECT_TRUE(P(1).m_aiTradeMemory[2].m_propertyFlagged[9]);
    }
}

TEST_F(ComputerPlayer, AnAmendmentHeStillRefusesLeavesTheOfferAsItWas) {
    P(0).setAsHuman(1);
    give(1, {39});
    setCash(0, 10);
    setCash(1, 500);
    game.initTrade(0, 1);
    game.flagPropertyForTrade(39, 1);
    game.setTradeMoney(10);
    game.approveTrade(0, 1);
    // 10 for a square worth 360 to him; the partner has nothing more to pay, so no amendment can satisfy him.
    EXPECT_EQ(P(1).aiAskApproveTrade(), ActionTradeRejected);
    EXPECT_EQ(game.getTradeMoney(), 10);
    for (int16_t s = 0; s < kNumSquares; ++s) EXPECT_EQ(game.isPropertyFlaggedForTrade(s), s == 39) << s;
    EXPECT_FALSE(game.isTradeApproved(1));
    EXPECT_EQ(P(1).m_aiCounterOfferMade, 1);
    // A second refusal of the same offer does not amend again.
    EXPECT_EQ(P(1).aiAskApproveTrade(), ActionTradeRejected);
    EXPECT_EQ(game.getTradeMoney(), 10);
}

// Bids for square 6 (price 100; worth 110 at level 2 and 115 at level 3 while nobody owns its group), by the
// bidder's cash and level and the scripted random numbers (the value's random part first). A player who can pay
// his value-based bid keeps it, however rich; only a player short of cash bids from what he holds.
TEST_F(ComputerPlayer, AuctionBidsFollowTheValueAndOnlyTheCashShortBidFromTheirCash) {
    struct Case {
        const char* what;
        long level;
        int32_t cash;
        int32_t setting;
        std::initializer_list<int> random;
        int32_t bid;  // -1: his cash less a quarter of his reserve
    };
    const Case cases[] = {
        {"rich, the highest value-based bid", 2, 1500, AuctionOneBidEach, {54}, 151},
        {"rich, the lowest value-based bid", 2, 1500, AuctionOneBidEach, {0}, 97},
        {"rich, first bid of an open auction: half his limit", 2, 1500, AuctionOpen, {54}, 75},
        {"short of cash: what he can spare", 2, 120, AuctionOneBidEach, {54}, -1},
        {"short of cash, the short-cash limit above his spare", 2, 60, AuctionOneBidEach, {54}, 55},
        // Level 3 bids up when rich, from his value-based bid: a quarter, then half again.
        {"level 3, rich: bids up from the value", 3, 1500, AuctionOneBidEach, {56, 99}, (157 + 39) * 3 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level(1, c.level);
        for (int16_t i = 0; i < 4; ++i) setCash(i, 300);
        setCash(1, c.cash);
        game.setAuctionSetting(c.setting);
        game.initAuction(6);
        rules_test::Script::set(c.random);
        const int32_t spare = c.cash - (P(1).aiGetMinCashReserve() >> 2);
        EXPECT_EQ(P(1).aiMakeAuctionBid(), ActionBid);
        EXPECT_EQ(game.getPlayerAuctionBid(1), c.bid == -1 ? spare : c.bid);
        rules_test::Script::off();
        game.cancelAuction();
    }
}

// The largest amounts a pack may hold (every bounded constant, price, house cost and rent at the money limit) with
// cash saturated at either end of its 32 bits: the valuations, the taxes, the Go money and the trade decisions
// saturate instead of overflowing (the sanitizer build reports any overflow).
TEST_F(ComputerPlayer, AmountsAtThePacksLimitsAndSaturatedCashNeverOverflow) {
    constexpr int32_t kLimit = 10'000'000;
    rules_test::RuleSetDescription r = rules_test::defaultRules();
    for (int k = RuleConstJailCost; k <= RuleConstTradeMoneyStep; ++k) r.constants[k] = kLimit;
    r.constants[RuleConstIncomeTaxDivider] = 1;
    r.constants[RuleConstUnmortgageInterestDivider] = 1;
    for (auto& sq : r.squares) {
        if (sq.cost > 0) sq.cost = kLimit;
        if (sq.houseCost > 0) sq.houseCost = kLimit;
        for (int32_t& rent : sq.rent) rent = kLimit;
    }
    ASSERT_TRUE(loadRules(r));
    start(4);
    for (int16_t p = 1; p < 4; ++p) level(p, 3);
    std::vector<int16_t> mine, theirs;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (game.getPropertyGroupID(s) < 1) continue;
        (s < 20 ? mine : theirs).push_back(s);
        game.setPlayerAsPropertyOwner(s < 20 ? 1 : 2, s);
        if (game.getPropertyGroupID(s) <= 8) game.setPropertyHouses(s, 5);
    }
    game.setMoneyForPassingGo(INT32_MAX);
    game.setGoMoneyDoubling(1);
    EXPECT_EQ(game.getMoneyForLandingOnGo(), INT32_MAX);
    game.setFreeParkingMoneySetting(kFreeParkingTaxes);
    for (int i = 0; i < 3; ++i) game.addTaxesToFreeParkingMoney(INT32_MAX);
    EXPECT_EQ(game.getFreeParkingMoney(), INT32_MAX);
    for (int32_t cash1 : {INT32_MAX, INT32_MIN, 0}) {
        for (int32_t cash2 : {INT32_MAX, INT32_MIN}) {
            SCOPED_TRACE(std::to_string(cash1) + " against " + std::to_string(cash2));
            setCash(1, cash1);
            setCash(2, cash2);
            P(2).setAsHuman(cash2 == INT32_MAX);
            if (cash1 == INT32_MAX) {
                EXPECT_EQ(P(1).getTotalWorth(), INT32_MAX);
            }
            P(1).computeIncomeTax(0);
            P(1).aiCostPerTurn();
            P(1).aiGetMinCashReserve();
            P(1).aiNextMovesEstimatedCost();
            for (int32_t money : {INT32_MAX, INT32_MIN, 0}) {
                game.initTrade(1, 2);
                for (int16_t s : mine) game.flagPropertyForTrade(s, 1);
                for (int16_t s : theirs) game.flagPropertyForTrade(s, 1);
                game.setTradeMoney(money);
                P(1).aiComputeTradeValues();
                P(2).aiComputeTradeValues();
                P(2).aiAskApproveTrade();
                P(1).aiAddTradeMoney(1);
                P(2).aiAddTradeMoney(0);
                game.cancelTrade();
            }
        }
    }
    setCash(1, INT32_MIN + 5);
    EXPECT_EQ(P(1).payPlayer(2, INT32_MAX), 0);  // nothing to hand over; the whole amount is owed
    EXPECT_EQ(P(1).getMoney(), INT32_MIN);
    EXPECT_EQ(P(1).getAmountOwed(), INT32_MAX);
}

}  // namespace ai_test
