/*
 * Carries a state number and a counted block of bytes whose content is not interpreted here. The
 * payload is sized through initPayload and filled through getData before write. Both directions
 * return the bytes used, or 0 on failure.
 */
#include "game/net/GameStatePacket.h"

#include "runtime/codec/ByteCodec.h"

int GameStatePacket::read(const char* buffer, long length, unsigned long offset) {
    if (!buffer || length < 0) return 0;
    Qel::IO::ByteReader in(buffer + offset, static_cast<size_t>(length));
    if (!readHeader(in)) return refuse("state packet", "header past the end", length), 0;
    const int32_t state = in.i32();
    const int32_t n = in.i32();
    if (!in.ok()) return refuse("state packet", "fields past the end", length), 0;
    // Stored before the payload is checked, so after a return of 0 the state may already be the
    // new one.
    m_iState = state;
    if (n < 0 || n > kMaxPacketPayload) return refuse("state packet", "payload size outside the format", n), 0;
    if (!m_payload.readFrom(in, n)) return refuse("state packet", "payload past the end", n), 0;
    return static_cast<int>(in.offset());
}

int GameStatePacket::write(char* buffer, long length, unsigned long offset) {
    const long room = writeRoom(length, offset);
    // A 32-byte payload needs 21 + 32 = 53 bytes of room.
    if (!buffer || room < getSize()) return 0;
    Qel::IO::ByteWriter out(buffer + offset, static_cast<size_t>(room));
    writeHeader(out);
    out.i32(m_iState);
    out.i32(m_payload.size());
    if (m_payload.size() > 0) out.bytes(m_payload.data(), static_cast<size_t>(m_payload.size()));
    return out.ok() ? static_cast<int>(out.size()) : 0;
}
