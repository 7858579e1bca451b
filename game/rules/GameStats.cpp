// Lifetime statistics of the loaded rule set and the dice statistics of the game.

#include "game/rules/Game.h"

// Counts games played and won, keeps the highest house and hotel totals, and answers queries for
// any of these by one index. Games are also counted by computer level 0 to 3, under the level of
// the first computer player in seat order. addGameWon judges by the current player, so the winner
// must be made current first.
void Game::resetStats(StatData* record) {
    if (record) *record = StatData();
}

void Game::addGamePlayed() {
    ++m_stats.m_gamesPlayed;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        Player* p = getPlayer(i);
        if (p->isHuman()) continue;
        int32_t level = p->getAILevelSetting();
        // A level outside 0 to 3 gets no entry here, though the game still counts in
        // m_gamesPlayed.
        if (level >= 0 && level < 4) ++m_stats.m_gamesPlayedAgainstOpponents[level];
        // Stops at the first computer player, so a game against three of them adds one, not three.
        break;
    }
}

void Game::addGameWon() {
    if (!getCurrentPlayer()->isHuman()) return;
    ++m_stats.m_gamesWon;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        Player* p = getPlayer(i);
        if (p->isHuman()) continue;
        int32_t level = p->getAILevelSetting();
        if (level >= 0 && level < 4) ++m_stats.m_gamesWonAgainstOpponents[level];
        break;
    }
}

void Game::checkMaxBuildings() {
    int32_t houses[kMaxPlayers] = {}, hotels[kMaxPlayers] = {};
    for (int16_t s = 0; s < kNumSquares; ++s) {
        int16_t o = m_propertyOwner[s];
        if (o < 0 || o >= kMaxPlayers) continue;
        int16_t level = m_propertyHouses[s];
        // With four houses to a hotel, level 3 adds three houses and level 5 one hotel; levels 0
        // and -1 add nothing.
        if (level >= 1 && level <= m_housesPerHotel) houses[o] += level;
        if (level > m_housesPerHotel) ++hotels[o];
    }
    for (int16_t i = 0; i < kMaxPlayers; ++i)
        if (getPlayer(i)->isHuman() && houses[i] > m_stats.m_mostHouses) m_stats.m_mostHouses = houses[i];
    for (int16_t i = 0; i < kMaxPlayers; ++i)
        if (getPlayer(i)->isHuman() && hotels[i] > m_stats.m_mostHotels) m_stats.m_mostHotels = hotels[i];
}

int32_t Game::getGamesPlayedAgainstOpponents(long level) const {
    if (level >= 0 && level < 4) return m_stats.m_gamesPlayedAgainstOpponents[level];
    // Level 4 asks for the sum over the four real levels.
    if (level != 4) return 0;
    int32_t sum = 0;
    for (int32_t v : m_stats.m_gamesPlayedAgainstOpponents) sum += v;
    return sum;
}

int32_t Game::getGamesWonAgainstOpponents(long level) const {
    if (level >= 0 && level < 4) return m_stats.m_gamesWonAgainstOpponents[level];
    if (level != 4) return 0;
    int32_t sum = 0;
    for (int32_t v : m_stats.m_gamesWonAgainstOpponents) sum += v;
    return sum;
}

int32_t Game::getStat(long index) const {
    switch (index) {
        case -7:
            return m_stats.m_mostHotels;
        case -6:
            return m_stats.m_mostHouses;
        case -5:
            return m_stats.m_mostMoney;
        case -4:
            return getTotalGamesWonAgainstOpponents();
        case -3:
            return m_stats.m_gamesPlayed;
        case -2:
            return m_stats.m_gamesWon;
        case -1:
            return getTotalGamesAgainstOpponentsPlayed();
        default:
            break;
    }
    if (index < 0) return 0;
    // Index 6 gives games played at level 3 and index 7 games won there; 8 and 9 reach the sums,
    // and higher indexes give 0.
    if (index % 2 == 0) return getGamesPlayedAgainstOpponents(index / 2);
    return getGamesWonAgainstOpponents((index - 1) / 2);
}
