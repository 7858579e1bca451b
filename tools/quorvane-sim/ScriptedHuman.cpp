#include "tools/quorvane-sim/ScriptedHuman.h"

#include <algorithm>
#include <vector>

#include "game/controller/GameController.h"
#include "game/controller/IBoardManager.h"
#include "game/events/ControllerEvents.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "tools/quorvane-sim/ScreenAnswers.h"

namespace quorvane_sim {

namespace {

// A trade that goes on this long between the two is given up.
constexpr int kTradeActionLimit = 40;
// Frames he waits after pressing something before he presses again.
constexpr int kWaitFrames = 2;
// Card value in a trade, in money.
constexpr int32_t kJailCardValue = 50;

}  // namespace

NetGame& ScriptedHuman::game() {
    return *m_controller.getNetGame();
}

void ScriptedHuman::newGame() {
    m_inTrade = false;
    m_proposals = 0;
    m_countered = false;
    m_tradeActions = 0;
    m_wait = 0;
}

int32_t ScriptedHuman::balance(const TradeData& offer, int side) {
    NetGame& g = game();
    const int other = 1 - side;
    const int16_t me = offer.m_aSides[side].m_cPlayer;
    int64_t value = int64_t(offer.m_aSides[other].m_iOffer) - offer.m_aSides[side].m_iOffer;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        const TradeProperty& p = offer.m_aProperties[s];
        if (!p.m_bOffered) continue;
        int32_t price = g.getPropertyCost(s);
        if (p.m_cOwner == me) {
            value -= price;
            continue;
        }
        // A square that completes one of his groups is worth twice its price to him.
        bool completes = p.m_cGroup >= 1 && p.m_cGroup <= 8;
        for (int16_t q = 0; completes && q < kNumSquares; ++q)
            if (q != s && g.getPropertyGroupID(q) == p.m_cGroup && offer.m_aProperties[q].m_cOwner != me &&
                !offer.m_aProperties[q].m_bOffered)
                completes = false;
        value += completes ? 2 * int64_t(price) : price;
    }
    for (int deck = 0; deck < 2; ++deck) {
        if (offer.m_aSides[other].m_abJailCardOffered[deck]) value += kJailCardValue;
        if (offer.m_aSides[side].m_abJailCardOffered[deck]) value -= kJailCardValue;
    }
    return saturateMoney(value);
}

void ScriptedHuman::compose(TradeData& offer, int side) {
    NetGame& g = game();
    const int other = 1 - side;
    const int16_t me = offer.m_aSides[side].m_cPlayer;
    const int16_t partner = offer.m_aSides[other].m_cPlayer;
    for (TradeProperty& p : offer.m_aProperties) p.m_bOffered = 0;
    for (int k = 0; k < 2; ++k) {
        offer.m_aSides[k].m_iOffer = 0;
        offer.m_aSides[k].m_abJailCardOffered[0] = offer.m_aSides[k].m_abJailCardOffered[1] = 0;
    }
    // He asks for a square of the partner's, one of a group he holds part of when there is one.
    std::vector<int16_t> theirs, wanted, mine;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        const TradeProperty& p = offer.m_aProperties[s];
        if (p.m_bLocked || p.m_cGroup < 1 || p.m_cGroup > 10) continue;
        if (p.m_cOwner == me) mine.push_back(s);
        if (p.m_cOwner != partner) continue;
        theirs.push_back(s);
        for (int16_t q = 0; q < kNumSquares; ++q)
            if (g.getPropertyGroupID(q) == p.m_cGroup && offer.m_aProperties[q].m_cOwner == me) {
                wanted.push_back(s);
                break;
            }
    }
    auto pick = [this](const std::vector<int16_t>& from) { return from[m_rng() % from.size()]; };
    // Cash may be near the limit of its 32 bits: the sums with it are taken in 64.
    const int32_t spare = saturateMoney(std::max<int64_t>(0, int64_t(offer.m_aSides[side].m_iMoney) - m_cushion / 2));
    if (!theirs.empty()) {
        const int16_t ask = pick(!wanted.empty() && chance(80) ? wanted : theirs);
        offer.m_aProperties[ask].m_bOffered = 1;
        const int32_t price = g.getPropertyCost(ask);
        const int32_t pay = (price + price * static_cast<int32_t>(m_rng() % 60) / 100) / 10 * 10;
        if (pay <= spare && chance(75)) {
            offer.m_aSides[side].m_iOffer = pay;
        } else if (!mine.empty()) {
            // Short of money he gives a square of his own instead, with some money when he can.
            offer.m_aProperties[pick(mine)].m_bOffered = 1;
            offer.m_aSides[side].m_iOffer = std::min(spare, price / 2) / 10 * 10;
        } else {
            offer.m_aSides[side].m_iOffer = std::min(spare, pay) / 10 * 10;
        }
    } else if (!mine.empty()) {
        // The partner has nothing to trade: he sells a square of his for money.
        const int16_t sell = pick(mine);
        offer.m_aProperties[sell].m_bOffered = 1;
        offer.m_aSides[other].m_iOffer = std::min(offer.m_aSides[other].m_iMoney, g.getPropertyCost(sell)) / 10 * 10;
    }
    for (int deck = 0; deck < 2; ++deck)
        if (offer.m_aSides[side].m_abJailCard[deck] && chance(20)) offer.m_aSides[side].m_abJailCardOffered[deck] = 1;
}

