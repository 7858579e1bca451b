/*
 * Turns a TrueType file into a map of tables keyed by tag and back again, and edits or reads two
 * of those tables in between. ReadSfnt copies the tables out of the file bytes, RenameFace
 * rebuilds the name table in place, ReadUnicodeCmap decodes the character map without changing the
 * font, and WriteSfnt lays everything out afresh. The functions share no state beyond the Sfnt
 * passed in. Directory values such as offsets and checksums are not kept in it, so a table may be
 * resized freely before writing.
 */
#include "content/fonts/Sfnt.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace Quorvane::Content::Fonts {

Bytes* Sfnt::Find(uint32_t tag) {
    auto it = tables.find(tag);
    return it == tables.end() ? nullptr : &it->second;
}

const Bytes* Sfnt::Find(uint32_t tag) const {
    auto it = tables.find(tag);
    return it == tables.end() ? nullptr : &it->second;
}

// Sums big-endian 32-bit words modulo 2^32. A short last word is filled with zeros on the right,
// so the result is the same with or without the file's padding: bytes 00 00 00 01 02 give 1 +
// 0x02000000 = 0x02000001.
uint32_t TableChecksum(const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint8_t word[4] = {0, 0, 0, 0};
        std::memcpy(word, data + i, std::min<size_t>(4, length - i));
        sum += GetU32(word);
    }
    return sum;
}

// The checksums stored in the directory are not compared. The version and tables are filled in as
// reading goes on, so after a false return the font may hold only part of the file.
bool ReadSfnt(const Bytes& file, Sfnt& font, std::string& error) {
    if (file.size() < 12) {
        error = "file too short for a font header";
        return false;
    }
    font.version = GetU32(file.data());
    if (font.version != 0x00010000 && font.version != Tag("true")) {
        error = "not a single TrueType font";
        return false;
    }
    const uint16_t count = GetU16(file.data() + 4);
    if (12 + 16 * size_t(count) > file.size()) {
        error = "table directory runs past the end";
        return false;
    }
    font.tables.clear();
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* entry = file.data() + 12 + 16 * i;
        const uint32_t tag = GetU32(entry), offset = GetU32(entry + 8), length = GetU32(entry + 12);
        // The length is held against what remains after the offset, because offset + length could
        // wrap in 32 bits: 100 + 0xFFFFFFFF would come out as 99 and pass.
        if (offset > file.size() || length > file.size() - offset) {
            error = "a table lies outside the file";
            return false;
        }
        // Each table is a copy, so the font outlives the file's bytes. If a tag occurs twice, the
        // later entry wins.
        font.tables[tag] = Bytes(file.begin() + offset, file.begin() + offset + length);
    }
    return true;
}

Bytes WriteSfnt(const Sfnt& font) {
    const uint16_t count = static_cast<uint16_t>(font.tables.size());
    // The header's search fields come from the largest power of two within the table count. Ten
    // tables give entrySelector 3, searchRange 16 * 8 = 128 and a last field of 160 - 128 = 32.
    uint16_t entrySelector = 0;
    while ((2u << entrySelector) <= count) ++entrySelector;
    const uint16_t searchRange = static_cast<uint16_t>(16u << entrySelector);
    Bytes out;
    PutU32(out, font.version);
    PutU16(out, count);
    PutU16(out, searchRange);
    PutU16(out, entrySelector);
    PutU16(out, static_cast<uint16_t>(count * 16 - searchRange));
    const size_t directory = out.size();
    // Room for the directory is set aside first and its entries are filled in below, once each
    // table's offset is known.
    out.resize(directory + 16 * size_t(count));
    size_t headOffset = 0;
    size_t i = 0;
    for (const auto& [tag, data] : font.tables) {
        while (out.size() % 4) out.push_back(0);
        const size_t offset = out.size();
        Bytes table = data;
        if (tag == Tag("head") && table.size() >= 12) {
            // The format wants the head table's checksum, and the whole file's below, taken with
            // this adjustment field at zero. The change is made in the copy, as the font is const.
            SetU32(table.data() + 8, 0);
            headOffset = offset;
        }
        out.insert(out.end(), table.begin(), table.end());
        // Taken only after the insert, which may move the buffer and leave an earlier pointer
        // dangling.
        uint8_t* entry = out.data() + directory + 16 * i++;
        SetU32(entry, tag);
        SetU32(entry + 4, TableChecksum(table.data(), table.size()));
        SetU32(entry + 8, static_cast<uint32_t>(offset));
        // The length leaves out the padding, so reading the file back yields the table at its
        // exact size.
        SetU32(entry + 12, static_cast<uint32_t>(table.size()));
    }
    while (out.size() % 4) out.push_back(0);
    // Must come last, when every table, directory entry and pad byte is in place. It makes the
    // words of the finished file sum to 0xB1B0AFBA. Offset 0 can stand for "no head table" because
    // the file header lies there.
    if (headOffset) SetU32(out.data() + headOffset + 8, 0xB1B0AFBAu - TableChecksum(out.data(), out.size()));
    return out;
}

