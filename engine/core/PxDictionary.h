#pragma once
// A string table: the user-visible texts of one language, looked up by 32-bit string id. It is filled from
// string packs. A table is in index mode (strings numbered in the order they were added) until a pack carrying
// ids is added; from then on it is in id mode, where every text sits in one block of UTF-16 units and a hash map
// gives each id's place in it.
//
// Pack: u8 version, u8 byte order (non-zero little-endian), [u8 offset width (non-zero 32-bit), version 3+],
// [u8 id mode, version 4+], u16 count (big-endian always), [u32 text length in units, version 5+], [u32 ids x
// count, id mode], offsets x count (32-bit in the pack's order, 16-bit big-endian) from the start of the pack,
// then the zero-terminated UTF-16 texts.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pellix {

class PxDictionary {
public:
    static constexpr uint32_t kFlagHasStrings = 1u << 0;
    static constexpr uint32_t kFlagIdMode = 1u << 1;
    // addStrings' answer for a pack it refused; the table is then unchanged.
    static constexpr uint32_t kPackRefused = 0xFFFFFFFFu;

    PxDictionary() = default;
    ~PxDictionary() { shutdown(); }
    PxDictionary(const PxDictionary&) = delete;
    PxDictionary& operator=(const PxDictionary&) = delete;

    uint32_t init(const unsigned char* pack, unsigned long length) { return addStrings(pack, length); }
    // The pack number (id mode) or the counter's current value (index mode). The bytes are the caller's; the
    // table keeps copies. A pack whose header, ids, offsets or texts do not lie inside its length, or whose texts
    // lack their zero unit, is refused with a log line.
    uint32_t addStrings(const unsigned char* pack, unsigned long length);

    // Id mode: the text of that id, or null. Index mode: the string with that index; an index at or beyond the
    // count gives the last string; null when the table is empty.
    const char16_t* getString(unsigned long id) const;
    uint16_t getNumStrings() const { return m_usNumStrings; }
    uint32_t getFlags() const { return m_uiFlags; }

    void shutdown();

    // One pack counter for every table of the process.
    static uint32_t s_uiPackCount;

private:
    uint32_t m_uiFlags = 0;
    std::unordered_map<uint32_t, uint32_t> m_idMap;  // id -> byte offset of its text in m_block
    std::vector<char16_t*> m_strings;                // index mode, each an owned copy
    std::vector<char16_t> m_block;                   // id mode
    uint32_t m_uiBlockLength = 0;
    uint16_t m_usNumStrings = 0;
};

}  // namespace pellix
