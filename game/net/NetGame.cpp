#include "game/net/NetGame.h"

#include "engine/core/PxUtil.h"
#include "io/codec/ByteCodec.h"

namespace {

// Payload fields are little-endian, appended to the payload.
void put16(std::vector<uint8_t>& out, int32_t v) {
    Qel::IO::ByteWriter(out).i16(static_cast<int16_t>(v));
}

void put32(std::vector<uint8_t>& out, int32_t v) {
    Qel::IO::ByteWriter(out).i32(v);
}

}  // namespace

bool NetGame::init() {
    for (NetPlayer& p : m_netPlayers) p.setNetGame(this);
    return Game::init();
}

Player* NetGame::getPlayer(int16_t seat) {
    return getNetPlayer(seat);
}

NetPlayer* NetGame::getNetPlayer(int16_t seat) {
    if (seat < 0 || seat >= kMaxPlayers) seat = 0;
    return &m_netPlayers[seat];
}

Player* NetGame::getCurrentPlayer() {
    return getNetPlayer(m_currentPlayer < 0 ? 0 : m_currentPlayer);
}

Player* NetGame::getTradePlayer(int16_t side) {
    if (side != 0 && side != 1) return nullptr;
    int16_t id = m_tradePlayer[side];
    if (id < 0 || id >= m_numPlayers) return nullptr;
    return getNetPlayer(id);
}

int16_t NetGame::getMyId() {
    // This device's network id; every id is 0 while no transport exists.
    const uint32_t myNetId = 0;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i)
        if (m_netPlayers[i].m_clientId == myNetId) return i;
    return 0;
}

void NetGame::setServer(bool server) {
    m_isServer = server;
    if (server) m_isNetGame = true;
}

bool NetGame::isGameOver() {
    int left = 0;
    bool human = false;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        NetPlayer& p = m_netPlayers[i];
        if (p.isEliminatedFromGame()) continue;
        ++left;
        if (p.isHuman()) human = true;
    }
    if (left < 2) return true;
    return !m_isNetGame && !human;
}

void NetGame::rollDice() {
    int16_t d1 = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
    int16_t d2 = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
    m_randomSeed = pellix::PxUtil::genRandomSeed();
    finishDiceRoll(d1, d2, false);
}

void NetGame::finishDiceRoll(int16_t die1, int16_t die2, bool cheatRoll) {
    Game::finishDiceRoll(die1, die2, cheatRoll);
    if (!m_isNetGame) return;
    std::vector<uint8_t> payload{m_die1, m_die2};
    if (areCheatsEnabled()) payload.push_back(cheatRoll ? 1 : 0);
    txCommand(CmdDiceRoll, -1, payload);
}

bool NetGame::doBuilding(bool buildCheat) {
    if (m_isNetGame && m_buildingPlayer >= 0 && m_buildingPlayer < m_numPlayers && m_buildInProgress &&
        canPlayerAffordAllBuildings()) {
        std::vector<uint8_t> entries;
        int16_t n = 0;
        for (int16_t s = 0; s < kNumSquares; ++s) {
            if (m_propertyOwner[s] != m_buildingPlayer || m_housesBeingBuilt[s] == 0) continue;
            put16(entries, s);
            put16(entries, m_housesBeingBuilt[s]);
            ++n;
        }
        if (n > 0) {
            std::vector<uint8_t> payload;
            put16(payload, n);
            put32(payload, m_totalBuildingCost);
            payload.insert(payload.end(), entries.begin(), entries.end());
            if (areCheatsEnabled()) payload.push_back(buildCheat ? 1 : 0);
            txCommand(CmdBuild, m_buildingPlayer, payload);
        }
    }
    return Game::doBuilding(buildCheat);
}

int32_t NetGame::setPlayerAuctionBid(int16_t player, int32_t bid) {
    if (m_isNetGame && m_allowAuctionPackets) {
        std::vector<uint8_t> payload;
        put32(payload, bid);
        txCommand(CmdAuctionBid, player, payload);
    }
    return Game::setPlayerAuctionBid(player, bid);
}

