/*
 * Reads typed fields one after another from a memory buffer, with one shared bounds test behind
 * every reader. The signed and boolean readers go through the unsigned ones, and the text reader
 * takes its length through READINT16.
 */
#include "app/util/StreamRead.h"

#include <cstring>

#include "io/codec/ByteCodec.h"

namespace pellix {

namespace {

// Whether size bytes lie inside the buffer at offset (an offset past the end included).
bool fits(const unsigned char* buffer, unsigned long length, unsigned long offset, unsigned long size) {
    // The offset is compared first so that the subtraction cannot wrap: with length 10 and offset
    // 8, size 2 fits and 3 does not.
    return buffer && offset <= length && size <= length - offset;
}

}  // namespace

bool READBOOL(bool& out, const unsigned char* buffer, unsigned long length, unsigned long& offset) {
    uint8_t v = 0;
    const bool ok = READUINT8(v, buffer, length, offset);
    out = v != 0;
    return ok;
}

bool READUINT8(uint8_t& out, const unsigned char* buffer, unsigned long length, unsigned long& offset) {
    out = 0;
    if (!fits(buffer, length, offset, 1)) return false;
    out = buffer[offset];
    offset += 1;
    return true;
}

bool READINT16(int16_t& out, const unsigned char* buffer, unsigned long length, unsigned long& offset) {
    uint16_t v = 0;
    const bool ok = READUINT16(v, buffer, length, offset);
    out = static_cast<int16_t>(v);
    return ok;
}

bool READUINT16(uint16_t& out, const unsigned char* buffer, unsigned long length, unsigned long& offset) {
    out = 0;
    if (!fits(buffer, length, offset, 2)) return false;
    out = Qel::IO::LoadU16(buffer + offset);
    offset += 2;
    return true;
}

bool READUINT32(uint32_t& out, const unsigned char* buffer, unsigned long length, unsigned long& offset) {
    out = 0;
    if (!fits(buffer, length, offset, 4)) return false;
    out = Qel::IO::LoadU32(buffer + offset);
    offset += 4;
    return true;
}

bool READSTRING(char* out, const unsigned char* buffer, unsigned long length, int16_t capacity, unsigned long& offset) {
    if (out && capacity > 0) out[0] = 0;
    // Works on a local offset, so a length that was read but leads past the end leaves the
    // caller's offset at the start of the field.
    unsigned long at = offset;
    int16_t stored = 0;
    if (!READINT16(stored, buffer, length, at)) return false;
    if (stored < 0 || !fits(buffer, length, at, static_cast<unsigned long>(stored))) return false;
    if (out && capacity > 0) {
        // With capacity 4 and 6 stored bytes, 3 are kept plus the terminator, and the offset still
        // moves by 8.
        const unsigned long keep =
            stored < capacity ? static_cast<unsigned long>(stored) : static_cast<unsigned long>(capacity - 1);
        std::memcpy(out, buffer + at, keep);
        out[keep] = 0;
    }
    offset = at + static_cast<unsigned long>(stored);
    return true;
}

}  // namespace pellix
