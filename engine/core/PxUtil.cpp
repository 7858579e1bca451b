#include "engine/core/PxUtil.h"

#include <chrono>
#include <ctime>
#include <random>

namespace pellix {

namespace {

struct Crc32Table {
    uint32_t entries[256];
    constexpr Crc32Table() : entries() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            entries[i] = c;
        }
    }
};
constexpr Crc32Table kCrcTable;

struct RandomState {
    std::mt19937 engine;
    bool seeded = false;
    PxUtil::RandomSource source = nullptr;
    void* context = nullptr;
};

RandomState& randomState() {
    static RandomState state;
    return state;
}

}  // namespace

int32_t PxUtil::m_iRndSeed = -1;

uint32_t PxUtil::crc32(uint32_t seed, const unsigned char* data, unsigned long length) {
    uint32_t c = seed;
    if (data == nullptr) return c;
    for (unsigned long i = 0; i < length; ++i) c = kCrcTable.entries[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c;
}

int32_t PxUtil::genRandomSeed() {
    RandomState& state = randomState();
    if (!state.seeded) {
        // Mix the wall clock with the high-resolution clock so two processes started in one second differ.
        auto ticks = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        uint32_t seed = static_cast<uint32_t>(std::time(nullptr)) ^ static_cast<uint32_t>(ticks) ^
                        static_cast<uint32_t>(ticks >> 32);
        seedRandom(seed & 0x7FFFFFFFu);
    }
    return m_iRndSeed;
}

int PxUtil::getRandom(int n) {
    if (n <= 0) return 0;
    RandomState& state = randomState();
    if (state.source != nullptr) {
        int v = state.source(n, state.context);
        if (v < 0) v = -v;
        return v % n;
    }
    if (!state.seeded) genRandomSeed();
    return static_cast<int>(state.engine() % static_cast<uint32_t>(n));
}

void PxUtil::seedRandom(uint32_t seed) {
    RandomState& state = randomState();
    state.engine.seed(seed);
    state.seeded = true;
    m_iRndSeed = static_cast<int32_t>(seed);
}

void PxUtil::setRandomSource(RandomSource source, void* context) {
    RandomState& state = randomState();
    state.source = source;
    state.context = context;
}

namespace {
uint32_t g_language = 1;
}

uint32_t PxUtil::getLanguage() {
    return g_language;
}
void PxUtil::setLanguage(uint32_t language) {
    g_language = language;
}

}  // namespace pellix
