// The character map look-up of TrueType fonts, for labels that lay out glyphs of a font themselves. The table is
// outside input (a font file of the content), so every field is read through a bounds-checked reader: an offset
// or count that leads outside the table ends the look-up of that character with the default glyph.

#include "app/util/Utils.h"
#include "runtime/codec/ByteCodec.h"

namespace {

constexpr uint16_t kDefaultGlyph = 2;

// The table's fields are big-endian; the byte reader reads little-endian, so each value is swapped.
class CmapReader {
public:
    CmapReader(const uint8_t* table, size_t length) : m_table(table), m_length(table ? length : 0) {}

    bool u16(size_t at, uint16_t& value) const {
        Qel::IO::ByteReader reader(m_table, m_length);
        reader.seek(at);
        value = __builtin_bswap16(reader.u16());
        return reader.ok();
    }
    bool i16(size_t at, int16_t& value) const {
        uint16_t raw;
        bool ok = u16(at, raw);
        value = static_cast<int16_t>(raw);
        return ok;
    }
    bool u32(size_t at, uint32_t& value) const {
        Qel::IO::ByteReader reader(m_table, m_length);
        reader.seek(at);
        value = __builtin_bswap32(reader.u32());
        return reader.ok();
    }
    bool u8(size_t at, uint8_t& value) const {
        Qel::IO::ByteReader reader(m_table, m_length);
        reader.seek(at);
        value = reader.u8();
        return reader.ok();
    }

private:
    const uint8_t* m_table;
    size_t m_length;
};

// What one subtable says of a character.
enum class Answer {
    kGoOn,  // the subtable does not map it (or a format-0 glyph was taken and later subtables may override it)
    kFound,
    kBadTable,
};

uint16_t applyDelta(uint16_t g, int16_t delta) {
    return g == 0 ? 0 : static_cast<uint16_t>(g + delta);
}

Answer lookUpFormat0(const CmapReader& t, size_t st, unsigned c, uint16_t& glyph) {
    uint8_t g;
    if (!t.u8(st + 6 + c, g)) return Answer::kBadTable;
    glyph = g;
    return Answer::kGoOn;
}

Answer lookUpFormat2(const CmapReader& t, size_t st, unsigned c, uint16_t& glyph) {
    // An 8-bit code has high byte 0: its sub-header is the one the first key selects.
    uint16_t key;
    if (!t.u16(st + 6, key)) return Answer::kBadTable;
    const size_t sub = st + 6 + 512 + 8 * static_cast<size_t>(key / 8);
    uint16_t first, count, rangeOffset;
    int16_t delta;
    if (!t.u16(sub, first) || !t.u16(sub + 2, count) || !t.i16(sub + 4, delta) || !t.u16(sub + 6, rangeOffset))
        return Answer::kBadTable;
    if (c < first || c >= static_cast<unsigned>(first) + count) return Answer::kGoOn;
    uint16_t g;
    if (!t.u16(sub + 6 + rangeOffset + 2 * static_cast<size_t>(c - first), g)) return Answer::kBadTable;
    glyph = applyDelta(g, delta);
    return Answer::kFound;
}

Answer lookUpFormat4(const CmapReader& t, size_t st, unsigned c, uint16_t& glyph) {
    uint16_t segCountX2;
    if (!t.u16(st + 6, segCountX2)) return Answer::kBadTable;
    const size_t segments = segCountX2 / 2;
    const size_t ends = st + 14;
    const size_t starts = ends + 2 * segments + 2;
    const size_t deltas = starts + 2 * segments;
    const size_t rangeOffsets = deltas + 2 * segments;
    for (size_t i = 0; i < segments; ++i) {
        uint16_t end, start;
        if (!t.u16(ends + 2 * i, end) || !t.u16(starts + 2 * i, start)) return Answer::kBadTable;
        if (c < start || c > end) continue;
        int16_t delta;
        uint16_t rangeOffset;
        const size_t rangeOffsetAt = rangeOffsets + 2 * i;
        if (!t.i16(deltas + 2 * i, delta) || !t.u16(rangeOffsetAt, rangeOffset)) return Answer::kBadTable;
        if (rangeOffset == 0) {
            glyph = static_cast<uint16_t>(c + delta);
            return Answer::kFound;
        }
        uint16_t g;
        if (!t.u16(rangeOffsetAt + rangeOffset + 2 * static_cast<size_t>(c - start), g)) return Answer::kBadTable;
        glyph = applyDelta(g, delta);
        return Answer::kFound;
    }
    return Answer::kGoOn;
}

Answer lookUpFormat6(const CmapReader& t, size_t st, unsigned c, uint16_t& glyph) {
    uint16_t first, count;
    if (!t.u16(st + 6, first) || !t.u16(st + 8, count)) return Answer::kBadTable;
    if (c < first || c >= static_cast<unsigned>(first) + count) return Answer::kGoOn;
    if (!t.u16(st + 10 + 2 * static_cast<size_t>(c - first), glyph)) return Answer::kBadTable;
    return Answer::kFound;
}

Answer lookUpFormat12(const CmapReader& t, size_t st, unsigned c, uint16_t& glyph) {
    uint32_t groups;
    if (!t.u32(st + 12, groups)) return Answer::kBadTable;
    // A count larger than the table can hold fails at the first group past its end.
    for (uint32_t i = 0; i < groups; ++i) {
        const size_t group = st + 16 + 12 * static_cast<size_t>(i);
        uint32_t start, end, startGlyph;
        if (!t.u32(group, start) || !t.u32(group + 4, end) || !t.u32(group + 8, startGlyph)) return Answer::kBadTable;
        if (c < start || c > end) continue;
        glyph = static_cast<uint16_t>(c - start + startGlyph);
        return Answer::kFound;
    }
    return Answer::kGoOn;
}

uint16_t lookUp(const CmapReader& t, uint16_t records, unsigned c) {
    uint16_t glyph = kDefaultGlyph;
    for (uint16_t r = 0; r < records; ++r) {
        uint32_t offset;
        uint16_t format;
        if (!t.u32(4 + 8 * static_cast<size_t>(r) + 4, offset) || !t.u16(offset, format)) return kDefaultGlyph;
        Answer answer = Answer::kGoOn;
        switch (format) {
            case 0:
                answer = lookUpFormat0(t, offset, c, glyph);
                break;
            case 2:
                answer = lookUpFormat2(t, offset, c, glyph);
                break;
            case 4:
                answer = lookUpFormat4(t, offset, c, glyph);
                break;
            case 6:
                answer = lookUpFormat6(t, offset, c, glyph);
                break;
            case 12:
                answer = lookUpFormat12(t, offset, c, glyph);
                break;
            default:
                break;
        }
        if (answer == Answer::kBadTable) return kDefaultGlyph;
        if (answer == Answer::kFound) return glyph;
    }
    return glyph;
}

}  // namespace

void Utils::getGlyphsForUnicode(uint16_t* glyphs, const char* text, uint16_t count, const uint8_t* table,
                                size_t length) {
    if (!glyphs || !text) return;
    const CmapReader reader(table, length);
    uint16_t records = 0;
    const bool header = reader.u16(2, records);
    for (uint16_t i = 0; i < count; ++i)
        glyphs[i] = header ? lookUp(reader, records, static_cast<unsigned char>(text[i])) : kDefaultGlyph;
}
