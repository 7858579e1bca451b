#pragma once
// Little-endian field reader over a buffer whose end it knows. Every read past the end fails, leaves the output
// zeroed and makes ok() false for good, so a caller can read a whole record and test once.

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteReader {
public:
    ByteReader(const void* data, size_t length)
        : m_data(static_cast<const unsigned char*>(data)), m_length(data ? length : 0) {}

    bool ok() const { return m_ok; }
    size_t offset() const { return m_offset; }
    size_t remaining() const { return m_ok ? m_length - m_offset : 0; }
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
    uint8_t u8() {
        uint8_t v = 0;
        bytes(&v, 1);
        return v;
    }
    uint16_t u16() {
        unsigned char b[2];
        bytes(b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        unsigned char b[4];
        bytes(b, 4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
               (static_cast<uint32_t>(b[3]) << 24);
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        uint32_t v = u32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }

    // An i16 length L and L bytes. Keeps at most size - 1 bytes plus a terminator and steps over the whole
    // stored string. A negative length fails.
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
