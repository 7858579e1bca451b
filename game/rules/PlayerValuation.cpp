// How a player values squares and trade offers, how his remembered prices decay, and every player's chances of
// landing on each square. The computer player decides with these, and the rules engine uses them itself: a
// traded square's price paid is its receiver's estimate, and remembered prices decay by the owner's valuation.

#include <algorithm>
#include <iterator>

#include "game/rules/Game.h"
#include "game/rules/Player.h"

namespace {

// Index i: an advance of i + 1 squares.
const float kLandPercentages[12] = {0.0f,      0.027778f, 0.055556f, 0.083333f, 0.111111f, 0.138889f,
                                    0.166667f, 0.138889f, 0.111111f, 0.083333f, 0.055556f, 0.027778f};
// Doubles are left out: an advance of 4 keeps two of its three ways in 36, so 0.055556.
const float kLandPercentagesNoDoubles[12] = {0.0f,      0.0f,      0.055556f, 0.055556f, 0.111111f, 0.111111f,
                                             0.166667f, 0.111111f, 0.111111f, 0.055556f, 0.055556f, 0.0f};
// The share of an advance's rolls that are doubles: one of the three ways to make 4.
const float kLandPercentagesDueToDoubles[12] = {0.0f, 1.0f, 0.0f, 0.333333f, 0.0f, 0.2f,
                                                0.0f, 0.2f, 0.0f, 0.333333f, 0.0f, 1.0f};

int32_t percentOf(int32_t value, int32_t pct) {
    return saturateMoney(static_cast<int64_t>(value) * pct / 100);
}

int16_t sideOf(const Game& g, int16_t id) {
    if (g.getTradePlayerID(0) == id) return 0;
    if (g.getTradePlayerID(1) == id) return 1;
    return -1;
}

}  // namespace

// The group modifier is applied first, then the sum gathered in pct once on top: a price of 200
// with 10 and 25 percent gives 220, then 275.
int32_t Player::aiEstimatePropertyValue(int16_t square, int16_t p) {
    if (!m_game || !Game::validSquare(square)) return 0;
    Game& g = *m_game;
    long level = m_aiLevelCurrent;
    const Game& tuning = *m_game;
    auto row = [&tuning, level](long r) { return tuning.getAIData(r, level); };
    int16_t grp = g.getPropertyGroupID(square);
    int16_t n = g.getNumberOfPropertiesInGroup(grp);
    int16_t owner = g.m_propertyOwner[square];
    int32_t price = g.getPropertyCost(square);

    int32_t value = price + percentOf(price, Game::getAIGroupValueModifier(grp, level));
    int32_t pct = g.isPropertyMortgaged(square) ? row(18) : 0;

    // Stays true outside a trade or auction, so row(17) is then not added.
    bool threat = true;
    bool trade = g.isTradeInProgress(), auction = g.isAuctionInProgress();
    if (trade && !auction) {
        threat = false;
        if (m_aiTradeSide == 0 || m_aiTradeSide == 1) {
            int16_t other = g.getTradePlayerID(static_cast<int16_t>(1 - m_aiTradeSide));
            threat = other >= 0 && g.numberOfGroupOwnedByPlayer(grp, other) >= n - 1;
        }
    } else if (auction && !trade) {
        threat = false;
        for (int16_t i = 0; i < g.m_numPlayers && i < kMaxPlayers; ++i)
            if (i != p && g.getPlayerAuctionBid(i) != -1 && g.numberOfGroupOwnedByPlayer(grp, i) >= n - 1)
                threat = true;
    }

    int16_t mine = g.numberOfGroupOwnedByPlayer(grp, p);
    int16_t owners = g.numberOfPlayersThatOwnGroup(grp);
    int16_t complete = g.numberOfQuorvanesOwnedByPlayer(p, true);

    // When p owns the square, mine already counts it, so he needs a second one to get in here.
    // With two of three owned, this one among them, others is 1 and row(13) counts once.
    if ((mine > 0 && owner != p) || mine > 1) {
        int16_t others = owner == p ? static_cast<int16_t>(mine - 1) : mine;
        if (others >= n - 1) {
            pct += row(12);
            if (complete == 0) pct += row(19);
        } else {
            pct += others * row(13);
        }
    } else if ((owners == 1 && owner != p) || (owners == 2 && owner == p)) {
        int16_t o = g.getGroupOwner(grp, p);
        if (o == -1 || g.numberOfGroupNotOwnedByPlayer(grp, o) > 1) {
            pct += row(14);
        } else {
            // Two houses on each square of the group: three squares at 100 a house make 600, and o
            // needs more cash than that for row(16).
            int64_t houses = static_cast<int64_t>(n) * g.getPropertyHouseCost(square) * 2;
            int32_t add = g.getPlayer(o)->m_money > houses ? row(16) : row(15);
            if (!threat) add += row(17);
            if (complete == 0) add += row(19);
            pct += add;
        }
    } else if (owners > 1) {
        pct += row(11);
    }
    value += percentOf(value, pct);
    if (trade && !auction && square == m_aiLastTradeProperty) value += percentOf(value, row(20));
    return value;
}

