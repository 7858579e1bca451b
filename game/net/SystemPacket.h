#pragma once
// The connection dialogue between a host and its clients: versions, join requests and answers, players taken
// over or handed to the computer, lost connections, removal.
//   13 i8 command, 14 i32 payload size n, 18 n bytes

#include "game/net/vPacket.h"

enum SystemNetCmd : int8_t {
    SysJoinRequest = 1,    // 20 bytes: the player's name, 10 units
    SysRejoinRequest = 2,  // 20 bytes: the player's name
    SysJoinAccepted = 3,   // u32 join kind: 0 join, 1 rejoin (both into a set-up), 2 into the running game
    SysJoinDenied = 4,     // u32 reason: 0 refused or no seat, 2 busy, 3 incompatible, 4 too new
    SysPlayerJoined = 5,   // i16 slot, u32 client id, the name
    SysPlayerLeft = 6,     // i16 slot, the name
    SysPeerLost = 7,       // u32 client id
    SysHostLost = 8,       // none
    SysBoot = 9,           // none
    SysVersion = 11,       // u32 join kind (0xFFFFFFFF in the host's answer), u32 oldest version, u32 version
};

class SystemPacket : public vPacket {
public:
    static constexpr int kNameUnits = 10;

    SystemPacket() : vPacket(PacketTypeSystem) {}
    explicit SystemPacket(SystemNetCmd cmd) : vPacket(PacketTypeSystem), m_cCommand(cmd) {}

    int read(const char* buffer, long length, unsigned long offset) override;
    int write(char* buffer, long length, unsigned long offset) override;
    int getSize() override { return 18 + m_payload.size(); }

    int getCommand() const { return m_cCommand; }
    int32_t getDataSize() const { return m_payload.size(); }
    char* getData() const { return m_payload.data(); }
    void initPayload(short size) { m_payload.init(size); }

private:
    int8_t m_cCommand = 0;
    PacketPayload m_payload;
};