namespace {

struct NameRecord {
    uint16_t platform, encoding, language, id;
    Bytes text;
};

// Platform 1 gets one byte a character, every other platform two, high byte first: "A" becomes 41
// or 00 41.
Bytes EncodeName(uint16_t platform, const std::string& text) {
    Bytes b;
    for (unsigned char c : text) {
        if (platform == 1) {
            b.push_back(c);  // Mac Roman: our names are ASCII
        } else {
            b.push_back(0);
            b.push_back(c);
        }
    }
    return b;
}

}  // namespace

// Works on copies of the records and replaces the table only at the end, so a false return leaves
// the font as it was.
bool RenameFace(Sfnt& font, const FaceNames& names, std::string& error) {
    Bytes* name = font.Find(Tag("name"));
    if (!name || name->size() < 6) {
        error = "no name table";
        return false;
    }
    const uint8_t* p = name->data();
    const uint16_t count = GetU16(p + 2), stringOffset = GetU16(p + 4);
    if (6 + 12 * size_t(count) > name->size()) {
        error = "name records run past the table";
        return false;
    }
    std::vector<NameRecord> records;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* r = p + 6 + 12 * i;
        NameRecord rec{GetU16(r), GetU16(r + 2), GetU16(r + 4), GetU16(r + 6), {}};
        const size_t length = GetU16(r + 8), offset = size_t(stringOffset) + GetU16(r + 10);
        if (offset > name->size() || length > name->size() - offset) {
            error = "a name string lies outside the table";
            return false;
        }
        rec.text.assign(name->begin() + offset, name->begin() + offset + length);
        records.push_back(std::move(rec));
    }
    // Each (platform, encoding, language) that names a family gets a typographic family too.
    std::vector<NameRecord> added;
    // The new records are gathered apart, since adding to the vector being walked would invalidate
    // the loop's iterators. Their text stays empty until the renaming loop below fills it.
    for (const NameRecord& r : records)
        if (r.id == 1) {
            const bool has16 = std::any_of(records.begin(), records.end(), [&](const NameRecord& o) {
                return o.id == 16 && o.platform == r.platform && o.encoding == r.encoding && o.language == r.language;
            });
            if (!has16) added.push_back({r.platform, r.encoding, r.language, 16, {}});
        }
    records.insert(records.end(), added.begin(), added.end());
    for (NameRecord& r : records) {
        if (r.id == 1 || r.id == 16)
            r.text = EncodeName(r.platform, names.family);
        else if (r.id == 4)
            r.text = EncodeName(r.platform, names.fullName);
        else if (r.id == 6)
            r.text = EncodeName(r.platform, names.postScriptName);
    }
    // The format keeps name records in this order, and the added ones were simply appended.
    std::sort(records.begin(), records.end(), [](const NameRecord& a, const NameRecord& b) {
        return std::tie(a.platform, a.encoding, a.language, a.id) < std::tie(b.platform, b.encoding, b.language, b.id);
    });
    Bytes out;
    PutU16(out, 0);
    PutU16(out, static_cast<uint16_t>(records.size()));
    // Strings start right after the records: with 3 records, at 6 + 36 = 42.
    PutU16(out, static_cast<uint16_t>(6 + 12 * records.size()));
    Bytes strings;
    for (const NameRecord& r : records) {
        PutU16(out, r.platform);
        PutU16(out, r.encoding);
        PutU16(out, r.language);
        PutU16(out, r.id);
        PutU16(out, static_cast<uint16_t>(r.text.size()));
        // Offsets count from the start of the string area, so this is taken before the record's
        // own text is appended.
        PutU16(out, static_cast<uint16_t>(strings.size()));
        strings.insert(strings.end(), r.text.begin(), r.text.end());
    }
    out.insert(out.end(), strings.begin(), strings.end());
    *name = std::move(out);
    return true;
}

