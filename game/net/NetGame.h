#pragma once
// The rules object of every game. A local game is a NetGame with network mode off, and then every operation
// does exactly what the Game operation does. With network mode on, each rules action taken on this device is
// also sent to the other devices as a game command; commands received are replayed through the base
// operations so that they are never sent again.

#include <cstdint>
#include <vector>

#include "game/net/GamePacket.h"
#include "game/net/NetPlayer.h"
#include "game/net/SyncGamePacket.h"
#include "game/rules/Game.h"

class INetMgr;
class vPacket;

// The game command of a command packet.
enum GameCmd : int8_t {
    CmdAuctionBid = 1,
    CmdBuild = 2,
    CmdBuyProperty = 3,
    CmdUseJailCard = 4,
    CmdPayJailFee = 5,
    CmdMortgage = 6,
    CmdEndTurn = 7,
    CmdPassProperty = 8,
    CmdDiceRoll = 9,
    CmdSyncGame = 10,
    CmdTradeAccept = 11,
    CmdTradeOffer = 12,
    CmdTradeReject = 13,
    CmdUnmortgage = 14,
    CmdPayRent = 15,
};

class NetGame : public Game {
public:
    NetGame() = default;

    bool init() override;
    Player* getPlayer(int16_t seat) override;
    Player* getCurrentPlayer() override;
    bool isGameOver() override;
    void rollDice() override;
    void finishDiceRoll(int16_t die1, int16_t die2, bool cheatRoll) override;
    bool doBuilding(bool buildCheat) override;
    void checkMaxBuildings() override;
    Player* getTradePlayer(int16_t side) override;
    int32_t setPlayerAuctionBid(int16_t player, int32_t bid) override;
    void addGameWon() override;

    NetPlayer* getNetPlayer(int16_t seat);
    NetPlayer* getNextNetPlayer() { return getNetPlayer(getNextPlayerID()); }
    int16_t getMyId();

    bool isServer() const { return m_isServer; }
    bool isClient() const { return m_isNetGame && !m_isServer; }
    bool isNetGame() const { return m_isNetGame; }
    void setServer(bool server);
    void setNetGame(bool on) { m_isNetGame = on; }
    void setNetManager(INetMgr* manager) { m_netManager = manager; }
    INetMgr* getNetManager() const { return m_netManager; }
    void allowAuctionPackets(bool allow) { m_allowAuctionPackets = allow; }

    bool initAuction(int16_t square) { return Game::initAuction(square); }
    bool initAuction(int16_t square, int32_t maxBid, const int32_t* bids);

    // Sends that change nothing in the rules.
    void endTurn();
    void passProperty();
    void tradeOffer();
    void tradeAccept();
    void tradeReject();

    void checkMoney();

    // Takes the next received command and replays it: the PlayerAction it calls for, or -1 when there is none
    // or it was dropped. value receives the paying player of a rent command. The host replays and forwards only
    // a known command whose fields are in range and which came over the connection of the seat it concerns
    // (named, or implied: the current player, a trade side); anything else is dropped and logged.
    int32_t popCommand(long& value);

    // Sends one game command while network mode is on and a game is in progress: 0 when nothing was sent
    // because network mode is off or no game runs, 9 when there is no manager to send through. The packet
    // stays the caller's.
    int32_t txCommand(GamePacket* packet);
    int32_t txCommand(SyncGamePacket* packet, unsigned long connection);
    // Builds, sends and deletes a command with this payload.
    int32_t txCommand(GameCmd cmd, int16_t player, const std::vector<uint8_t>& payload);
    int32_t txPacket(vPacket* packet);
    int32_t txPacket(vPacket* packet, unsigned long connection);

    // The whole game for a device of that version; null (and a log line) when it does not fit a sync packet.
    SyncGamePacket* createSyncGamePacket(unsigned long version);
    bool syncToServer();
    // Loads the next queued sync packet; a packet that does not load leaves the game as it was.
    bool syncFromServer();

    INetMgr* m_netManager = nullptr;
    NetPlayer m_netPlayers[kMaxPlayers];
    bool m_isServer = false;
    bool m_isNetGame = false;
    bool m_allowAuctionPackets = true;

private:
    // Whether the host takes a command for this seat from that connection.
    bool seatBoundTo(int16_t seat, uint32_t connection);
    int32_t replay(GamePacket& packet, long& value);
};
