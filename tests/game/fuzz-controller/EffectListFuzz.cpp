// Any bytes as a sound-effect list: refused whole, or every entry read within the bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/PxAudioEffectManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<pellix::PxAudioEffect> effects;
    const long maxCount = size > 0 ? long(data[0] % 8) - 1 : -1;
    if (pellix::PxAudioEffectManager::readEffectList(data, size, maxCount, effects)) {
        if (effects.size() * 6 > size) __builtin_trap();
        if (maxCount >= 0 && effects.size() > size_t(maxCount)) __builtin_trap();
    } else if (!effects.empty()) {
        __builtin_trap();
    }
    return 0;
}
