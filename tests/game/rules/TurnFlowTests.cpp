// Turn flow: starting player, doubles and jail, elimination order, landing actions and the end of the game.

#include <set>

#include "RulesFixture.h"

namespace rules_test {

// Plays turns with chosen dice and checks who moves next, where he lands, what he is paid and when
// the game ends. The usual path is nextTurn to begin a turn, a roll, moveCurrentPlayer, then
// nextTurn again, which returns the same player if he has not finished moving. Several tests write
// player or game fields directly to reach a state without playing up to it. The dice helper
// bypasses the random generator, which has a test of its own.
template <typename G>
class TurnFlow : public RulesTest<G> {
protected:
    // The last argument says whether the roll is a cheat; false makes it count in the dice
    // statistics.
    void roll(int16_t a, int16_t b) { this->game.finishDiceRoll(a, b, false); }
};
TYPED_TEST_SUITE(TurnFlow, GameTypes, GameTypeNames);

TYPED_TEST(TurnFlow, StartingPlayerZeroWithThreePlayers) {
    auto& g = this->game;
    this->start(3);
    g.setStartingPlayer(0);
    // The current player is set to the one before the starter, wrapping from 0 to 2, so that the
    // first nextTurn steps onto the starter and begins his turn like any other.
    EXPECT_EQ(g.getCurrentPlayerID(), 2);
    this->P(0).m_incomeTax = 55;
    EXPECT_EQ(g.nextTurn(), 0);
    EXPECT_EQ(this->P(0).m_incomeTax, -1);  // his turn began
    EXPECT_EQ(g.getCurrentTurn(), 1);
}

TYPED_TEST(TurnFlow, DoublesMoveAgainAndTheThirdSendsToJail) {
    auto& g = this->game;
    this->start(2);
    g.nextTurn();
    ASSERT_EQ(g.getCurrentPlayerID(), 0);
    this->roll(1, 1);
    EXPECT_EQ(g.moveCurrentPlayer(), 2);
    // A double leaves the player marked as not moved, and that is why nextTurn answers 0 again.
    EXPECT_FALSE(this->P(0).hasMovedThisTurn());
    EXPECT_EQ(g.nextTurn(), 0);
    this->roll(2, 2);
    EXPECT_EQ(g.moveCurrentPlayer(), 6);
    EXPECT_EQ(g.nextTurn(), 0);
    this->roll(3, 3);
    EXPECT_TRUE(g.tooManyDoubles());
    // The third double is not walked: from square 6 the dice would lead to 12, but he goes
    // straight to jail.
    EXPECT_EQ(g.moveCurrentPlayer(), kSquareJail);
    EXPECT_TRUE(this->P(0).isInJail());
    EXPECT_EQ(g.nextTurn(), 1);
    // The count belongs to one player's turn and starts again at 0 for the next.
    EXPECT_EQ(g.getDoublesCount(), 0);
}

TYPED_TEST(TurnFlow, DoublesOutOfJailMoveButGiveNoSecondRoll) {
    auto& g = this->game;
    this->start(2);
    g.nextTurn();
    this->P(0).gotoJail();
    g.nextTurn();  // player 1
    g.nextTurn();  // player 0, turn in jail
    EXPECT_EQ(this->P(0).getJailTurns(), 1);
    this->roll(2, 5);
    EXPECT_EQ(g.settleJailRoll(), JailRoll::Stays);
    EXPECT_TRUE(this->P(0).isInJail());
    EXPECT_TRUE(this->P(0).hasMovedThisTurn());  // his turn is over
    // Reopens the turn so that a second jail roll can be tried without going round the table.
    this->P(0).m_movedThisTurn = 0;
    this->roll(4, 4);
    // settleJailRoll comes before the move, because it decides whether there is one. Once it has
    // released the player, a second call finds nobody in jail.
    EXPECT_EQ(g.settleJailRoll(), JailRoll::Leaves);
    EXPECT_FALSE(this->P(0).isInJail());
    EXPECT_EQ(g.settleJailRoll(), JailRoll::NotInJail);
    // The double that frees him is also walked: 10 + 8 = 18. It still ends his move, unlike a
    // double thrown outside jail.
    EXPECT_EQ(g.moveCurrentPlayer(), 18);
    EXPECT_TRUE(this->P(0).hasMovedThisTurn());
    EXPECT_EQ(g.nextTurn(), 1);
    g.nextTurn();
    EXPECT_EQ(this->P(0).getJailTurns(), kNotInJail);
}

// Go money is the rules' answer for the move just made: the board only says when the walk gets there.
TYPED_TEST(TurnFlow, WhatARollEarnsAtGo) {
    auto& g = this->game;
    struct Case {
        const char* what;
        int16_t from;
        int16_t d1, d2;
        int doublesBefore;  // doubles already thrown this turn
        bool doubling;      // the house rule that pays twice for landing on Go
        int16_t to;
        int32_t goMoney;
    };
    // The board has 40 squares, so 37 + 5 = 42 lands on 2 and has passed Go. The doubling rule
    // applies only to an exact landing: 35 + 5 pays 400, while 38 + 4 still pays 200. Starting
    // from Go earns nothing, and neither does the third double, though 36 + 6 would have crossed
    // it.
    const Case cases[] = {
        {"a roll that stays short of Go", 3, 2, 3, 0, false, 8, 0},
        {"a roll past Go", 37, 2, 3, 0, false, 2, 200},
        {"a roll onto Go", 35, 2, 3, 0, false, 0, 200},
        {"a roll onto Go, paid twice", 35, 2, 3, 0, true, 0, 400},
        {"a roll past Go with the rule", 38, 1, 3, 0, true, 2, 200},
        {"a roll from Go", 0, 3, 4, 0, true, 7, 0},
        {"the third double goes to jail past nothing", 36, 3, 3, 2, false, kSquareJail, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        this->start(2);
        g.nextTurn();
        g.setGoMoneyDoubling(c.doubling ? 1 : 0);
        // Set after nextTurn, since a new player's turn starts the count at 0, and before the roll
        // that adds to it.
        g.m_doublesCount = static_cast<int16_t>(c.doublesBefore);
        this->P(0).m_position = c.from;
        this->roll(c.d1, c.d2);
        EXPECT_EQ(g.moveCurrentPlayer(), c.to);
        // Cash is read after the move, so the difference below is the payment of payGoMoneyForMove
        // alone; getGoMoneyForMove just reports the amount.
        const int32_t cash = this->P(0).getMoney();
        EXPECT_EQ(g.getGoMoneyForMove(0), c.goMoney);
        EXPECT_EQ(g.payGoMoneyForMove(0), c.goMoney);
        EXPECT_EQ(this->P(0).getMoney(), cash + c.goMoney);
        EXPECT_EQ(g.getGoMoneyForMove(1), 0);  // the other player did not move
    }
}

TYPED_TEST(TurnFlow, EliminatedPlayersAreSkipped) {
    auto& g = this->game;
    this->start(4);
    this->P(1).m_eliminatedFromGame = 1;
    this->P(2).m_eliminatedFromGame = 1;
    g.m_currentPlayer = 0;
    EXPECT_EQ(g.nextTurn(), 3);
    EXPECT_EQ(g.nextTurn(), 0);
    // Everyone out: the search still ends.
    for (int16_t i = 0; i < 4; ++i) this->P(i).m_eliminatedFromGame = 1;
    // No result is checked: the call only has to return, where a search that waits for an active
    // player would loop forever.
    g.getNextPlayerID();
}

TYPED_TEST(TurnFlow, CheatRollCountsForDoublesButNotForStatistics) {
    auto& g = this->game;
    this->start(2);
    g.nextTurn();
    g.finishDiceRoll(5, 5, true);
    EXPECT_TRUE(g.isDoubles());
    EXPECT_TRUE(g.wasLastRollACheat());
    EXPECT_EQ(g.getCurrentDiceStats()->getTotalRolls(DiceStats::DiceTypeHuman), 0u);
    EXPECT_FALSE(this->P(0).isCheatAvailable(2));
    this->roll(2, 3);
    EXPECT_EQ(g.getCurrentDiceStats()->getRollsForResult(5, DiceStats::DiceTypeHuman), 1u);
    // An honest roll is logged twice, in the current game's statistics and in the lasting ones.
    // The total of 1 shows that the cheat roll entered neither.
    EXPECT_EQ(g.getStatData()->m_diceStats.getTotalRolls(DiceStats::DiceTypeHuman), 1u);
    g.disableDoubles();
    this->roll(6, 6);
    // With doubles disabled a roll no longer updates the flag, so 6 and 6 keep the false left by 2
    // and 3.
    EXPECT_FALSE(g.isDoubles());  // left as it was
}

TYPED_TEST(TurnFlow, DiceDrawFromOneSeededSequence) {
    auto& g = this->game;
    this->start(2);
    g.nextTurn();
    // Seeded directly before the rolls, because any other draw in between would shift the
    // sequence.
    pellix::PxUtil::seedRandom(99);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        g.rollDice();
        // Packs both dice into one number without collisions: 3 and 4 give 34, 4 and 3 give 43.
        first.push_back(g.getDie1() * 10 + g.getDie2());
        EXPECT_GE(g.getDie1(), 1);
        EXPECT_LE(g.getDie2(), 6);
    }
    // Back-to-back rolls differ (a wall-clock reseed would repeat them), and a reseed repeats the sequence.
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 5u);
    pellix::PxUtil::seedRandom(99);
    for (int i = 0; i < 20; ++i) {
        g.rollDice();
        EXPECT_EQ(g.getDie1() * 10 + g.getDie2(), first[i]);
    }
    EXPECT_EQ(g.getRandomSeed(), 99);
}

