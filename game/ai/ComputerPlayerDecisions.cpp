// The computer player's decisions that the rules engine reaches through a player's virtual table (buying the
// square it stands on, settling a trade between two computer players), installed when this library is linked.

#include <algorithm>

#include "engine/core/PxUtil.h"
#include "game/rules/ComputerPlayer.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"

namespace {

int32_t askBuyProperty(Player& p, int16_t square) {
    if (square == -1) square = p.m_position;
    if (p.m_isHuman || !Game::validSquare(square)) return ActionNone;
    Game& g = *p.m_game;
    long level = p.m_aiLevelCurrent;
    int32_t price = g.getPropertyCost(square);
    bool auctions = g.getAIData(43, level) != 0 && g.m_auctionSetting != AuctionOff;
    // True when this player lacks just one square of the group, so that buying it completes the
    // group.
    bool completes = g.numberOfGroupNotOwnedByPlayer(g.getPropertyGroupID(square), p.m_id) == 1;
    bool buy = false;

    if (p.canAffordProperty(square)) {
        if (auctions) {
            // With auctions on, the player buys only if some rival still in the game can afford
            // half the price, rounded down; otherwise it declines.
            for (int16_t i = 0; i < g.m_numPlayers && i < kMaxPlayers; ++i) {
                Player* o = g.getPlayer(i);
                if (i != p.m_id && !o->isEliminatedFromGame() && o->canAfford(price >> 1)) buy = true;
            }
        } else {
            int32_t r = g.getAIData(completes ? 45 : 44, level);
            // The setting works as a chance of refusing: with r = 30, draws of 30 and above buy.
            buy = pellix::PxUtil::getRandom(100) >= r;
        }
    } else if (g.getAIData(42, level) != 0 && completes) {
        int32_t target = price;
        bool raise = true;
        if (auctions) {
            int32_t highest = p.m_money;
            raise = false;
            for (int16_t i = 0; i < g.m_numPlayers && i < kMaxPlayers; ++i) {
                Player* o = g.getPlayer(i);
                highest = std::max(highest, o->m_money);
                if (i != p.m_id && !o->isEliminatedFromGame() && o->m_money > p.m_money) raise = true;
            }
            target = highest + 1;
        }
        // Without auctions the goal is the full price. With them it is one more than the largest
        // cash holding, capped at the price: at a price of 300 and a richest rival with 220 it is
        // 221, and with 400 it is 300. If no active rival has more cash than this player, nothing
        // is sold.
        target = std::min(target, price);
        // Returns without buying, even if the cash now suffices.
        if (raise && p.aiSellAndMortgage(target, 1) != ActionNone) return ActionSoldAssets;
    }
    if (!buy) return ActionDecline;
    p.buyProperty(square);
    return ActionBuy;
}

int32_t handleAItoAITrades(Player& p) {
    Game& g = *p.m_game;
    Player* partner = g.getPlayer(p.m_aiLastTradePartner);
    if (g.isTradeInProgress() && partner != &p) {
        int32_t r = partner->aiAskApproveTrade();
        // The partner answers first, and a counter-offer goes back to this player once. A second
        // counter, a refusal or a failed doTrade() falls through to the cancel.
        if ((r == ActionTradeAccepted || (r == ActionTradeCountered && p.aiAskApproveTrade() == ActionTradeAccepted)) &&
            g.doTrade())
            return ActionTradeDone;
    }
    g.cancelTrade();
    return ActionNone;
}

class Decisions final : public ComputerPlayer {
public:
    Decisions() { install(this); }
    ~Decisions() override {
        // Unregisters only itself, so a decision object installed later stays in place.
        if (get() == this) install(nullptr);
    }
    // The leading :: picks the function above; without it the name would find this member and
    // recurse.
    int32_t askBuyProperty(Player& player, int16_t square) const override { return ::askBuyProperty(player, square); }
    int32_t handleAItoAITrades(Player& player) const override { return ::handleAItoAITrades(player); }
};

// The library is linked whole (see its CMakeLists.txt), so every program with computer players has this.
const Decisions s_decisions;

}  // namespace
