// The computer player's decisions. Only what the rules themselves call is here so far, in its simplest sound
// form; the tuned deciders replace these bodies.

#include "game/Game.h"
#include "game/Player.h"

void Player::aiInitTrade(int16_t side) {
    m_aiCounterOfferMade = 0;
    m_aiTradeSide = side;
}

int32_t Player::aiEstimatePropertyValue(int16_t square, int16_t) {
    // Placeholder valuation: the printed price.
    return m_game ? m_game->getPropertyCost(square) : 0;
}

int32_t Player::aiComputeTradeValues() {
    // Placeholder valuation: what each side gives, at printed prices, plus the trade money it pays.
    Game& g = *m_game;
    m_aiTradeValue[0] = m_aiTradeValue[1] = 0;
    int16_t side0 = g.getTradePlayerID(0), side1 = g.getTradePlayerID(1);
    for (int16_t s = 0; s < kNumSquares; ++s) {
        if (!g.isPropertyFlaggedForTrade(s)) continue;
        int16_t owner = g.m_propertyOwner[s];
        if (owner == side0) m_aiTradeValue[0] += aiEstimatePropertyValue(s, m_id);
        else if (owner == side1) m_aiTradeValue[1] += aiEstimatePropertyValue(s, m_id);
    }
    int32_t money = g.getTradeMoney();
    if (money > 0) m_aiTradeValue[0] += money;
    if (money < 0) m_aiTradeValue[1] -= money;
    if (m_aiTradeSide != 0 && m_aiTradeSide != 1) return 10;
    return m_aiTradeValue[1 - m_aiTradeSide] - m_aiTradeValue[m_aiTradeSide];
}

void Player::recomputeChanceToLandOnProperties() {}

float Player::getChanceToLandOnProperty(int16_t square) const {
    return Game::validSquare(square) ? m_chanceToLandOnProperty[square] : 0.0f;
}

int32_t Player::aiAskBuyProperty(int16_t square) {
    if (m_isHuman) return ActionNone;
    return canAffordProperty(square) ? ActionBuy : ActionDecline;
}

int32_t Player::aiHandleAItoAITrades() {
    m_game->cancelTrade();
    return ActionNone;
}

void Game::decayPricePaidForProperty(int16_t) {}
