#include "runtime/stdc/Random.h"

#include <atomic>

#include "runtime/stdc/Stopwatch.h"

namespace Qel::StdC {

namespace {

uint32_t ClockSeed() {
    return static_cast<uint32_t>(Stopwatch::GetCPUCycle());
}

inline uint32_t Scale(uint32_t draw, uint32_t limit) {
    return static_cast<uint32_t>((static_cast<uint64_t>(draw) * limit) >> 32);
}

// A signed draw scaled into single precision around 0.5, as the shorter generators do.
inline double FloatUnit(uint32_t draw) {
    const float f = static_cast<float>(static_cast<int32_t>(draw)) * (1.0f / 4294967296.0f);
    const double r = static_cast<double>(f) + 0.5;
    return r >= 1.0 ? 0.0 : r;
}

std::atomic<uint32_t> gHashCounter{0};

}  // namespace

void GetRandomSeed(void* pBuffer, uint32_t nBytes) {
    const uint64_t r = Stopwatch::GetCPUCycle();
    auto* b = static_cast<uint8_t*>(pBuffer);
    for (uint32_t i = 0; i < nBytes; ++i) b[i] = static_cast<uint8_t>(r >> (8 * (i % 8)));
}

void RandomLinearCongruential::SetSeed(uint32_t nSeed) {
    if (nSeed == kRandomSeedFromClock) nSeed = ClockSeed();
    mnSeed = nSeed == 0 ? 0xAAAAAAAA : nSeed;
}

uint32_t RandomLinearCongruential::RandomUint32Uniform() {
    const uint64_t x = static_cast<uint64_t>(mnSeed) * 1103515245u + 12345u;
    mnSeed = static_cast<uint32_t>(x);
    return static_cast<uint32_t>(x >> 16);
}

uint32_t RandomLinearCongruential::RandomUint32Uniform(uint32_t nLimit) {
    return Scale(RandomUint32Uniform(), nLimit);
}

double RandomLinearCongruential::RandomDoubleUniform() {
    if (mnSeed == 0) mnSeed = ClockSeed();
    mnSeed *= 663608941u;
    return FloatUnit(mnSeed);
}

void RandomTaus::SetSeed(uint32_t nSeed) {
    if (nSeed == kRandomSeedFromClock) nSeed = ClockSeed();
    const uint32_t s[3] = {nSeed ^ kTausSeed0, nSeed ^ kTausSeed1, nSeed ^ kTausSeed2};
    SetSeed(s);
}

void RandomTaus::SetSeed(const uint32_t* pSeedArray) {
    if (!pSeedArray) {
        SetSeed(kRandomSeedFromClock);
        return;
    }
    mState[0] = pSeedArray[0];
    mState[1] = pSeedArray[1];
    mState[2] = pSeedArray[2];
    // Each component needs enough non-zero high bits to leave its all-zero fixed point.
    if (mState[0] < 2) mState[0] += kTausSeed0;
    if (mState[1] < 8) mState[1] += kTausSeed1;
    if (mState[2] < 16) mState[2] += kTausSeed2;
}

void RandomTaus::GetSeed(uint32_t* pSeedArray) const {
    pSeedArray[0] = mState[0];
    pSeedArray[1] = mState[1];
    pSeedArray[2] = mState[2];
}

uint32_t RandomTaus::RandomUint32Uniform() {
    uint32_t& s0 = mState[0];
    uint32_t& s1 = mState[1];
    uint32_t& s2 = mState[2];
    s0 = ((s0 & 0xFFFFFFFEu) << 12) ^ (((s0 << 13) ^ s0) >> 19);
    s1 = ((s1 & 0xFFFFFFF8u) << 4) ^ (((s1 << 2) ^ s1) >> 25);
    s2 = ((s2 & 0xFFFFFFF0u) << 17) ^ (((s2 << 3) ^ s2) >> 11);
    return s0 ^ s1 ^ s2;
}

uint32_t RandomTaus::RandomUint32Uniform(uint32_t nLimit) {
    return Scale(RandomUint32Uniform(), nLimit);
}

double RandomTaus::RandomDoubleUniform() {
    return FloatUnit(RandomUint32Uniform());
}

double RandomTaus::RandomDoubleUniform(double scale) {
    const double r =
        scale * (1.0 / 4294967296.0) * static_cast<double>(static_cast<int32_t>(RandomUint32Uniform())) + 0.5;
    return r >= 1.0 ? 0.0 : r;
}

RandomMersenneTwister::RandomMersenneTwister(uint32_t nSeed) : mState{}, mpNextState(nullptr), mnCountLeft(kStateSize) {
    SetSeed(nSeed);
}

RandomMersenneTwister::RandomMersenneTwister(const uint32_t* pSeedArray, uint32_t nSeedArraySize)
    : mState{}, mpNextState(nullptr), mnCountLeft(kStateSize) {
    if (nSeedArraySize == 0)
        SetSeed(kRandomSeedFromClock);  // never left unseeded
    else
        SetSeed(pSeedArray, nSeedArraySize);
}

RandomMersenneTwister::RandomMersenneTwister(const RandomMersenneTwister& other)
    : mState{}, mpNextState(nullptr), mnCountLeft(kStateSize) {
    *this = other;
}

RandomMersenneTwister& RandomMersenneTwister::operator=(const RandomMersenneTwister& other) {
    for (int i = 0; i < kStateSize; ++i) mState[i] = other.mState[i];
    mnCountLeft = other.mnCountLeft;
    mpNextState = mState + (other.mpNextState - other.mState);
    return *this;
}

void RandomMersenneTwister::SetSeed(uint32_t nSeed) {
    if (nSeed == kRandomSeedFromClock) nSeed = ClockSeed();
    nSeed |= 1;
    for (int i = 0; i < kStateSize; ++i) {
        uint32_t word = nSeed & 0xFFFF0000u;
        nSeed *= 69069u;
        word |= nSeed >> 16;
        nSeed += 1;
        nSeed = nSeed * 69069u + 1;
        mState[i] = word;
    }
    Reload();
}

void RandomMersenneTwister::SetSeed(const uint32_t* pSeedArray, uint32_t nSeedArraySize) {
    if (nSeedArraySize == 0) return;
    int32_t left = static_cast<int32_t>(pSeedArray[0]);
    if (left > kStateSize) left = kStateSize;
    mnCountLeft = left;
    // A count at or below 0 reloads before the next draw, so the pointer only needs to stay inside the state.
    mpNextState = mState + (left > 0 ? kStateSize - left : kStateSize);
    for (int i = 0; i < kStateSize; ++i) mState[i] = pSeedArray[1 + static_cast<uint32_t>(i) % nSeedArraySize];
}

uint32_t RandomMersenneTwister::GetSeed(uint32_t* pSeedArray, uint32_t nSeedArraySize) const {
    if (nSeedArraySize == 0) return 0;
    pSeedArray[0] = static_cast<uint32_t>(mnCountLeft);
    uint32_t k = nSeedArraySize - 1;
    if (k > static_cast<uint32_t>(kStateSize)) k = kStateSize;
    for (uint32_t i = 0; i < k; ++i) pSeedArray[1 + i] = mState[i];
    for (uint32_t i = k + 1; i < nSeedArraySize; ++i) pSeedArray[i] = 0;
    return k + 1;
}

void RandomMersenneTwister::Reload() {
    for (int i = 0; i < kStateSize; ++i) {
        const uint32_t next = mState[(i + 1) % kStateSize];
        const uint32_t y = MixBits(mState[i], next);
        mState[i] = mState[(i + 397) % kStateSize] ^ (y >> 1) ^ (LoBit(next) ? 0x9908B0DFu : 0u);
    }
    mnCountLeft = kStateSize;
    mpNextState = mState;
}

uint32_t RandomMersenneTwister::RandomUint32Uniform() {
    if (--mnCountLeft < 0) {
        Reload();
        --mnCountLeft;
    }
    uint32_t y = *mpNextState++;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
}

uint32_t RandomMersenneTwister::RandomUint32Uniform(uint32_t nLimit) {
    return Scale(RandomUint32Uniform(), nLimit);
}

double RandomMersenneTwister::RandomDoubleUniform() {
    return static_cast<double>(static_cast<int32_t>(RandomUint32Uniform())) * (1.0 / 4294967296.0) + 0.5;
}

uint32_t RandomMersenneTwister::Hash(int a, int b) {
    auto bytesOf = [](int v) {
        uint32_t h = 0;
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) h = h * 257u + ((u >> (8 * i)) & 0xFF);
        return h;
    };
    // The counter is only a varying term; the atomic keeps concurrent callers free of a data race.
    return (bytesOf(a) + gHashCounter.fetch_add(1, std::memory_order_relaxed)) ^ bytesOf(b);
}

}  // namespace Qel::StdC
