// Auctions under the three settings: leaders, prices and ties.

#include "RulesFixture.h"

namespace rules_test {

// Runs the auction tests once for each game type in GameTypes. The base class depends on the
// template parameter, so its members are reached through this->.
template <typename G>
class Auctions : public RulesTest<G> {
protected:
    // Three players; the current player is 2, so player 0 bids first.
    void open(int32_t setting, int16_t square = 39) {
        // Starts a fresh game, which clears the cash, owners and bids of an earlier auction. The
        // setting and the current player must be in place before initAuction, which takes the
        // first bidder from the player after the current one.
        this->start(3);
        this->game.setAuctionSetting(setting);
        this->game.m_currentPlayer = 2;
        this->game.initAuction(square);
    }
};
TYPED_TEST_SUITE(Auctions, GameTypes, GameTypeNames);

TYPED_TEST(Auctions, Outcomes) {
    auto& g = this->game;
    struct Case {
        const char* what;
        int32_t setting;
        std::vector<std::pair<int16_t, int32_t>> bids;
        // A player number, or -1 while there is no leader and -2 once everyone has passed.
        int16_t leader;
        // With one bid each the winner pays one more than the second bid, capped at his own: 80
        // against 50 costs 51, and 80 against 79 costs 80. In the open auction he pays what he
        // bid.
        int32_t price;
        bool tie;
    };
    const Case cases[] = {
        {"open, equal bids: earlier bidder leads", AuctionOpen, {{0, 100}, {1, 100}}, 0, 100, true},
        {"open, pays his own bid", AuctionOpen, {{0, 100}, {1, 150}}, 1, 150, false},
        {"open, a pass keeps the leader", AuctionOpen, {{0, 100}, {1, -1}}, 0, 100, false},
        {"one bid each: second plus a unit", AuctionOneBidEach, {{0, 50}, {1, 80}, {2, 30}}, 1, 51, false},
        {"one bid each: never above his bid", AuctionOneBidEach, {{0, 50}, {1, 80}, {2, 79}}, 1, 80, false},
        {"one bid each: not all in", AuctionOneBidEach, {{0, 50}, {1, 80}}, -1, 0, false},
        {"everyone passes", AuctionOneBidEach, {{0, -1}, {1, -1}, {2, -1}}, -2, 0, false},
        {"nobody bid above 0", AuctionOff, {{0, 0}}, -1, 0, false},
        {"bidder in debt never leads", AuctionOpen, {{0, 40}, {1, 500}}, 0, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        this->open(c.setting);
        // Has to follow open, which starts the game anew and would undo the cash. The case is
        // picked by its label, so the two texts must stay the same.
        if (std::string(c.what) == "bidder in debt never leads") this->setCash(1, -30);
        for (auto [p, b] : c.bids) g.setPlayerAuctionBid(p, b);
        // With one bid each, the last bid triggers the evaluation by itself; the other settings
        // need this call.
        if (c.setting != AuctionOneBidEach) g.determineCurrentAuctionWinner();
        EXPECT_EQ(g.getPlayerIDWithMaxAuctionBid(), c.leader);
        EXPECT_EQ(g.getCurrentMaxAuctionBid(), c.price);
        EXPECT_EQ(g.isAuctionATie(), c.tie);
    }
    // Reads what the last case left behind, so the debtor's case must stay at the end of the
    // table.
    EXPECT_EQ(g.getPlayerAuctionBid(1), -30);  // the debtor's bid was cut to his cash
}

TYPED_TEST(Auctions, OneBidEachTieSendsTheTiedBackToBid) {
    auto& g = this->game;
    this->open(AuctionOneBidEach);
    g.setPlayerAuctionBid(0, 80);
    g.setPlayerAuctionBid(1, 80);
    // Two of three bids are in, so there is no result yet, although the tie is already there.
    EXPECT_EQ(g.getPlayerIDWithMaxAuctionBid(), -1);
    g.setPlayerAuctionBid(2, 30);
    // -3 reports a tie that needs another round. Player 2 with his 30 is out, marked as a pass,
    // and the two tied bids are reset to 0 so that both can bid again.
    EXPECT_EQ(g.getPlayerIDWithMaxAuctionBid(), -3);
    EXPECT_EQ(g.getPlayerAuctionBid(2), -1);
    EXPECT_EQ(g.getPlayerAuctionBid(0), 0);
    EXPECT_EQ(g.getPlayerAuctionBid(1), 0);
    EXPECT_EQ(g.getCurrentMaxAuctionBid(), 0);
    EXPECT_EQ(g.getNumberOfPlayersLeftInAuction(), 2);
    g.setPlayerAuctionBid(0, 90);
    g.setPlayerAuctionBid(1, 85);
    EXPECT_EQ(g.getPlayerIDWithMaxAuctionBid(), 0);
    // The second round counts only the two who were tied: 85 + 1 = 86, below the winner's 90.
    EXPECT_EQ(g.getCurrentMaxAuctionBid(), 86);
}

TYPED_TEST(Auctions, PriceNeverFallsAndCompletionHandsOver) {
    auto& g = this->game;
    this->open(AuctionOpen);
    g.setPlayerAuctionBid(0, 200);
    g.setPlayerAuctionBid(0, 120);  // a later, lower evaluation keeps the price
    EXPECT_EQ(g.getCurrentMaxAuctionBid(), 200);
    EXPECT_EQ(g.completeAuction(), 0);
    EXPECT_EQ(g.getPropertyOwner(39), 0);
    // 1500 less the 200 of his higher bid; the later 120 does not lower the price.
    EXPECT_EQ(this->P(0).getMoney(), 1300);
    EXPECT_EQ(g.getPricePaidForProperty(39), 200);
    EXPECT_FALSE(g.isAuctionInProgress());
    EXPECT_EQ(g.completeAuction(), -1);  // none running
    // Nobody bids: the square goes to the bank, also from the estate of a bankrupt player.
    this->open(AuctionOpen, 37);
    // Set after open, whose new game would clear it. The marker stands for a square from a
    // bankrupt's estate, and completeAuction has to replace it even without a buyer.
    g.m_propertyOwner[37] = kOwnerAuction;
    for (int16_t p = 0; p < 3; ++p) g.setPlayerAuctionBid(p, -1);
    EXPECT_EQ(g.completeAuction(), -2);
    EXPECT_EQ(g.getPropertyOwner(37), kNoOwner);
}

TYPED_TEST(Auctions, BiddersAndEstateSquares) {
    auto& g = this->game;
    this->start(4);
    // Marked before initAuction, which enters a pass for an eliminated player and so leaves three
    // of the four in the auction. With player 3 current, the bidding starts over at player 0.
    this->P(3).m_eliminatedFromGame = 1;
    g.m_currentPlayer = 3;
    g.initAuction(1);
    EXPECT_EQ(g.m_auctionFirstBidder, 0);
    EXPECT_EQ(g.getPlayerAuctionBid(3), -1);
    EXPECT_EQ(g.getNumberOfPlayersLeftInAuction(), 3);
    g.m_propertyOwner[39] = kOwnerAuction;
    g.m_propertyOwner[3] = kOwnerAuction;
    EXPECT_EQ(g.findNextPropertyForAuction(39), 3);  // square 0 first, 39 last
    EXPECT_EQ(g.findNextPropertyForAuction(3), 39);
    g.m_propertyOwner[3] = kNoOwner;
    // Square 39 is now the only one left from the estate, so the search returns the square it was
    // given.
    EXPECT_EQ(g.findNextPropertyForAuction(39), 39);
    g.cancelAuction();
    EXPECT_FALSE(g.isAuctionInProgress());
    // Cancelling hands square 1 to nobody.
    EXPECT_EQ(g.getPropertyOwner(1), kNoOwner);
}

}  // namespace rules_test
