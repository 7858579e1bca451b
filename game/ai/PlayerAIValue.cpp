// The computer player's buying and bidding. The valuation of squares it rests on belongs to the rules engine
// (game/rules/PlayerValuation.cpp).

#include <algorithm>

#include "engine/core/PxUtil.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"

namespace {

int32_t percentOf(int32_t value, int32_t pct) {
    return static_cast<int32_t>(static_cast<int64_t>(value) * pct / 100);
}

int32_t firstDenomination(const Game& g) {
    return g.m_numMoneyDenominations > 0 && g.m_moneyDenominations ? g.m_moneyDenominations[0] : 1;
}

}  // namespace

int32_t Player::aiMakeAuctionBid() {
    Game& g = *m_game;
    long level = m_aiLevelCurrent;
    const Game& tuning = *m_game;
    auto row = [&tuning, level](long r) { return tuning.getAIData(r, level); };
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

    // A player who can pay his value-based bid and keep a quarter of his reserve bids it. One who is short
    // either raises cash for it (when he plays to auctions and cannot even pay it) or bids what he can spare:
    // the larger of his short-cash limit and his cash less a quarter of the reserve.
    bool raiseCash = false;
    if (!canAfford(base + (R >> 2))) {
        if (row(43) != 0 && !canAfford(base)) {
            bool completes = g.numberOfGroupNotOwnedByPlayer(g.getPropertyGroupID(square), m_id) == 1;
            raiseCash = C < richest || (completes && C / 2 < richest);
        } else {
            bid = std::max(std::min(percentOf(V, row(36)), C), C - (R >> 2));
        }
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
