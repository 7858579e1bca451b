/*
 * Reads and writes the 13-byte packet header, holds payload buffers and cuts a byte stream into
 * packets. For incoming data, readFramedPacket checks the size field, has createPacketForType make
 * the object, sets its version and connection, and then calls its virtual read. The base read and
 * write handle just the header. The id counter and the log switch are shared by all packets.
 */
#include "game/net/vPacket.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "engine/core/PxMemoryTracking.h"
#include "game/net/ChatPacket.h"
#include "game/net/GamePacket.h"
#include "game/net/GameStatePacket.h"
#include "game/net/HouseRulesPacket.h"
#include "game/net/LobbyPacket.h"
#include "game/net/SyncGamePacket.h"
#include "game/net/SystemPacket.h"
#include "game/net/vNetFuns.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

int32_t vPacket::m_iNextId = 0;
bool vPacket::s_log = true;

namespace {
constexpr uint32_t kPayloadTag = 0x4E455450;  // "PTEN"
}

// Packets made for reading draw an id here too; readHeader then replaces it with the sender's, so
// received packets also advance the counter.
vPacket::vPacket() : m_uiNetId(vNetFuns::getMyNetId()), m_iId(m_iNextId++) {}

// Limits the value without storing it: getVersion still answers the number that was set.
uint32_t vPacket::layoutVersion() const {
    if (m_uiVersion < kNetOldestProtocolVersion) return kNetOldestProtocolVersion;
    if (m_uiVersion > kNetProtocolVersion) return kNetProtocolVersion;
    return m_uiVersion;
}

void vPacket::refuse(const char* packet, const char* why, long value) {
    if (s_log) Qel::Log::Error("network: %s refused: %s (%ld)", packet, why, value);
}

bool vPacket::readHeader(Qel::IO::ByteReader& in) {
    in.i32();  // the size: the framing has used it already
    const int8_t type = in.i8();
    const uint32_t netId = in.u32();
    const int32_t id = in.i32();
    if (!in.ok()) return false;
    // The members change only once the whole header has been read, so a short one leaves type, net
    // id and id as they were.
    m_cType = type;
    m_uiNetId = netId;
    m_iId = id;
    return true;
}

bool vPacket::writeHeader(Qel::IO::ByteWriter& out) {
    // getSize is virtual, so the field holds the full size of the derived packet, not just these
    // 13 bytes.
    out.i32(getSize());
    out.i8(m_cType);
    out.u32(m_uiNetId);
    out.i32(m_iId);
    return out.ok();
}

int vPacket::read(const char* buffer, long length, unsigned long offset) {
    if (!buffer || length < 0) return 0;
    Qel::IO::ByteReader in(buffer + offset, static_cast<size_t>(length));
    if (!readHeader(in)) {
        refuse("packet", "header past the end", length);
        return 0;
    }
    return kPacketHeaderSize;
}

int vPacket::write(char* buffer, long length, unsigned long offset) {
    const long room = writeRoom(length, offset);
    // Room is needed for the whole packet, though only the header is written here. With length 100
    // and offset 90 the room is 10, so even a bare header is refused.
    if (!buffer || room < getSize()) return 0;
    Qel::IO::ByteWriter out(buffer + offset, static_cast<size_t>(room));
    return writeHeader(out) ? kPacketHeaderSize : 0;
}

void PacketPayload::init(int32_t size) {
    release();
    if (size <= 0) return;
    m_data = static_cast<char*>(pellix::PxMemoryTracking::malloc(static_cast<size_t>(size), kPayloadTag));
    // The size is set only after the allocation succeeds, so a non-zero size() means data() is not
    // null.
    if (m_data) m_size = size;
}

void PacketPayload::release() {
    if (m_data) pellix::PxMemoryTracking::free(m_data, kPayloadTag);
    m_data = nullptr;
    m_size = 0;
}

bool PacketPayload::readFrom(Qel::IO::ByteReader& in, int32_t n) {
    if (n <= 0) {
        release();
        return true;
    }
    // Tested before init, so a declared size larger than the input allocates nothing and the old
    // payload stays.
    if (static_cast<size_t>(n) > in.remaining()) return false;
    init(n);
    return m_data && in.bytes(m_data, static_cast<size_t>(n));
}

vPacket* createPacketForType(int type) {
    switch (type) {
        case PacketTypeSystem:
            return new SystemPacket();
        case PacketTypeChat:
            return new ChatPacket();
        case PacketTypeLobby:
            return new LobbyPacket();
        case PacketTypeHouseRules:
            return new HouseRulesPacket();
        case PacketTypeGame:
            return new GamePacket();
        case PacketTypeSyncGame:
            return new SyncGamePacket();
        case PacketTypeGameState:
            return new GameStatePacket();
        default:
            return nullptr;
    }
}

vPacket* readFramedPacket(const char* data, size_t length, uint32_t version, uint32_t connection, size_t& consumed) {
    consumed = 0;
    if (!data || length < 5) return nullptr;
    // A field of 0x80000000 or more turns negative here and fails the lower bound below.
    const int32_t size = static_cast<int32_t>(Qel::IO::LoadU32(data));
    const int8_t type = static_cast<int8_t>(data[4]);
    if (size < kPacketHeaderSize || static_cast<size_t>(size) > kMaxFramedPacket) {
        // Nothing after this point can be framed again: the stream is given up.
        vPacket::refuse("stream", "size field outside the packet sizes", size);
        consumed = length;
        return nullptr;
    }
    if (length < static_cast<size_t>(size)) return nullptr;
    // Set before the type and body are checked, so a dropped packet is stepped over and the next
    // one can still be framed.
    consumed = static_cast<size_t>(size);
    std::unique_ptr<vPacket> packet(createPacketForType(type));
    if (!packet) {
        vPacket::refuse("stream", "unknown packet type", type);
        return nullptr;
    }
    // The version must be in place before read, since layoutVersion works from it.
    packet->setVersion(version);
    packet->setConnectionId(connection);
    const int used = packet->read(data, size, 0);
    if (used != size) {
        vPacket::refuse("stream", "body disagrees with the size field", used);
        return nullptr;
    }
    return packet.release();
}
