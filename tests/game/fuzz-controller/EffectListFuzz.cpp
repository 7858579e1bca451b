// Any bytes as a sound-effect list: refused whole, or every entry read within the bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/audio/SoundListWriter.h"
#include "engine/core/PxAudioEffectManager.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<pellix::PxAudioEffectManager::ListEntry> effects;
    const long maxCount = size > 0 ? long(data[0] % 8) - 1 : -1;
    if (pellix::PxAudioEffectManager::readEffectList(data, size, maxCount, effects)) {
        if (effects.size() * 6 > size) __builtin_trap();
        if (maxCount >= 0 && effects.size() > size_t(maxCount)) __builtin_trap();
    } else if (!effects.empty()) {
        __builtin_trap();
    }
    return 0;
}

// Lists as the content writer makes them: the default pack's effects (13), its first 8 (a count whose low byte
// leaves the target's limit off) and its first 2 (a limit of 1, so a list too long for it).
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    using namespace Quorvane::Content::Audio;
    const std::vector<SoundEffect>& all = defaultSoundEffects();
    seeds.push_back(writeSoundList(all));
    for (size_t n : {size_t(8), size_t(2)})
        seeds.push_back(writeSoundList(std::vector<SoundEffect>(all.begin(), all.begin() + std::ptrdiff_t(n))));
}