TYPED_TEST(TurnFlow, LandingActions) {
    auto& g = this->game;
    struct Case {
        int16_t square;
        int16_t owner;
        int16_t level;
        int32_t parking;
        AfterMoveAction expected;
    };
    // The answer depends on the owner only for squares that can be owned. Square 1 may be bought
    // when it has no owner or is marked for auction, asks nothing of its own owner and asks rent
    // of others. Free parking gives an action only when its money setting is on.
    const Case cases[] = {
        {1, kNoOwner, 0, 0, AfterMoveMayBuy},
        {1, kOwnerAuction, 0, 0, AfterMoveMayBuy},
        {1, 0, 0, 0, AfterMoveNone},
        {1, 1, -1, 0, AfterMovePayRent},
        {2, kNotOwnable, 0, 0, AfterMoveCardDeck0},
        {7, kNotOwnable, 0, 0, AfterMoveCardDeck1},
        {4, kNotOwnable, 0, 0, AfterMoveIncomeTax},
        {20, kNotOwnable, 0, 0, AfterMoveNone},
        {20, kNotOwnable, 0, kFreeParkingTaxes, AfterMoveFreeParking},
        {30, kNotOwnable, 0, 0, AfterMoveGoToJail},
        {38, kNotOwnable, 0, 0, AfterMoveLuxuryTax},
        {10, kNotOwnable, 0, 0, AfterMoveNone},
        {0, kNotOwnable, 0, 0, AfterMoveNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.square);
        this->start(2);
        g.setFreeParkingMoneySetting(c.parking);
        g.nextTurn();
        // In this table kNotOwnable means that the square's owner entry is left as the game set it
        // up.
        if (c.owner != kNotOwnable) g.m_propertyOwner[c.square] = c.owner;
        g.setPropertyHouses(c.square, c.level);
        this->P(0).m_position = c.square;
        EXPECT_EQ(g.getAfterMoveAction(), c.expected);
        EXPECT_EQ(g.doesPlayerHaveChoiceToBuyProperty(), c.expected == AfterMoveMayBuy);
        // A mortgaged square of another player answers "pay rent" with a rent of 0.
        if (c.level == -1) {
            EXPECT_EQ(g.getPropertyRent(c.square), 0);
        }
    }
}

