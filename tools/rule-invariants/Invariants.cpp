/*
 * Keeps a running total of the money that should be in play and compares it with a fresh recount
 * of what the players hold and owe. Money reports move that total through explain, while moveEnded
 * arms one pending Go payment that a matching report clears. A payment still pending at the next
 * moveEnded or check counts as a violation. The expected total starts at zero, so it has to be
 * brought level with the game, by resync or by reports, before the first check.
 */
#include "tools/rule-invariants/Invariants.h"

#include <cstdio>

#include "game/net/NetGame.h"

namespace quorvane_rules {

void Invariants::violation(const char* what, int turn) {
    if (!m_violations) return;
    // The text is written only while the count is still 0, so a later violation never replaces the
    // first one's. Texts over 159 characters are cut.
    if ((*m_violations)++ == 0 && m_firstViolation) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "turn %d: %s", turn, what);
        *m_firstViolation = buf;
    }
}

void Invariants::explain(int16_t from, int16_t to, int32_t amount, int32_t reason) {
    const bool fromPlayer = from >= 0 && from < kMaxPlayers, toPlayer = to >= 0 && to < kMaxPlayers;
    // The cards paid to or by every player are reported as one bank transfer though the money goes between
    // players, so they count as internal.
    if (reason == MoneyReasonCard) {
        const int32_t type = m_game.getLastCardType();
        if (type == CardTypeCollectFromEachPlayer || type == CardTypePayEachPlayer) return;
    }
    // Only the exact amount clears the debt: with 200 due, a report of 400 leaves it pending and
    // settleGoDue counts it.
    if (reason == MoneyReasonGo && to == m_goDueTo && amount == m_goDue) m_goDueTo = -1;
    if (!fromPlayer && toPlayer) m_expectedTotal += amount;
    if (fromPlayer && !toPlayer) m_expectedTotal -= amount;
}

int64_t Invariants::total() const {
    NetGame& g = m_game;
    int64_t sum = 0;
    for (int16_t i = 0; i < g.m_numPlayers; ++i) {
        Player* p = g.getPlayer(i);
        if (p->isEliminatedFromGame()) continue;
        sum += p->getMoney();
        const int16_t creditor = p->getLastPlayerPaid();
        // Debts to the bank or to an eliminated player stay out of the sum.
        if (p->getAmountOwed() > 0 && creditor >= 0 && creditor < g.m_numPlayers && creditor != i &&
            !g.getPlayer(creditor)->isEliminatedFromGame())
            sum += p->getAmountOwed();
    }
    return sum;
}

void Invariants::moveEnded(int16_t player, int turn) {
    settleGoDue();
    NetGame& g = m_game;
    if (!g.isPlayerValid(player)) return;
    const Player* p = g.getPlayer(player);
    // Worked out here from the house rules, apart from the rules' own answer, so that a wrong answer shows.
    if (!p->hasPassedGo()) return;
    m_goDue = p->getPosition() == kSquareGo ? g.getMoneyForLandingOnGo() : g.getMoneyForPassingGo();
    if (m_goDue > 0) {
        m_goDueTo = player;
        m_goDueTurn = turn;
    }
}

void Invariants::settleGoDue() {
    if (m_goDueTo >= 0) violation("passed Go and was not paid", m_goDueTurn);
    m_goDueTo = -1;
}

void Invariants::check(int turn, bool planOpen) {
    NetGame& g = m_game;
    settleGoDue();
    if (total() != m_expectedTotal) {
        violation("money not conserved", turn);
        // Taking the recount as the new expectation makes one loss count once, not again at each
        // later check.
        resync();
    }
    // Both start at the full stock and lose what stands on the board. If a hotel needs 4 houses,
    // levels 3 and 4 take 7 houses, and level 5 takes one hotel and no houses.
    int houses = g.getMaxHousesInBank(), hotels = g.getMaxHotelsInBank();
    for (int16_t s = 0; s < kNumSquares; ++s) {
        const int16_t owner = g.getPropertyOwner(s);
        const int16_t level = g.getPropertyHouses(s);
        if (owner >= 0 && g.getPlayer(owner)->isEliminatedFromGame())
            violation("square owned by an eliminated player", turn);
        if (owner == kOwnerAuction) violation("square left up for auction", turn);
        if (level < -1) violation("negative houses", turn);
        if (level > g.getNumberOfHousesForHotel())
            --hotels;
        else if (level > 0)
            houses -= level;
    }
    if (g.getHousesInBank() != houses || g.getHotelsInBank() != hotels)
        violation("bank stock differs from its recount", turn);
    if (g.m_buildInProgress && !planOpen) violation("building plan left open", turn);
    if (g.isTradeInProgress()) violation("trade left open", turn);
    for (int16_t i = 0; i < g.m_numPlayers; ++i) {
        Player* p = g.getPlayer(i);
        if (p->isEliminatedFromGame() && p->hasGetOutOfJailFreeCard())
            violation("eliminated player holds a card", turn);
    }
}

}  // namespace quorvane_rules
