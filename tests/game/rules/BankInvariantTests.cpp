// Random sequences of legal building, selling, mortgaging, trading and auctions keep the bank's stock equal to
// a recount of the board and the money equal to the start plus what the bank paid out minus what it took in.

#include <algorithm>
#include <random>

#include "RulesFixture.h"

namespace rules_test {

// Plays a three-player game through 300 random steps per seed and judges it after each step by
// figures worked out apart from the game's own counters. The run sets bank limits from the seed,
// deals the groups, then builds, mortgages, trades or auctions, and hands the result to the stock,
// group and cash checks. Ledger hears about money only through the game's callback, so it must be
// registered before the first step. The check counters live in the fixture and add up over the
// seeds, which lets the test show at the end that enough really happened.
template <typename G>
class BankInvariants : public RulesTest<G> {
protected:
    // A negative id stands for the bank. A transfer between two players changes neither sum,
    // because it leaves the total cash as it was.
    struct Ledger {
        int64_t paidOut = 0, takenIn = 0;
        static void onMoney(void* l, int16_t from, int16_t to, int32_t amount, int32_t) {
            auto* self = static_cast<Ledger*>(l);
            if (from < 0 && to >= 0) self->paidOut += amount;
            if (from >= 0 && to < 0) self->takenIn += amount;
        }
    };

    int64_t totalCash() {
        int64_t sum = 0;
        for (int16_t i = 0; i < this->game.getNumberOfPlayers(); ++i) sum += this->P(i).getMoney();
        return sum;
    }

    // The stock the board implies, from the levels as they will stand after the open plan.
    void expectStockMatchesBoard(const char* after) {
        auto& g = this->game;
        // Counts down from a full bank. With four houses per hotel, level 4 uses four houses and
        // level 5 uses one hotel and no houses; levels 0 and -1 use nothing.
        int houses = g.getMaxHousesInBank(), hotels = g.getMaxHotelsInBank();
        for (int16_t s = 0; s < kNumSquares; ++s) {
            int16_t level = g.getHousesBeingBuiltTo(s);
            if (level > g.getNumberOfHousesForHotel())
                --hotels;
            else if (level > 0)
                houses -= level;
        }
        EXPECT_EQ(g.getHousesInBank(), houses) << after;
        EXPECT_EQ(g.getHotelsInBank(), hotels) << after;
        EXPECT_GE(g.getHousesInBank(), 0) << after;
        EXPECT_GE(g.getHotelsInBank(), 0) << after;
    }

    void expectEvenGroups(const char* after) {
        auto& g = this->game;
        for (int16_t grp = 1; grp <= 8; ++grp) {
            // The extremes start outside the range of levels, so a group without buildings, or
            // without squares, never passes the test for hi above zero.
            int lo = 99, hi = -99;
            bool mortgaged = false;
            for (int16_t s = 0; s < kNumSquares; ++s) {
                if (g.getPropertyGroupID(s) != grp) continue;
                int16_t level = g.getPropertyHouses(s);
                lo = std::min<int>(lo, level);
                hi = std::max<int>(hi, level);
                mortgaged |= level == -1;
            }
            // Only groups with a building are held to these rules; a bare group may mix levels 0
            // and -1 and have several owners.
            if (hi > 0) {
                EXPECT_FALSE(mortgaged) << after << " group " << grp;
                EXPECT_LE(hi - lo, 1) << after << " group " << grp;
                EXPECT_NE(g.getGroupOwner(grp, -5), -1);
                EXPECT_EQ(g.numberOfPlayersThatOwnGroup(grp), 1) << after << " group " << grp;
            }
        }
    }

    // How much of the rules the random runs reached, summed over all seeds.
    int commits = 0, trades = 0, auctionsWon = 0, hotelTurns = 0, mortgageTurns = 0;

    // Returns -1 when the player owns nothing, and callers must test for it before using the
    // square.
    int16_t ownedSquare(std::mt19937& rng, int16_t player) {
        std::vector<int16_t> owned;
        for (int16_t s = 0; s < kNumSquares; ++s)
            if (this->game.getPropertyOwner(s) == player) owned.push_back(s);
        if (owned.empty()) return -1;
        return owned[rng() % owned.size()];
    }