void ScriptedHuman::counter(TradeData& offer, int side) {
    const int other = 1 - side;
    TradePlayer& mine = offer.m_aSides[side];
    TradePlayer& theirs = offer.m_aSides[other];
    if (mine.m_iOffer > 0) {
        mine.m_iOffer = saturateMoney(int64_t(mine.m_iOffer) * 2 / 3 / 10 * 10);
    } else {
        // He asks for money on top, as much as the offer falls short in his eyes.
        const int32_t shortBy = saturateMoney(std::max<int64_t>(20, -int64_t(balance(offer, side))));
        theirs.m_iOffer =
            saturateMoney(std::min<int64_t>(theirs.m_iMoney, int64_t(theirs.m_iOffer) + shortBy) / 10 * 10);
    }
}

bool ScriptedHuman::trade() {
    const TradePartnersData* chooser = m_screens.shownTradePartners();
    const TradeData* shown = m_screens.shownTrade();
    if (!chooser && !shown) {
        m_inTrade = false;
        return false;
    }
    if (!m_inTrade) {
        newGame();
        m_inTrade = true;
    }
    if (m_controller.getState() != StateTrade) return true;  // on its way out
    // What he pressed is on its way through the two queues: he waits for the answer before pressing again.
    if (m_wait > 0) {
        --m_wait;
        return true;
    }
    m_wait = kWaitFrames;
    if (chooser) {
        if (m_screensOnly || chance(10)) {
            m_screens.leaveTradePartners();
            return true;
        }
        std::vector<int> entries;
        for (int k = 0; k < 3; ++k)
            if (chooser->m_aPartners[k].m_cPlayer != 255) entries.push_back(k);
        if (entries.empty())
            m_screens.leaveTradePartners();
        else
            m_screens.chooseTradePartner(entries[m_rng() % entries.size()]);
        return true;
    }
    const int side = m_controller.getTradeAnswering();
    const int seat = shown->m_aSides[side].m_cPlayer;
    // The computer's turn at the screen: its answer comes as a dialog.
    if (seat >= 4 || !m_human[seat]) return true;
    if (++m_tradeActions > kTradeActionLimit) {
        m_screens.pressTradeButton(TradeButtons::Cancel);
        return true;
    }
    if (m_screensOnly) {
        // Only the screen's accept and cancel buttons: his own offers are withdrawn, an offer to him taken or
        // turned down.
        const bool take = shown->m_iMode != 0 && balance(*shown, side) >= 0;
        m_screens.pressTradeButton(take ? TradeButtons::Accept : TradeButtons::Cancel);
        return true;
    }
    if (chance(5)) {
        // A look at one of the deeds on the screen.
        const auto square = static_cast<int16_t>(m_rng() % kNumSquares);
        if (shown->m_aProperties[square].m_cOwner >= 0) {
            // What the trade screen posts when a deed is tapped, with the square in place of a record.
            m_controller.enqueueEvent(ControllerEvents::kEventTradeDeedRequest, square);
            return true;
        }
    }
    if (chance(3)) {
        m_screens.pressTradeButton(TradeButtons::Revert);
        return true;
    }
    TradeData offer = *shown;
    if (offer.m_iMode == 0) {
        // His own offer: he makes one, and after two that were turned down he gives up.
        if (m_proposals >= 2 || chance(10)) {
            m_screens.pressTradeButton(TradeButtons::Cancel);
            return true;
        }
        compose(offer, side);
        ++m_proposals;
        m_screens.changeTrade(offer);
        m_screens.pressTradeButton(TradeButtons::Accept);
        return true;
    }
    // An offer made to him: a good one he takes, a poor one he counters once or declines.
    if (balance(offer, side) >= 0 || chance(10)) {
        m_screens.pressTradeButton(TradeButtons::Accept);
    } else if (!m_countered && chance(60)) {
        m_countered = true;
        counter(offer, side);
        m_screens.changeTrade(offer);
        m_screens.pressTradeButton(TradeButtons::Accept);
    } else {
        m_screens.pressTradeButton(TradeButtons::Cancel);
    }
    return true;
}

