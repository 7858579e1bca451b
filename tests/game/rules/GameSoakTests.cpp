// Whole games of random but legal play: every turn's dice, moves, purchases, auctions, rents, cards, taxes,
// jail, building, raising money and bankruptcy, checked after every turn.

#include <random>

#include "RulesFixture.h"

namespace rules_test {

// Drives games with random choices from a fixed seed and recounts the board as they go, for each
// type in GameTypes. play sets the rules from the seed and takes a turn through jail, dice,
// landing, building and debt. auction and raiseMoney finish their work on the shared game before
// play goes on, and check relies on that: it accepts no square still waiting for a bidder and no
// bank count that differs from the board.
template <typename G>
class Soak : public RulesTest<G> {
protected:
    std::mt19937 rng;

    void auction(int16_t square) {
        auto& g = this->game;
        g.initAuction(square);
        // Bids run from -30 to 219. A player whose bid reads below zero is passed over in the
        // later rounds.
        for (int round = 0; round < 3; ++round)
            for (int16_t b = 0; b < g.getNumberOfPlayers(); ++b)
                if (g.getPlayerAuctionBid(b) >= 0) g.setPlayerAuctionBid(b, static_cast<int32_t>(rng() % 250) - 30);
        g.completeAuction();
    }

    // Goes round in square order and stops once the cash is no longer negative. Cash may still be
    // below zero at the end, which play takes as bankruptcy.
    void raiseMoney(Player& p) {
        auto& g = this->game;
        for (int16_t s = 0; s < kNumSquares && p.getMoney() < 0; ++s) {
            if (g.getPropertyOwner(s) != p.getId()) continue;
            if (g.getPropertyHouses(s) > 0) g.sellAllHousesInGroup(g.getPropertyGroupID(s));
            if (!g.isPropertyMortgaged(s)) p.mortgageProperty(s);
        }
    }

    void check(int turn) {
        auto& g = this->game;
        // Both counts start from a full bank and lose what stands on the board. Level 3 takes
        // three houses, one level above the house limit takes a single hotel and no houses, and -1
        // is a mortgage and takes nothing.
        int houses = g.getMaxHousesInBank(), hotels = g.getMaxHotelsInBank();
        for (int16_t s = 0; s < kNumSquares; ++s) {
            int16_t owner = g.getPropertyOwner(s);
            int16_t level = g.getPropertyHouses(s);
            ASSERT_NE(owner, kOwnerAuction) << "turn " << turn;
            if (owner >= 0) {
                ASSERT_FALSE(this->P(owner).isEliminatedFromGame()) << "turn " << turn << " square " << s;
            }
            ASSERT_GE(level, -1);
            ASSERT_LE(level, g.getNumberOfHousesForHotel() + 1);
            if (level > g.getNumberOfHousesForHotel())
                --hotels;
            else if (level > 0)
                houses -= level;
        }
        ASSERT_EQ(g.getHousesInBank(), houses) << "turn " << turn;
        ASSERT_EQ(g.getHotelsInBank(), hotels) << "turn " << turn;
        for (int16_t i = 0; i < g.getNumberOfPlayers(); ++i) {
            ASSERT_TRUE(Game::validSquare(this->P(i).getPosition()));
            if (this->P(i).isEliminatedFromGame()) {
                ASSERT_FALSE(this->P(i).hasGetOutOfJailFreeCard());
            }
        }
    }

    // One game; answers the number of turns it took.
    int play(uint32_t seed) {
        auto& g = this->game;
        rng.seed(seed);
        pellix::PxUtil::seedRandom(seed);
        // The rules follow the seed: seed 4 gives free parking -1, one bid each and three players.
        g.setFreeParkingMoneySetting(static_cast<int32_t>(seed % 3) - 2);
        g.setAuctionSetting(seed % 2 ? AuctionOpen : AuctionOneBidEach);
        this->start(static_cast<int16_t>(2 + seed % 3));
        for (int16_t i = 0; i < kMaxPlayers; ++i) this->P(i).setAsHuman(1);
        g.setStartingProperties(0);
        int turn = 0;
        // The cap ends a game that never gets decided.
        for (; turn < 4000 && !g.isGameOver(); ++turn) {
            int16_t id = g.nextTurn();
            Player& p = this->P(id);
            if (p.isInJail()) {
                // A forced payment may leave the cash negative; the debt is dealt with at the end
                // of the turn.
                if (p.atMaxTurnsInJail() || rng() % 3 == 0)
                    p.payToGetOutOfJail(1);
                else if (p.hasGetOutOfJailFreeCard())
                    p.useGetOutOfJailFreeCard(-1);
            }
            g.rollDice();
            if (p.isInJail()) {
                if (!g.isDoubles()) {
                    p.stayInJail();
                    // The continue skips the check at the foot of the loop, so this path needs its
                    // own.
                    check(turn);
                    continue;
                }
                p.getOutOfJail();
            }
            g.moveCurrentPlayer();
            // A card that moves the player brings a new landing to handle, so the action is asked
            // for again, up to three times. Any other outcome leaves the loop.
            for (int follow = 0; follow < 3; ++follow) {
                AfterMoveAction a = g.getAfterMoveAction();
                if (a == AfterMoveMayBuy) {
                    if (p.canAffordProperty(-1) && rng() % 4)
                        p.buyProperty(-1);
                    else if (g.getAuctionSetting() != AuctionOff)
                        auction(p.getPosition());
                } else if (a == AfterMovePayRent) {
                    g.payRent(0, &p);
                } else if (a == AfterMoveCardDeck0 || a == AfterMoveCardDeck1) {
                    g.currentPlayerHandleLastCard();
                    int32_t type = g.getLastCardType();
                    if (type >= CardTypeAdvanceTo && type <= CardTypeGoBack) continue;
                }
                break;
            }
            if (p.getMoney() > 0 && rng() % 2) {
                g.initBuilding(id);
                for (int k = 0; k < 4; ++k) {
                    int32_t flags = 0;
                    g.addAHouseToProperty(static_cast<int16_t>(rng() % kNumSquares), flags, 1, 0);
                }
                // Houses are only planned until here; the plan must be either carried out or
                // dropped before the turn ends.
                if (g.canPlayerAffordAllBuildings())
                    g.doBuilding(false);
                else
                    g.cancelBuild();
            }
            if (p.getMoney() < 0) raiseMoney(p);
            if (p.getMoney() < 0) {
                p.goBankrupt(0);
                // A bankrupt's squares can be left under the auction owner code, so each is sold
                // before check looks for that code.
                for (int16_t s = g.findNextPropertyForAuction(0); s >= 0; s = g.findNextPropertyForAuction(s))
                    auction(s);
            }
            check(turn);
            // A failed ASSERT in check returns from check alone, so the game has to be stopped
            // here.
            if (::testing::Test::HasFatalFailure()) return turn;
        }
        return turn;
    }
};
TYPED_TEST_SUITE(Soak, GameTypes, GameTypeNames);

TYPED_TEST(Soak, RandomGamesKeepTheBoardSound) {
    int finished = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        EXPECT_GT(this->play(seed), 20);
        if (::testing::Test::HasFatalFailure()) return;
        if (this->game.isGameOver()) {
            ++finished;
            EXPECT_EQ(this->game.getNumberOfPlayersLeft(), 1);
        }
    }
    EXPECT_GT(finished, 20);  // most random games come to an end
}

}  // namespace rules_test
