#pragma once
// The game set-up between a host and its clients: a join request with the client's name and tokens, the
// host's answer, the whole set-up, a client's readiness, a client leaving, the host removing a client. The
// layout of the set-up (command 2) depends on the receiving device's protocol version.
//   13 i8 command, 14 u32 client id, then by command (see the .cpp)

#include <cstdint>

#include "game/net/vPacket.h"

enum LobbyCmd : int8_t {
    LobbyJoin = 1,
    LobbyUpdate = 2,
    LobbyJoinAnswer = 3,
    LobbyLeave = 4,
    LobbyClose = 5,
    LobbyReady = 6,
};

struct LobbyPktPlayer {
    static constexpr int kNameUnits = 16;
    int8_t m_cSlot = -1;
    bool m_bActive = false;
    bool m_bComputer = false;
    uint32_t m_uiToken = 0xFFFFFFFFu;
    uint32_t m_uiClientId = 0;
    bool m_bReady = true;
    bool m_bEliminated = false;
    char16_t m_wName[kNameUnits] = {};
};

class LobbyPacket : public vPacket {
public:
    static constexpr int kNameUnits = 16;
    // More tokens than any catalogue holds; a join request announcing more is refused.
    static constexpr uint32_t kMaxTokens = 1024;

    LobbyPacket();
    explicit LobbyPacket(LobbyCmd cmd);
    ~LobbyPacket() override { delete[] m_pTokens; }

    int read(const char* buffer, long length, unsigned long offset) override;
    int write(char* buffer, long length, unsigned long offset) override;
    int getSize() override;

    int getCommand() const { return m_cCommand; }
    unsigned long getBoard() const { return m_uiBoard; }
    void setBoard(unsigned long board) { m_uiBoard = static_cast<uint32_t>(board); }
    int getAILevel() const { return m_cAILevel; }
    void setAILevel(signed char level) { m_cAILevel = level; }
    bool getCheats() const { return m_bCheats; }
    void setCheats(bool on) { m_bCheats = on; }
    bool getContinueGame() const { return m_bContinueGame; }
    void setContinueGame(bool on) { m_bContinueGame = on; }
    // Slots outside 0..3 answer slot 0.
    LobbyPktPlayer& getPlayer(signed char slot) { return m_players[(slot >= 0 && slot < 4) ? slot : 0]; }
    unsigned long getClientId() const { return m_uiClientId; }
    void setClientId(unsigned long id) { m_uiClientId = static_cast<uint32_t>(id); }
    bool getAcceptance() const { return m_bAccepted; }
    void setAcceptance(bool on) { m_bAccepted = on; }
    const char16_t* getClientName() const { return m_wClientName; }
    // At most 16 units, with a terminator only when the name is shorter.
    void setMyClientName(const char16_t* name);
    bool getReadiness() const { return m_bReady; }
    void setMyReadiness(bool ready) { m_bReady = ready; }

    void setTokens(unsigned long count, const uint32_t* ids);
    // A new copy of the list for the caller, who owns it; the list *ids pointed to before is freed.
    void getTokens(unsigned long& count, uint32_t** ids) const;
    uint32_t getTokenCount() const { return m_uiTokenCount; }

private:
    int recordSize() const;

    int8_t m_cCommand = 0;
    int8_t m_cAILevel = 0;
    bool m_bContinueGame = false;
    uint32_t m_uiBoard = 0;
    LobbyPktPlayer m_players[4];
    uint32_t m_uiClientId = 0;
    char16_t m_wClientName[kNameUnits] = {};
    bool m_bReady = true;
    bool m_bAccepted = false;
    bool m_bCheats = false;
    uint32_t m_uiTokenCount = 0;
    uint32_t* m_pTokens = nullptr;
};
