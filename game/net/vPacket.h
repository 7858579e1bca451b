#pragma once
// The base of every network packet: a 13-byte little-endian header (total size, type, sender's network id,
// packet id) followed by the body of the packet's class. Packets are heap objects; the creator owns one, a
// packet taken from a manager becomes the taker's.
//
// Reading: `read` is given the bytes available from `offset` and checks each field against them before it
// takes it. A packet that does not fit, or that declares a payload, count or length outside its format,
// answers 0 and logs one line; the caller drops it. Writing: `write` answers 0 and writes nothing useful when
// the buffer has fewer than getSize() bytes after `offset` (its `length` counts the whole buffer).

#include <cstddef>
#include <cstdint>

namespace Qel::IO {
class ByteReader;
class ByteWriter;
}  // namespace Qel::IO

enum PacketType : int8_t {
    PacketTypeNone = 0,
    PacketTypeSystem = 1,
    PacketTypeChat = 3,
    PacketTypeLobby = 5,
    PacketTypeHouseRules = 6,
    PacketTypeGame = 8,
    PacketTypeSyncGame = 9,
    PacketTypeGameState = 10,
};

// The protocol version this device speaks; versions 1 to 5 are understood.
constexpr uint32_t kNetProtocolVersion = 5;
constexpr uint32_t kNetOldestProtocolVersion = 1;
constexpr int kPacketHeaderSize = 13;
// The largest payload a packet may declare: payload sizes are 16-bit at the sender.
constexpr int32_t kMaxPacketPayload = 32767;

class vPacket {
public:
    vPacket();
    virtual ~vPacket() = default;
    vPacket(const vPacket&) = delete;
    vPacket& operator=(const vPacket&) = delete;

    // Bytes consumed, or 0 when the packet is refused.
    virtual int read(const char* buffer, long length, unsigned long offset);
    // Bytes written (getSize()), or 0 when the buffer is too small.
    virtual int write(char* buffer, long length, unsigned long offset);
    virtual int getSize() { return kPacketHeaderSize; }

    int32_t getId() const { return m_iId; }
    int getType() const { return m_cType; }
    uint32_t getNetId() const { return m_uiNetId; }
    uint32_t getConnectionId() const { return m_uiConnectionId; }
    void setConnectionId(unsigned long id) { m_uiConnectionId = static_cast<uint32_t>(id); }
    uint32_t getVersion() const { return m_uiVersion; }
    void setVersion(unsigned long version) { m_uiVersion = static_cast<uint32_t>(version); }

    // A version as the layouts use it: below 1 counts as 1, above 5 as 5.
    uint32_t layoutVersion() const;

    // The refusal lines go to standard error; fuzzing turns them off.
    static void setRefusalLog(bool on) { s_log = on; }
    static void refuse(const char* packet, const char* why, long value);

    // Shared by every packet class, never reset.
    static int32_t m_iNextId;

protected:
    explicit vPacket(PacketType type) : vPacket() { m_cType = type; }
    // The room a write has: `length` is the whole buffer's, and the packet goes after `offset` (0 when the
    // offset is past the end).
    static long writeRoom(long length, unsigned long offset) {
        return length > 0 && offset <= static_cast<unsigned long>(length) ? length - static_cast<long>(offset) : 0;
    }
    // The header through a reader or writer placed at the packet's first byte.
    bool readHeader(Qel::IO::ByteReader& in);
    bool writeHeader(Qel::IO::ByteWriter& out);

    int8_t m_cType = PacketTypeNone;
    uint32_t m_uiVersion = kNetProtocolVersion;
    uint32_t m_uiConnectionId = 0;
    uint32_t m_uiNetId = 0;
    int32_t m_iId = 0;

private:
    static bool s_log;
};

// A payload in a heap buffer of the packet, from the engine's tagged allocator and returned to it.
class PacketPayload {
public:
    PacketPayload() = default;
    ~PacketPayload() { release(); }
    PacketPayload(const PacketPayload&) = delete;
    PacketPayload& operator=(const PacketPayload&) = delete;

    // Frees the buffer and takes a new one of size bytes (none for 0 or less); contents undefined.
    void init(int32_t size);
    void release();
    int32_t size() const { return m_size; }
    char* data() const { return m_data; }
    // Reads size n (already checked) bytes; false when the reader has fewer.
    bool readFrom(Qel::IO::ByteReader& in, int32_t n);

private:
    char* m_data = nullptr;
    int32_t m_size = 0;
};

// Reads one framed packet from a byte stream: the 4-byte size and the type must be present, then the whole
// size. The packet is made for its type, given the connection's version and id, read, and must consume exactly
// its size field. `consumed` receives the bytes to move on by: 0 when more bytes are needed, the size field
// for a packet taken or dropped, or everything left when the stream cannot be framed (a size below 13 or above
// the largest packet). Answers the packet, or null.
vPacket* readFramedPacket(const char* data, size_t length, uint32_t version, uint32_t connection, size_t& consumed);
// The packet of a type, default-constructed; null for a type no class has.
vPacket* createPacketForType(int type);
// The largest packet on the wire: a header, the largest fixed body and the largest payload.
constexpr size_t kMaxFramedPacket = 64 + kMaxPacketPayload;
