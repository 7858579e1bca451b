// The computer player's valuation of squares, buying, bidding, the decay of remembered prices and every
// player's landing chances.

#include <algorithm>

#include "engine/core/PxUtil.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"

namespace {

// Index i: an advance of i + 1 squares.
const float kLandPercentages[12] = {0.0f,      0.027778f, 0.055556f, 0.083333f, 0.111111f, 0.138889f,
                                    0.166667f, 0.138889f, 0.111111f, 0.083333f, 0.055556f, 0.027778f};
const float kLandPercentagesNoDoubles[12] = {0.0f,      0.0f,      0.055556f, 0.055556f, 0.111111f, 0.111111f,
                                             0.166667f, 0.111111f, 0.111111f, 0.055556f, 0.055556f, 0.0f};
const float kLandPercentagesDueToDoubles[12] = {0.0f, 1.0f, 0.0f, 0.333333f, 0.0f, 0.2f,
                                                0.0f, 0.2f, 0.0f, 0.333333f, 0.0f, 1.0f};

int32_t percentOf(int32_t value, int32_t pct) {
    return static_cast<int32_t>(static_cast<int64_t>(value) * pct / 100);
}

int32_t firstDenomination(const Game& g) {
    return g.m_numMoneyDenominations > 0 && g.m_moneyDenominations ? g.m_moneyDenominations[0] : 1;
}

}  // namespace

