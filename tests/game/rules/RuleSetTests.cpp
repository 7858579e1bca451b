// Reading rule sets: versions, string fields, reloads, and refusal of damaged sections.

#include <cstring>
#include <random>

#include "RulesFixture.h"
#include "tests/support/LogCapture.h"

namespace rules_test {

// Turns a rule set description into section bytes, loads them into a game and checks what its
// getters then return, once with Game and once with NetGame as the type parameter. The fixture has
// already loaded the default set before a test body runs, so a test changes a copy of the defaults
// and loads that over it. Refusal tests also compare the game's error text with the captured log
// and look for default values that must still stand. The last test feeds in cut and bit-flipped
// bytes, then plays on whatever set is in force.
template <typename G>
class RuleSet : public RulesTest<G> {};
TYPED_TEST_SUITE(RuleSet, GameTypes, GameTypeNames);

TYPED_TEST(RuleSet, SecondDeckTitlesOnlyFromVersionFive) {
    // The fixture is a base class that depends on the type parameter, so its members are found
    // only through this->.
    auto& g = this->game;
    RuleSetDescription r = defaultRules();
    r.deckNameAltIDs[0] = 0x1111;
    r.deckNameAltIDs[1] = 0x2222;
    ASSERT_TRUE(this->loadRules(r, 5));
    EXPECT_EQ(g.getStringForDeck(0, 1), 0x1111u);
    EXPECT_EQ(g.getStringForDeck(1, 1), 0x2222u);
    // This title differs from the one loaded before, so a version 4 load that touched second
    // titles would show up as something other than 0x1111.
    r.deckNameAltIDs[0] = 0x3333;
    r.decks[0][0].textID = 0xABCD;
    ASSERT_TRUE(this->loadRules(r, 4));            // no second titles: the cards follow the first titles directly
    EXPECT_EQ(g.getStringForDeck(0, 1), 0x1111u);  // kept from before
    EXPECT_EQ(g.getStringForCard(0, 0), 0xABCDu);
    EXPECT_EQ(g.getStringForDeck(0, 0), r.deckNameIDs[0]);
}

TYPED_TEST(RuleSet, LongImageNameKeepsThirtyOneBytesAndTheNextFieldFollowsTheWholeString) {
    auto& g = this->game;
    RuleSetDescription r = defaultRules();
    // Square 2 comes after the long name in the section. A reader that moved on by the 31 bytes it
    // keeps, not by all 40, would take square 2's name from the wrong place.
    r.squares[1].cardPngName = std::string(40, 'a');
    r.squares[2].nameID = 0xFEEDu;
    ASSERT_TRUE(this->loadRules(r));
    EXPECT_EQ(std::strlen(g.getPropertyCardPngName(1)), 31u);
    EXPECT_EQ(g.getPropertyName(2), 0xFEEDu);
}

TYPED_TEST(RuleSet, ReloadReplacesTablesAndKeepsPlayersAndOwners) {
    auto& g = this->game;
    // Players and an owner must exist before the reload, or there would be nothing for it to keep.
    this->start(2);
    this->give(1, {5});
    RuleSetDescription r = defaultRules();
    r.denominations = {2, 4};
    r.squares[1].rent = {9, 8, 7, 6, 5, 4};
    ASSERT_TRUE(this->loadRules(r));
    EXPECT_EQ(g.getNumMoneyDenominations(), 2);
    EXPECT_EQ(g.getMoneyDenomination(0), 2);
    EXPECT_EQ(g.getPropertyRentData(1, 0), 9);
    EXPECT_EQ(g.getPropertyOwner(5), 1);
    EXPECT_EQ(g.m_deckOrder[0][3], 3);  // identity order, position 0
    EXPECT_EQ(g.m_deckPosition[0], 0);
}

TYPED_TEST(RuleSet, TuningRowsComeFromTheRuleSetOfThisGameOnly) {
    auto& g = this->game;
    TypeParam other;  // built before the load: its tuning must not follow this game's rule set
    RuleSetDescription r = defaultRules();
    // The 16 values form four columns of four rows, with rows 1, 29, 30 and 41 in that order:
    // index = column * 4 + place of the row. Row 30 is third, so its column 1 is 1 * 4 + 2 = 6,
    // value 1006; row 41, column 3 is 3 * 4 + 3 = 15, value 1015.
    for (int i = 0; i < 16; ++i) r.aiTuning[i] = 1000 + i;
    ASSERT_TRUE(this->loadRules(r));
    EXPECT_EQ(g.getAIData(1, 0), 1000);
    EXPECT_EQ(g.getAIData(29, 0), 1001);
    EXPECT_EQ(g.getAIData(30, 1), 1006);
    EXPECT_EQ(g.getAIData(41, 3), 1015);
    EXPECT_EQ(g.getAIData(25, 0), 5);  // a built-in row stays
    EXPECT_EQ(g.getAIData(46, 0), 0);  // past the table
    // Every rule-set load used to rewrite one process-wide table for every game.
    EXPECT_EQ(other.getAIData(1, 0), 4000);
    EXPECT_EQ(other.getAIData(41, 3), 200);
    EXPECT_EQ(TypeParam().getAIData(29, 0), 2000);  // a game made afterwards starts from the built-in table
}

struct Damage {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*apply)(RuleSetDescription&);
    const char* reason;  // what the refusal says, after "rule set refused at byte N: "
};

