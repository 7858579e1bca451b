/*
 * Keeps a game in step across devices by sending local moves as command packets and replaying
 * those that arrive. A move is packed into a byte payload and passes through txCommand to
 * txPacket, which sends it to the bound clients from a host, or to connection 0 from a client.
 * popCommand takes an incoming packet, replay checks and applies it through base-class calls that
 * bypass the sending overrides here, and a host then forwards it to its other clients. A whole
 * saved game can also travel, from syncToServer to syncFromServer. Seats are matched to devices by
 * client id and connection id.
 */
#include "game/net/NetGame.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/PxUtil.h"
#include "game/net/INetMgr.h"
#include "game/net/vNetFuns.h"
#include "game/net/vNetworkMgr.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace {

// Payload fields are little-endian, appended to the payload.
void put16(std::vector<uint8_t>& out, int32_t v) {
    // Only the low 16 bits are kept, so callers must pass values that fit. Trade item -2 goes out
    // as the bytes FE FF and is read back as -2.
    Qel::IO::ByteWriter(out).i16(static_cast<int16_t>(v));
}

void put32(std::vector<uint8_t>& out, int32_t v) {
    Qel::IO::ByteWriter(out).i32(v);
}

}  // namespace

// The players get their link to this game before the base initialisation, so that any use it makes
// of them already finds it.
bool NetGame::init() {
    for (NetPlayer& p : m_netPlayers) p.setNetGame(this);
    return Game::init();
}

Player* NetGame::getPlayer(int16_t seat) {
    return getNetPlayer(seat);
}

// Never answers null: a seat out of range becomes seat 0. Code that must reject a bad seat has to
// test it before calling.
NetPlayer* NetGame::getNetPlayer(int16_t seat) {
    if (seat < 0 || seat >= kMaxPlayers) seat = 0;
    return &m_netPlayers[seat];
}

Player* NetGame::getCurrentPlayer() {
    return getNetPlayer(m_currentPlayer < 0 ? 0 : m_currentPlayer);
}

// Unlike getNetPlayer this answers null for a bad side or a side without a valid player, so
// callers must check the result.
Player* NetGame::getTradePlayer(int16_t side) {
    if (side != 0 && side != 1) return nullptr;
    int16_t id = m_tradePlayer[side];
    if (id < 0 || id >= m_numPlayers) return nullptr;
    return getNetPlayer(id);
}

// The first seat that carries this device's network id. The answer is also 0 when no seat matches,
// so 0 alone does not prove that seat 0 is played here.
int16_t NetGame::getMyId() {
    const uint32_t myNetId = vNetFuns::getMyNetId();
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i)
        if (m_netPlayers[i].m_clientId == myNetId) return i;
    return 0;
}

// Becoming the host also makes this a network game; passing false leaves m_isNetGame as it was,
// since a client is in a network game too.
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
    // With two or more players left, a local game still ends once no human remains, while a
    // network game goes on between computers.
    return !m_isNetGame && !human;
}

void NetGame::rollDice() {
    int16_t d1 = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
    int16_t d2 = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
    m_randomSeed = pellix::PxUtil::genRandomSeed();
    finishDiceRoll(d1, d2, false);
}

// The base call comes first because the payload takes the dice from m_die1 and m_die2. The third
// byte exists only with cheats enabled, so both devices must agree on that setting or replay
// refuses the size.
void NetGame::finishDiceRoll(int16_t die1, int16_t die2, bool cheatRoll) {
    Game::finishDiceRoll(die1, die2, cheatRoll);
    if (!m_isNetGame) return;
    std::vector<uint8_t> payload{m_die1, m_die2};
    if (areCheatsEnabled()) payload.push_back(cheatRoll ? 1 : 0);
    txCommand(CmdDiceRoll, -1, payload);
}

// The packet is put together before the base call, while the pending changes still stand in
// m_housesBeingBuilt. If the conditions for sending fail, the base call still runs and decides the
// result.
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
            // The count and cost take 6 bytes and each square with its change 4 more. Two changed
            // squares make 6 + 8 = 14 bytes, or 15 with the cheat flag; replay insists on exactly
            // this size.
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