TYPED_TEST(TurnFlow, GameOverAndWinner) {
    auto& g = this->game;
    this->start(3);
    EXPECT_FALSE(g.isGameOver());
    this->P(0).m_eliminatedFromGame = 1;  // the only human is out: two computers left
    // The game ends when no human is left, even with two computers still in, and also when a
    // single player remains.
    EXPECT_TRUE(g.isGameOver());
    this->P(0).m_eliminatedFromGame = 0;
    this->P(1).m_eliminatedFromGame = 1;
    this->P(2).m_eliminatedFromGame = 1;
    EXPECT_TRUE(g.isGameOver());
    for (int16_t i = 0; i < 3; ++i) this->setCash(i, 500);
    // The winner is found by worth, not by who is still in the game, so cash is made equal first
    // and square 39 then tips it to player 2.
    EXPECT_EQ(g.getWinnerID(), 0);  // equal worth: the lowest id
    this->give(2, {39});
    EXPECT_EQ(g.getWinnerID(), 2);  // eliminated players count
    g.endGame(true, true);
    // endGame makes the winner the current player, which is where addGameWon looks for him.
    EXPECT_EQ(g.getCurrentPlayerID(), 2);
    EXPECT_FALSE(g.isGameInProgres());
    EXPECT_EQ(g.getGamesPlayed(), 1);
    EXPECT_EQ(g.getGamesWon(), 0);  // a computer's win counts nothing
}

TYPED_TEST(TurnFlow, UndoLastMove) {
    auto& g = this->game;
    this->start(2);
    g.nextTurn();
    this->roll(2, 3);
    g.moveCurrentPlayer();
    EXPECT_EQ(g.getPropertyLandedOnCount(5), 1);
    // Undoing returns the square he came from, 0, and also takes back the landing counted on
    // square 5.
    EXPECT_EQ(g.undoCurrentPlayersLastMove(), 0);
    EXPECT_EQ(g.getPropertyLandedOnCount(5), 0);
    // The distance is forward only and wraps at Go: 3 squares from 37 to 0, then 2 more.
    EXPECT_EQ(Game::computeMoveToSpaces(37, 2), 5);
}

}  // namespace rules_test
