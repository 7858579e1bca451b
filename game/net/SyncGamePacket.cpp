/*
 * Converts a whole-game packet to and from bytes, with the data held in a fixed array inside the
 * packet. Both directions return the byte count, or 0 on refusal.
 */
#include "game/net/SyncGamePacket.h"

#include "runtime/codec/ByteCodec.h"

bool SyncGamePacket::setDataSize(long size) {
    if (size < 0 || size > kDataCapacity) return false;
    m_iDataSize = static_cast<int32_t>(size);
    return true;
}

// The length counts the bytes from the offset on. The size is checked against the array and
// against the bytes left before anything is copied, so a refused packet keeps its former command
// and data.
int SyncGamePacket::read(const char* buffer, long length, unsigned long offset) {
    if (!buffer || length < 0) return 0;
    Qel::IO::ByteReader in(buffer + offset, static_cast<size_t>(length));
    if (!readHeader(in)) return refuse("sync packet", "header past the end", length), 0;
    const int8_t command = in.i8();
    const int32_t n = in.i32();
    if (!in.ok()) return refuse("sync packet", "fields past the end", length), 0;
    if (n < 0 || n > kDataCapacity) return refuse("sync packet", "data size outside the array", n), 0;
    if (static_cast<size_t>(n) > in.remaining()) return refuse("sync packet", "data past the end", n), 0;
    m_cCommand = command;
    in.bytes(m_data, static_cast<size_t>(n));
    m_iDataSize = n;
    return static_cast<int>(in.offset());
}

int SyncGamePacket::write(char* buffer, long length, unsigned long offset) {
    const long room = writeRoom(length, offset);
    // The room must hold the 18 leading bytes plus the data: 100 data bytes need 118.
    if (!buffer || room < getSize()) return 0;
    Qel::IO::ByteWriter out(buffer + offset, static_cast<size_t>(room));
    writeHeader(out);
    out.i8(m_cCommand);
    out.i32(m_iDataSize);
    if (m_iDataSize > 0) out.bytes(m_data, static_cast<size_t>(m_iDataSize));
    return out.ok() ? static_cast<int>(out.size()) : 0;
}