// The limit and bids are stored only once the base class has started the auction. A non-null bids
// must hold kMaxPlayers values; null keeps the bids the base start left.
bool NetGame::initAuction(int16_t square, int32_t maxBid, const int32_t* bids) {
    if (!Game::initAuction(square)) return false;
    m_maxAuctionBid = maxBid;
    if (bids)
        for (int i = 0; i < kMaxPlayers; ++i) m_auctionBid[i] = bids[i];
    return true;
}

// Only announces the end of the turn and changes no game state here; in a local game it does
// nothing.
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
        // Each flagged item is listed under the side that owns it, and an item owned by neither
        // side is left out. The test for a non-negative owner keeps an unowned item from matching
        // a trade side that is itself negative.
        for (int side = 0; side < 2; ++side)
            if (owner == m_tradePlayer[side] && owner >= 0) {
                put16(items[side], item);
                ++count[side];
            }
    }
    // The fixed part is 12 bytes: two sides, the money and two counts. With two items from one
    // side and one from the other the payload is 12 + 2 * 3 = 18 bytes. The items of side 0 must
    // come first.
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

// Takes the current player as the winner, so it must run before the turn moves on. Wins of
// computers and of remote players are not counted on this device.
void NetGame::addGameWon() {
    NetPlayer* winner = getNetPlayer(m_currentPlayer < 0 ? 0 : m_currentPlayer);
    if (!winner->isHuman() || winner->isRemote()) return;
    ++m_stats.m_gamesWon;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        // The first computer seat alone decides the level credited, so a win over several
        // computers counts once.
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
        // If m_housesPerHotel is 4, a square at level 3 adds three houses, while one at level 5
        // adds one hotel and no houses. Levels 0 and -1 add nothing.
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

namespace {

void dropCommand(const char* why, int cmd, int player) {
    Qel::Log::Error("network: game command %d for player %d dropped: %s", cmd, player, why);
}

}  // namespace

// On a host, tells whether a connection may act for a seat. Computer seats, seats without a client
// and the host's own seats answer false, so no client can move for them.
bool NetGame::seatBoundTo(int16_t seat, uint32_t connection) {
    if (!m_isServer) return true;  // a client hears only its host
    if (seat < 0 || seat >= m_numPlayers || seat >= kMaxPlayers) return false;
    const NetPlayer& p = m_netPlayers[seat];
    return p.isHuman() && p.m_clientId != 0 && p.m_clientId != vNetFuns::getMyNetId() && p.m_connectionId == connection;
}

// Applies one received command and answers the action for the caller, or -2 when the command is
// refused. Calls are qualified with Game:: or Player:: because the overriding versions could send
// the move out again.
int32_t NetGame::replay(GamePacket& packet, long& value) {
    const int cmd = packet.getCommand();
    const int16_t player = static_cast<int16_t>(packet.getPlayerId());
    const uint32_t from = packet.getConnectionId();
    const int32_t n = packet.getDataSize();
    Qel::IO::ByteReader in(packet.getData(), static_cast<size_t>(n));
    const bool cheats = areCheatsEnabled();
    auto refuse = [&](const char* why) {
        dropCommand(why, cmd, player);
        return static_cast<int32_t>(-2);
    };
    // Commands that name their seat need a seat of this game.
    const bool seated = cmd == CmdAuctionBid || cmd == CmdBuild || cmd == CmdBuyProperty || cmd == CmdUseJailCard ||
                        cmd == CmdPayJailFee || cmd == CmdMortgage || cmd == CmdUnmortgage;
    // This must come before getNetPlayer, which would turn a bad seat into seat 0 and let the
    // command act on the wrong player.
    if (seated && !isPlayerValid(player)) return refuse("no such seat");
    NetPlayer* seat = seated ? getNetPlayer(player) : nullptr;
    if (seated && !seatBoundTo(player, from)) return refuse("the seat is not played over that connection");

    switch (cmd) {
        case CmdAuctionBid: {
            if (n != 4) return refuse("payload size");
            const int32_t bid = in.i32();
            if (!isAuctionInProgress() || bid < -1) return refuse("no auction or a bid out of range");
            Game::setPlayerAuctionBid(player, bid);
            return ActionBid;
        }
        case CmdBuild: {
            if (n < 6) return refuse("payload size");
            const int16_t count = in.i16();
            const int32_t cost = in.i32();
            // Bounding the count first keeps the loop inside the two arrays, and the exact size
            // means each entry read below is really there.
            if (count < 0 || count > kNumSquares || n != 6 + 4 * count + (cheats ? 1 : 0)) return refuse("entry count");
            int16_t squares[kNumSquares], changes[kNumSquares];
            for (int16_t i = 0; i < count; ++i) {
                squares[i] = in.i16();
                changes[i] = in.i16();
                // The square's level after the change stays between mortgaged (-1) and a hotel.
                if (!validSquare(squares[i]) || getPropertyOwner(squares[i]) != player ||
                    m_propertyHouses[squares[i]] + changes[i] < -1 ||
                    m_propertyHouses[squares[i]] + changes[i] > m_housesPerHotel + 1)
                    return refuse("build entry out of range");
            }
            const bool flag = cheats ? in.u8() != 0 : false;
            // Building starts only after every entry has passed, so a refused packet leaves no
            // half-applied changes.
            Game::initBuilding(player);
            m_totalBuildingCost = cost;
            // The changes are assigned, not added: if a square is listed twice, the later entry
            // counts.
            for (int16_t i = 0; i < count; ++i) m_housesBeingBuilt[squares[i]] = changes[i];
            Game::doBuilding(flag);
            Game::updateBuildingsInBank();
            return ActionNone;
        }
        case CmdBuyProperty:
        case CmdMortgage:
        case CmdUnmortgage: {
            if (n != 2) return refuse("payload size");
            const int16_t square = in.i16();
            if (!validSquare(square)) return refuse("square out of range");
            if (cmd == CmdBuyProperty) {
                if (player != m_currentPlayer) return refuse("not the current player");
                seat->Player::buyProperty(square);
                return ActionBuy;
            }
            if (getPropertyOwner(square) != player) return refuse("not the owner");
            if (cmd == CmdMortgage)
                seat->Player::mortgageProperty(square);
            else
                seat->unmortgagePropertyNoPacket(square);
            return ActionSoldAssets;
        }
        case CmdUseJailCard:
        case CmdPayJailFee:
            if (n != 0) return refuse("payload size");
            if (cmd == CmdUseJailCard) {
                seat->Player::useGetOutOfJailFreeCard(-1);
                return ActionUsedJailCard;
            }
            seat->Player::payToGetOutOfJail(1);
            return ActionPaidBail;
        case CmdEndTurn:
        case CmdPassProperty:
            if (n != 0) return refuse("payload size");
            // These commands carry no reliable seat, as endTurn sends -1, so the connection is
            // checked against the current player. Nothing is applied here; the caller carries out
            // the returned action.
            if (!seatBoundTo(m_currentPlayer, from)) return refuse("not the current player's device");
            return cmd == CmdEndTurn ? ActionRemoteEndTurn : ActionDecline;
        case CmdDiceRoll: {
            if (n != 2 + (cheats ? 1 : 0)) return refuse("payload size");
            if (!seatBoundTo(m_currentPlayer, from)) return refuse("not the current player's device");
            const int8_t d1 = in.i8();
            const int8_t d2 = in.i8();
            const bool flag = cheats ? in.u8() != 0 : false;
            // Both faces must be 1 to 6 before the base class sees them, because they come
            // straight from the packet.
            if (d1 < 1 || d1 > 6 || d2 < 1 || d2 > 6) return refuse("face out of range");
            Game::finishDiceRoll(d1, d2, flag);
            return ActionRoll;
        }
        case CmdTradeAccept:
        case CmdTradeReject:
            if (n != 0) return refuse("payload size");
            if (!isTradeInProgress()) return refuse("no trade");
            // Either side's device may answer, and on a client seatBoundTo is always true, so the
            // host's word passes.
            if (!seatBoundTo(m_tradePlayer[0], from) && !seatBoundTo(m_tradePlayer[1], from))
                return refuse("not a trade side's device");
            if (cmd == CmdTradeReject) {
                Game::cancelTrade();
                return ActionTradeRejected;
            }
            // One packet settles the trade, so both sides are marked as approving before doTrade
            // runs.
            Game::approveTrade(0, 1);
            Game::approveTrade(1, 1);
            Game::doTrade();
            return ActionTradeAccepted;
        case CmdTradeOffer: {
            if (n < 12) return refuse("payload size");
            const int16_t side0 = in.i16();
            const int16_t side1 = in.i16();
            const int32_t money = in.i32();
            const int16_t s0 = in.i16();
            const int16_t s1 = in.i16();
            // Each side may list at most kNumSquares + 2 items, the squares plus items -2 and -1.
            // This bound is what makes the items array below large enough.
            if (s0 < 0 || s1 < 0 || s0 > kNumSquares + 2 || s1 > kNumSquares + 2 || n != 12 + 2 * (s0 + s1))
                return refuse("item counts");
            if (!isPlayerValid(side0) || !isPlayerValid(side1) || side0 == side1) return refuse("trade sides");
            if (isTradeInProgress() && (side0 != m_tradePlayer[0] || side1 != m_tradePlayer[1])) {
                // A client cannot start a second trade; the host's word ends one this device still holds open.
                if (m_isServer) return refuse("another trade runs");
                Game::cancelTrade();
            }
            if (!seatBoundTo(side0, from) && !seatBoundTo(side1, from)) return refuse("not a trade side's device");
            int16_t items[2 * (kNumSquares + 2)];
            for (int i = 0; i < s0 + s1; ++i) {
                items[i] = in.i16();
                if (items[i] < -2 || items[i] >= kNumSquares) return refuse("item out of range");
            }
            // A trade already open between the same two sides is kept and given the new terms;
            // only a first offer starts one.
            if (!isTradeInProgress()) {
                Game::initTrade(side0, side1);
                Game::performInitTradeCallBack();
            }
            Game::setTradeMoney(money);
            // All flags are cleared first, so an item dropped from the previous offer does not
            // stay in the trade.
            for (int16_t item = -2; item < kNumSquares; ++item) Game::flagPropertyForTrade(item, 0);
            for (int i = 0; i < s0 + s1; ++i) Game::flagPropertyForTrade(items[i], 1);
            Game::backupTradeData();
            return ActionTradeCountered;
        }
        case CmdPayRent: {
            if (n != 3) return refuse("payload size");
            const bool dodge = in.u8() != 0;
            const int16_t payer = in.i16();
            if (!isPlayerValid(payer)) return refuse("no such payer");
            if (!seatBoundTo(m_currentPlayer, from)) return refuse("not the current player's device");
            // The rent is not paid here: the payer goes back through value, and the returned
            // action tells the caller whether the half-rent case applies.
            value = payer;
            return dodge ? ActionPayRentHalf : ActionPayRent;
        }
        default:
            return refuse("unknown command");
    }
}

// Takes at most one packet from the queue. ActionNone can mean an empty queue, a dropped packet or
// a replayed build, so it must not be read as a sign that nothing is left.
int32_t NetGame::popCommand(long& value) {
    value = 0;
    if (m_netManager == nullptr) return ActionNone;
    std::unique_ptr<vPacket> taken(m_netManager->popPacket(PacketTypeGame));
    if (!taken) return ActionNone;
    // The type is confirmed before the cast to GamePacket, which makes no check of its own.
    if (taken->getType() != PacketTypeGame) {
        dropCommand("not a game command packet", -1, -1);
        return ActionNone;
    }
    auto& packet = static_cast<GamePacket&>(*taken);
    int32_t result = replay(packet, value);
    if (result == -2) return ActionNone;  // dropped: neither replayed nor forwarded
    // The clients know only the host, so it passes the command on. Sending seat by seat allows the
    // connection it came from to be skipped, which txPacket without a connection would not do.
    if (m_isServer) {
        const uint32_t me = vNetFuns::getMyNetId();
        for (NetPlayer& p : m_netPlayers)
            if (p.m_clientId != 0 && p.m_clientId != me && p.m_connectionId != packet.getConnectionId())
                m_netManager->txPacket(&packet, p.m_connectionId, PacketTxTo);
    }
    return result;
}

// Answers 0 in a local game, where nothing is sent, and 9 without a manager. On a host the result
// is that of the last send, or 0 when no client is bound.
int32_t NetGame::txPacket(vPacket* packet) {
    if (!m_isNetGame) return 0;
    if (m_netManager == nullptr) return 9;
    if (!m_isServer) return m_netManager->txPacket(packet, 0, PacketTxTo);
    int32_t result = 0;
    const uint32_t me = vNetFuns::getMyNetId();
    for (NetPlayer& p : m_netPlayers)
        if (p.m_clientId != 0 && p.m_clientId != me)
            result = m_netManager->txPacket(packet, p.m_connectionId, PacketTxTo);
    return result;
}

int32_t NetGame::txPacket(vPacket* packet, unsigned long connection) {
    if (!m_isNetGame) return 0;
    if (m_netManager == nullptr) return 9;
    return m_netManager->txPacket(packet, connection, PacketTxTo);
}

int32_t NetGame::txCommand(GamePacket* packet) {
    // A command outside a running game is skipped and answers 0, the same as a successful send.
    if (!isGameInProgres()) return 0;
    return txPacket(packet);
}

int32_t NetGame::txCommand(SyncGamePacket* packet, unsigned long connection) {
    return txPacket(packet, connection);
}

// The payload must be sized by initPayload before the bytes are copied in. The packet can live on
// the stack because the manager leaves its ownership with the caller.
int32_t NetGame::txCommand(GameCmd cmd, int16_t player, const std::vector<uint8_t>& payload) {
    if (!isGameInProgres() || !m_isNetGame) return 0;
    GamePacket packet(cmd, player);
    packet.initPayload(static_cast<short>(payload.size()));
    if (!payload.empty()) std::memcpy(packet.getData(), payload.data(), payload.size());
    return txCommand(&packet);
}

// The version is the receiver's, so that the saved layout is one it can read. The caller owns the
// packet; null means the save failed or did not fit.
SyncGamePacket* NetGame::createSyncGamePacket(unsigned long version) {
    auto* packet = new SyncGamePacket(CmdSyncGame);
    const unsigned long n = saveGame(packet->getData(), SyncGamePacket::kDataCapacity, version, 1);
    if (n == 0 || !packet->setDataSize(static_cast<long>(n))) {
        Qel::Log::Error("network: the game does not fit a sync packet of %d bytes", SyncGamePacket::kDataCapacity);
        delete packet;
        return nullptr;
    }
    return packet;
}

// Builds a separate packet for each remote seat, since their versions may differ. A failure does
// not stop the others, but makes the result false.
bool NetGame::syncToServer() {
    bool ok = true;
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) {
        NetPlayer& p = m_netPlayers[i];
        if (!p.isRemote()) continue;
        std::unique_ptr<SyncGamePacket> packet(createSyncGamePacket(p.m_netVersion));
        if (!packet || txCommand(packet.get(), p.m_connectionId) != 0) ok = false;
    }
    return ok;
}

bool NetGame::syncFromServer() {
    if (m_netManager == nullptr) return false;
    std::unique_ptr<vPacket> taken(m_netManager->popPacket(PacketTypeSyncGame));
    if (!taken || taken->getType() != PacketTypeSyncGame) return false;
    auto& packet = static_cast<SyncGamePacket&>(*taken);
    const unsigned long size = static_cast<unsigned long>(packet.getDataSize());
    // Checked first, so that a game naming content this device lacks changes nothing here.
    if (!canLoadGame(packet.getData(), size, packet.getVersion())) return false;
    // The load must use up exactly the bytes sent. Loading has begun by now, so a false from here,
    // unlike one from the check above, does not promise that the old game is intact.
    if (loadGame(packet.getData(), size, packet.getVersion(), 1) != size) return false;
    // The downcast relies on the Wi-Fi manager being a vNetworkMgr, so it must stay behind this
    // test.
    if (m_netManager->getConnectionType() == ConnectionTypeWiFi)
        static_cast<vNetworkMgr*>(m_netManager)->updateLastHost(packet.getConnectionId());
    return true;
}
