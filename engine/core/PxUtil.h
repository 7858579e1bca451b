#pragma once
// Class-level utilities of the engine core that the rules engine needs: the CRC-32 that guards saved games and
// preference records, the process-wide random numbers and the current language.

#include <cstdint>

namespace pellix {

class PxUtil {
public:
    // CRC-32 with the reflected polynomial 0xEDB88320, bits least significant first. The register starts at the
    // seed and is neither inverted before nor after, so callers chain blocks by passing the last result back in.
    static uint32_t crc32(uint32_t seed, const unsigned char* data, unsigned long length);

    // The generator is seeded once per process. Reseeding from the wall clock after every roll would repeat the
    // same faces for two rolls within one second, so genRandomSeed only answers the seed in force (seeding the
    // generator on its first use) and never rewinds the sequence.
    static int32_t genRandomSeed();
    // 0 .. n-1, and 0 for n <= 0.
    static int getRandom(int n);

    // Tests replace the sequence: a fixed seed restarts the generator deterministically, and a source function
    // (null to remove) answers every getRandom call itself.
    using RandomSource = int (*)(int n, void* context);
    static void seedRandom(uint32_t seed);
    static void setRandomSource(RandomSource source, void* context);

    // One bit per language: 1 English (US), 2 English (UK), 4 French, 8 German, 0x10 Spanish, 0x20 Italian,
    // 0x40 Japanese, 0x80 Korean, 0x100 Portuguese, 0x200 Chinese.
    static uint32_t getLanguage();
    static void setLanguage(uint32_t language);

private:
    static int32_t m_iRndSeed;
};

}  // namespace pellix
