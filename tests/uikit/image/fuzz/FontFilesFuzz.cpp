// Arbitrary bytes as a glyph sheet and as a metrics file: accepted files stay inside the bytes given, rejected
// ones leave the output untouched.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "uikit/image/fontfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FontFiles::Sheet sheet;
    if (FontFiles::ReadSheet(data, size, sheet)) {
        const size_t bytes = size_t(sheet.width) * size_t(sheet.height) * 4;
        if (sheet.pixels < data || sheet.pixels + bytes > data + size) std::abort();
        volatile unsigned sum = 0;
        for (size_t i = 0; i < bytes; i += 61) sum = sum + sheet.pixels[i];
        (void)sum;
    }
    FontFiles::MetaData meta;
    meta.description = "untouched";
    if (FontFiles::ReadMetaData(data, size, meta)) {
        if (meta.characters.size() != 256 || meta.description.size() > size) std::abort();
        // What was read writes back to a file that reads the same.
        FontFiles::MetaData again;
        const std::vector<uint8_t> bytes = FontFiles::WriteMetaData(meta);
        if (!FontFiles::ReadMetaData(bytes.data(), bytes.size(), again) || again.description != meta.description ||
            again.lineSkip != meta.lineSkip)
            std::abort();
    } else if (meta.description != "untouched") {
        std::abort();
    }
    return 0;
}
