#pragma once
// A game-controller state with a payload: the hand-over of a running auction to a device that joins during it.
//   13 i32 state, 17 i32 payload size n, 21 n bytes

#include "game/net/vPacket.h"

class GameStatePacket : public vPacket {
public:
    // The auction hand-over payload: sub-state, square, bidder, viewer, leader, round (i16 each), the highest
    // bid and the four seats' bids (i32 each).
    static constexpr short kAuctionPayloadSize = 32;

    GameStatePacket() : vPacket(PacketTypeGameState) {}
    explicit GameStatePacket(int32_t state) : vPacket(PacketTypeGameState), m_iState(state) {}

    int read(const char* buffer, long length, unsigned long offset) override;
    int write(char* buffer, long length, unsigned long offset) override;
    int getSize() override { return 21 + m_payload.size(); }

    int32_t getState() const { return m_iState; }
    int32_t getDataSize() const { return m_payload.size(); }
    char* getData() const { return m_payload.data(); }
    void initPayload(short size) { m_payload.init(size); }

private:
    int32_t m_iState = -1;
    PacketPayload m_payload;
};
