// The computer player in trades: answering an offer (and amending it once), making offers of its own and
// remembering them so that a refused offer is not simply repeated. Its valuation of an offer belongs to the rules
// engine (game/rules/PlayerValuation.cpp), which prices the traded squares with it.

#include <algorithm>
#include <cstdlib>

#include "game/rules/Game.h"
#include "game/rules/Player.h"

namespace {

int32_t percentOf(int32_t value, int32_t pct) {
    // The product is formed in 64 bits so that a large value cannot overflow, and the division
    // drops the fraction: 75 percent of 130 is 97.
    return saturateMoney(static_cast<int64_t>(value) * pct / 100);
}

int32_t moneyStep(const Game& g) {
    int32_t d = g.m_numMoneyDenominations > 0 && g.m_moneyDenominations ? g.m_moneyDenominations[0] : 1;
    int32_t s = saturateMoney(int64_t(g.getContentRuleSetConstant(RuleConstTradeMoneyStep)) * d);
    // Callers divide by the step, so it must be at least 1.
    return s > 0 ? s : 1;
}

int16_t sideOf(const Game& g, int16_t id) {
    if (g.getTradePlayerID(0) == id) return 0;
    if (g.getTradePlayerID(1) == id) return 1;
    // Answers -1 for a player who is not part of the trade. Callers must test for it before using
    // the side as an index.
    return -1;
}

}  // namespace

bool Player::aiDoIOwnAnyOfGroupFlaggedForTrade(int16_t group) {
    // Keeps a counter-offer from asking for a square of a group in which he is giving one away, a
    // swap that row 35 can make him refuse.
    Game& g = *m_game;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (g.isPropertyFlaggedForTrade(s) && g.m_propertyOwner[s] == m_id && g.getPropertyGroupID(s) == group)
            return true;
    return false;
}

