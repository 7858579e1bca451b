#pragma once
// What the controller's network units share: the values of the join dialogue, the system packets it builds, and
// the network manager taken as its own kind.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/controller/GameState.h"
#include "game/net/INetMgr.h"
#include "game/net/SystemPacket.h"
#include "game/net/vBluetoothMgr.h"
#include "game/net/vNetworkMgr.h"
#include "runtime/codec/ByteCodec.h"

namespace controller_detail {

// The kind of a version message that answers one (a joining client's names the join it asks for).
constexpr uint32_t kHostAnswerKind = 0xFFFFFFFFu;
// The set-up of a hosted game, and the override of a remote player's turn that a joining device ends.
constexpr int32_t kStateNetSetup = 11;
constexpr int32_t kOverrideWaitRemote = 49;
constexpr uint32_t kOldestUsable = 1;  // the oldest protocol version this one still plays with

inline bool isSetupState(int32_t s) {
    return s == StateNetLobby || s == kStateNetSetup;
}

inline void putName(Qel::IO::ByteWriter& out, const char16_t* name, int units) {
    bool ended = false;
    for (int i = 0; i < units; ++i) {
        const char16_t u = (!ended && name) ? name[i] : 0;
        if (u == 0) ended = true;
        out.u16(u);
    }
}

// A system packet with this payload.
inline std::unique_ptr<SystemPacket> systemPacket(SystemNetCmd cmd, const std::vector<uint8_t>& payload) {
    auto p = std::make_unique<SystemPacket>(cmd);
    p->initPayload(static_cast<short>(payload.size()));
    if (!payload.empty()) std::memcpy(p->getData(), payload.data(), payload.size());
    return p;
}

inline std::unique_ptr<SystemPacket> versionPacket(uint32_t kind) {
    std::vector<uint8_t> b;
    Qel::IO::ByteWriter out(b);
    out.u32(kind);
    out.u32(kOldestUsable);
    out.u32(kNetProtocolVersion);
    return systemPacket(SysVersion, b);
}

inline std::unique_ptr<SystemPacket> namePacket(SystemNetCmd cmd, const char16_t* name) {
    std::vector<uint8_t> b;
    Qel::IO::ByteWriter out(b);
    putName(out, name, SystemPacket::kNameUnits);
    return systemPacket(cmd, b);
}

inline std::unique_ptr<SystemPacket> valuePacket(SystemNetCmd cmd, uint32_t value) {
    std::vector<uint8_t> b;
    Qel::IO::ByteWriter(b).u32(value);
    return systemPacket(cmd, b);
}

// A manager is asked for its own kind: another that reports the same connection type (a stand-in) is no
// Wi-Fi or Bluetooth manager, and taking it for one would call into an object it is not.
inline vNetworkMgr* wifi(INetMgr* m) {
    return (m && m->getConnectionType() == ConnectionTypeWiFi) ? dynamic_cast<vNetworkMgr*>(m) : nullptr;
}
inline vBluetoothMgr* bluetooth(INetMgr* m) {
    return (m && m->getConnectionType() == ConnectionTypeBluetooth) ? dynamic_cast<vBluetoothMgr*>(m) : nullptr;
}

}  // namespace controller_detail
