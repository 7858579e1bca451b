// The token description reader on arbitrary bytes: it reads within the data, and what it accepts it can read again
// from a copy that ends where it stopped.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/TokenDescription.h"
#include "content/models/TokenPackFormat.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qv_fuzz::writeSeeds();
    qv_fuzz::discardLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte places the description, as a pack's version and particle ids do.
    const size_t start = size ? data[0] % 8 : 0;
    size_t offset = start;
    TokenDescription d;
    if (!ReadTokenDescription(data, size, offset, d, "fuzz")) return 0;
    if (offset > size || offset <= start) std::abort();
    for (const auto& m : d.models)
        if (m.slot < 0 || m.slot >= TokenDescription::kModelSlots || m.file.size() >= TokenDescription::kFileNameSize)
            std::abort();
    for (size_t i = 0; i < d.animations.size(); ++i)
        if (d.animations[i].slot < 0 || d.animations[i].slot >= TokenDescription::kAnimationSlots ||
            d.animations[i].clipIndex != i || d.animations.size() > d.animationCount)
            std::abort();
    for (const auto& e : d.eventEffects)
        if (e.node.size() >= TokenDescription::kNodeNameSize) std::abort();
    std::vector<uint8_t> exact(data, data + offset);
    size_t again = start;
    TokenDescription d2;
    if (!ReadTokenDescription(exact.data(), exact.size(), again, d2, "fuzz") || again != offset) std::abort();
    return 0;
}

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace models = Quorvane::Content::Models;
    for (int t = 0; t < models::kClassicTokenCount; ++t) {
        // The first byte, 1, puts the description right after itself.
        std::vector<uint8_t> seed = {1};
        const std::vector<uint8_t> d = models::TokenDescriptionBytes(t);
        seed.insert(seed.end(), d.begin(), d.end());
        seeds.push_back(seed);
    }
}
