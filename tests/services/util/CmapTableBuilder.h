#pragma once
// Character map tables for tests, big-endian as in a font: subtables of formats 0, 2, 4, 6 and 12 behind a
// header with one encoding record each, in the order given.

#include <cstdint>
#include <vector>

namespace cmap_test {

using Bytes = std::vector<uint8_t>;

inline void be16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void be32(Bytes& b, uint32_t v) {
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}
inline void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}

inline Bytes table(const std::vector<Bytes>& subtables) {
    Bytes b;
    be16(b, 0);
    be16(b, uint32_t(subtables.size()));
    uint32_t offset = uint32_t(4 + 8 * subtables.size());
    for (const Bytes& s : subtables) {
        be16(b, 3);
        be16(b, 1);
        be32(b, offset);
        offset += uint32_t(s.size());
    }
    for (const Bytes& s : subtables) b.insert(b.end(), s.begin(), s.end());
    return b;
}

inline Bytes format0(const uint8_t (&glyphs)[256]) {
    Bytes b;
    be16(b, 0);
    be16(b, 262);
    be16(b, 0);
    b.insert(b.end(), glyphs, glyphs + 256);
    return b;
}

// Every key 0: the 8-bit codes use sub-header 0, whose glyph array follows it.
inline Bytes format2(uint16_t first, const std::vector<uint16_t>& glyphs, int16_t delta) {
    Bytes b;
    be16(b, 2);
    be16(b, 0);  // length, patched
    be16(b, 0);
    for (int i = 0; i < 256; ++i) be16(b, 0);
    be16(b, first);
    be16(b, uint32_t(glyphs.size()));
    be16(b, uint16_t(delta));
    be16(b, 2);  // from this field to the glyph array right behind it
    for (uint16_t g : glyphs) be16(b, g);
    put16(b, 2, uint32_t(b.size()));
    return b;
}

struct Segment {
    uint16_t start, end;
    int16_t delta;
    std::vector<uint16_t> glyphs;  // empty: the delta alone maps the segment
};

// Segments in the order given; the caller adds the closing 0xFFFF segment when it wants one.
inline Bytes format4(const std::vector<Segment>& segments) {
    const size_t n = segments.size();
    Bytes b;
    be16(b, 4);
    be16(b, 0);
    be16(b, 0);
    be16(b, uint32_t(2 * n));
    be16(b, 0);
    be16(b, 0);
    be16(b, 0);
    for (const Segment& s : segments) be16(b, s.end);
    be16(b, 0);
    for (const Segment& s : segments) be16(b, s.start);
    for (const Segment& s : segments) be16(b, uint16_t(s.delta));
    const size_t rangeOffsets = b.size();
    for (size_t i = 0; i < n; ++i) be16(b, 0);
    for (size_t i = 0; i < n; ++i) {
        if (segments[i].glyphs.empty()) continue;
        put16(b, rangeOffsets + 2 * i, uint32_t(b.size() - (rangeOffsets + 2 * i)));
        for (uint16_t g : segments[i].glyphs) be16(b, g);
    }
    put16(b, 2, uint32_t(b.size()));
    return b;
}

inline Bytes format6(uint16_t first, const std::vector<uint16_t>& glyphs) {
    Bytes b;
    be16(b, 6);
    be16(b, uint32_t(10 + 2 * glyphs.size()));
    be16(b, 0);
    be16(b, first);
    be16(b, uint32_t(glyphs.size()));
    for (uint16_t g : glyphs) be16(b, g);
    return b;
}

struct Group {
    uint32_t start, end, glyph;
};

inline Bytes format12(const std::vector<Group>& groups) {
    Bytes b;
    be16(b, 12);
    be16(b, 0);
    be32(b, uint32_t(16 + 12 * groups.size()));
    be32(b, 0);
    be32(b, uint32_t(groups.size()));
    for (const Group& g : groups) {
        be32(b, g.start);
        be32(b, g.end);
        be32(b, g.glyph);
    }
    return b;
}

}  // namespace cmap_test