int32_t Player::aiAskApproveTrade() {
    Game& g = *m_game;
    int16_t side = sideOf(g, m_id);
    if (side < 0) return ActionTradeRejected;
    long level = m_aiLevelCurrent;
    const Game& tuning = *m_game;
    auto row = [&tuning, level](long r) { return tuning.getAIData(r, level); };
    m_aiAskedToTradeThisTurn = 1;
    int16_t otherId = g.getTradePlayerID(static_cast<int16_t>(1 - side));
    Player* other = g.getPlayer(otherId);

    // A refusal by rule is final: it skips both the comparison of values and the counter-offer.
    bool refused = false;
    int mineGiven = 0, theirsGiven = 0;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (!g.isPropertyFlaggedForTrade(s)) continue;
        int16_t owner = g.m_propertyOwner[s];
        int16_t grp = g.getPropertyGroupID(s);
        if (owner == m_id) {
            ++mineGiven;
            // He does not break up a group he owns completely, whatever is offered for it.
            if (g.doesPlayerOwnGroup(grp, m_id)) refused = true;
            if (row(35) != 0) {
                for (int16_t t = 0; t < kNumSquares; ++t)
                    if (g.isPropertyFlaggedForTrade(t) && g.m_propertyOwner[t] == otherId &&
                        g.getPropertyGroupID(t) == grp)
                        refused = true;
            }
        } else if (owner == otherId) {
            ++theirsGiven;
        }
    }
    int32_t M = g.getTradeMoney();
    // Positive trade money goes from side 0 to side 1. With 100 in the trade, side 0 pays 100 and
    // side 1 pays -100, so it receives.
    int32_t pays = saturateMoney(side == 0 ? int64_t(M) : -int64_t(M));
    if (!refused && row(34) != 0 && other->m_isHuman && pays > 0 &&
        !canAfford(saturateMoney(int64_t(aiGetMinCashReserve()) + pays)))
        refused = true;
    // Refuses to give squares without getting any to a player with at least twice as many: holding
    // 3, he turns down a partner with 6.
    if (!refused && row(33) != 0 && theirsGiven == 0 && mineGiven > 0 &&
        g.numberOfPropertiesOwnedByPlayer(otherId) >= 2 * g.numberOfPropertiesOwnedByPlayer(m_id))
        refused = true;

    int32_t diff = aiComputeTradeValues();
    // A small loss is accepted, bounded by twice either side's value and by row 1. With values 300
    // and 280 and 40 in that row the tolerance is 40: a difference of -39 passes, -40 does not.
    int64_t tolerance = std::min({2 * int64_t(m_aiTradeValue[0]), 2 * int64_t(m_aiTradeValue[1]), int64_t(row(1))});
    int16_t otherSide = static_cast<int16_t>(1 - side);
    int32_t answer = ActionTradeRejected;
    if (!refused && m_aiTradeValue[otherSide] >= m_aiTradeMinValue && (diff > 0 || -int64_t(diff) < tolerance))
        answer = ActionTradeAccepted;

    if (answer == ActionTradeRejected && !m_aiCounterOfferMade && !refused) {
        g.backupTradeData();
        // Must be set before the nested aiAskApproveTrade below, which would otherwise amend the
        // amended offer again and again.
        m_aiCounterOfferMade = 1;
        // Takes the money out so that the squares and cards alone show which side gives more.
        g.setTradeMoney(0);
        aiComputeTradeValues();
        // He already gives at least as much as he gets, so he asks for one more square of the
        // partner's before settling the rest in money.
        if (m_aiTradeValue[side] >= m_aiTradeValue[otherSide]) {
            int16_t s = aiFindPropertyToTradeFor(true, otherId);
            if (s != 0 && !aiDoIOwnAnyOfGroupFlaggedForTrade(g.getPropertyGroupID(s))) g.flagPropertyForTrade(s, 1);
        }
        aiAddTradeMoney(1);
        aiComputeTradeValues();
        // The amended offer must have him giving something, and at least a quarter of what he
        // gets.
        if (m_aiTradeValue[side] != 0 && m_aiTradeValue[side] >= (m_aiTradeValue[otherSide] >> 2) &&
            aiAskApproveTrade() == ActionTradeAccepted) {
            answer = ActionTradeCountered;
        } else {
            g.restoreTradeData();
        }
    }
    // Comes after the nested call and the restore, so this answer is the one that stands. A
    // counter-offer counts as his approval.
    g.approveTrade(side, answer != ActionTradeRejected);
    return answer;
}

int32_t Player::aiAddTradeMoney(uint8_t generous) {
    Game& g = *m_game;
    int16_t side = sideOf(g, m_id);
    if (side < 0) return 0;
    long level = m_aiLevelCurrent;
    const Game& tuning = *m_game;
    auto row = [&tuning, level](long r) { return tuning.getAIData(r, level); };
    int32_t S = moneyStep(g);
    // The money must be cleared before valuing, or the sum from an earlier round would be counted
    // into the gap it is meant to close.
    g.setTradeMoney(0);
    aiComputeTradeValues();
    int16_t otherSide = static_cast<int16_t>(1 - side);
    Player* other = g.getPlayer(g.getTradePlayerID(otherSide));
    // In 64 bits: the values may be near the limit of cash, and their differences twice that.
    const int64_t mine = m_aiTradeValue[side];
    const int64_t target = percentOf(m_aiTradeValue[otherSide], row(28));
    const int64_t step = S;
    int64_t amount = 0;
    if (mine < target) {
        // Half the gap, or all of it when generous. With 100 against a target of 200 and a step of
        // 10, m is 50; at 90 percent the limit asks for 80 and raises it. If only 60 can be spared
        // above the reserve, he pays 60.
        int64_t e = (target - mine) >> 1;
        if (generous) e *= 2;
        int64_t m = step * ((e + step / 2) / step);
        long otherLevel = other->m_aiLevelCurrent;
        int32_t pct = m_game->getAIData(23, otherLevel) + m_game->getAIData(24, otherLevel);
        int64_t limit = step * ((step + percentOf(saturateMoney(target), pct) - mine - 1) / step);
        if (limit > 0 && limit > m) m = limit;
        int64_t spare = step * (std::max(int64_t(m_money) - aiGetMinCashReserve(), int64_t(0)) / step);
        amount = -std::min(spare, m);
    } else if (target < mine) {
        int64_t e = (mine - target) >> 1;
        // When he is the one to receive, generous means asking for less: a quarter of the gap
        // instead of half, so 25 out of 100, rounded to 30 at a step of 10.
        if (generous) e -= (mine - target) >> 2;
        amount = step * ((step / 2 + e) / step);
        int32_t pct = row(23) + m_aiTradePercent * row(24) / 100;
        int64_t limit = step * ((step + percentOf(saturateMoney(mine), pct) - target - 1) / step);
        if (limit > 0 && limit > amount) amount = limit;
        // A partner in debt has nothing to pay with: the amount never turns into a payment the other way.
        amount = std::min(amount, int64_t(std::max(other->m_money, 0)));
    }
    // The amount is positive when he receives, whereas trade money is positive when side 0 pays,
    // so the sign turns for side 0.
    g.setTradeMoney(saturateMoney(side == 1 ? amount : -amount));
    return saturateMoney(amount);
}

