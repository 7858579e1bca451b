// TrueType (sfnt) files as a set of tables: read one font, change tables, write it back with the table
// directory, padding and every checksum (the head table's adjustment included) made again. TrueType is
// big-endian throughout.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Quorvane::Content::Fonts {

using Bytes = std::vector<uint8_t>;

inline uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline int16_t GetS16(const uint8_t* p) {
    return static_cast<int16_t>(GetU16(p));
}
inline uint32_t GetU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void SetU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void SetU32(uint8_t* p, uint32_t v) {
    SetU16(p, static_cast<uint16_t>(v >> 16));
    SetU16(p + 2, static_cast<uint16_t>(v));
}
inline void PutU16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void PutU32(Bytes& b, uint32_t v) {
    PutU16(b, static_cast<uint16_t>(v >> 16));
    PutU16(b, static_cast<uint16_t>(v));
}

constexpr uint32_t Tag(const char (&t)[5]) {
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
           uint32_t(uint8_t(t[3]));
}

struct Sfnt {
    uint32_t version = 0x00010000;
    std::map<uint32_t, Bytes> tables;  // by tag, so the directory comes out sorted

    Bytes* Find(uint32_t tag);
    const Bytes* Find(uint32_t tag) const;
};

// False (with a message) for a file that is not a single TrueType font or whose tables lie outside it.
bool ReadSfnt(const Bytes& file, Sfnt& font, std::string& error);
Bytes WriteSfnt(const Sfnt& font);
uint32_t TableChecksum(const uint8_t* data, size_t length);

struct FaceNames {
    std::string family;          // name IDs 1 and 16
    std::string fullName;        // name ID 4
    std::string postScriptName;  // name ID 6
};
// Replaces the family, full and PostScript names of every platform and language (adding the typographic family
// where the font has none); every other name record stays as it is.
bool RenameFace(Sfnt& font, const FaceNames& names, std::string& error);

// The character map of a font (Unicode subtables 3/10 or 3/1 or 0/x): code point to glyph.
bool ReadUnicodeCmap(const Sfnt& font, std::map<uint32_t, uint16_t>& map, std::string& error);

}  // namespace Quorvane::Content::Fonts
