// The character map look-up on any bytes: as a whole table, and as the one subtable of a table whose header and
// encoding record are valid and whose format the first byte picks, so random inputs reach every format's fields.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/util/Utils.h"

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
