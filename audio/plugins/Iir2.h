// The engine's second-order (biquad) filter: a four-value state, five coefficients already divided by a0, the
// calculators that turn a normalised frequency (radians per sample) into coefficients, and a block filter.
#pragma once

namespace Qel::Audio::Core {

class Iir2 {
public:
    struct FilterCoefficients {
        float a1, a2, b0, b1, b2;
    };

    Iir2() { ClearBuffer(); }
    void ClearBuffer() { mX1 = mX2 = mY1 = mY2 = 0.0f; }

    // y = b0 x + b1 x1 + b2 x2 + 1e-18 - a1 y1 - a2 y2, in float in that order (the constant keeps the recursion
    // out of denormals). Eight per step for a non-zero multiple of 8, else one per step, with the same results.
    // Input and output may be the same array.
    void Filter(float* out, const float* in, const FilterCoefficients& c, int count);
    void FilterNonMultiple8(float* out, const float* in, const FilterCoefficients& c, int count);

    static void CalculateLowPassFilterCoefficients(FilterCoefficients* c, float w0);
    static void CalculateHighPassFilterCoefficients(FilterCoefficients* c, float w0);
    // Q = min(centre / bandwidth, 20).
    static void CalculateBandPassFilterCoefficients(FilterCoefficients* c, float w0, float bandwidth);
    static void CalculateLowShelfFilterCoefficients(FilterCoefficients* c, float w0, float gain);
    static void CalculateHighShelfFilterCoefficients(FilterCoefficients* c, float w0, float gain);
    static float NormalizedFrequency(float frequency, float sampleRate) { return frequency * 6.2831855f / sampleRate; }

    static float GetLowHighPassFilterDecay() { return 450.0f; }
    static float GetBandPassFilterDecay() { return 1000.0f; }
    static float GetLowHighShelfFilterDecay() { return 700.0f; }
    static float GetPeakingFilterDecay() { return 1500.0f; }

    float mX1, mX2, mY1, mY2;
};

using Iir2Coefficients = Iir2::FilterCoefficients;

}  // namespace Qel::Audio::Core
