// Any bytes as a style sheet, read through the range form so nothing may look past the last byte: reading must
// end, every result must come with a line inside the text, and every stored style must be readable back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/style/TextStyleReader.h"

using namespace Qel::Text;

namespace {

struct Seen {
    int32_t lines = 1;
    size_t units = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy: the fuzzer's own buffer may have slack after it.
    std::vector<char> text(data, data + size);
    const char* begin = text.data();
    Seen seen;
    for (char c : text) seen.lines += c == '\n' || c == '\r';

    StyleManager manager;
    manager.AddStyle(99, TextStyle());
    TextStyleReader reader(&manager);
    reader.AddStyleAlias("ui", 99);
    reader.SetResultCallback(
        [](TextStyleResultCode code, int32_t line, void* context) {
            const auto* s = static_cast<const Seen*>(context);
            if (code < kResultBadCharacter || code > kResultBadDeclaration || line < 1 || line > s->lines) abort();
        },
        &seen);
    reader.SetDirectiveCallback(
        [](uint32_t count, const char16_t* const* words, void* context) {
            for (uint32_t i = 0; i < count; ++i)
                for (const char16_t* p = words[i]; *p; ++p) ++static_cast<Seen*>(context)->units;
        },
        &seen);
    reader.SetInput(begin, begin + text.size());
    reader.ReadStyles();

    uint32_t ids[64];
    const uint32_t n = manager.EnumerateStyles(ids, 64);
    for (uint32_t i = 0; i < n && i < 64; ++i) {
        TextStyle style;
        if (!manager.GetStyle(ids[i], &style)) abort();
        for (const auto& family : style.mFamilyNames) {
            bool terminated = false;
            for (char16_t unit : family) terminated |= unit == 0;
            if (!terminated) abort();
        }
    }
    return 0;
}