int16_t Player::aiFindPropertyToTradeFor(bool longList, int16_t partner) {
    Game& g = *m_game;
    long level = m_aiLevelCurrent;
    const Game& tuning = *m_game;
    auto row = [&tuning, level](long r) { return tuning.getAIData(r, level); };
    // Entries 18 and 19 of the order hold the lengths of the short and the long list. The long one
    // also applies once he has gone long enough without an offer.
    int32_t len = Game::getTradeOrder(18, level);
    if (longList || m_aiTurnsSinceTradeOffer > row(4)) len = Game::getTradeOrder(19, level);
    int32_t held = row(32);
    for (int16_t k = 0; k < len; ++k) {
        int32_t code = Game::getTradeOrder(k, level);
        // A code packs two numbers: 203 means group 3 with exactly two squares not yet his. He
        // must also own at least one square of it.
        int16_t grp = static_cast<int16_t>(code % 100);
        int16_t need = static_cast<int16_t>(code / 100);
        if (g.numberOfGroupNotOwnedByPlayer(grp, m_id) != need || g.numberOfGroupOwnedByPlayer(grp, m_id) < 1) continue;
        bool abandon = false;
        for (int16_t s = 0; s < kNumSquares; ++s)
            if (g.getPropertyGroupID(s) == grp && g.m_propertyOwner[s] == m_id && g.getPropertyTurnsOwned(s) < held)
                abandon = true;
        // If he got one of his own squares in the group fewer than row 32 turns ago, the whole
        // group is passed over.
        if (abandon) continue;
        for (int16_t s = 0; s < kNumSquares; ++s) {
            if (g.getPropertyGroupID(s) != grp) continue;
            int16_t owner = g.m_propertyOwner[s];
            // A partner of -2 accepts squares from any other owner.
            if (owner < 0 || owner == m_id || (partner != -2 && owner != partner)) continue;
            if (g.getPropertyTurnsOwned(s) < held) continue;
            if (g.isTradeInProgress() && g.isPropertyFlaggedForTrade(s)) continue;
            // The square he last offered for is left alone until enough turns have gone by.
            if (s == m_aiLastTradeProperty && m_aiTurnsSinceTradeOffer <= row(3)) continue;
            return s;
        }
    }
    // 0 stands for no square found, and both callers test for it.
    return 0;
}

