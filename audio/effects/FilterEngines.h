// Three small filter engines that plug-ins embed in their own memory block: Butterworth (recursive low-pass or
// high-pass of order 1 to 4 by the bilinear transform), Fir64 (a linear-phase FIR of 65 symmetric taps, windowed
// sinc designs) and Iir1 (a first-order section). They work on the mixer's frames of 256 samples per channel;
// Butterworth and Fir64 read the mixer's source buffer, write its destination and swap the two.
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

class Mixer;
class System;

class Butterworth {
public:
    enum FilterType : int { kLowPass = 0, kHighPass = 1 };

    static uint32_t GetSize(int channels);
    // The engine placed at address, histories zeroed; the coefficients wait for the first design.
    static Butterworth* CreateInstance(System* system, int channels, uintptr_t address);

    // Orders outside 1 to 4 are held at the nearest end (the design tables have four rows).
    void CalculateFilterCoefficients(float cutoffHz, int order, float sampleRate, FilterType type);
    void ClearBuffer();
    void Filter(Mixer* mixer);

    float mB[5];
    float mA[5];
    int32_t mChannels;
    uint16_t mInputHistoryOffset;
    uint16_t mOutputHistoryOffset;

    float* InputHistory() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + mInputHistoryOffset); }
    float* OutputHistory() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + mOutputHistoryOffset); }

    static const float sButterworthPolynomials[4][5];
    static const float sCoefficientAMultipliers[4][5][5];
    static const float sCoefficientsB[4][5];
};

class Fir64 {
public:
    static constexpr unsigned kCoefficients = 33;

    static uint32_t GetSize(int channels, unsigned taps);
    static Fir64* CreateInstance(System* system, int channels, unsigned taps, uintptr_t address);

    static float NormalizedFrequency(float hz, float sampleRate) { return hz * 6.2831855f / sampleRate; }
    static float GetLatency() { return 32.0f; }
    static float GetDecay() { return 64.0f; }

    // h receives 33 values: the first half and the centre of a response symmetric about tap 32. The convolution
    // always takes 65 taps, so every order other than 64 and length other than 65 is designed as 64 and 65.
    static void CalculateLowPassFilterCoefficients(float omega, unsigned char order, unsigned char length, float* h);
    static void CalculateHighPassFilterCoefficients(float omega, unsigned char order, unsigned char length, float* h);
    // The band centre +- bandwidth / 2, clipped to [0, pi].
    static void CalculateBandPassFilterCoefficients(float centre, float bandwidth, unsigned char order,
                                                    unsigned char length, float* h);
    static void HammingWindow(float* h, int order);

    void ClearBuffer();
    void Filter(Mixer* mixer, const float* h);
    void MultiplyAccumulate(float* out, const float* in, const float* h, unsigned count) const;
    // out[i] = sum over m of tap m times in[i - m], tap m being h[m] up to 32 and h[64 - m] beyond.
    static void AccumulateUnOptimized(float* out, const float* in, const float* h, unsigned count, unsigned taps);

    uint16_t mHistoryOffset;
    uint16_t mHistoryBytes;
    uint16_t mTaps;
    uint8_t mChannels;
    uint8_t mReserved;

    float* History() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + mHistoryOffset); }
};

class Iir1 {
public:
    struct FilterCoefficients {
        float a1, b0, b1;
    };

    // 256 samples from in to out (they may be the same array).
    void Filter(float* out, const float* in, const FilterCoefficients* c);
    void ClearBuffer() { mX1 = mY1 = 0.0f; }

    float mX1 = 0.0f;
    float mY1 = 0.0f;
};

}  // namespace Qel::Audio::Core