bool ReadUnicodeCmap(const Sfnt& font, std::map<uint32_t, uint16_t>& map, std::string& error) {
    const Bytes* cmap = font.Find(Tag("cmap"));
    if (!cmap || cmap->size() < 4) {
        error = "no cmap table";
        return false;
    }
    const uint8_t* p = cmap->data();
    const size_t size = cmap->size();
    const uint16_t count = GetU16(p + 2);
    if (4 + 8 * size_t(count) > size) {
        error = "cmap records run past the table";
        return false;
    }
    // The fullest Unicode subtable: format 12 first, else format 4.
    size_t best = 0;
    int bestFormat = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* r = p + 4 + 8 * i;
        const uint16_t platform = GetU16(r), encoding = GetU16(r + 2);
        const uint32_t offset = GetU32(r + 4);
        if (offset + 2 > size) continue;
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        const uint16_t format = GetU16(p + offset);
        if (!unicode || (format != 4 && format != 12)) continue;
        // Strictly greater, so among subtables of one format the first listed is kept. Format 12
        // is preferred because format 4 cannot hold code points above 0xFFFF.
        if (format > bestFormat) {
            bestFormat = format;
            best = offset;
        }
    }
    map.clear();
    if (bestFormat == 12) {
        if (best + 16 > size) return error = "cmap format 12 header runs past the table", false;
        const uint32_t groups = GetU32(p + best + 12);
        if (groups > (size - best - 16) / 12) return error = "cmap format 12 groups run past the table", false;
        for (uint32_t g = 0; g < groups; ++g) {
            const uint8_t* e = p + best + 16 + 12 * g;
            const uint32_t start = GetU32(e), end = GetU32(e + 4), glyph = GetU32(e + 8);
            if (end < start || end - start > 0x10FFFF) return error = "bad cmap group", false;
            // A group maps a run of code points to consecutive glyphs: start 0x41, end 0x43 and
            // glyph 36 give 36, 37 and 38.
            for (uint32_t c = start; c <= end; ++c) map[c] = static_cast<uint16_t>(glyph + (c - start));
        }
        return true;
    }
    if (bestFormat == 4) {
        if (best + 14 > size) return error = "cmap format 4 header runs past the table", false;
        const uint16_t segX2 = GetU16(p + best + 6);
        // segX2 is twice the segment count, hence the byte length of each of the four parallel
        // arrays. The extra 2 steps over the padding word between the end codes and the start
        // codes.
        const size_t ends = best + 14, starts = ends + segX2 + 2, deltas = starts + segX2, ranges = deltas + segX2;
        if (ranges + segX2 > size) return error = "cmap format 4 segments run past the table", false;
        for (size_t s = 0; s < segX2 / 2u; ++s) {
            const uint16_t end = GetU16(p + ends + 2 * s), start = GetU16(p + starts + 2 * s);
            const uint16_t delta = GetU16(p + deltas + 2 * s), range = GetU16(p + ranges + 2 * s);
            for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
                uint16_t glyph;
                if (range == 0) {
                    // The sum is meant to wrap at 16 bits: 0x41 + 0xFFE3 gives glyph 36.
                    glyph = static_cast<uint16_t>(c + delta);
                } else {
                    // A non-zero range is a byte distance from the range word's own position, not
                    // from the start of the subtable.
                    const size_t at = ranges + 2 * s + range + 2 * (c - start);
                    if (at + 2 > size) return error = "cmap format 4 glyph index outside the table", false;
                    glyph = GetU16(p + at);
                    // Glyph 0 means missing and must stay 0, so the delta is added to real glyphs
                    // only.
                    if (glyph) glyph = static_cast<uint16_t>(glyph + delta);
                }
                // Missing glyphs get no entry, so a caller can test for the key alone.
                if (glyph) map[c] = glyph;
            }
        }
        return true;
    }
    error = "no Unicode character map";
    return false;
}

}  // namespace Quorvane::Content::Fonts