int32_t Player::aiEstimatePropertyValue(int16_t square, int16_t p) {
    if (!m_game || !Game::validSquare(square)) return 0;
    Game& g = *m_game;
    long level = m_aiLevelCurrent;
    auto row = [level](long r) { return Game::getAIData(r, level); };
    int16_t grp = g.getPropertyGroupID(square);
    int16_t n = g.getNumberOfPropertiesInGroup(grp);
    int16_t owner = g.m_propertyOwner[square];
    int32_t price = g.getPropertyCost(square);

    int32_t value = price + percentOf(price, Game::getAIGroupValueModifier(grp, level));
    int32_t pct = g.isPropertyMortgaged(square) ? row(18) : 0;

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

int32_t Player::aiMinPropertyValue(int16_t square, int32_t value, uint8_t usePricePaid) {
    if (value == 0) value = aiEstimatePropertyValue(square, m_id);
    long level = m_aiLevelCurrent;
    int32_t pct = Game::getAIData(23, level) + m_aiTradePercent * Game::getAIData(24, level) / 100;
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
            ++m_propertyTurnsOwned[s];
            if (m_propertyTurnsOwned[s] < hold || m_pricePaidForProperty[s] <= 0) continue;
            int32_t m = owner->aiMinPropertyValue(s, 0, 0);
            int32_t paid = m_pricePaidForProperty[s];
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

int32_t Player::aiAskBuyProperty(int16_t square) {
    if (square == -1) square = m_position;
    if (m_isHuman || !Game::validSquare(square)) return ActionNone;
    Game& g = *m_game;
    long level = m_aiLevelCurrent;
    int32_t price = g.getPropertyCost(square);
    bool auctions = Game::getAIData(43, level) != 0 && g.m_auctionSetting != AuctionOff;
    bool completes = g.numberOfGroupNotOwnedByPlayer(g.getPropertyGroupID(square), m_id) == 1;
    bool buy = false;

    if (canAffordProperty(square)) {
        if (auctions) {
            for (int16_t i = 0; i < g.m_numPlayers && i < kMaxPlayers; ++i) {
                Player* o = g.getPlayer(i);
                if (i != m_id && !o->isEliminatedFromGame() && o->canAfford(price >> 1)) buy = true;
            }
        } else {
            int32_t r = Game::getAIData(completes ? 45 : 44, level);
            buy = pellix::PxUtil::getRandom(100) >= r;
        }
    } else if (Game::getAIData(42, level) != 0 && completes) {
        int32_t target = price;
        bool raise = true;
        if (auctions) {
            int32_t highest = m_money;
            raise = false;
            for (int16_t i = 0; i < g.m_numPlayers && i < kMaxPlayers; ++i) {
                Player* o = g.getPlayer(i);
                highest = std::max(highest, o->m_money);
                if (i != m_id && !o->isEliminatedFromGame() && o->m_money > m_money) raise = true;
            }
            target = highest + 1;
        }
        target = std::min(target, price);
        if (raise && aiSellAndMortgage(target, 1) != ActionNone) return ActionSoldAssets;
    }
    if (!buy) return ActionDecline;
    buyProperty(square);
    return ActionBuy;
}

int32_t Player::aiMakeAuctionBid() {
    Game& g = *m_game;
    long level = m_aiLevelCurrent;
    auto row = [level](long r) { return Game::getAIData(r, level); };
    int16_t square = g.m_auctionProperty;
    int32_t V = aiEstimatePropertyValue(square, m_id);
    int32_t R = aiGetMinCashReserve();
    int32_t D = firstDenomination(g);
    int32_t max = g.m_maxAuctionBid;
    int32_t C = m_money;
    int32_t setting = g.m_auctionSetting;

    int32_t base = V - (V >> 3) + pellix::PxUtil::getRandom(V >> 1);
    int32_t bid = base;
    int32_t richest = 0;
    for (int16_t i = 0; i < g.m_numPlayers && i < kMaxPlayers; ++i) {
        Player* o = g.getPlayer(i);
        if (i == m_id || o->isEliminatedFromGame() || g.getPlayerAuctionBid(i) == -1) continue;
        richest = std::max(richest, o->m_money);
    }

    bool raiseCash = false;
    if (!canAfford(base + (R >> 2))) {
        if (row(43) != 0 && !canAfford(base)) {
            bool completes = g.numberOfGroupNotOwnedByPlayer(g.getPropertyGroupID(square), m_id) == 1;
            raiseCash = C < richest || (completes && C / 2 < richest);
        }
    } else {
        bid = std::max(std::min(percentOf(V, row(36)), C), C - (R >> 2));
    }

    if (row(38) != 0 && 2LL * bid < C && 2LL * richest < C) {
        bid += bid >> 2;
        if (4LL * bid < C && pellix::PxUtil::getRandom(100) >= row(38)) bid += bid >> 1;
    }
    if (!canAfford(bid) && !raiseCash) bid = C;

    if (setting == AuctionOpen) {
        int32_t min = max + D;
        if (bid >= min) {
            int32_t h = bid >> 1;
            if (h < min || (base >> 1) < min) h = std::min(max + 100 * D, max + ((bid - max) >> 2));
            if (row(37) != 0 && richest < h) h = richest;
            bid = std::max(h, min);
        } else if (bid < max) {
            bid = -1;
        }
    }
    bid = (bid / D) * D;
    if (bid == max) bid = -1;

    if (!canAfford(bid)) {
        if (raiseCash) raiseCash = aiSellAndMortgage(bid, 1) != ActionNone;
        if (!canAfford(bid)) bid = m_money;
    }
    if (setting == AuctionOneBidEach) {
        int32_t highest = -1;
        for (int16_t i = 0; i < kMaxPlayers; ++i) highest = std::max(highest, g.m_auctionBid[i]);
        if (bid == highest) bid -= D;
    }
    if (max > 0 && pellix::PxUtil::getRandom(100) < row(39)) bid = -1;

    if (bid > g.getPlayerAuctionBid(m_id) && bid >= 1 && (setting != AuctionOpen || bid > max)) {
        g.setPlayerAuctionBid(m_id, bid);
        return raiseCash ? ActionBidRaiseCash : ActionBid;
    }
    g.setPlayerAuctionBid(m_id, -1);
    return ActionPass;
}

// ---------------------------------------------------------------------------------------------------------
// Landing chances

void Player::recomputeChanceToLandOnProperties() {
    std::fill(std::begin(m_chanceToLandOnProperty), std::end(m_chanceToLandOnProperty), 0.0f);
    if (!m_game || isEliminatedFromGame()) return;
    Game& g = *m_game;
    bool current = g.m_currentPlayer == m_id;
    if (!isInJail()) {
        int depth = current ? 3 - g.m_doublesCount : 3;
        recursiveRecomputeChanceToLandOnProperties(static_cast<int8_t>(std::max(depth, 0)), m_position, 1.0f);
        return;
    }
    bool sure = current ? atMaxTurnsInJail() : m_jailTurns == g.m_jailMaxTurns - 1;
    for (int i = 0; i < 12; ++i) {
        float x = sure ? kLandPercentages[i] : kLandPercentages[i] * kLandPercentagesDueToDoubles[i];
        m_chanceToLandOnProperty[(m_position + i + 1) % kNumSquares] += x;
    }
}

void Player::recursiveRecomputeChanceToLandOnProperties(int8_t depth, int16_t from, float p) {
    if (depth <= 0 || p == 0.0f || !Game::validSquare(from)) return;
    if (depth == 1) {
        for (int i = 0; i < 12; ++i)
            m_chanceToLandOnProperty[(from + i + 1) % kNumSquares] += kLandPercentagesNoDoubles[i] * p;
        return;
    }
    for (int i = 0; i < 12; ++i) {
        int16_t s = static_cast<int16_t>((from + i + 1) % kNumSquares);
        float x = kLandPercentages[i] * p;
        m_chanceToLandOnProperty[s] += x;
        if (s == kSquareGoToJail || x == 0.0f) continue;
        x *= kLandPercentagesDueToDoubles[i];
        if (x != 0.0f) recursiveRecomputeChanceToLandOnProperties(static_cast<int8_t>(depth - 1), s, x);
    }
}

float Player::getChanceToLandOnProperty(int16_t square) const {
    return Game::validSquare(square) ? m_chanceToLandOnProperty[square] : 0.0f;
}
