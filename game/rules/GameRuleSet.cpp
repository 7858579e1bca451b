// Reading the rule section of a rules pack.

#include <cstdio>
#include <cstring>
#include <memory>

#include "game/rules/Game.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace {

// Limits that keep a damaged pack from asking for absurd tables; the default pack is far inside them.
constexpr uint32_t kMinRentCount = 6;  // the rent rules read indexes 0..5
constexpr uint32_t kMaxRentCount = 64;
constexpr int32_t kMaxDenominations = 64;
// Card numbers up to this limit fit the int16_t entries of the deck order.
constexpr int32_t kMaxCardsPerDeck = 255;

// One square as read from the pack. It owns its rent table until the takeover, so a refusal at any
// point frees the tables already read.
struct ParsedSquare {
    uint32_t nameID = 0, cardNameID = 0;
    int32_t groupID = 0, cost = 0, houseCost = 0;
    std::unique_ptr<int32_t[]> rent;
    char png[kCardImageNameSize] = {};
};

}  // namespace

namespace {
// No amount of a sound rule set comes near this; bounding them keeps every sum of the game well inside 32 bits.
constexpr int32_t kMaxRuleMoney = 10'000'000;
}  // namespace

// Reads and checks the rule section, then takes it over as a whole; on refusal it returns false
// with the reason in m_ruleSetError. The order of the reads is the layout of the section, so
// adding, dropping or moving one shifts everything after it.
bool Game::loadRuleSet(unsigned short version, const char* data, size_t length) {
    m_ruleSetError.clear();
    // Without data the current rule tables stay, only the house rules are reset, and the call
    // counts as a success.
    if (data == nullptr) {
        resetAllHouseRules();
        return true;
    }

    // Everything is parsed into scratch storage first and taken over only when the whole section is sound, so a
    // refused pack leaves the previous rule set in force.
    Qel::IO::ByteReader in(data, length);
    // Records and logs the reason and returns false, so a check can return its result directly.
    // The offset is where reading stopped, which may lie beyond the bad value because blocks are
    // read before they are checked.
    auto refuse = [&](const char* why) {
        char line[160];
        Qel::StdC::Snprintf(line, sizeof(line), "rule set refused at byte %u: %s", static_cast<unsigned>(in.offset()),
                            why);
        m_ruleSetError = line;
        Qel::Log::Error("%s", line);
        return false;
    };

    uint32_t rentCount = in.u32();
    int32_t constants[kNumRuleSetConstants];
    for (int32_t& c : constants) c = in.i32();
    int32_t numDenominations = in.i32();
    // Must come before the counts are used, as they decide how much is allocated and read next.
    if (!in.ok()) return refuse("section too short for its header");
    if (rentCount < kMinRentCount || rentCount > kMaxRentCount) return refuse("rent count out of range");
    if (numDenominations < 1 || numDenominations > kMaxDenominations) return refuse("denomination count out of range");
    std::unique_ptr<int32_t[]> denominations(new int32_t[numDenominations]);
    for (int32_t i = 0; i < numDenominations; ++i) denominations[i] = in.i32();
    if (!in.ok()) return refuse("section too short for its denominations");
    for (int32_t i = 0; i < numDenominations; ++i)
        if (denominations[i] <= 0 || denominations[i] > kMaxRuleMoney) return refuse("money denomination out of range");
    // Every constant the rules read is bounded as prices are: amounts from 0 to the money limit, and the two
    // amounts counted in units of the smallest denomination within it once multiplied out.
    struct ConstantBound {
        int index;
        int32_t lowest;
        const char* name;
    };
    const ConstantBound bounded[] = {
        {RuleConstJailCost, 0, "bail"},
        {RuleConstJailCardTradePrice, 0, "jail card trade price"},
        {RuleConstStartingMoneyChoice1, 0, "starting money"},
        {RuleConstStartingMoney, 0, "starting money"},
        {RuleConstStartingMoneyChoice3, 0, "starting money"},
        {RuleConstGoMoney, 0, "Go money"},
        {RuleConstGoMoneyChoice2, 0, "Go money"},
        {RuleConstFreeParkingFixed, 0, "free-parking money"},
        {RuleConstIncomeTaxBase, 0, "income tax"},
        {RuleConstIncomeTaxDivider, 0, "income tax divider"},
        {RuleConstLuxuryTax, 0, "luxury tax"},
        {RuleConstUnmortgageInterestDivider, 0, "interest divider"},
        {RuleConstTradeMoneyStep, 1, "trade money step"},
    };
    // Declared outside the loop to hold the composed reason while refuse copies it into the error
    // line.
    char why[64];
    for (const ConstantBound& b : bounded) {
        // These two are counted in units of the first denomination: a step of 3,000,000 passes
        // alone, but with a denomination of 5 it makes 15,000,000 and is refused. The product is
        // taken in 64 bits so it cannot overflow before the test.
        const int64_t scale = b.index == RuleConstJailCardTradePrice || b.index == RuleConstTradeMoneyStep
                                  ? int64_t(denominations[0])
                                  : 1;
        const int64_t value = int64_t(constants[b.index]) * scale;
        // Only the trade money step has a lowest value of 1. A 0 in either divider is accepted,
        // and getPropertyUnMortgageCost treats it as no interest.
        if (constants[b.index] < b.lowest || value > kMaxRuleMoney) {
            Qel::StdC::Snprintf(why, sizeof(why), "%s out of range", b.name);
            return refuse(why);
        }
    }

    uint32_t groupNames[kNumGroups];
    for (uint32_t& g : groupNames) g = in.u32();

    ParsedSquare squares[kNumSquares];
    for (ParsedSquare& sq : squares) {
        sq.nameID = in.u32();
        sq.cardNameID = in.u32();
        sq.groupID = in.i32();
        sq.cost = in.i32();
        sq.houseCost = in.i32();
        sq.rent.reset(new int32_t[rentCount]);
        for (uint32_t r = 0; r < rentCount; ++r) sq.rent[r] = in.i32();
        in.string(sq.png, sizeof(sq.png));
        // Checked for each square, before its values are judged, so a short section is reported as
        // short and not as a bad price.
        if (!in.ok()) return refuse("section too short for its squares");
        // The group is read as 32 bits, but the group queries work with int16_t, where a larger
        // number would turn into another group.
        if (sq.groupID < INT16_MIN || sq.groupID > INT16_MAX) return refuse("square group out of range");
        if (sq.cost < 0 || sq.houseCost < 0) return refuse("square price below 0");
        if (sq.cost > kMaxRuleMoney || sq.houseCost > kMaxRuleMoney) return refuse("square price out of range");
        // Unlike prices, rents may be negative, within the same limit.
        for (uint32_t r = 0; r < rentCount; ++r)
            if (sq.rent[r] < -kMaxRuleMoney || sq.rent[r] > kMaxRuleMoney) return refuse("rent out of range");
    }

    int32_t cardsPerDeck = in.i32();
    uint32_t deckName[kNumDecks], deckNameAlt[kNumDecks];
    for (int d = 0; d < kNumDecks; ++d) deckName[d] = in.u32();
    // The second set of titles is in the section only from version 5 on. For older ones nothing
    // may be read here, and the titles in force are kept.
    for (int d = 0; d < kNumDecks; ++d) deckNameAlt[d] = version > 4 ? in.u32() : m_deckNameAlt[d];
    if (!in.ok()) return refuse("section too short for the deck titles");
    if (cardsPerDeck < 1 || cardsPerDeck > kMaxCardsPerDeck) return refuse("cards per deck out of range");

    std::unique_ptr<CardData[]> cards[kNumDecks];
    for (int d = 0; d < kNumDecks; ++d) {
        cards[d].reset(new CardData[cardsPerDeck]);
        for (int32_t c = 0; c < cardsPerDeck; ++c) {
            CardData& card = cards[d][c];
            card.m_textID = in.u32();
            card.m_imageID = in.u32();
            // These bytes are stored but must be read to reach the type field that follows.
            in.bytes(card.m_unused, sizeof(card.m_unused));
            card.m_type = in.u16();
            card.m_value1 = in.i32();
            card.m_value2 = in.i32();
        }
        if (!in.ok()) return refuse("section too short for its cards");
        bool drawable = false;
        for (int32_t c = 0; c < cardsPerDeck; ++c) {
            const CardData& card = cards[d][c];
            if (card.m_value1 < -kMaxRuleMoney || card.m_value1 > kMaxRuleMoney || card.m_value2 < -kMaxRuleMoney ||
                card.m_value2 > kMaxRuleMoney)
                return refuse("card amount out of range");
            // Moves by card must land on the board.
            if ((card.m_type == CardTypeAdvanceTo || card.m_type == CardTypeGoBack) &&
                (card.m_value1 < 0 || card.m_value1 >= kNumSquares))
                return refuse("card move target off the board");
            // The two types excluded here are those drawCard can skip. One card of another type in
            // each deck means a draw finds a card without falling back on a skipped one.
            if (card.m_type != CardTypeGetOutOfJailFree && card.m_type != CardTypeCollectFromEachPlayer)
                drawable = true;
        }
        if (!drawable) return refuse("deck without a card that can always be drawn");
    }

    int32_t aiValues[16];
    for (int32_t& v : aiValues) v = in.i32();
    if (!in.ok()) return refuse("section too short for the computer-player tuning");
    // Four values per level, so the third of each is at index 2, 6, 10 and 14.
    for (int level = 0; level < 4; ++level)
        if (aiValues[level * 4 + 2] <= 0) return refuse("computer-player cash step not above 0");

    // The section is sound: take it over.
    releaseRuleSet();
    // Nothing from here on can refuse, so the new count and the new tables always take effect
    // together; getPropertyRentData checks its index against this count.
    m_rentCount = rentCount;
    std::memcpy(m_ruleSetConstants, constants, sizeof(constants));
    m_numMoneyDenominations = numDenominations;
    m_moneyDenominations = denominations.release();
    std::memcpy(m_groupName, groupNames, sizeof(groupNames));
    for (int s = 0; s < kNumSquares; ++s) {
        PropertyData& p = m_properties[s];
        p.m_nameID = squares[s].nameID;
        p.m_cardNameID = squares[s].cardNameID;
        p.m_groupID = squares[s].groupID;
        p.m_cost = squares[s].cost;
        p.m_houseCost = squares[s].houseCost;
        delete[] p.m_rent;
        // Ownership passes from the scratch square to a plain pointer, which the Game must then
        // free itself.
        p.m_rent = squares[s].rent.release();
        std::memcpy(p.m_cardPngName, squares[s].png, sizeof(p.m_cardPngName));
    }
    m_cardsPerDeck = cardsPerDeck;
    for (int d = 0; d < kNumDecks; ++d) {
        m_deckName[d] = deckName[d];
        m_deckNameAlt[d] = deckNameAlt[d];
        m_deckCards[d] = cards[d].release();
        m_deckOrder[d] = new int16_t[cardsPerDeck];
        // The cards lie in pack order until shuffleDeck runs. drawCard steps before reading, so an
        // unshuffled deck of several cards would start with card 1, not 0.
        for (int32_t c = 0; c < cardsPerDeck; ++c) m_deckOrder[d][c] = static_cast<int16_t>(c);
        m_deckPosition[d] = 0;
    }
    static constexpr int kTunedRows[4] = {1, 29, 30, 41};
    // Value k of a level goes to row kTunedRows[k]: for level 2 and k 1, aiValues[9] goes to row
    // 29.
    for (int level = 0; level < 4; ++level)
        for (int k = 0; k < 4; ++k) setAIData(kTunedRows[k], level, aiValues[level * 4 + k]);

    // Comes last, when the new constants are already in place.
    resetAllHouseRules();
    return true;
}
