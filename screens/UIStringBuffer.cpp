#include "screens/UIStringBuffer.h"

#include <cstring>

#include "engine/core/PxUString.h"

namespace ScreenText {

size_t ConvertToUTF8Bounded(char* buffer, size_t capacity, const char16_t* text, size_t maxUnits) {
    if (!buffer || capacity == 0) return 0;
    std::memset(buffer, 0, capacity);
    if (!text) return 0;
    // The units that fit: the engine's encoder then writes exactly their bytes and the terminator.
    size_t units = 0, bytes = 0;
    for (; units < maxUnits && text[units]; ++units) {
        const char16_t u = text[units];
        const size_t need = u < 0x80 ? 1 : u < 0x800 ? 2 : u == 0xFFFF ? 0 : 3;
        if (bytes + need + 1 > capacity) break;
        bytes += need;
    }
    pellix::PxUString::convertToUTF8(buffer, text, units);
    return units;
}

}  // namespace ScreenText