// A value of 0 asks for a fresh estimate. With rows 23 and 24 at 80 and 20 and m_aiTradePercent at
// 50, the minimum is 90 percent of the value.
int32_t Player::aiMinPropertyValue(int16_t square, int32_t value, uint8_t usePricePaid) {
    if (value == 0) value = aiEstimatePropertyValue(square, m_id);
    long level = m_aiLevelCurrent;
    int32_t pct = m_game->getAIData(23, level) + m_aiTradePercent * m_game->getAIData(24, level) / 100;
    int32_t m = percentOf(value, pct);
    if (usePricePaid && m < m_game->getPricePaidForProperty(square)) return m_game->getPricePaidForProperty(square);
    return m;
}

void Game::decayPricePaidForProperty(int16_t player) {
    if (player >= 0 && player < kMaxPlayers) {
        Player* owner = getPlayer(player);
        long level = owner->m_aiLevelCurrent;
        int32_t hold = getAIData(5, level), weight = getAIData(6, level);
        for (int16_t s = 0; s < kNumSquares; ++s) {
            if (m_propertyOwner[s] != player) continue;
            // Counted before the test, so with a hold of 3 the third call is the first that can
            // lower the price.
            ++m_propertyTurnsOwned[s];
            if (m_propertyTurnsOwned[s] < hold || m_pricePaidForProperty[s] <= 0) continue;
            // The last argument must be 0: with the price paid as a floor, m could never be below
            // paid and the price would drop to 0.
            int32_t m = owner->aiMinPropertyValue(s, 0, 0);
            int32_t paid = m_pricePaidForProperty[s];
            // A weight of 25 with paid 200 and m 100 gives 175. Once m reaches paid the price is 0
            // and the test above skips the square.
            m_pricePaidForProperty[s] =
                m < paid ? static_cast<int32_t>(
                               (static_cast<int64_t>(weight) * m + static_cast<int64_t>(paid) * (100 - weight)) / 100)
                         : 0;
        }
    }
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (m_propertyOwner[s] < 0) {
            m_propertyTurnsOwned[s] = 0;
            m_pricePaidForProperty[s] = 0;
        }
    }
}

void Player::aiInitTrade(int16_t side) {
    m_aiCounterOfferMade = 0;
    m_aiTradeSide = side;
}

