// Pseudo-random generators as small value classes: a one-word linear congruential generator, the three-word
// combined Tausworthe generator and the MT19937 Mersenne Twister. Each object is used by one thread.
#pragma once

#include <cstdint>

namespace Qel::StdC {

// A one-word seed of this value seeds from the clock (the low 32 bits of the CPU cycle reading).
inline constexpr uint32_t kRandomSeedFromClock = 0xFFFFFFFF;

inline constexpr uint32_t kTausSeed0 = 0xDDB2D6D2;
inline constexpr uint32_t kTausSeed1 = 0x32143453;
inline constexpr uint32_t kTausSeed2 = 0x9A2CFB92;

// Fills the buffer with the bytes of one 64-bit cycle reading, repeated, least significant first.
void GetRandomSeed(void* pBuffer, uint32_t nBytes);

inline uint32_t LoBit(uint32_t u) {
    return u & 1u;
}
inline uint32_t MixBits(uint32_t u, uint32_t v) {
    return (u & 0x80000000u) | (v & 0x7FFFFFFFu);
}

class RandomLinearCongruential {
public:
    explicit RandomLinearCongruential(uint32_t nSeed = kRandomSeedFromClock) { SetSeed(nSeed); }
    uint32_t GetSeed() const { return mnSeed; }
    void SetSeed(uint32_t nSeed);
    uint32_t RandomUint32Uniform();
    // In [0, limit) by the high half of a 64-bit product; a limit of 0 gives 0 (and still draws).
    uint32_t RandomUint32Uniform(uint32_t nLimit);
    double RandomDoubleUniform();
    uint32_t operator()(uint32_t nLimit) { return RandomUint32Uniform(nLimit); }

protected:
    uint32_t mnSeed;
};

class RandomTaus {
public:
    explicit RandomTaus(uint32_t nSeed = kRandomSeedFromClock) { SetSeed(nSeed); }
    explicit RandomTaus(const uint32_t* pSeedArray) { SetSeed(pSeedArray); }
    RandomTaus(const RandomTaus&) = default;
    RandomTaus& operator=(const RandomTaus&) = default;

    uint32_t GetSeed() const { return mState[0] ^ kTausSeed0; }
    void GetSeed(uint32_t* pSeedArray) const;
    void SetSeed(uint32_t nSeed);
    void SetSeed(const uint32_t* pSeedArray);  // null seeds from the clock

    uint32_t RandomUint32Uniform();
    uint32_t RandomUint32Uniform(uint32_t nLimit);
    double RandomDoubleUniform();
    // scale x 2^-32 x a signed draw + 0.5: the width of the spread around 0.5.
    double RandomDoubleUniform(double scale);
    uint32_t operator()(uint32_t nLimit) { return RandomUint32Uniform(nLimit); }

protected:
    uint32_t mState[3];
};

class RandomMersenneTwister {
public:
    static constexpr int kStateSize = 624;

    explicit RandomMersenneTwister(uint32_t nSeed = kRandomSeedFromClock);
    // A state saved by GetSeed; a count of 0 seeds from the clock instead.
    RandomMersenneTwister(const uint32_t* pSeedArray, uint32_t nSeedArraySize);
    RandomMersenneTwister(const RandomMersenneTwister& other);
    RandomMersenneTwister& operator=(const RandomMersenneTwister& other);

    void SetSeed(uint32_t nSeed);
    // array[0] is the count of words left, array[1..count] the state words (repeated to fill 624).
    void SetSeed(const uint32_t* pSeedArray, uint32_t nSeedArraySize);
    // Writes nSeedArraySize words; returns the number of meaningful ones (at most 625).
    uint32_t GetSeed(uint32_t* pSeedArray, uint32_t nSeedArraySize) const;
    void Reload();

    uint32_t RandomUint32Uniform();
    uint32_t RandomUint32Uniform(uint32_t nLimit);
    double RandomDoubleUniform();
    uint32_t operator()(uint32_t nLimit) { return RandomUint32Uniform(nLimit); }

    // A seed made from two integers; a process-wide counter makes later calls differ.
    static uint32_t Hash(int a, int b);

protected:
    uint32_t mState[kStateSize];
    uint32_t* mpNextState;
    int32_t mnCountLeft;
};

// A signed value in [begin, end): begin + draw below (end - begin), the difference taken as unsigned.
template <typename Random>
inline int32_t RandomInt32UniformRange(Random& r, int32_t nBegin, int32_t nEnd) {
    return static_cast<int32_t>(static_cast<uint32_t>(nBegin) +
                                r.RandomUint32Uniform(static_cast<uint32_t>(nEnd) - static_cast<uint32_t>(nBegin)));
}

}  // namespace Qel::StdC
