#pragma once
// A string table: the user-visible texts of one language, looked up by 32-bit string id. It is filled from
// string packs. A table is in index mode (strings numbered in the order they were added) until a pack carrying
// ids is added; from then on it is in id mode, where every text sits in one block of UTF-16 units and a hash map
// gives each id's place in it. Id-mode packs can be removed again by the number adding them returned.
//
// Pack: u8 version, u8 byte order (non-zero little-endian), [u8 offset width (non-zero 32-bit), version 3+],
// [u8 id mode, version 4+], u16 count (big-endian always), [u32 text length in units, version 5+], [u32 ids x
// count, id mode], offsets x count (32-bit in the pack's order, 16-bit big-endian) from the start of the pack,
// then the zero-terminated UTF-16 texts.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/PxLinkedList.h"

namespace pellix {

class PxDictionary {
public:
    static constexpr uint32_t kFlagHasStrings = 1u << 0;
    static constexpr uint32_t kFlagIdMode = 1u << 1;
    // addStrings' answer for a pack it refused; the table is then unchanged.
    static constexpr uint32_t kPackRefused = 0xFFFFFFFFu;

    // One id-mode pack's share of the text block.
    class StringPack : public PxLinkedList::Node {
    public:
        uint32_t m_uiPackNumber = 0;
        uint32_t m_uiFirstUnit = 0;
        uint32_t m_uiNumUnits = 0;
        uint32_t m_uiNumIds = 0;
        std::vector<uint32_t> m_ids;
    };

    PxDictionary() = default;
    ~PxDictionary() { shutdown(); }
    PxDictionary(const PxDictionary&) = delete;
    PxDictionary& operator=(const PxDictionary&) = delete;

    uint32_t init(const unsigned char* pack, unsigned long length) { return addStrings(pack, length); }
    // The pack number (id mode) or the counter's current value (index mode). The bytes are the caller's; the
    // table keeps copies. Refused with an "ERROR:  " line, leaving the table as it was: a pack whose header,
    // ids, offsets or texts do not lie inside its length, or whose texts lack their zero unit; an id-mode pack
    // older than version 5 (it carries no text length); a pack without ids added to a table in id mode.
    uint32_t addStrings(const unsigned char* pack, unsigned long length);
    // Removes an id-mode pack and its ids; nothing when no pack has that number.
    void removeStrings(uint32_t packNumber);

    // Id mode: the text of that id, or null. Index mode: the string with that index; an index at or beyond the
    // count gives the last string; null when the table is empty.
    const char16_t* getString(unsigned long id) const;
    // The number of strings added so far.
    uint16_t getNumStrings() const { return m_usNumStrings; }
    uint32_t getFlags() const { return m_uiFlags; }
    uint32_t getBlockLength() const { return m_uiBlockLength; }
    const PxLinkedList& getPacks() const { return m_packs; }

    void shutdown();
    void print(bool) {}  // A diagnostic dump this program does not print.

    // One pack counter for every table of the process.
    static uint32_t s_uiPackCount;

private:
    uint32_t m_uiFlags = 0;
    std::unordered_map<uint32_t, uint32_t> m_idMap;  // id -> byte offset of its text in m_block
    PxLinkedList m_packs;                            // id mode, in adding order
    std::vector<char16_t*> m_strings;                // index mode, each an owned copy
    std::vector<char16_t> m_block;                   // id mode
    uint32_t m_uiBlockLength = 0;
    uint16_t m_usNumStrings = 0;
};

}  // namespace pellix
