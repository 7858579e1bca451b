// The player: movement, jail, bankruptcy and kind.

#include "RulesFixture.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "game/rules/IToken.h"
#include "tests/engine/core/StringPackBuilder.h"

namespace rules_test {

template <typename G>
class PlayerRules : public RulesTest<G> {};
TYPED_TEST_SUITE(PlayerRules, GameTypes, GameTypeNames);

TYPED_TEST(PlayerRules, MovePassingOrReachingGo) {
    this->start(2);
    struct Case {
        int16_t from, by, to;
        bool passed;
    };
    for (Case c : {Case{37, 5, 2, true}, Case{37, 3, 0, true}, Case{3, 4, 7, false}}) {
        this->P(0).m_position = c.from;
        EXPECT_EQ(this->P(0).move(c.by), c.to);
        EXPECT_EQ(this->P(0).hasPassedGo(), c.passed);
        EXPECT_EQ(this->P(0).getPrevPosition(), c.from);
    }
}

TYPED_TEST(PlayerRules, ForcedBailMayLeaveCashNegative) {
    this->start(2);
    this->setCash(0, 20);
    this->P(0).gotoJail();
    EXPECT_FALSE(this->P(0).payToGetOutOfJail(0));
    EXPECT_TRUE(this->P(0).isInJail());
    EXPECT_TRUE(this->P(0).payToGetOutOfJail(1));
    EXPECT_EQ(this->P(0).getMoney(), -30);
    EXPECT_FALSE(this->P(0).isInJail());
}

TYPED_TEST(PlayerRules, JailTurnsAndTheLimit) {
    auto& g = this->game;
    this->start(2);
    this->P(1).gotoJail();
    for (int turn = 1; turn <= 3; ++turn) {
        g.m_currentPlayer = 0;
        g.nextTurn();
        EXPECT_EQ(this->P(1).getJailTurns(), turn);
        EXPECT_EQ(this->P(1).atMaxTurnsInJail(), turn >= 3);
    }
}

TYPED_TEST(PlayerRules, BankruptOwingAPlayer) {
    auto& g = this->game;
    this->start(3);
    this->give(0, {6, 8, 9, 39});
    g.setPropertyHouses(6, 1);
    g.setPropertyHouses(8, 1);
    g.setPropertyHouses(39, -1);
    this->P(0).setHasGetOutOfJailFreeCard(1, 1);
    this->setCash(0, 30);
    g.changeMoney(0, 2, 100, MoneyReasonRent);  // player 2 gets only 30
    ASSERT_EQ(this->P(2).getMoney(), 1530);
    this->P(0).goBankrupt(0);
    EXPECT_TRUE(this->P(0).isEliminatedFromGame());
    EXPECT_EQ(g.getPropertyOwner(6), 2);
    EXPECT_EQ(g.getPropertyOwner(39), 2);
    EXPECT_TRUE(g.isPropertyMortgaged(39));  // stays mortgaged
    EXPECT_EQ(g.getPropertyHouses(6), 0);
    EXPECT_TRUE(this->P(2).hasGetOutOfJailFreeCard(1));
    // The houses sold for 25 each pass to the creditor as the debt is settled; a tenth of the mortgage
    // value of square 39 (200) is due to the bank.
    EXPECT_EQ(this->P(2).getMoney(), 1530 + 50 - 20);
    EXPECT_EQ(g.getPricePaidForProperty(6), 0);
}

TYPED_TEST(PlayerRules, BankruptToTheBank) {
    auto& g = this->game;
    struct Case {
        int32_t auction;
        int16_t players;
        int16_t expectedOwner;
        int16_t level39;
    };
    const Case cases[] = {
        {AuctionOpen, 3, kOwnerAuction, -1},  // two others left: the estate goes to auction, mortgages kept
        {AuctionOff, 3, kNoOwner, 0},         // no auctions: unowned and unmortgaged
        {AuctionOpen, 2, kNoOwner, 0},        // the last but one: the game is over without him
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        this->start(c.players);
        for (int16_t i = 0; i < c.players; ++i) this->P(i).setAsHuman(1);
        g.setAuctionSetting(c.auction);
        this->give(0, {6, 8, 9, 39});
        g.setPropertyHouses(6, 2);
        g.setPropertyHouses(39, -1);
        this->P(0).setHasGetOutOfJailFreeCard(0, 1);
        g.setGetOutOfJailCardInDeck(0, 0);
        this->setCash(0, -10);
        this->P(0).goBankrupt(0);
        EXPECT_EQ(g.getPropertyOwner(6), c.expectedOwner);
        EXPECT_EQ(g.getPropertyHouses(6), 0);
        EXPECT_EQ(g.getPropertyHouses(39), c.level39);
        EXPECT_FALSE(g.isGetOutOfJailCardOut(0));
        EXPECT_LT(this->P(0).getMoney(), 0);
        EXPECT_TRUE(this->P(0).isEliminatedFromGame());
    }
}

TYPED_TEST(PlayerRules, KindAndLevel) {
    this->start(2);
    this->P(1).setAILevel(1);
    EXPECT_EQ(this->P(1).getAILevelCurrent(), 1);
    this->P(1).setAsHuman(1);
    EXPECT_EQ(this->P(1).getAILevelCurrent(), 3);
    this->P(1).setAILevel(0);
    EXPECT_EQ(this->P(1).getAILevelSetting(), 0);
    EXPECT_EQ(this->P(1).getAILevelCurrent(), 3);
    EXPECT_FALSE(this->P(1).isCheatAvailable(0));  // cheats off: every cheat unavailable
}

// A player goes by his token's name: its string id, and that string of the current table.
TYPED_TEST(PlayerRules, NameIsTheTokensNameFromTheStringTable) {
    struct NamedToken final : IToken {
        uint32_t getName() const override { return 0x51A7E001u; }
        void setState(TokenState) override {}
        TokenState getState() const override { return TokenStateIdle; }
        void setVisible(bool) override {}
    } token;
    Player& p = this->P(1);
    EXPECT_EQ(p.getNameID(), 0u);
    EXPECT_EQ(std::u16string(p.getName()), u"");  // no token: an empty name, never null
    p.setToken(&token);
    EXPECT_EQ(p.getNameID(), 0x51A7E001u);
    EXPECT_EQ(std::u16string(p.getName()), u"");  // no string table yet
    pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
    resources->loadDictionary("no-such-folder/strings_%s", "dat");  // an empty table to add to
    StringPackBuilder pack;
    pack.strings = {{0x51A7E001u, u"Lantern"}};
    const auto bytes = pack.bytes();
    ASSERT_NE(resources->getStrings()->addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
    EXPECT_EQ(std::u16string(p.getName()), u"Lantern");
    pellix::PxResourceManager::destroy();
    p.setToken(nullptr);
}

TYPED_TEST(PlayerRules, TradePercentDropsAtTheStartOfATurn) {
    auto& g = this->game;
    this->start(2);
    this->P(1).m_aiTradePercent = 99;
    this->P(1).m_aiLevelCurrent = 0;
    g.m_currentPlayer = 0;
    g.nextTurn();
    EXPECT_EQ(this->P(1).m_aiTradePercent, 94);  // row 25
    this->P(1).m_aiAskedToTradeThisTurn = 1;
    this->P(1).m_aiTradePercent = 10;
    g.m_currentPlayer = 0;
    g.nextTurn();
    EXPECT_EQ(this->P(1).m_aiTradePercent, 0);  // row 26, raised to 0
}

}  // namespace rules_test
