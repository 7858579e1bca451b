/*
 * Converts connection-dialogue packets to and from bytes, with a payload whose size varies by
 * command. Both directions return the byte count, or 0 on refusal.
 */
#include "game/net/SystemPacket.h"

#include "runtime/codec/ByteCodec.h"

int SystemPacket::read(const char* buffer, long length, unsigned long offset) {
    if (!buffer || length < 0) return 0;
    Qel::IO::ByteReader in(buffer + offset, static_cast<size_t>(length));
    if (!readHeader(in)) return refuse("system packet", "header past the end", length), 0;
    const int8_t command = in.i8();
    const int32_t n = in.i32();
    if (!in.ok()) return refuse("system packet", "fields past the end", length), 0;
    // The command is stored before the payload is checked, so the packet may be used only after a
    // nonzero result.
    m_cCommand = command;
    if (n < 0 || n > kMaxPacketPayload) return refuse("system packet", "payload size outside the format", n), 0;
    if (!m_payload.readFrom(in, n)) return refuse("system packet", "payload past the end", n), 0;
    return static_cast<int>(in.offset());
}

int SystemPacket::write(char* buffer, long length, unsigned long offset) {
    const long room = writeRoom(length, offset);
    // An empty payload still needs 18 bytes, since its size field is written as 0.
    if (!buffer || room < getSize()) return 0;
    Qel::IO::ByteWriter out(buffer + offset, static_cast<size_t>(room));
    writeHeader(out);
    out.i8(m_cCommand);
    out.i32(m_payload.size());
    if (m_payload.size() > 0) out.bytes(m_payload.data(), static_cast<size_t>(m_payload.size()));
    return out.ok() ? static_cast<int>(out.size()) : 0;
}
