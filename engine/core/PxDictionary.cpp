/*
 * Checks a binary string pack, copies its texts into the table and answers lookups from those
 * copies. addStrings reads the header front to back and then splits: index mode appends one owned
 * array per string, while id mode appends the whole run of texts to m_block and notes a byte
 * offset per id in m_idMap. The checks come before the first change to the table, which is how a
 * refused pack leaves it untouched. The StringPack records remember which stretch of m_block came
 * from which pack, so removeStrings can cut it out and shift what follows.
 */
#include "engine/core/PxDictionary.h"

#include <algorithm>

#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

uint32_t PxDictionary::s_uiPackCount = 0;

namespace {

// The reading methods do not check bounds; call has() or terminated() for the range first.
struct PackReader {
    const unsigned char* data;
    unsigned long length;
    bool little;

    // Subtracts instead of computing pos + size, which could wrap for a huge size. With length 10,
    // pos 8 and size 4 it compares 4 with 2 and answers false.
    bool has(unsigned long pos, unsigned long size) const { return pos <= length && size <= length - pos; }
    uint16_t u16be(unsigned long pos) const { return uint16_t(data[pos] << 8 | data[pos + 1]); }
    uint32_t u32(unsigned long pos) const {
        const unsigned char* p = data + pos;
        return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                      : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
    }
    char16_t unit(unsigned long pos) const {
        return little ? char16_t(data[pos] | data[pos + 1] << 8) : char16_t(data[pos] << 8 | data[pos + 1]);
    }
    // The text at pos ends with a zero unit before end; the number of units before it.
    bool terminated(unsigned long pos, unsigned long end, unsigned long* units) const {
        // A zero unit looks the same in both byte orders, so no order is needed here. The bytes 48
        // 00 69 00 00 00 give 2 units.
        for (unsigned long p = pos, n = 0; p + 2 <= end; p += 2, ++n)
            if (data[p] == 0 && data[p + 1] == 0) {
                *units = n;
                return true;
            }
        return false;
    }
};

uint32_t refuse(const char* why) {
    Qel::Log::Error("String pack refused: %s", why);
    return PxDictionary::kPackRefused;
}

}  // namespace

uint32_t PxDictionary::addStrings(const unsigned char* pack, unsigned long length) {
    if (!pack) return refuse("no data");
    PackReader r{pack, length, true};
    if (!r.has(0, 2)) return refuse("header cut short");
    const unsigned version = pack[0];
    r.little = pack[1] != 0;
    unsigned long pos = 2;
    bool wideOffsets = false;
    bool packIdMode = false;
    if (version >= 3) {
        if (!r.has(pos, 1)) return refuse("header cut short");
        wideOffsets = pack[pos++] != 0;
    }
    if (version >= 4) {
        if (!r.has(pos, 1)) return refuse("header cut short");
        packIdMode = pack[pos++] != 0;
    }
    if (!r.has(pos, 2)) return refuse("header cut short");
    const uint32_t count = r.u16be(pos);
    pos += 2;
    uint32_t textLength = 0;
    if (version >= 5) {
        if (!r.has(pos, 4)) return refuse("header cut short");
        textLength = r.u32(pos);
        pos += 4;
    }
    // A version 4 pack has ids but no text length, so none of its texts could be copied; a pack without ids in
    // a table of ids would have its offsets taken for ids.
    if (packIdMode && version < 5) return refuse("a pack with ids needs version 5 or later");
    if (!packIdMode && (m_uiFlags & kFlagIdMode)) return refuse("a pack without ids cannot join a table of ids");
    const bool idMode = packIdMode;
    // Remembered because pos moves on to the offsets; the ids are read only once every check has
    // passed.
    const unsigned long idsAt = pos;
    if (idMode) {
        if (!r.has(pos, 4ul * count)) return refuse("ids beyond the end");
        pos += 4ul * count;
    }
    const unsigned long offsetSize = wideOffsets ? 4 : 2;
    if (!r.has(pos, offsetSize * count)) return refuse("offsets beyond the end");
    std::vector<uint32_t> offsets(count);
    // Narrow offsets are big-endian even in a little-endian pack: the bytes 01 20 give 288.
    for (uint32_t i = 0; i < count; ++i, pos += offsetSize) offsets[i] = wideOffsets ? r.u32(pos) : r.u16be(pos);
    if (!idMode) {
        // Added in 32 bits because the count is kept in 16: 65000 strings plus 600 would wrap to
        // 64.
        if (uint32_t(m_usNumStrings) + count > 0xFFFF) return refuse("too many strings");
        // The copies wait here until every text has proved good; a bad one frees those made before
        // it, and m_strings never sees a partial pack.
        std::vector<char16_t*> copies;
        copies.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            unsigned long units;
            if (!r.terminated(offsets[i], length, &units)) {
                for (char16_t* c : copies) delete[] c;
                return refuse("text without its zero unit");
            }
            char16_t* text = new char16_t[units + 1];
            // Runs to units inclusive, so the zero unit is copied too.
            for (unsigned long u = 0; u <= units; ++u) text[u] = r.unit(offsets[i] + 2 * u);
            copies.push_back(text);
        }
        m_strings.insert(m_strings.end(), copies.begin(), copies.end());
        m_usNumStrings = uint16_t(m_usNumStrings + count);
        m_uiFlags |= kFlagHasStrings;
        // The counter does not move for an index-mode pack, so this value does not identify the
        // strings just added.
        return s_uiPackCount;
    }

    // Id mode: the pack's texts are one run of textLength units from the first offset, and every id must find a
    // zero-terminated text inside that run.
    const unsigned long first = count ? offsets[0] : pos;
    const unsigned long runBytes = 2ul * textLength;
    if (!r.has(first, runBytes)) return refuse("texts beyond the end");
    // Twice this limit is 0xFFFFFFFE, so every byte offset into the block still fits the map's
    // 32-bit values.
    if (uint64_t(m_uiBlockLength) + textLength > 0x7FFFFFFFu) return refuse("text block too large");
    for (uint32_t i = 0; i < count; ++i) {
        unsigned long units;
        // An odd distance from the first text would fall between two units of the block. Searching
        // only up to the run's end ensures the zero unit is among the units copied.
        if (offsets[i] < first || (offsets[i] - first) % 2 != 0 || offsets[i] - first >= runBytes ||
            !r.terminated(offsets[i], first + runBytes, &units))
            return refuse("text outside the pack's run of texts");
    }
    // Nothing is refused from here on, so the table may now change.
    StringPack* record = new StringPack();
    record->m_ids.reserve(count);
    const uint32_t oldLength = m_uiBlockLength;
    m_block.resize(size_t(oldLength) + textLength);
    for (uint32_t u = 0; u < textLength; ++u) {
        const unsigned char* b = pack + first + 2ul * u;
        unsigned char b0 = b[0], b1 = b[1];
        if (b0 == 0x00 && b1 == 0xA3) b1 = 0x24;  // the stored pound sign is shown as the dollar sign
        m_block[oldLength + u] = r.little ? char16_t(b0 | b1 << 8) : char16_t(b0 << 8 | b1);
    }
    const uint32_t number = s_uiPackCount++;
    record->m_uiPackNumber = number;
    record->m_uiFirstUnit = oldLength;
    record->m_uiNumUnits = textLength;
    record->m_uiNumIds = count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t id = r.u32(idsAt + 4ul * i);
        // Rebases the offset from the pack to the block: with 100 units already stored, a first
        // text at 40 and this one at 52, the result is 200 + 12 = 212, unit 106. An id already in
        // the map now leads to the new text.
        m_idMap[id] = oldLength * 2 + (offsets[i] - uint32_t(first));
        record->m_ids.push_back(id);
    }
    m_packs.insertLast(record);
    m_uiBlockLength = oldLength + textLength;
    // Only index mode numbers its strings by this count; in id mode it just stops at its limit.
    m_usNumStrings = uint16_t(std::min<uint32_t>(0xFFFF, uint32_t(m_usNumStrings) + count));
    m_uiFlags |= kFlagHasStrings | kFlagIdMode;
    return number;
}