TYPED_TEST(RuleSet, DamagedSectionsAreRefusedWithTheirReasonAndLeaveTheLoadedSetAlone) {
    const Damage cases[] = {
        {"five rents", [](RuleSetDescription& r) { r.rentCount = 5; }, "rent count out of range"},
        {"no denominations", [](RuleSetDescription& r) { r.denominations.clear(); }, "denomination count out of range"},
        {"zero smallest denomination", [](RuleSetDescription& r) { r.denominations[0] = 0; },
         "money denomination out of range"},
        {"zero trade money step", [](RuleSetDescription& r) { r.constants[RuleConstTradeMoneyStep] = 0; },
         "trade money step out of range"},
        {"zero computer cash step", [](RuleSetDescription& r) { r.aiTuning[2 * 4 + 2] = 0; },
         "computer-player cash step not above 0"},
        {"empty decks",
         [](RuleSetDescription& r) {
             // The game reports one card count for its decks, so both are emptied together.
             r.decks[0].clear();
             r.decks[1].clear();
         },
         "cards per deck out of range"},
        {"move off the board", [](RuleSetDescription& r) { r.decks[1][0].value1 = 40; },
         "card move target off the board"},
        {"go back too far", [](RuleSetDescription& r) { r.decks[0][8].value1 = -1; }, "card move target off the board"},
        {"every card skippable",
         [](RuleSetDescription& r) {
             // Every card becomes one that collects 10 from each player, an amount in range, so
             // that the deck's makeup is what gets refused.
             for (auto& c : r.decks[0]) {
                 c.type = CardTypeCollectFromEachPlayer;
                 c.value1 = 10;
             }
             // Has to follow the loop, which would overwrite this type.
             r.decks[0][0].type = CardTypeGetOutOfJailFree;
         },
         "deck without a card that can always be drawn"},
        {"group beyond 16 bits", [](RuleSetDescription& r) { r.squares[3].groupID = 70000; },
         "square group out of range"},
        {"negative price", [](RuleSetDescription& r) { r.squares[3].cost = -1; }, "square price below 0"},
        {"card amount beyond any game's money", [](RuleSetDescription& r) { r.decks[0][0].value1 = 2000000000; },
         "card amount out of range"},
        {"rent beyond any game's money", [](RuleSetDescription& r) { r.squares[1].rent[0] = -2000000000; },
         "rent out of range"},
    };
    auto& g = this->game;
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // Starts each case from the defaults, so no case depends on the one before.
        ASSERT_TRUE(this->loadRules(defaultRules()));
        // Set after the good load and different from the default 1500, so a refusal that still
        // reset the house rules would be noticed.
        g.setStartingMoney(777);
        RuleSetDescription r = defaultRules();
        d.apply(r);
        // Capture begins after the good load, so the text holds only what the refused load logs.
        qv_test::StartLogCapture();
        EXPECT_FALSE(this->loadRules(r));
        const std::string log = qv_test::TakeLogCapture();
        const std::string& error = g.ruleSetError();
        // rfind with position 0 can match only at the start, which makes this a prefix test; the
        // byte number after it is left open.
        EXPECT_EQ(error.rfind("rule set refused at byte ", 0), 0u) << error;
        // The size comparison comes first because the subtraction would wrap around if the error
        // were shorter than the reason.
        EXPECT_TRUE(error.size() > std::strlen(d.reason) &&
                    error.compare(error.size() - std::strlen(d.reason), std::string::npos, d.reason) == 0)
            << error;
        EXPECT_EQ(log, "ERROR:  " + error + "\n");  // the one log line of the refusal
        EXPECT_EQ(g.getStartingMoney(), 777);       // house rules untouched
        EXPECT_EQ(g.getMoneyDenomination(0), 1);
        EXPECT_EQ(g.getCardsPerDeck(), 16);
        // Guards the 70000 case: cut to 16 bits, that group would read 4464.
        EXPECT_EQ(g.getPropertyGroupID(3), 1);
    }
}

