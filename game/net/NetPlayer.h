#pragma once
// The player seat of every game. It knows which device plays it and mirrors the player-level actions to the
// other devices of a network game; with network mode off every operation is exactly the Player operation.

#include <cstdint>

#include "game/rules/Player.h"

class NetGame;

class NetPlayer : public Player {
public:
    static constexpr int kNetNameUnits = 16;

    NetPlayer() = default;

    void setNetGame(NetGame* game) { m_netGame = game; }
    NetGame* getNetGame() const { return m_netGame; }
    unsigned long getClientId(bool atSetup) const { return atSetup ? m_setupClientId : m_clientId; }
    void setClientId(unsigned long id, bool alsoAtSetup);
    unsigned long getConnectionId() const { return m_connectionId; }
    void setConnectionId(unsigned long id) { m_connectionId = static_cast<uint32_t>(id); }
    unsigned long getNetVersion() const { return m_netVersion; }
    void setNetVersion(unsigned long v) { m_netVersion = static_cast<uint32_t>(v); }

    // A human seat's network name; a computer seat answers its token's name.
    const char16_t* getName() const;
    // At most 15 units and a terminator: the 16-unit field is never overrun.
    void setName(const char16_t* name);

    // Whether another device plays the seat.
    bool isRemote() const;

    bool unmortgagePropertyNoPacket(int16_t square) { return Player::unmortgageProperty(square); }

    bool payToGetOutOfJail(uint8_t force) override;
    bool useGetOutOfJailFreeCard(int deck) override;
    void buyProperty(int16_t square) override;
    int32_t mortgageProperty(int16_t square) override;
    bool unmortgageProperty(int16_t square) override;
    int32_t aiAskBuyProperty(int16_t square) override;
    int32_t aiHandleAItoAITrades() override;
    // The player's record, then the seat's part: its client id and its name.
    [[nodiscard]] bool loadGame(char* buffer, unsigned long* offset, unsigned long version, uint8_t network) override;
    bool saveGame(char* buffer, unsigned long* offset, unsigned long version, uint8_t network) override;
    bool hasSeatRecord() const override { return true; }

    NetGame* m_netGame = nullptr;
    uint32_t m_clientId = 0;
    uint32_t m_setupClientId = 0;
    uint32_t m_connectionId = 0;
    uint32_t m_netVersion = 5;
    char16_t m_netName[kNetNameUnits] = {};
};
static_assert(NetPlayer::kNetNameUnits == Player::SeatRecord::kNameUnits, "the saved game stores the whole name");
