#pragma once
// Byte tables for the tests that pin the stored and sent formats: a table is written field by field from the
// documented layout (little-endian integers of the stated width, UTF-16 units, fixed text fields padded with
// zeros), never by the code that reads and writes the format, so a change of layout fails the test. The CRC-32
// of the saved games and the preference records (register started at 1, no inversion before or after) is
// taken from zlib, not from the engine.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace wire_test {

class Bytes {
public:
    Bytes& u8(uint32_t v) {
        m_bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Bytes& u16(int32_t v) { return le(static_cast<uint32_t>(v), 2); }
    Bytes& u32(uint32_t v) { return le(v, 4); }
    Bytes& i32(int32_t v) { return le(static_cast<uint32_t>(v), 4); }
    // An IEEE double, little-endian.
    Bytes& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return le(bits, 8);
    }
    // A text field of `units` UTF-16 units: the text, then zeros.
    Bytes& text(std::u16string_view s, size_t units) {
        for (size_t i = 0; i < units; ++i) u16(i < s.size() ? s[i] : 0);
        return *this;
    }
    Bytes& zeros(size_t n) {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    Bytes& append(const Bytes& other) { return append(other.m_bytes); }
    template <typename Byte>
    Bytes& append(const std::vector<Byte>& other) {
        for (Byte b : other) m_bytes.push_back(static_cast<unsigned char>(b));
        return *this;
    }
    // Overwrites four bytes already written.
    void setU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) m_bytes[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    }

    size_t size() const { return m_bytes.size(); }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    std::vector<char> chars() const { return std::vector<char>(m_bytes.begin(), m_bytes.end()); }

private:
    Bytes& le(uint64_t v, int width) {
        for (int i = 0; i < width; ++i) m_bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> m_bytes;
};

// CRC-32 with the register started at 1 and no inversion, from zlib's (which inverts before and after).
inline uint32_t crcFromOne(const unsigned char* bytes, size_t n) {
    return static_cast<uint32_t>(crc32(0xFFFFFFFEul, bytes, static_cast<uInt>(n))) ^ 0xFFFFFFFFu;
}

// Fills in the CRC of a table whose first four bytes hold it, over every byte after them.
inline void sealWithCrc(Bytes& b) {
    b.setU32(0, crcFromOne(b.bytes().data() + 4, b.size() - 4));
}

}  // namespace wire_test
