// Fields over memory: the one reader and writer that every binary format uses (rule packs, preference records,
// saved games, packets, content packs, sound banks, fonts, pictures). Little-endian unless a name ends in BE: the
// big-endian forms serve the formats that are stored that way (sound chunks, AIFF, font tables, PNG chunks).
//
// ByteReader knows its buffer's end. A read past the end fails, leaves the output zeroed and makes ok() false for
// good, so a caller can read a whole record and test once.
//
// ByteWriter appends to a growing vector, or fills a caller's buffer of fixed capacity; a write that does not fit
// the fixed buffer writes nothing and makes ok() false for good. The load and store helpers patch a field in place
// (a length or checksum written after its record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace Qel::IO {

inline uint16_t LoadU16(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t LoadU32(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}
inline uint64_t LoadU64(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return static_cast<uint64_t>(LoadU32(b)) | (static_cast<uint64_t>(LoadU32(b + 4)) << 32);
}
inline void StoreU16(void* p, uint16_t v) {
    unsigned char* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}
inline void StoreU32(void* p, uint32_t v) {
    unsigned char* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void StoreU64(void* p, uint64_t v) {
    unsigned char* b = static_cast<unsigned char*>(p);
    StoreU32(b, static_cast<uint32_t>(v));
    StoreU32(b + 4, static_cast<uint32_t>(v >> 32));
}

// Big-endian: the most significant byte first.
inline uint16_t LoadU16BE(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}
inline uint32_t LoadU24BE(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return (static_cast<uint32_t>(b[0]) << 16) | (static_cast<uint32_t>(b[1]) << 8) | b[2];
}
inline uint32_t LoadU32BE(const void* p) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
           (static_cast<uint32_t>(b[2]) << 8) | b[3];
}
inline float LoadF32BE(const void* p) {
    const uint32_t v = LoadU32BE(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}
inline void StoreU16BE(void* p, uint16_t v) {
    unsigned char* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v >> 8);
    b[1] = static_cast<unsigned char>(v);
}
inline void StoreU32BE(void* p, uint32_t v) {
    unsigned char* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

class ByteReader {
public:
    ByteReader(const void* data, size_t length)
        : m_data(static_cast<const unsigned char*>(data)), m_length(data ? length : 0) {}

    bool ok() const { return m_ok; }
    size_t offset() const { return m_offset; }
    size_t length() const { return m_length; }
    size_t remaining() const { return m_ok ? m_length - m_offset : 0; }
    // The bytes not read yet (null once the reader has failed).
    const unsigned char* current() const { return m_ok ? m_data + m_offset : nullptr; }
    void fail() { m_ok = false; }

    bool bytes(void* out, size_t n) {
        if (!m_ok || n > m_length - m_offset) {
            m_ok = false;
            if (out && n) std::memset(out, 0, n);
            return false;
        }
        if (n) std::memcpy(out, m_data + m_offset, n);
        m_offset += n;
        return true;
    }
    bool skip(size_t n) {
        if (!m_ok || n > m_length - m_offset) return m_ok = false;
        m_offset += n;
        return true;
    }
    // Moves to an absolute offset inside the buffer (the end included).
    bool seek(size_t offset) {
        if (!m_ok || offset > m_length) return m_ok = false;
        m_offset = offset;
        return true;
    }

    uint8_t u8() {
        uint8_t v = 0;
        bytes(&v, 1);
        return v;
    }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16() {
        unsigned char b[2];
        bytes(b, 2);
        return LoadU16(b);
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        unsigned char b[4];
        bytes(b, 4);
        return LoadU32(b);
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() {
        unsigned char b[8];
        bytes(b, 8);
        return LoadU64(b);
    }
    int64_t i64() { return static_cast<int64_t>(u64()); }
    uint16_t u16be() {
        unsigned char b[2];
        bytes(b, 2);
        return LoadU16BE(b);
    }
    int16_t i16be() { return static_cast<int16_t>(u16be()); }
    uint32_t u24be() {
        unsigned char b[3];
        bytes(b, 3);
        return LoadU24BE(b);
    }
    uint32_t u32be() {
        unsigned char b[4];
        bytes(b, 4);
        return LoadU32BE(b);
    }
    int32_t i32be() { return static_cast<int32_t>(u32be()); }
    float f32() {
        uint32_t v = u32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    double f64() {
        uint64_t v = u64();
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }

    // An i16 length L and L bytes. Keeps at most size - 1 bytes plus a terminator and steps over the whole
    // stored string. A negative length or one past the end fails.
    bool string(char* out, size_t size) {
        int16_t n = i16();
        if (out && size) out[0] = 0;
        if (!m_ok) return false;
        if (n < 0 || static_cast<size_t>(n) > m_length - m_offset) return m_ok = false;
        if (out && size) {
            size_t keep = static_cast<size_t>(n) < size - 1 ? static_cast<size_t>(n) : size - 1;
            std::memcpy(out, m_data + m_offset, keep);
            out[keep] = 0;
        }
        m_offset += static_cast<size_t>(n);
        return true;
    }

private:
    const unsigned char* m_data;
    size_t m_length;
    size_t m_offset = 0;
    bool m_ok = true;
};

class ByteWriter {
public:
    // Appends to out (which it does not clear).
    explicit ByteWriter(std::vector<uint8_t>& out) : m_vector(&out) {}
    // Fills buffer[0, capacity).
    ByteWriter(void* buffer, size_t capacity) : m_fixed(static_cast<unsigned char*>(buffer)), m_capacity(capacity) {}

    bool ok() const { return m_ok; }
    // Bytes written so far (by this writer).
    size_t size() const { return m_size; }

    bool bytes(const void* data, size_t n) {
        if (!m_ok) return false;
        if (m_vector) {
            const unsigned char* p = static_cast<const unsigned char*>(data);
            if (n) m_vector->insert(m_vector->end(), p, p + n);
        } else {
            if (n > m_capacity - m_size) return m_ok = false;
            if (n) std::memcpy(m_fixed + m_size, data, n);
        }
        m_size += n;
        return true;
    }
    bool zeros(size_t n) {
        static const unsigned char kZero[64] = {};
        while (n) {
            size_t step = n < sizeof kZero ? n : sizeof kZero;
            if (!bytes(kZero, step)) return false;
            n -= step;
        }
        return m_ok;
    }
    bool u8(uint8_t v) { return bytes(&v, 1); }
    bool i8(int8_t v) { return u8(static_cast<uint8_t>(v)); }
    bool u16(uint16_t v) {
        unsigned char b[2];
        StoreU16(b, v);
        return bytes(b, 2);
    }
    bool i16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
    bool u32(uint32_t v) {
        unsigned char b[4];
        StoreU32(b, v);
        return bytes(b, 4);
    }
    bool i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    bool u64(uint64_t v) {
        unsigned char b[8];
        StoreU64(b, v);
        return bytes(b, 8);
    }
    bool i64(int64_t v) { return u64(static_cast<uint64_t>(v)); }
    bool u16be(uint16_t v) {
        unsigned char b[2];
        StoreU16BE(b, v);
        return bytes(b, 2);
    }
    bool u32be(uint32_t v) {
        unsigned char b[4];
        StoreU32BE(b, v);
        return bytes(b, 4);
    }
    bool f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    bool f64(double d) {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        return u64(v);
    }
    // An i16 length and the bytes: the form ByteReader::string reads. A text over 32767 bytes fails.
    bool string(std::string_view s) {
        if (s.size() > 32767) return m_ok = false;
        return i16(static_cast<int16_t>(s.size())) && bytes(s.data(), s.size());
    }

private:
    std::vector<uint8_t>* m_vector = nullptr;
    unsigned char* m_fixed = nullptr;
    size_t m_capacity = 0;
    size_t m_size = 0;
    bool m_ok = true;
};

}  // namespace Qel::IO
