// Any bytes as line-based style definitions, read by the array form into two slots (so the definitions beyond
// the capacity are read and dropped too): the count stays within the capacity, names within their slots.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "text/style/ParseStyleText.h"

using namespace Qel::Text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back(0);

    StyleManager manager;
    TextStyle parent;
    parent.mSize = 30;
    manager.AddStyle(0x99, parent);

    constexpr uint32_t kCapacity = 2;
    char names[kCapacity][kStyleTextNameSlotSize];
    uint32_t ids[kCapacity];
    TextStyle styles[kCapacity];
    std::memset(names, 0x7F, sizeof names);  // unterminated unless the reader terminates them
    const uint32_t n = ParseStyleText(text.data(), names, ids, styles, kCapacity, &manager);
    if (n > kCapacity) abort();
    for (uint32_t i = 0; i < n; ++i) {
        if (!std::memchr(names[i], 0, kStyleTextNameSlotSize)) abort();
        for (const auto& family : styles[i].mFamilyNames) {
            bool terminated = false;
            for (char16_t unit : family) terminated |= unit == 0;
            if (!terminated) abort();
        }
    }
    return 0;
}