    void run(uint32_t seed) {
        auto& g = this->game;
        // The generator's sequence is fixed by the standard, so the seed number from a failure
        // replays the same choices.
        std::mt19937 rng(seed);
        // Seed 1 gives 14 houses, 12 hotels and four houses per hotel; seed 2 gives 32, 2 and
        // three. The small stocks make the bank run short.
        g.setMaxHousesInBank(static_cast<int16_t>(std::vector<int>{8, 14, 32}[seed % 3]));
        g.setMaxHotelsInBank(static_cast<int16_t>(std::vector<int>{2, 12}[seed % 2]));
        g.setNumberOfHousesForHotel(static_cast<int16_t>(3 + seed % 2));
        g.enableCheats(1);
        this->start(3);
        // Deal whole groups so building is possible, and leave a few squares for auctions.
        for (int16_t s = 0; s < kNumSquares; ++s) {
            // Groups 3 and 6 go to player 0, groups 1, 4 and 7 to player 1, the rest of the first
            // eight to player 2. No cash moves, as the owners are written directly.
            int16_t grp = g.getPropertyGroupID(s);
            if (grp >= 1 && grp <= 8)
                g.m_propertyOwner[s] = static_cast<int16_t>(grp % 3);
            else if (grp >= 9 && rng() % 2)
                g.m_propertyOwner[s] = static_cast<int16_t>(rng() % 3);
        }
        Ledger ledger;
        g.setCallbackListener(&ledger);
        g.setMoneyChangedHandsCB(Ledger::onMoney);
        // The listener pointer now leads to a Ledger, so callbacks written for another listener
        // type must be off before a step runs.
        g.setItemTradedCB(nullptr);
        g.setPropertyStateChangedCB(nullptr);
        g.setBuildingsChangedCB(nullptr);
        g.setPropertyChangedHandsCB(nullptr);
        g.setBuildingCheatUsedCB(nullptr);
        const int64_t start = totalCash();

        for (int step = 0; step < 300; ++step) {
            int16_t p = static_cast<int16_t>(rng() % 3);
            // Values 0 and 1 both build, so two steps in five are building plans.
            int op = static_cast<int>(rng() % 5);
            const char* name = "";
            if (op <= 1) {
                name = "build";
                g.initBuilding(p);
                int steps = 1 + static_cast<int>(rng() % 6);
                for (int k = 0; k < steps; ++k) {
                    int16_t s = ownedSquare(rng, p);
                    if (s < 0) break;
                    int32_t flags = 0;
                    if (rng() % 3)
                        g.addAHouseToProperty(s, flags, 1, static_cast<uint8_t>(rng() % 2));
                    else
                        g.removeAHouseFromProperty(s, 1);
                    // The stock follows the open plan, so it has to agree after each planned step
                    // and not just after the commit.
                    expectStockMatchesBoard("a build step");
                }
                // doBuilding refuses a plan that cannot be paid and leaves its steps recorded, so
                // such a plan is cancelled. One in five of the others is cancelled too, which
                // tests that the stock comes back.
                if (rng() % 5 == 0 || !g.canPlayerAffordAllBuildings())
                    g.cancelBuild();
                else if (g.doBuilding(rng() % 4 == 0))
                    ++commits;
            } else if (op == 2) {
                name = "mortgage";
                int16_t s = ownedSquare(rng, p);
                if (s >= 0) {
                    if (g.isPropertyMortgaged(s))
                        this->P(p).unmortgageProperty(s);
                    else
                        this->P(p).mortgageProperty(s);
                }
            } else if (op == 3) {
                name = "trade";
                // Never picks p itself: for p = 2 the sums 3 and 4 give players 0 and 1.
                int16_t q = static_cast<int16_t>((p + 1 + rng() % 2) % 3);
                g.initTrade(p, q);
                for (int k = 0; k < 3; ++k) {
                    int16_t s = ownedSquare(rng, rng() % 2 ? p : q);
                    if (s >= 0) g.flagPropertyForTrade(s, 1);
                }
                // The cast comes before the subtraction to keep it signed; the range is -200 to
                // 199, so money can go either way.
                g.setTradeMoney(static_cast<int32_t>(rng() % 400) - 200);
                g.approveTrade(0, 1);
                g.approveTrade(1, 1);
                if (g.doTrade()) ++trades;
            } else {
                name = "auction";
                int16_t s = -1;
                // Keeps the last unowned square it meets; once none is left, the step does
                // nothing.
                for (int16_t k = 0; k < kNumSquares; ++k)
                    if (g.getPropertyOwner(k) == kNoOwner) s = k;
                if (s >= 0) {
                    g.setAuctionSetting(rng() % 2 ? AuctionOpen : AuctionOneBidEach);
                    g.initAuction(s);
                    // Bids range from -20 to 279, and a player whose stored bid is negative is not
                    // asked again.
                    for (int round = 0; round < 3 && g.isAuctionInProgress(); ++round)
                        for (int16_t b = 0; b < 3; ++b)
                            if (g.getPlayerAuctionBid(b) >= 0)
                                g.setPlayerAuctionBid(b, static_cast<int32_t>(rng() % 300) - 20);
                    if (g.completeAuction() >= 0) ++auctionsWon;
                }
            }
            ASSERT_FALSE(g.isBuildInProgress());
            expectStockMatchesBoard(name);
            expectEvenGroups(name);
            // If the players start with 4500 in all and one pays 50 for a house, takenIn is 50 and
            // the cash must be 4450.
            ASSERT_EQ(totalCash(), start + ledger.paidOut - ledger.takenIn) << name << " at step " << step;
            for (int16_t i = 0; i < 3; ++i) ASSERT_GE(this->P(i).getMoney(), 0) << name;
            for (int16_t sq = 0; sq < kNumSquares; ++sq) {
                // Counts squares per step, so one hotel standing for 100 steps adds 100.
                if (g.propertyHasHotel(sq)) ++hotelTurns;
                if (g.isPropertyMortgaged(sq)) ++mortgageTurns;
            }
            // The recount comes after the checks above; done earlier, it would overwrite the
            // running counters and hide any drift in them.
            g.updateBuildingsInBank();
            expectStockMatchesBoard("a recount");
            // A failed EXPECT in a helper does not stop the run, so this ends it at the first bad
            // step.
            if (::testing::Test::HasFailure()) return;
        }
    }
};
TYPED_TEST_SUITE(BankInvariants, GameTypes, GameTypeNames);

TYPED_TEST(BankInvariants, RandomLegalSequences) {
    // The settings repeat every six seeds, so each combination is played four times.
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        this->run(seed);
        if (::testing::Test::HasFailure()) return;
    }
    // The sequences must really build hotels, mortgage, trade and auction, or they prove nothing.
    EXPECT_GT(this->commits, 500);
    EXPECT_GT(this->trades, 200);
    // A won square has an owner and cannot be auctioned again, so wins are far rarer than trades.
    EXPECT_GT(this->auctionsWon, 10);
    EXPECT_GT(this->hotelTurns, 100);
    EXPECT_GT(this->mortgageTurns, 100);
}

}  // namespace rules_test