void PxDictionary::removeStrings(uint32_t packNumber) {
    StringPack* pack = nullptr;
    for (PxLinkedList::Node* n = m_packs.getFirst(); n; n = n->getNext()) {
        auto* candidate = static_cast<StringPack*>(n);
        if (candidate->m_uiPackNumber == packNumber) {
            pack = candidate;
            break;
        }
    }
    if (!pack) return;
    // Copied out because the record is deleted before the later packs and ids are shifted.
    const uint32_t first = pack->m_uiFirstUnit;
    const uint32_t units = pack->m_uiNumUnits;
    m_block.erase(m_block.begin() + first, m_block.begin() + first + units);
    m_uiBlockLength -= units;
    for (uint32_t id : pack->m_ids) m_idMap.erase(id);
    m_packs.remove(pack);
    delete pack;
    for (PxLinkedList::Node* n = m_packs.getFirst(); n; n = n->getNext()) {
        auto* other = static_cast<StringPack*>(n);
        if (other->m_uiFirstUnit > first) other->m_uiFirstUnit -= units;
    }
    // Offsets count bytes while packs count units. Removing 50 units that start at unit 100 gives
    // endByte 300, and an id at byte 320 moves to 220.
    const uint32_t endByte = (first + units) * 2;
    for (auto& [id, offset] : m_idMap)
        if (offset >= endByte) offset -= units * 2;
}

// In id mode the pointer leads into m_block, so adding or removing a pack can invalidate it.
const char16_t* PxDictionary::getString(unsigned long id) const {
    if (m_uiFlags & kFlagIdMode) {
        // unsigned long can be 64 bits wide; without this test a larger id would be cut down to
        // some other id.
        if (id > 0xFFFFFFFFul) return nullptr;
        auto it = m_idMap.find(uint32_t(id));
        return it == m_idMap.end() ? nullptr : m_block.data() + it->second / 2;
    }
    if (m_strings.empty()) return nullptr;
    return id >= m_strings.size() ? m_strings.back() : m_strings[id];
}

void PxDictionary::shutdown() {
    // The vector holds bare pointers, so clearing it alone would leak the arrays.
    for (char16_t* s : m_strings) delete[] s;
    m_strings.clear();
    m_block.clear();
    m_idMap.clear();
    m_packs.clear(true);
    m_uiBlockLength = 0;
}

}  // namespace pellix
