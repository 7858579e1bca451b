// Writers of the packed integers and four-column packed tables that the engine's PackedTableReader reads (seek
// tables' version-1 chunk sections), and of seek tables themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quorvane::Content::Snd {

// One integer in its shortest packed form (1 to 5 bytes).
void packInt32(std::vector<uint8_t>& out, int32_t v);
// Rows of four columns: each column's deltas as runs, repeated deltas in repeat runs, the rest in literal runs,
// their integers interleaved in the order a reader decodes the rows.
std::vector<uint8_t> packTable(const std::vector<std::array<int32_t, 4>>& rows);

struct SeekEntry {
    uint32_t blockBytes = 0;
    uint32_t seekBytes = 0;
    int32_t samples = 0;
    uint32_t fresh = 0;
};
// A seek table of table version 1 with the given chunk section version (0: big-endian records, 1: packed), the
// entries closed by a negative sample count, and the seek data after the section (none when empty).
std::vector<uint8_t> writeSeekTable(unsigned sectionVersion, unsigned seekDataVersion, uint16_t preRoll,
                                    const std::vector<SeekEntry>& entries, const std::vector<uint8_t>& seekData,
                                    const std::vector<uint8_t>& headerBits);

}  // namespace Quorvane::Content::Snd
