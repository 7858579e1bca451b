#pragma once
// The field helpers of the game's binary records (content files, the rule-pack header, controller payloads,
// engine UI records), thin shims over ByteReader and ByteWriter. Each copies one little-endian field between a
// variable and a buffer and advances a running offset past it.
//
// Reads name the destination first: READxxx(out, buffer, length, offset), or READxxx(out, reader) over a
// ByteReader that keeps the offset itself. A field that does not lie wholly inside the buffer is not read: the
// destination becomes 0 (an empty text), the offset stays, the answer is false (a reader fails for good), so a
// caller reads a record and stops at the first failure.
//
// Writes name the buffer first: WRITExxx(buffer, capacity, offset, value). A field that does not fit the
// capacity writes nothing, leaves the offset and answers false.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/codec/ByteCodec.h"

namespace pellix {

namespace FieldDetail {

// The reader over buffer[0, length) placed at offset; failed when the offset lies past the end.
inline Qel::IO::ByteReader at(const void* buffer, size_t length, size_t offset) {
    Qel::IO::ByteReader reader(buffer, buffer ? length : 0);
    if (!buffer || !reader.seek(offset)) reader.fail();
    return reader;
}

template <typename T, typename Read>
bool read(T& out, const void* buffer, size_t length, size_t& offset, Read get) {
    Qel::IO::ByteReader reader = at(buffer, length, offset);
    const T value = get(reader);  // a failed reader answers 0
    out = reader.ok() ? value : T{};
    if (!reader.ok()) return false;
    offset = reader.offset();
    return true;
}

// A writer placed at offset of buffer[0, capacity).
template <typename Put>
bool write(void* buffer, size_t capacity, size_t& offset, size_t size, Put put) {
    if (!buffer || offset > capacity || size > capacity - offset) return false;
    Qel::IO::ByteWriter writer(static_cast<unsigned char*>(buffer) + offset, capacity - offset);
    put(writer);
    if (!writer.ok()) return false;
    offset += size;
    return true;
}

}  // namespace FieldDetail

// --- Reads over a buffer.

[[nodiscard]] inline bool READUINT8(uint8_t& out, const void* buffer, size_t length, size_t& offset) {
    return FieldDetail::read(out, buffer, length, offset, [](Qel::IO::ByteReader& r) { return r.u8(); });
}
[[nodiscard]] inline bool READINT8(int8_t& out, const void* buffer, size_t length, size_t& offset) {
    return FieldDetail::read(out, buffer, length, offset, [](Qel::IO::ByteReader& r) { return r.i8(); });
}
[[nodiscard]] inline bool READBOOL(bool& out, const void* buffer, size_t length, size_t& offset) {
    return FieldDetail::read(out, buffer, length, offset, [](Qel::IO::ByteReader& r) { return r.u8() != 0; });
}
[[nodiscard]] inline bool READINT16(int16_t& out, const void* buffer, size_t length, size_t& offset) {
    return FieldDetail::read(out, buffer, length, offset, [](Qel::IO::ByteReader& r) { return r.i16(); });
}
[[nodiscard]] inline bool READUINT16(uint16_t& out, const void* buffer, size_t length, size_t& offset) {
    return FieldDetail::read(out, buffer, length, offset, [](Qel::IO::ByteReader& r) { return r.u16(); });
}
[[nodiscard]] inline bool READINT32(int32_t& out, const void* buffer, size_t length, size_t& offset) {
    return FieldDetail::read(out, buffer, length, offset, [](Qel::IO::ByteReader& r) { return r.i32(); });
}
[[nodiscard]] inline bool READUINT32(uint32_t& out, const void* buffer, size_t length, size_t& offset) {
    return FieldDetail::read(out, buffer, length, offset, [](Qel::IO::ByteReader& r) { return r.u32(); });
}
[[nodiscard]] inline bool READFLOAT(float& out, const void* buffer, size_t length, size_t& offset) {
    return FieldDetail::read(out, buffer, length, offset, [](Qel::IO::ByteReader& r) { return r.f32(); });
}

// An 8-bit text stored as an i16 length L and L bytes without terminator. Keeps at most capacity - 1 bytes and
// a terminator, and steps over the whole stored text (2 + L), so a longer text is cut in the copy without
// putting the reader out of step. A negative length, or one running past the buffer, fails.
[[nodiscard]] inline bool READSTRING(char* out, const void* buffer, size_t length, size_t capacity, size_t& offset) {
    Qel::IO::ByteReader reader = FieldDetail::at(buffer, length, offset);
    if (!reader.string(out, capacity)) {
        if (out && capacity) out[0] = 0;
        return false;
    }
    offset = reader.offset();
    return true;
}

// --- Reads over a reader, which keeps the offset.

[[nodiscard]] inline bool READUINT8(uint8_t& out, Qel::IO::ByteReader& reader) {
    out = reader.u8();
    return reader.ok();
}
[[nodiscard]] inline bool READUINT16(uint16_t& out, Qel::IO::ByteReader& reader) {
    out = reader.u16();
    return reader.ok();
}
[[nodiscard]] inline bool READUINT32(uint32_t& out, Qel::IO::ByteReader& reader) {
    out = reader.u32();
    return reader.ok();
}
[[nodiscard]] inline bool READFLOAT(float& out, Qel::IO::ByteReader& reader) {
    out = reader.f32();
    return reader.ok();
}

// --- Writes into a buffer of fixed capacity.

[[nodiscard]] inline bool WRITEBOOL(void* buffer, size_t capacity, size_t& offset, bool value) {
    return FieldDetail::write(buffer, capacity, offset, 1, [&](Qel::IO::ByteWriter& w) { w.u8(value ? 1 : 0); });
}
[[nodiscard]] inline bool WRITEINT8(void* buffer, size_t capacity, size_t& offset, int8_t value) {
    return FieldDetail::write(buffer, capacity, offset, 1, [&](Qel::IO::ByteWriter& w) { w.u8(uint8_t(value)); });
}
[[nodiscard]] inline bool WRITEINT16(void* buffer, size_t capacity, size_t& offset, int16_t value) {
    return FieldDetail::write(buffer, capacity, offset, 2, [&](Qel::IO::ByteWriter& w) { w.u16(uint16_t(value)); });
}
[[nodiscard]] inline bool WRITEINT32(void* buffer, size_t capacity, size_t& offset, int32_t value) {
    return FieldDetail::write(buffer, capacity, offset, 4, [&](Qel::IO::ByteWriter& w) { w.u32(uint32_t(value)); });
}
[[nodiscard]] inline bool WRITEUINT32(void* buffer, size_t capacity, size_t& offset, uint32_t value) {
    return FieldDetail::write(buffer, capacity, offset, 4, [&](Qel::IO::ByteWriter& w) { w.u32(value); });
}

}  // namespace pellix

// UTF-16 text without its terminator: count units, two bytes each. The read names the destination first, as the
// other reads do.
[[nodiscard]] inline bool QUORVANE_READ_UCHAR(char16_t* text, const void* buffer, size_t length, size_t count,
                                              size_t& offset) {
    if (!text || count > SIZE_MAX / 2) return false;
    Qel::IO::ByteReader reader = pellix::FieldDetail::at(buffer, length, offset);
    if (count * 2 > reader.remaining()) return false;
    for (size_t i = 0; i < count; ++i) text[i] = char16_t(reader.u16());
    offset = reader.offset();
    return true;
}
[[nodiscard]] inline bool QUORVANE_WRITE_UCHAR(void* buffer, size_t capacity, size_t& offset, const char16_t* text,
                                               size_t count) {
    if (!text || count > SIZE_MAX / 2) return false;
    return pellix::FieldDetail::write(buffer, capacity, offset, count * 2, [&](Qel::IO::ByteWriter& w) {
        for (size_t i = 0; i < count; ++i) w.u16(text[i]);
    });
}
