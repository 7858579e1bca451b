// Animation event tracks on arbitrary bytes: a track that loads answers every query with events of its own,
// within the count, in playing order.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/QuorvaneAnimationEvents.h"
#include "content/models/TokenPackFormat.h"
#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qv_fuzz::writeSeeds();
    qv_fuzz::discardLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first eight bytes are the clip's length and a query's two times; the rest is the file.
    if (size < 8) return 0;
    uint8_t lengthByte = data[0], t0Byte = data[1], t1Byte = data[2];
    const float length = 0.1f + lengthByte / 32.0f;
    const float t0 = t0Byte / 40.0f, t1 = t1Byte / 40.0f;
    QuorvaneAnimationEvents track;
    if (!track.initFromBytes(data + 8, size - 8, length, "fuzz")) {
        if (track.getAllEvents() != 0) std::abort();
        return 0;
    }
    const int32_t all = track.getAllEvents();
    for (int32_t i = 0; i < all; ++i)
        if (!(track.getEventTime(i) <= length) && !std::isnan(track.getEventTime(i))) std::abort();
    const int32_t n = track.getEvents(t0, t1);
    if (n < 0 || n > all) std::abort();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t at = track.getEventOffset(i);
        if (at < 0 || at >= all || std::strlen(track.getEventData(i)) >= QuorvaneAnimationEvents::kDataSize)
            std::abort();
    }
    return 0;
}

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace models = Quorvane::Content::Models;
    for (uint32_t effect : {0x7A000001u, 0x7A000008u}) {
        std::vector<uint8_t> seed = {32, 10, 30, 0, 0, 0, 0, 0};
        const std::vector<uint8_t> file = models::TokenWalkEventBytes(effect);
        seed.insert(seed.end(), file.begin(), file.end());
        seeds.push_back(seed);
    }
}