TYPED_TEST(RuleSet, ASectionCutShortNamesWhereItEnds) {
    auto& g = this->game;
    const std::vector<uint8_t> good = ruleBytes(defaultRules());
    struct Cut {
        size_t length;
        // Equals length when the cut falls between two fields, as at 80; a cut at 10 leaves two
        // bytes of the field that began at 8.
        size_t field;  // where the field that runs past the end begins: the byte the refusal names
        const char* reason;
    };
    // The header is 4 + 64 + 4 bytes; the default set has 9 denominations, then 10 group names, then squares.
    const Cut cuts[] = {
        {10, 8, "section too short for its header"},
        {80, 80, "section too short for its denominations"},
        {200, 198, "section too short for its squares"},
        {good.size() - 1, good.size() - 4, "section too short for the computer-player tuning"},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.length);
        qv_test::StartLogCapture();
        // Called directly, since the fixture's loadRules passes the full length.
        EXPECT_FALSE(g.loadRuleSet(5, reinterpret_cast<const char*>(good.data()), c.length));
        const std::string log = qv_test::TakeLogCapture();
        const std::string expected = "rule set refused at byte " + std::to_string(c.field) + ": " + c.reason;
        EXPECT_EQ(g.ruleSetError(), expected);
        EXPECT_EQ(log, "ERROR:  " + expected + "\n");
    }
}

TYPED_TEST(RuleSet, NullSectionOnlyResetsHouseRules) {
    auto& g = this->game;
    g.setStartingMoney(5);
    // A null section counts as success: the starting money returns to 1500 while the tables loaded
    // by the fixture stay.
    EXPECT_TRUE(g.loadRuleSet(5, nullptr, 0));
    EXPECT_EQ(g.getStartingMoney(), 1500);
    EXPECT_EQ(g.getCardsPerDeck(), 16);
}

// Random truncations and byte flips, bounded: every outcome is a clean load or a clean refusal, and a refusal
// leaves the default set in force.
TYPED_TEST(RuleSet, TruncatedAndFlippedSectionsNeverCrash) {
    auto& g = this->game;
    const std::vector<uint8_t> good = ruleBytes(defaultRules());
    // A fixed seed gives the same damage in every run, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> bytes = good;
        if (round % 2 == 0) {
            // The remainder is at most size - 1, so at least one byte is missing.
            bytes.resize(rng() % good.size());
        } else {
            int flips = 1 + static_cast<int>(rng() % 8);
            // Flips one bit at a time. Two flips can hit the same bit and cancel out, so these
            // rounds may load or be refused.
            for (int f = 0; f < flips; ++f) bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        }
        // An accepted flipped set would otherwise carry over and spoil the default values checked
        // after a later refusal.
        ASSERT_TRUE(this->loadRules(defaultRules()));
        bool loaded = g.loadRuleSet(5, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (round % 2 == 0) {
            EXPECT_FALSE(loaded) << "a truncated section must be refused";
        }
        if (!loaded) {
            EXPECT_EQ(g.getCardsPerDeck(), 16);
            EXPECT_EQ(g.getPropertyCost(39), 400);
        }
        // Whatever was accepted must be playable without leaving the tables.
        this->start(3);
        // Twenty draws go past the end of a default deck of 16, so going round the deck is
        // exercised too.
        for (int16_t d = 0; d < 2; ++d)
            for (int k = 0; k < 20; ++k) g.drawCard(d, 0, 1);
        for (int16_t s = 0; s < kNumSquares; ++s) g.getPropertyRent(s);
    }
}

}  // namespace rules_test
