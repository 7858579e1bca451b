// Card decks: shuffling, drawing with the skip rules, and every card type.

#include "RulesFixture.h"

namespace rules_test {

// Tests card drawing and card effects on a deck whose order is known. The deck helper loads a rule
// set with the wanted cards in front, starts a game and lines up the next draw with card 0. Tests
// then call drawCard with a deck, a player and a flag: with 0 the card is only drawn, with 1 it is
// also carried out. Each call to the helper starts a new game, so the table-driven tests call it
// once per case.
template <typename G>
class Cards : public RulesTest<G> {
protected:
    // Replaces deck 0 with the given cards (the rest collect 1) and starts a game with the order untouched.
    void deck(std::initializer_list<CardDescription> cards, int16_t players = 3) {
        RuleSetDescription r = defaultRules();
        size_t i = 0;
        // The index is not checked, so a test may pass at most as many cards as the deck holds.
        for (const CardDescription& c : cards) r.decks[0][i++] = c;
        for (; i < r.decks[0].size(); ++i) r.decks[0][i] = card(CardTypeCollect, 1);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(this->loadRules(r));
        this->start(players);
        for (int16_t d = 0; d < 2; ++d) {
            // Written after the start, so whatever order the start leaves in the deck is replaced
            // by 0 to 15.
            for (int16_t k = 0; k < 16; ++k) this->game.m_deckOrder[d][k] = k;
            this->game.m_deckPosition[d] = 15;  // the next draw takes card 0
        }
        // The tests that act for the current player expect this to be player 0.
        this->game.nextTurn();
    }
    static CardDescription card(uint16_t type, int32_t v1 = 0, int32_t v2 = 0) {
        CardDescription c;
        c.type = type;
        c.value1 = v1;
        c.value2 = v2;
        return c;
    }
};
TYPED_TEST_SUITE(Cards, GameTypes, GameTypeNames);

TYPED_TEST(Cards, FirstDrawAfterShuffleTakesTheCardAfterTheStartPosition) {
    auto& g = this->game;
    this->start(2);
    Script::set({5});  // start position 5, then every swap with entry 0
    g.shuffleDeck();
    Script::off();
    // Position 5 is the start, so the first draw moves on to entry 6. The entry is read before the
    // draw to have something independent to compare with.
    int16_t expected = g.m_deckOrder[0][6];
    EXPECT_EQ(g.drawCard(0, 0, 0), expected);
    EXPECT_EQ(g.getLastDeck(), 0);
    EXPECT_EQ(g.getLastCard(), expected);
    EXPECT_FALSE(g.hasLastCardBeenHandled());
}

TYPED_TEST(Cards, SkipRules) {
    auto& g = this->game;
    this->deck({this->card(CardTypeGetOutOfJailFree), this->card(CardTypeCollectFromEachPlayer, 50),
                this->card(CardTypeCollect, 7)});
    g.setGetOutOfJailCardInDeck(0, 0);  // held by a player
    this->setCash(2, 40);               // cannot pay 50
    // Card 0 is out of the deck and card 1 asks 50 from a player with 40, so the draw passes both
    // and takes card 2.
    EXPECT_EQ(g.drawCard(0, 0, 0), 2);
    // With every other player able to pay, the collect card is drawn.
    g.m_deckPosition[0] = 0;
    // With the position set back to 0, the next draw looks at card 1 first.
    this->setCash(2, 400);
    EXPECT_EQ(g.drawCard(0, 0, 0), 1);
    // An eliminated player short of cash does not block it.
    g.m_deckPosition[0] = 0;
    this->setCash(2, 0);
    this->P(2).m_eliminatedFromGame = 1;
    EXPECT_EQ(g.drawCard(0, 0, 0), 1);
}

TYPED_TEST(Cards, DrawEndsWhenEveryCardWouldBeSkipped) {
    auto& g = this->game;
    this->deck({this->card(CardTypeGetOutOfJailFree)});
    // The comma makes both assignments the loop body: each entry becomes a copy of card 0 and gets
    // the jail card type.
    for (int i = 0; i < 16; ++i)
        g.m_deckCards[0][i] = g.m_deckCards[0][0], g.m_deckCards[0][i].m_type = CardTypeGetOutOfJailFree;
    g.setGetOutOfJailCardInDeck(0, 0);
    int16_t c = g.drawCard(0, 0, 0);  // returns instead of looping for ever
    // Only the range is checked, since no card is a proper choice here.
    EXPECT_GE(c, 0);
    EXPECT_LT(c, 16);
}

TYPED_TEST(Cards, MoneyCards) {
    auto& g = this->game;
    struct Case {
        const char* what;
        CardDescription c;
        int32_t drawer;
        int32_t others;
        int32_t value2;
    };
    // With three players, 50 from each gives the drawer 100 and leaves the others 1450. The last
    // column is the card's second value after handling, which holds that total of 100 for the two
    // cards involving each player.
    const Case cases[] = {
        {"collect", this->card(CardTypeCollect, 80), 1580, 1500, 0},
        {"pay", this->card(CardTypePay, 80), 1420, 1500, 0},
        {"collect from each", this->card(CardTypeCollectFromEachPlayer, 50), 1600, 1450, 100},
        {"pay each", this->card(CardTypePayEachPlayer, 50), 1400, 1550, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        this->deck({c.c});
        g.drawCard(0, 0, 1);
        EXPECT_TRUE(g.hasLastCardBeenHandled());
        EXPECT_EQ(this->P(0).getMoney(), c.drawer);
        EXPECT_EQ(this->P(1).getMoney(), c.others);
        EXPECT_EQ(this->P(2).getMoney(), c.others);
        EXPECT_EQ(g.getCardData(0, 0, 2), c.value2);
        EXPECT_EQ(g.getLastCardType(), c.c.type);
    }
}

TYPED_TEST(Cards, RepairsPayPerHouseAndHotelAndFeedThePot) {
    auto& g = this->game;
    this->deck({this->card(CardTypeRepairs, 25, 100)});
    // Set after deck(), because loading a rule set can put house rules back to their defaults.
    g.setFreeParkingMoneySetting(kFreeParkingTaxesAndCards);
    this->give(0, {6, 8, 9});
    g.setPropertyHouses(6, 3);
    g.setPropertyHouses(8, 5);
    g.drawCard(0, 0, 1);
    // Three houses at 25 and one hotel at 100 make 175; level 5 counts as a hotel, not as five
    // houses.
    EXPECT_EQ(this->P(0).getMoney(), 1500 - 175);
    EXPECT_EQ(g.getFreeParkingMoney(), 175);
    // No buildings: pays nothing, the pot is unchanged.
    this->deck({this->card(CardTypeRepairs, 25, 100)});
    g.setFreeParkingMoneySetting(kFreeParkingTaxesAndCards);
    g.drawCard(0, 0, 1);
    EXPECT_EQ(this->P(0).getMoney(), 1500);
    EXPECT_EQ(g.getFreeParkingMoney(), 0);
}

TYPED_TEST(Cards, MoveCards) {
    auto& g = this->game;
    struct Case {
        const char* what;
        CardDescription c;
        int16_t from;
        int16_t to;
        bool passedGo;
        bool special;
        int32_t goMoney;  // what the move earns at Go
    };
    // Going back 3 from square 2 wraps to 39 and earns nothing, while advancing from 30 to 24
    // passes Go and earns 200. The special rent flag is expected only for the station and works
    // cards.
    const Case cases[] = {
        {"go back over Go", this->card(CardTypeGoBack, 3), 2, 39, false, false, 0},
        {"advance to a square", this->card(CardTypeAdvanceTo, 24), 30, 24, true, false, 200},
        {"advance to Go", this->card(CardTypeAdvanceTo, 0), 36, 0, true, false, 200},
        {"next station past Go", this->card(CardTypeAdvanceToStation), 36, 5, true, true, 200},
        {"next works", this->card(CardTypeAdvanceToUtility), 13, 28, false, true, 0},
        {"go to jail", this->card(CardTypeGoToJail), 37, 10, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        this->deck({c.c});
        this->P(0).m_position = c.from;
        g.drawCard(0, 0, 1);
        EXPECT_EQ(this->P(0).getPosition(), c.to);
        EXPECT_EQ(this->P(0).hasPassedGo(), c.passedGo);
        EXPECT_EQ(g.getSpecialPayRentFlag(), c.special);
        // Read after the draw, so the comparison below covers the Go payment alone. Asking for the
        // amount must not pay it.
        const int32_t cash = this->P(0).getMoney();
        EXPECT_EQ(g.getGoMoneyForMove(0), c.goMoney);
        EXPECT_EQ(g.payGoMoneyForMove(0), c.goMoney);
        EXPECT_EQ(this->P(0).getMoney(), cash + c.goMoney);
        if (c.c.type != CardTypeGoToJail) {
            EXPECT_EQ(g.getPropertyLandedOnCount(c.to), 1);
        }
    }
}

TYPED_TEST(Cards, JailCardLeavesAndReturnsToItsDeck) {
    auto& g = this->game;
    this->deck({this->card(CardTypeGetOutOfJailFree)});
    // The second argument is the drawer, so player 1 gets the card although player 0 has the turn.
    g.drawCard(0, 1, 1);
    EXPECT_TRUE(this->P(1).hasGetOutOfJailFreeCard(0));
    EXPECT_TRUE(g.isGetOutOfJailCardOut(0));
    this->P(1).gotoJail();
    EXPECT_TRUE(this->P(1).useGetOutOfJailFreeCard(1));  // deck 1 not held: deck 0's card is used
    EXPECT_FALSE(this->P(1).isInJail());
    EXPECT_FALSE(g.isGetOutOfJailCardOut(0));
    // The card went back to its deck with the first use, so a second use must fail.
    EXPECT_FALSE(this->P(1).useGetOutOfJailFreeCard(0));
}

TYPED_TEST(Cards, HandleLastCardForTheCurrentPlayer) {
    auto& g = this->game;
    this->deck({this->card(CardTypeCollect, 10)});
    g.currentPlayerHandleLastCard();  // nothing drawn yet
    EXPECT_EQ(this->P(0).getMoney(), 1500);
    this->P(0).m_position = 2;
    // This call draws the card for square 2 but does not carry it out; the money moves only when
    // the card is handled below.
    EXPECT_EQ(g.getAfterMoveAction(), AfterMoveCardDeck0);
    EXPECT_EQ(this->P(0).getMoney(), 1500);
    g.currentPlayerHandleLastCard();
    EXPECT_EQ(this->P(0).getMoney(), 1510);
}

}  // namespace rules_test
