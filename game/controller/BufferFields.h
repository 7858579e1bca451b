#pragma once
// Field helpers for the controller's binary payloads (rule-pack header, game-state and sync payloads, auction
// packets): each copies one little-endian field between a variable and a buffer at a running offset and moves
// the offset past it. Every reader is given the buffer's length: a field that does not lie wholly inside it is
// not read, the variable and the offset stay as they were, and the reader answers false. The writers are given
// the capacity the same way.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/codec/ByteCodec.h"

namespace pellix {

inline bool fieldFits(size_t length, size_t offset, size_t size) {
    return offset <= length && size <= length - offset;
}

inline bool WRITEBOOL(char* buffer, size_t capacity, size_t& offset, bool value) {
    if (!buffer || !fieldFits(capacity, offset, 1)) return false;
    buffer[offset++] = value ? 1 : 0;
    return true;
}
inline bool READBOOL(const char* buffer, size_t length, size_t& offset, bool& value) {
    if (!buffer || !fieldFits(length, offset, 1)) return false;
    value = buffer[offset++] != 0;
    return true;
}

inline bool WRITEINT16(char* buffer, size_t capacity, size_t& offset, int16_t value) {
    if (!buffer || !fieldFits(capacity, offset, 2)) return false;
    Qel::IO::StoreU16(buffer + offset, static_cast<uint16_t>(value));
    offset += 2;
    return true;
}
inline bool READINT16(const char* buffer, size_t length, size_t& offset, int16_t& value) {
    if (!buffer || !fieldFits(length, offset, 2)) return false;
    value = static_cast<int16_t>(Qel::IO::LoadU16(buffer + offset));
    offset += 2;
    return true;
}
inline bool READUINT16(const char* buffer, size_t length, size_t& offset, uint16_t& value) {
    if (!buffer || !fieldFits(length, offset, 2)) return false;
    value = Qel::IO::LoadU16(buffer + offset);
    offset += 2;
    return true;
}

inline bool WRITEINT32(char* buffer, size_t capacity, size_t& offset, int32_t value) {
    if (!buffer || !fieldFits(capacity, offset, 4)) return false;
    Qel::IO::StoreU32(buffer + offset, static_cast<uint32_t>(value));
    offset += 4;
    return true;
}
inline bool READINT32(const char* buffer, size_t length, size_t& offset, int32_t& value) {
    if (!buffer || !fieldFits(length, offset, 4)) return false;
    value = static_cast<int32_t>(Qel::IO::LoadU32(buffer + offset));
    offset += 4;
    return true;
}
inline bool WRITEUINT32(char* buffer, size_t capacity, size_t& offset, uint32_t value) {
    if (!buffer || !fieldFits(capacity, offset, 4)) return false;
    Qel::IO::StoreU32(buffer + offset, value);
    offset += 4;
    return true;
}
inline bool READUINT32(const char* buffer, size_t length, size_t& offset, uint32_t& value) {
    if (!buffer || !fieldFits(length, offset, 4)) return false;
    value = Qel::IO::LoadU32(buffer + offset);
    offset += 4;
    return true;
}
inline bool READFLOAT(const char* buffer, size_t length, size_t& offset, float& value) {
    uint32_t bits;
    if (!READUINT32(buffer, length, offset, bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

// An 8-bit string: i16 length, then that many bytes. At most capacity - 1 bytes are copied and a zero byte
// ends the copy; the offset moves past the whole stored string, also when the copy was cut. A negative length
// or one that runs past the buffer is not read.
inline bool READSTRING(const char* buffer, size_t length, size_t& offset, char* destination, size_t capacity) {
    size_t at = offset;
    int16_t n = 0;
    if (!READINT16(buffer, length, at, n) || n < 0 || !fieldFits(length, at, static_cast<size_t>(n))) return false;
    if (destination && capacity > 0) {
        const size_t copy = static_cast<size_t>(n) < capacity - 1 ? static_cast<size_t>(n) : capacity - 1;
        std::memcpy(destination, buffer + at, copy);
        destination[copy] = 0;
    }
    offset = at + static_cast<size_t>(n);
    return true;
}

}  // namespace pellix

// UTF-16 text without its terminator: count units, two bytes each.
inline bool QUORVANE_WRITE_UCHAR(char* buffer, size_t capacity, size_t& offset, const char16_t* text, size_t count) {
    if (!buffer || !text || count > SIZE_MAX / 2 || !pellix::fieldFits(capacity, offset, count * 2)) return false;
    for (size_t i = 0; i < count; ++i) Qel::IO::StoreU16(buffer + offset + 2 * i, text[i]);
    offset += count * 2;
    return true;
}
inline bool QUORVANE_READ_UCHAR(const char* buffer, size_t length, size_t& offset, char16_t* text, size_t count) {
    if (!buffer || !text || count > SIZE_MAX / 2 || !pellix::fieldFits(length, offset, count * 2)) return false;
    for (size_t i = 0; i < count; ++i) text[i] = Qel::IO::LoadU16(buffer + offset + 2 * i);
    offset += count * 2;
    return true;
}