bool ScriptedHuman::manage() {
    NetGame& g = game();
    if (m_controller.getState() != StateManage) return false;
    const int16_t me = m_controller.getActiveManagePlayer();
    if (me < 0 || me >= 4 || !m_human[me]) return false;
    Player* p = g.getPlayer(me);
    // A change on its way, or a window or question open: he waits for the screens to catch up.
    if (m_wait > 0) {
        --m_wait;
        return true;
    }
    m_wait = kWaitFrames;
    if ((m_controller.getFlags() & FlagManageBusy) && !m_screens.shownManageWindow()) return true;
    if (const ManageInit* w = m_screens.shownManageWindow()) {
        // The window of one square: he mortgages when short, pays off when he has money to spare.
        const int16_t square = m_controller.getBoard()->getCardBeingShown();
        if (w->m_bMayManage && square >= 0 && square < kNumSquares) {
            const bool mortgaged = w->m_bMortgaged != 0;
            const bool want = mortgaged ? int64_t(p->getMoney()) - g.getPropertyUnMortgageCost(square) > m_cushion
                                        : p->getMoney() < m_cushion;
            if ((want && chance(60)) || chance(8)) {
                m_screens.pressMortgageButton();
                return true;
            }
        }
        m_screens.closeManageWindow();
        return true;
    }
    const int16_t selected = m_controller.getManagePropSel();
    const int16_t group = g.getPropertyGroupID(selected);
    const bool pending = m_controller.pendingManagePropChanges() != 0;
    const int r = static_cast<int>(m_rng() % 100);
    if (m_controller.canManagePlayerBuild() && !(m_controller.getFlags() & FlagManageBusy)) {
        const int32_t count = g.getNumberOfPropertiesInGroup(group);
        const int32_t cost = g.getPropertyHouseCost(selected);
        auto change = [this, count](bool add) {
            auto* param = new BuildParam();
            param->m_iIndex = static_cast<int32_t>(m_rng() % static_cast<uint32_t>(std::max(1, count)));
            param->m_bAdd = add ? 1 : 0;
            m_controller.enqueueEvent(ControllerEvents::kEventBuildChangeHouse, reinterpret_cast<intptr_t>(param));
        };
        if (r < 45 && int64_t(p->getMoney()) - g.getTotalBuildingCost() - cost >= m_cushion) {
            change(true);
        } else if (r < 55) {
            change(false);
        } else if (pending && r < 80) {
            m_controller.enqueueEvent(ControllerEvents::kEventBuildApply, 0);
        } else if (pending && r < 90) {
            m_controller.enqueueEvent(ControllerEvents::kEventBuildClearQuestion, 0);
        } else if (r < 95) {
            m_controller.enqueueEvent(pending && chance(50) ? ControllerEvents::kEventBuildDiscardNext
                                                            : ControllerEvents::kEventBuildCommitNext,
                                      0);
        } else {
            return false;
        }
        return true;
    }
    // He cannot build here: he opens the window of one of the group's squares or moves to another group.
    if (r < 40) {
        int16_t q = g.getFirstPropertyofGroup(group);
        for (int k = static_cast<int>(m_rng() % 3); k > 0 && q >= 0; --k) {
            const int16_t next = g.findNextPropertyOfGroup(group, q);
            if (next < 0) break;
            q = next;
        }
        if (q >= 0) m_controller.squareTapped(q);
        return true;
    }
    if (r < 70) {
        m_controller.enqueueEvent(
            chance(50) ? ControllerEvents::kEventBuildCommitNext : ControllerEvents::kEventBuildCommitPrevious, 0);
        return true;
    }
    return false;
}

}  // namespace quorvane_sim
