// Any bytes as a particle effect block; a block that loads is then run for a few steps.
#include <cstddef>
#include <cstdint>

#include "engine/core/PxUtil.h"
#include "engine/world/PxParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pellix::PxUtil::seedRandom(1);
    pellix::PxParticleSystem system(nullptr, nullptr, 256);
    system.initEffectTable(2);
    if (!system.loadEffect(1, 7, data, size, nullptr)) return 0;
    system.startEffect(1);
    for (int i = 0; i < 20; ++i) system.update(0.02f);
    return 0;
}