int32_t Player::aiCheckOfferTrade() {
    Game& g = *m_game;
    long level = m_aiLevelCurrent;
    const Game& tuning = *m_game;
    auto row = [&tuning, level](long r) { return tuning.getAIData(r, level); };
    if (m_aiTurnsSinceTradeOffer <= row(2)) return ActionNone;
    int16_t target = aiFindPropertyToTradeFor(false, -2);
    if (target == 0) return ActionNone;
    int16_t partner = g.m_propertyOwner[target];
    int16_t targetGroup = g.getPropertyGroupID(target);

    // Reset before the offer is put together, so an attempt that comes to nothing also starts the
    // waiting time again.
    m_aiTurnsSinceTradeOffer = 0;
    g.initTrade(m_id, partner);
    int32_t V = aiEstimatePropertyValue(target, m_id);
    // For a target worth 200 he looks for squares worth 100 to 300 together; at 110 percent in row
    // 28 he adds no square that brings the total to 220 or more.
    int32_t low = V >> 1, high = V + (V >> 1), limit = percentOf(V, row(28));
    g.flagPropertyForTrade(target, 1);

    bool flaggedAny = false;
    for (int pass = 0; pass < 2 && !flaggedAny; ++pass) {
        // The second pass runs only if nothing fitted, and then accepts squares below half the
        // target's value.
        if (pass == 1) low = 0;
        int32_t sum = 0;
        for (int16_t s = 0; s < kNumSquares; ++s) {
            int16_t grp = g.getPropertyGroupID(s);
            // Leaves out what aiAskApproveTrade could refuse: squares of his complete groups and
            // of the group he is asking for.
            if (g.m_propertyOwner[s] != m_id || grp == targetGroup || g.doesPlayerOwnGroup(grp, m_id)) continue;
            // v is the running total with this square included. With the limits 100, 300 and 220,
            // squares worth 60, 120 and 90 in board order give: 60 too low, 120 taken, then 210
            // taken.
            int32_t v = aiEstimatePropertyValue(s, m_id) + sum;
            if (v < low || v > high) continue;
            if (flaggedAny && v >= limit) continue;
            g.flagPropertyForTrade(s, 1);
            flaggedAny = true;
            sum = v;
        }
    }

    aiAddTradeMoney(0);
    // If the offer is no better than the last one made to this partner, the money is worked out
    // again generously; if that does not improve it, the test below drops the offer.
    if (aiCompareTradeToPrevious(partner)) aiAddTradeMoney(1);
    if (aiAskApproveTrade() == ActionTradeAccepted && m_aiTradeValue[0] > 0 &&
        m_aiTradeValue[0] >= m_aiTradeValue[1] / 4 && !aiCompareTradeToPrevious(partner)) {
        aiRemeberTrade(partner);
        m_aiTurnsSinceTradeOffer = 0;
        m_aiLastTradeGroup = targetGroup;
        m_aiLastTradeProperty = target;
        m_aiLastTradePartner = partner;
        g.performInitTradeCallBack();
        return g.getPlayer(partner)->m_isHuman ? ActionTradeOffered : ActionTradeDone;
    }
    g.cancelTrade();
    return ActionNone;
}

bool Player::aiCompareTradeToPrevious(int k) {
    if (k < 0 || k >= kMaxPlayers) return false;
    Game& g = *m_game;
    const AITradeParam& mem = m_aiTradeMemory[k];
    for (int16_t s = 0; s < kNumSquares; ++s)
        if ((mem.m_propertyFlagged[s] != 0) != g.isPropertyFlaggedForTrade(s)) return false;
    for (int16_t d = 0; d < kNumDecks; ++d)
        if ((mem.m_jailCardFlagged[d] != 0) != g.isGetOutJailCardFlaggedForTrade(d)) return false;
    // With the same squares and cards, only more money makes a new offer. After 100, an offer of
    // 80 or 100 counts as a repeat and 120 does not.
    return mem.m_moneyOffered >= g.getTradeMoney();
}

void Player::aiRemeberTrade(int k) {
    if (k < 0 || k >= kMaxPlayers) return;
    Game& g = *m_game;
    AITradeParam& mem = m_aiTradeMemory[k];
    // Overwrites the earlier entry, so only the latest offer to each partner is remembered.
    for (int16_t s = 0; s < kNumSquares; ++s) mem.m_propertyFlagged[s] = g.isPropertyFlaggedForTrade(s) ? 1 : 0;
    for (int16_t d = 0; d < kNumDecks; ++d) mem.m_jailCardFlagged[d] = g.isGetOutJailCardFlaggedForTrade(d) ? 1 : 0;
    mem.m_moneyOffered = g.getTradeMoney();
}
