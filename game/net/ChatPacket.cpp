/*
 * Turns one chat line into packet bytes and back. A sender calls initMessage first and then fills
 * the cleared units through getMessage, before write. Both directions return the number of bytes
 * used, or 0 on failure.
 */
#include "game/net/ChatPacket.h"

#include <cstring>

#include "runtime/codec/ByteCodec.h"

void ChatPacket::initMessage(short length) {
    std::memset(m_wMessage, 0, sizeof m_wMessage);
    // A length of 200 becomes 127 and -1 becomes 0, so the last unit stays zero as the terminator.
    m_sLength = length < 0 ? 0 : (length > kMaxLength ? kMaxLength : length);
}

int ChatPacket::write(char* buffer, long length, unsigned long offset) {
    const long room = writeRoom(length, offset);
    if (!buffer || room < getSize()) return 0;
    Qel::IO::ByteWriter out(buffer + offset, static_cast<size_t>(room));
    writeHeader(out);
    out.i8(m_cSender);
    out.i8(m_cDestination);
    out.i16(m_sLength);
    for (int i = 0; i < m_sLength; ++i) out.u16(m_wMessage[i]);
    return out.ok() ? static_cast<int>(out.size()) : 0;
}

// A line announced longer than the array keeps is refused rather than cut: a cut line would leave the rest of
// its units to be taken for the next packet.
int ChatPacket::read(const char* buffer, long length, unsigned long offset) {
    if (!buffer || length < 0) return 0;
    Qel::IO::ByteReader in(buffer + offset, static_cast<size_t>(length));
    if (!readHeader(in)) return refuse("chat packet", "header past the end", length), 0;
    const int8_t sender = in.i8();
    const int8_t destination = in.i8();
    const int16_t n = in.i16();
    if (!in.ok()) return refuse("chat packet", "fields past the end", length), 0;
    if (n < 0 || n > kMaxLength) return refuse("chat packet", "line length outside the format", n), 0;
    // Each unit takes two bytes, so n = 100 needs 200 bytes still unread.
    if (static_cast<size_t>(n) * 2 > in.remaining()) return refuse("chat packet", "line past the end", n), 0;
    // Stored only after the checks above, so a refused line leaves these three as they were.
    m_cSender = sender;
    m_cDestination = destination;
    m_sLength = n;
    if (n > 0) {
        initMessage(n);
        for (int i = 0; i < n; ++i) m_wMessage[i] = in.u16();
    }
    return static_cast<int>(in.offset());
}
