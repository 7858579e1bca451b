/*
 * Runs a second-order recursive filter over blocks of samples and computes coefficients for five
 * filter shapes. A caller turns a frequency into coefficients first, then passes them with each
 * block. The object holds just the last two inputs and outputs, so consecutive blocks join up only
 * if the same object sees one channel's samples in order.
 */
#include "audio/plugins/Iir2.h"

#include <cmath>

namespace Qel::Audio::Core {

namespace {
// The older value of each pair is shifted before the newer one is overwritten; the other order
// would lose a sample of history.
inline float Step(float x, float& x1, float& x2, float& y1, float& y2, const Iir2::FilterCoefficients& c) {
    const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 + 1e-18f - c.a1 * y1 - c.a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}
}  // namespace

void Iir2::FilterNonMultiple8(float* out, const float* in, const FilterCoefficients& c, int count) {
    // The history is worked on in locals and written back once after the loop.
    float x1 = mX1, x2 = mX2, y1 = mY1, y2 = mY2;
    for (int i = 0; i < count; ++i) out[i] = Step(in[i], x1, x2, y1, y2, c);
    mX1 = x1;
    mX2 = x2;
    mY1 = y1;
    mY2 = y2;
}

void Iir2::Filter(float* out, const float* in, const FilterCoefficients& c, int count) {
    // A zero or negative count also goes this way, where the loop runs no steps and the history
    // stays unchanged.
    if (count <= 0 || (count & 7) != 0) {
        FilterNonMultiple8(out, in, c, count);
        return;
    }
    float x1 = mX1, x2 = mX2, y1 = mY1, y2 = mY2;
    for (int i = 0; i < count; i += 8) {
        // Each input is read before its output is written, so the block may run in place.
        for (int k = 0; k < 8; ++k) out[i + k] = Step(in[i + k], x1, x2, y1, y2, c);
    }
    mX1 = x1;
    mX2 = x2;
    mY1 = y1;
    mY2 = y2;
}

void Iir2::CalculateLowPassFilterCoefficients(FilterCoefficients* f, float w0) {
    const float c = std::cos(w0), s = std::sin(w0);
    // This is sin(w0) / (2Q) with Q = 1. The coefficients give a gain of 1 at zero frequency.
    const float alpha = s / 2.0f, a0 = 1.0f + alpha;
    f->a1 = -2.0f * c / a0;
    f->a2 = (1.0f - alpha) / a0;
    f->b0 = f->b2 = (1.0f - c) / (2.0f * a0);
    f->b1 = (1.0f - c) / a0;
}

void Iir2::CalculateHighPassFilterCoefficients(FilterCoefficients* f, float w0) {
    const float c = std::cos(w0), s = std::sin(w0);
    const float alpha = s / 2.0f, a0 = 1.0f + alpha;
    f->a1 = -2.0f * c / a0;
    f->a2 = (1.0f - alpha) / a0;
    f->b0 = f->b2 = (1.0f + c) / (2.0f * a0);
    // b0 + b1 + b2 is 0, so a constant offset in the input is removed.
    f->b1 = -(1.0f + c) / a0;
}

void Iir2::CalculateBandPassFilterCoefficients(FilterCoefficients* f, float w0, float bandwidth) {
    const float c = std::cos(w0), s = std::sin(w0);
    float q = w0 / bandwidth;
    // The cap limits how narrow the band gets: a centre of 1.0 with a bandwidth of 0.01 gives 100,
    // cut to 20.
    if (q > 20.0f) q = 20.0f;
    const float alpha = s / (2.0f * q), a0 = 1.0f + alpha;
    f->a1 = -2.0f * c / a0;
    f->a2 = (1.0f - alpha) / a0;
    f->b0 = alpha / a0;
    f->b1 = 0.0f;
    f->b2 = -alpha / a0;
}

void Iir2::CalculateLowShelfFilterCoefficients(FilterCoefficients* f, float w0, float gain) {
    const float c = std::cos(w0), s = std::sin(w0);
    // Low frequencies end up scaled by A squared, which is the linear gain asked for: 4 gives A =
    // 2. A gain of 1 makes the b and a coefficients match, so the signal passes unchanged.
    const float A = std::sqrt(gain), alpha = s / (2.0f * 0.707107f), r = 2.0f * std::sqrt(A) * alpha;
    const float a0 = (A + 1.0f) + (A - 1.0f) * c + r;
    f->a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * c) / a0;
    f->a2 = ((A + 1.0f) + (A - 1.0f) * c - r) / a0;
    f->b0 = A * ((A + 1.0f) - (A - 1.0f) * c + r) / a0;
    f->b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * c) / a0;
    f->b2 = A * ((A + 1.0f) - (A - 1.0f) * c - r) / a0;
}

void Iir2::CalculateHighShelfFilterCoefficients(FilterCoefficients* f, float w0, float gain) {
    const float c = std::cos(w0), s = std::sin(w0);
    // Mirrors the low shelf by flipping the sign of the cosine terms, so the gain applies to the
    // high frequencies and the low ones keep theirs.
    const float A = std::sqrt(gain), alpha = s / (2.0f * 0.707107f), r = 2.0f * std::sqrt(A) * alpha;
    const float a0 = (A + 1.0f) - (A - 1.0f) * c + r;
    f->a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * c) / a0;
    f->a2 = ((A + 1.0f) - (A - 1.0f) * c - r) / a0;
    f->b0 = A * ((A + 1.0f) + (A - 1.0f) * c + r) / a0;
    f->b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c) / a0;
    f->b2 = A * ((A + 1.0f) + (A - 1.0f) * c - r) / a0;
}

}  // namespace Qel::Audio::Core