bool NetGame::initAuction(int16_t square, int32_t maxBid, const int32_t* bids) {
    if (!Game::initAuction(square)) return false;
    m_maxAuctionBid = maxBid;
    if (bids)
        for (int i = 0; i < kMaxPlayers; ++i) m_auctionBid[i] = bids[i];
    return true;
}

void NetGame::endTurn() {
    if (m_isNetGame) txCommand(CmdEndTurn, -1, {});
}

void NetGame::passProperty() {
    if (m_isNetGame) txCommand(CmdPassProperty, m_currentPlayer, {});
}

void NetGame::tradeOffer() {
    if (!m_isNetGame) return;
    std::vector<uint8_t> items[2];
    int16_t count[2] = {0, 0};
    for (int16_t item = -2; item < kNumSquares; ++item) {
        if (!isPropertyFlaggedForTrade(item)) continue;
        int16_t owner = getPropertyOwner(item);
        for (int side = 0; side < 2; ++side)
            if (owner == m_tradePlayer[side] && owner >= 0) {
                put16(items[side], item);
                ++count[side];
            }
    }
    std::vector<uint8_t> payload;
    put16(payload, m_tradePlayer[0]);
    put16(payload, m_tradePlayer[1]);
    put32(payload, m_tradeMoney);
    put16(payload, count[0]);
    put16(payload, count[1]);
    payload.insert(payload.end(), items[0].begin(), items[0].end());
    payload.insert(payload.end(), items[1].begin(), items[1].end());
    txCommand(CmdTradeOffer, -1, payload);
}

void NetGame::tradeAccept() {
    if (m_isNetGame) txCommand(CmdTradeAccept, -1, {});
}

void NetGame::tradeReject() {
    if (m_isNetGame) txCommand(CmdTradeReject, -1, {});
}

void NetGame::addGameWon() {
    NetPlayer* winner = getNetPlayer(m_currentPlayer < 0 ? 0 : m_currentPlayer);
    if (!winner->isHuman() || winner->isRemote()) return;
    ++m_stats.m_gamesWon;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        if (m_netPlayers[i].isHuman()) continue;
        int32_t level = m_netPlayers[i].getAILevelSetting();
        if (level >= 0 && level < 4) ++m_stats.m_gamesWonAgainstOpponents[level];
        break;
    }
}

void NetGame::checkMoney() {
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        NetPlayer& p = m_netPlayers[i];
        if (p.isHuman() && !p.isRemote() && p.getMoney() > getMostMoney()) m_stats.m_mostMoney = p.getMoney();
    }
}

void NetGame::checkMaxBuildings() {
    int32_t houses[kMaxPlayers] = {}, hotels[kMaxPlayers] = {};
    for (int16_t s = 0; s < kNumSquares; ++s) {
        int16_t o = m_propertyOwner[s];
        if (o < 0 || o >= kMaxPlayers) continue;
        int16_t level = m_propertyHouses[s];
        if (level >= 1 && level <= m_housesPerHotel) houses[o] += level;
        if (level > m_housesPerHotel) ++hotels[o];
    }
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        NetPlayer& p = m_netPlayers[i];
        if (!p.isHuman() || p.isRemote()) continue;
        if (houses[i] > m_stats.m_mostHouses) m_stats.m_mostHouses = houses[i];
        if (hotels[i] > m_stats.m_mostHotels) m_stats.m_mostHotels = hotels[i];
    }
}

int32_t NetGame::popCommand(long& value) {
    value = 0;
    if (m_netManager == nullptr) return ActionNone;
    return ActionNone;
}

int32_t NetGame::txCommand(GameCmd cmd, int16_t player, const std::vector<uint8_t>& payload) {
    if (!isGameInProgres() || !m_isNetGame) return 0;
    // Only the recent commands are kept: the record is for inspection, not a log.
    if (m_sent.size() >= 64) m_sent.erase(m_sent.begin());
    m_sent.push_back(SentCommand{cmd, player, payload});
    if (m_netManager == nullptr) return 9;
    // The transport has no calls on this platform; a manager accepts and delivers nothing.
    return 0;
}
