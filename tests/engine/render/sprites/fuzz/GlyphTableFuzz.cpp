// Any bytes as a bitmap font's glyph table, then measuring, cropping and splitting a text over every code the
// table names.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/PxBitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pellix::PxBitmapFont font;
    if (!font.initData(data, size)) return 0;
    std::vector<char16_t> text;
    for (size_t i = 11; i + 1 < size && text.size() < 200; i += 2) {
        char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        text.push_back(c ? c : u'|');
    }
    text.push_back(0);
    font.stringWidth(text.data());
    std::vector<char16_t> copy(text);
    font.cropStringToWidthInPlace(copy.data(), static_cast<long>(copy.size() - 1), 40, nullptr);
    std::vector<int> lines(2 * text.size() + 2);
    int count = 0;
    font.splitText(text.data(), data[0] % 64, &count, reinterpret_cast<int(*)[2]>(lines.data()));
    return 0;
}
