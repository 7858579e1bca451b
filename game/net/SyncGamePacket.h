#pragma once
// A whole game in the saved-game format, for a device that joins a game in progress. The data lie in an array
// inside the packet, so building, sending and reading one needs no second allocation.
//   13 i8 command, 14 i32 data size n (at most 3000), 18 n bytes

#include "game/net/vPacket.h"

enum GameCmd : int8_t;

class SyncGamePacket : public vPacket {
public:
    static constexpr int32_t kDataCapacity = 3000;

    SyncGamePacket() : vPacket(PacketTypeSyncGame) {}
    explicit SyncGamePacket(GameCmd cmd) : vPacket(PacketTypeSyncGame), m_cCommand(static_cast<int8_t>(cmd)) {}

    int read(const char* buffer, long length, unsigned long offset) override;
    int write(char* buffer, long length, unsigned long offset) override;
    int getSize() override { return 18 + m_iDataSize; }

    int getCommand() const { return m_cCommand; }
    int32_t getDataSize() const { return m_iDataSize; }
    char* getData() { return m_data; }
    // Sizes above the array are refused (false, the size unchanged).
    bool setDataSize(long size);

private:
    int8_t m_cCommand = 0;
    int32_t m_iDataSize = 0;
    char m_data[kDataCapacity] = {};
};