// Values both sides through this player's eyes and returns what he gets less what he gives, so a
// positive result favours him.
int32_t Player::aiComputeTradeValues() {
    Game& g = *m_game;
    int16_t side = sideOf(g, m_id);
    if (side < 0) return 10;
    long level = m_aiLevelCurrent;
    const Game& tuning = *m_game;
    auto row = [&tuning, level](long r) { return tuning.getAIData(r, level); };
    // Set before the estimates below, since aiEstimatePropertyValue reads it to find the other
    // party.
    m_aiTradeSide = side;
    // The sums are taken in 64 bits: a side may offer all of a cash that has saturated, with its squares.
    int64_t value[2] = {0, 0}, minValue = 0;
    int16_t players[2] = {g.getTradePlayerID(0), g.getTradePlayerID(1)};
    int16_t otherSide = static_cast<int16_t>(1 - side);
    int items = 0, theirs = 0;
    for (int k = 0; k < 2; ++k) {
        for (int16_t s = 0; s < kNumSquares; ++s) {
            if (!g.isPropertyFlaggedForTrade(s) || g.m_propertyOwner[s] != players[k]) continue;
            int32_t v = aiEstimatePropertyValue(s, m_id);
            value[k] += v;
            if (k == side) minValue += aiMinPropertyValue(s, v, 1);
            ++items;
            if (k == otherSide) ++theirs;
        }
    }
    int32_t d = g.m_numMoneyDenominations > 0 && g.m_moneyDenominations ? g.m_moneyDenominations[0] : 1;
    int64_t cardPrice = int64_t(g.getContentRuleSetConstant(RuleConstJailCardTradePrice)) * d;
    for (int k = 0; k < 2; ++k) {
        Player* holder = g.getPlayer(players[k]);
        for (int16_t deck = 0; deck < kNumDecks; ++deck) {
            if (!g.isGetOutJailCardFlaggedForTrade(deck) || !holder->hasGetOutOfJailFreeCard(deck)) continue;
            // In jail his own card is worth the cost it saves; otherwise it has the card price,
            // with half the jail cost as its minimum.
            if (k == side && isInJail()) {
                value[k] += g.m_jailCost;
                minValue += g.m_jailCost;
            } else {
                value[k] += cardPrice;
                if (k == side) minValue += g.m_jailCost >> 1;
            }
        }
    }
    int32_t M = g.getTradeMoney();
    int32_t weight = row(21) + m_aiTradePercent * row(22) / 100;
    if (M > 0) {
        value[0] += M;
        if (side == 0) minValue += percentOf(M, weight);
    } else {
        // A negative M is cash from side 1. Widening before the sign change keeps the lowest
        // 32-bit value from overflowing.
        value[1] -= int64_t(M);
        if (side == 1) minValue += percentOf(saturateMoney(-int64_t(M)), weight);
    }
    m_aiTradeValue[0] = saturateMoney(value[0]);
    m_aiTradeValue[1] = saturateMoney(value[1]);
    m_aiTradeMinValue = saturateMoney(minValue);

    int64_t other = value[otherSide];
    Player* partner = g.getPlayer(players[otherSide]);
    bool rich = partner->m_isHuman && m_money >= row(29);
    int32_t pct = row(27);
    // One point comes off per row(30) of cash above row(29), down to row(31) at the lowest. With
    // rows 27, 29, 30 and 31 at 90, 1000, 100 and 50, cash of 1500 gives 85.
    if (rich) pct = saturateMoney(std::max(int64_t(pct) - (int64_t(m_money) - row(29)) / row(30), int64_t(row(31))));
    if (theirs == 0 && items > 0) {
        other = other * pct / 100;
    } else if (rich) {
        // G is the cash he receives. When it is over half of the other side's value, pct applies
        // to the cash alone: 500 with 300 in cash at 80 percent becomes 440.
        int64_t G = side == 0 ? -int64_t(M) : M;
        if (G > 0 && G > other / 2) other = other - G + G * pct / 100;
    }
    return saturateMoney(other - value[side]);
}

// ---------------------------------------------------------------------------------------------------------
// Landing chances

void Player::recomputeChanceToLandOnProperties() {
    std::fill(std::begin(m_chanceToLandOnProperty), std::end(m_chanceToLandOnProperty), 0.0f);
    if (!m_game || isEliminatedFromGame()) return;
    Game& g = *m_game;
    bool current = g.m_currentPlayer == m_id;
    if (!isInJail()) {
        // Rolls left up to a third double: the current player with one double behind him has 2, a
        // waiting player 3.
        int depth = current ? 3 - g.m_doublesCount : 3;
        recursiveRecomputeChanceToLandOnProperties(static_cast<int8_t>(std::max(depth, 0)), m_position, 1.0f);
        return;
    }
    // When sure, he moves out on whatever he rolls; otherwise only doubles count. A double out of
    // jail adds no further roll here.
    bool sure = current ? atMaxTurnsInJail() : m_jailTurns == g.m_jailMaxTurns - 1;
    for (int i = 0; i < 12; ++i) {
        float x = sure ? kLandPercentages[i] : kLandPercentages[i] * kLandPercentagesDueToDoubles[i];
        m_chanceToLandOnProperty[(m_position + i + 1) % kNumSquares] += x;
    }
}

// p is the chance of standing on from with depth rolls to go. Stops on the way are added too, so
// the whole array can sum to more than 1.
void Player::recursiveRecomputeChanceToLandOnProperties(int8_t depth, int16_t from, float p) {
    if (depth <= 0 || p == 0.0f || !Game::validSquare(from)) return;
    // The last roll counts without doubles, since a third double sends the player to jail instead
    // of moving him.
    if (depth == 1) {
        for (int i = 0; i < 12; ++i)
            m_chanceToLandOnProperty[(from + i + 1) % kNumSquares] += kLandPercentagesNoDoubles[i] * p;
        return;
    }
    for (int i = 0; i < 12; ++i) {
        int16_t s = static_cast<int16_t>((from + i + 1) % kNumSquares);
        float x = kLandPercentages[i] * p;
        m_chanceToLandOnProperty[s] += x;
        // The landing itself is counted, but no further roll starts from the go-to-jail square.
        if (s == kSquareGoToJail || x == 0.0f) continue;
        x *= kLandPercentagesDueToDoubles[i];
        if (x != 0.0f) recursiveRecomputeChanceToLandOnProperties(static_cast<int8_t>(depth - 1), s, x);
    }
}

float Player::getChanceToLandOnProperty(int16_t square) const {
    return Game::validSquare(square) ? m_chanceToLandOnProperty[square] : 0.0f;
}
