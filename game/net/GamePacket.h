#pragma once
// One game command of one player (a roll, a purchase, a bid, a trade step...) with its payload.
//   13 i8 command, 14 i8 player (-1 none), 15 i32 payload size n, 19 n bytes

#include "game/net/vPacket.h"

enum GameCmd : int8_t;

class GamePacket : public vPacket {
public:
    GamePacket() : vPacket(PacketTypeGame) {}
    explicit GamePacket(GameCmd cmd) : vPacket(PacketTypeGame), m_cCommand(static_cast<int8_t>(cmd)) {}
    GamePacket(GameCmd cmd, short player)
        : vPacket(PacketTypeGame), m_cCommand(static_cast<int8_t>(cmd)), m_cPlayerId(static_cast<int8_t>(player)) {}

    int read(const char* buffer, long length, unsigned long offset) override;
    int write(char* buffer, long length, unsigned long offset) override;
    int getSize() override { return 19 + m_payload.size(); }

    int getCommand() const { return m_cCommand; }
    int getPlayerId() const { return m_cPlayerId; }
    int32_t getDataSize() const { return m_payload.size(); }
    char* getData() const { return m_payload.data(); }
    void initPayload(short size) { m_payload.init(size); }

private:
    int8_t m_cCommand = 0;
    int8_t m_cPlayerId = -1;
    PacketPayload m_payload;
};
