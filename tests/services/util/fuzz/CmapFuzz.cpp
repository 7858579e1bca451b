// The character map look-up on any bytes: as a whole table, and as the one subtable of a table whose header and
// encoding record are valid and whose format the first byte picks, so random inputs reach every format's fields.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "services/util/Utils.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kCodes = [] {
        static char codes[256];
        for (int c = 0; c < 256; ++c) codes[c] = char(c);
        return codes;
    }();
    uint16_t glyphs[256];
    Utils::getGlyphsForUnicode(glyphs, kCodes, 256, data, size);

    if (size < 1) return 0;
    static const uint16_t kFormats[] = {0, 2, 4, 6, 12};
    const uint16_t format = kFormats[data[0] % 5];
    std::vector<uint8_t> table = {0, 0, 0, 1, 0, 3, 0, 1, 0, 0, 0, 12, uint8_t(format >> 8), uint8_t(format)};
    table.insert(table.end(), data + 1, data + size);
    // An exact copy, so any read past the end is an overrun.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[table.size()]);
    std::memcpy(exact.get(), table.data(), table.size());
    Utils::getGlyphsForUnicode(glyphs, kCodes, 256, exact.get(), table.size());
    return 0;
}

// Character maps in the shapes the fonts of the content pack hold: a whole table of one format 4 subtable, and
// subtables of formats 0, 4 and 12 after the format byte the target reads first.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    // Format 4 after its format field: 'A'..'Z' to glyphs 1..26, then the closing segment.
    const std::vector<uint8_t> format4 = {0,    32, 0, 0, 0,    4,    0,    4,    0,    1, 0, 0, 0, 0x5A, 0xFF,
                                          0xFF, 0,  0, 0, 0x41, 0xFF, 0xFF, 0xFF, 0xC0, 0, 1, 0, 0, 0,    0};
    seeds.push_back(qv_fuzz::withHead({0, 0, 0, 1, 0, 3, 0, 1, 0, 0, 0, 12, 0, 4}, format4));
    seeds.push_back(qv_fuzz::withHead({2}, format4));
    // Format 12: ' '..'~' to glyphs 1..95.
    seeds.push_back({4, 0, 0, 0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x20, 0, 0, 0, 0x7E, 0, 0, 0, 1});
    // Format 0: every byte code to glyph code + 3.
    std::vector<uint8_t> format0 = {0, 1, 6, 0, 0};
    for (int c = 0; c < 256; ++c) format0.push_back(uint8_t(c + 3));
    seeds.push_back(format0);
}
