/*
 * Runs three filters over the mixer's frames: a recursive one of order 1 to 4, a 65-tap
 * convolution and a first-order section. Butterworth and Fir64 are laid out by hand in caller
 * memory: GetSize gives the bytes, and CreateInstance places the object with its per-channel
 * histories behind it, reached through offsets. A design call turns frequencies into coefficients,
 * which Butterworth keeps itself while Fir64 takes them as an argument of each Filter call. Their
 * Filter reads the source buffer, keeps the history for the next frame and swaps the buffers last.
 */
#include "audio/effects/FilterEngines.h"

#include <cmath>
#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/Utility.h"

namespace Qel::Audio::Core {

namespace {

constexpr int kFrame = Mixer::kFrameSamples;
// Added to every recursive output, so that the feedback after a silent input settles near this
// value instead of decaying into denormal floats, which lie below about 1.2e-38 and are slow on
// many processors.
constexpr float kDenormalGuard = 1.0e-18f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// The coefficient of z^-j in (1 - z^-1)^k (1 + z^-1)^(n - k), for every order n of 1 to 4.
struct MultiplierTable {
    float m[4][5][5] = {};
    constexpr MultiplierTable() {
        for (int n = 1; n <= 4; ++n)
            for (int k = 0; k <= n; ++k) {
                double poly[5] = {1, 0, 0, 0, 0};
                for (int f = 0; f < n; ++f) {
                    const double sign = f < k ? -1.0 : 1.0;
                    // j runs downwards so that poly[j - 1] still holds the value from before this
                    // factor. For n = 2 and k = 1 the factors (1 - z^-1)(1 + z^-1) leave 1, 0, -1.
                    for (int j = 4; j >= 1; --j) poly[j] += sign * poly[j - 1];
                }
                for (int j = 0; j <= n; ++j) m[n - 1][j][k] = static_cast<float>(poly[j]);
            }
    }
};
constexpr MultiplierTable kMultipliers;

// The prototype's coefficients to double precision (the table holds them to six places).
double PolynomialCoefficient(int row, int k) {
    static const double kExact[4][5] = {
        {1.0, 1.0, 0, 0, 0},
        {1.0, 1.4142135623730951, 1.0, 0, 0},
        {1.0, 2.0, 2.0, 1.0, 0},
        {1.0, 2.6131259297527530, 3.4142135623730950, 2.6131259297527530, 1.0},
    };
    return kExact[row][k];
}

}  // namespace

const float Butterworth::sButterworthPolynomials[4][5] = {
    {1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.414214f, 1.0f, 0.0f, 0.0f},
    {1.0f, 2.0f, 2.0f, 1.0f, 0.0f},
    {1.0f, 2.613126f, 3.414214f, 2.613126f, 1.0f},
};

const float Butterworth::sCoefficientsB[4][5] = {
    {1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 2.0f, 1.0f, 0.0f, 0.0f},
    {1.0f, 3.0f, 3.0f, 1.0f, 0.0f},
    {1.0f, 4.0f, 6.0f, 4.0f, 1.0f},
};

const float Butterworth::sCoefficientAMultipliers[4][5][5] = {
#define QV_ROW(n, j)                                                                                        \
    {                                                                                                       \
        kMultipliers.m[n][j][0], kMultipliers.m[n][j][1], kMultipliers.m[n][j][2], kMultipliers.m[n][j][3], \
            kMultipliers.m[n][j][4]                                                                         \
    }
#define QV_BLOCK(n) \
    { QV_ROW(n, 0), QV_ROW(n, 1), QV_ROW(n, 2), QV_ROW(n, 3), QV_ROW(n, 4) }
    QV_BLOCK(0),
    QV_BLOCK(1),
    QV_BLOCK(2),
    QV_BLOCK(3),
#undef QV_BLOCK
#undef QV_ROW
};

uint32_t Butterworth::GetSize(int channels) {
    size_t size = sizeof(Butterworth);
    // These two steps must match the sizes, alignment and order of the LinearAlloc calls in
    // CreateInstance, or the histories would run past the block.
    LinearAllocAddSize(size, sizeof(float) * 5u * unsigned(channels), 8);
    LinearAllocAddSize(size, sizeof(float) * 5u * unsigned(channels), 8);
    return static_cast<uint32_t>(size);
}

Butterworth* Butterworth::CreateInstance(System*, int channels, uintptr_t address) {
    auto* b = reinterpret_cast<Butterworth*>(address);
    char* cursor = reinterpret_cast<char*>(address) + sizeof(Butterworth);
    float* in = nullptr;
    float* out = nullptr;
    LinearAlloc(in, cursor, sizeof(float) * 5u * unsigned(channels), 8);
    LinearAlloc(out, cursor, sizeof(float) * 5u * unsigned(channels), 8);
    std::memset(b->mB, 0, sizeof(b->mB));
    std::memset(b->mA, 0, sizeof(b->mA));
    b->mChannels = channels & 0xFF;
    b->mInputHistoryOffset = static_cast<uint16_t>(reinterpret_cast<char*>(in) - reinterpret_cast<char*>(b));
    b->mOutputHistoryOffset = static_cast<uint16_t>(reinterpret_cast<char*>(out) - reinterpret_cast<char*>(b));
    b->ClearBuffer();
    return b;
}

// The design runs in double precision and only its result is rounded to float. In float, the normalisation of
// step 5 cancels at low cut-offs (the sum of an order-4 low-pass's a values at 0.005 of the rate is about 1e-8
// against terms of 6) and b comes out tens of percent off the Butterworth design (16 % low at 110 Hz, a plainly
// wrong filter); in double every coefficient is the nearest float to the exact design.
void Butterworth::CalculateFilterCoefficients(float cutoffHz, int order, float sampleRate, FilterType type) {
    const int n = order < 1 ? 1 : (order > 4 ? 4 : order);
    const int row = n - 1;
    for (int j = 0; j < 5; ++j) mB[j] = mA[j] = 0.0f;
    // Pre-warping half the cut-off angle makes the bilinear transform land exactly on cutoffHz:
    // 12000 at a rate of 48000 gives tan(pi / 4) = 1. The cut-off must lie strictly between 0 and
    // half the rate, since 1 / t or t grows without bound at the ends.
    const double t = std::tan((double(cutoffHz) * 6.283185307179586 / double(sampleRate)) / 2.0);
    double k = 0.0;
    if (type == kLowPass)
        k = 1.0 / t;
    else if (type == kHighPass)
        k = t;
    const double w[5] = {1.0, k, k * k, k * k * k, k * k * k * k};
    double s[5], b[5] = {}, a[5] = {};
    for (int j = 0; j <= n; ++j) {
        // A high-pass is the low-pass with z^-1 replaced by -z^-1, which flips the odd
        // coefficients; this is why its k is t rather than 1 / t.
        s[j] = (type == kHighPass && (j & 1)) ? -1.0 : 1.0;
        b[j] = double(sCoefficientsB[row][j]) * s[j];
        double sum = 0.0;
        // Substituting s = k (1 - z^-1) / (1 + z^-1) and multiplying by (1 + z^-1)^n turns term q
        // of the prototype into its coefficient times k^q times the table's polynomial.
        for (int q = 0; q <= n; ++q)
            sum += double(sCoefficientAMultipliers[row][j][q]) * PolynomialCoefficient(row, q) * w[q];
        a[j] = s[j] * sum;
    }
    // Taken before the loop, which overwrites a[0]; afterwards a[0] is 1 and Filter can leave it
    // out.
    const double g = 1.0 / a[0];
    for (int j = n; j >= 0; --j) {
        b[j] *= g;
        a[j] *= g;
    }
    // With the signs s these sums are the denominator and numerator at zero frequency for a
    // low-pass and at half the rate for a high-pass, so sa / sb sets the pass-band gain to 1.
    // Order 1 with t = 1 gives a = 2, 0 and b = 1, 1, normalised to 1, 0 and 0.5, 0.5; both sums
    // are then 1.
    double sa = 0.0, sb = 0.0;
    for (int j = 0; j <= n; ++j) {
        sa += a[j] * s[j];
        sb += b[j] * s[j];
    }
    for (int j = 0; j <= n; ++j) {
        mB[j] = static_cast<float>(b[j] * (sa / sb));
        mA[j] = static_cast<float>(a[j]);
    }
}

void Butterworth::ClearBuffer() {
    std::memset(InputHistory(), 0, sizeof(float) * 5u * unsigned(mChannels));
    std::memset(OutputHistory(), 0, sizeof(float) * 5u * unsigned(mChannels));
}

void Butterworth::Filter(Mixer* mixer) {
    SampleBuffer* src = mixer->GetSrcSampleBuffer();
    SampleBuffer* dst = mixer->GetDstSampleBuffer();
    const float b0 = mB[0], b1 = mB[1], b2 = mB[2], b3 = mB[3], b4 = mB[4];
    const float a1 = mA[1], a2 = mA[2], a3 = mA[3], a4 = mA[4];
    for (int c = 0; c < mChannels; ++c) {
        float* xh = InputHistory() + 5 * c;
        float* yh = OutputHistory() + 5 * c;
        // The input history holds the newest sample first. The output history uses slots 1 to 4 in
        // step with a1 to a4, and Filter leaves slot 0 alone.
        float x1 = xh[0], x2 = xh[1], x3 = xh[2], x4 = xh[3], x5 = xh[4];
        float y1 = yh[1], y2 = yh[2], y3 = yh[3], y4 = yh[4];
        const float* in = src->LockChannel(unsigned(c));
        float* out = dst->LockChannel(unsigned(c));
        for (int i = 0; i < kFrame; ++i) {
            const float x = in[i];
            const float y = b0 * x + b1 * x1 + b2 * x2 + b3 * x3 + b4 * x4 - (a1 * y1 + a2 * y2 + a3 * y3 + a4 * y4) +
                            kDenormalGuard;
            out[i] = y;
            x5 = x4;
            x4 = x3;
            x3 = x2;
            x2 = x1;
            x1 = x;
            y4 = y3;
            y3 = y2;
            y2 = y1;
            y1 = y;
        }
        xh[0] = x1;
        xh[1] = x2;
        xh[2] = x3;
        xh[3] = x4;
        xh[4] = x5;
        yh[1] = y1;
        yh[2] = y2;
        yh[3] = y3;
        yh[4] = y4;
    }
    mixer->SwapBuffers();
}

uint32_t Fir64::GetSize(int channels, unsigned taps) {
    size_t size = sizeof(Fir64);
    LinearAllocAddSize(size, sizeof(float) * taps * unsigned(channels), 8);
    return static_cast<uint32_t>(size);
}

Fir64* Fir64::CreateInstance(System*, int channels, unsigned taps, uintptr_t address) {
    auto* f = reinterpret_cast<Fir64*>(address);
    char* cursor = reinterpret_cast<char*>(address) + sizeof(Fir64);
    float* history = nullptr;
    LinearAlloc(history, cursor, sizeof(float) * taps * unsigned(channels), 8);
    f->mHistoryOffset = static_cast<uint16_t>(reinterpret_cast<char*>(history) - reinterpret_cast<char*>(f));
    f->mHistoryBytes = static_cast<uint16_t>(taps * 4u);
    f->mTaps = static_cast<uint16_t>(taps);
    f->mChannels = static_cast<uint8_t>(channels);
    f->mReserved = 0;
    f->ClearBuffer();
    return f;
}

namespace {
// The designs of this engine: 32 side taps (c = i - 32) around the centre, then the window.
template <typename Side>
void DesignFir(float* h, float centre, Side side) {
    // c runs from -32 to -1 and never reaches 0, where side(c) / (c pi) would be 0 / 0; the limit
    // at that point is passed in as centre.
    for (int i = 0; i < 32; ++i) {
        const float c = static_cast<float>(i - 32);
        h[i] = side(c) / (c * kPi);
    }
    h[32] = centre;
    Fir64::HammingWindow(h, 64);
}
}  // namespace

void Fir64::CalculateLowPassFilterCoefficients(float omega, unsigned char, unsigned char, float* h) {
    DesignFir(h, omega / kPi, [omega](float c) { return std::sin(c * omega); });
}

void Fir64::CalculateHighPassFilterCoefficients(float omega, unsigned char, unsigned char, float* h) {
    // A unit impulse minus the low-pass of the same omega: sin(c pi) is zero for whole c but for
    // rounding, and the centre is 1 - omega / pi.
    DesignFir(h, 1.0f - omega / kPi, [omega](float c) { return std::sin(c * kPi) - std::sin(c * omega); });
}

void Fir64::CalculateBandPassFilterCoefficients(float centre, float bandwidth, unsigned char, unsigned char, float* h) {
    float lo = centre - bandwidth / 2.0f;
    float hi = centre + bandwidth / 2.0f;
    // The negated comparisons also replace a NaN edge by the limit.
    if (!(lo > 0.0f)) lo = 0.0f;
    if (!(hi < kPi)) hi = kPi;
    DesignFir(h, (hi - lo) / kPi, [lo, hi](float c) { return std::sin(c * hi) - std::sin(c * lo); });
}

void Fir64::HammingWindow(float* h, int order) {
    const float step = kTwoPi / static_cast<float>(order);
    for (int i = 0; i <= order / 2; ++i) h[i] *= 0.54f - 0.46f * std::cos(step * static_cast<float>(i));
}

void Fir64::ClearBuffer() {
    std::memset(History(), 0, size_t(mHistoryBytes) * mChannels);
}

void Fir64::AccumulateUnOptimized(float* out, const float* in, const float* h, unsigned count, unsigned taps) {
    for (unsigned i = 0; i < count; ++i) {
        const float* x = in + i;
        float near = 0.0f;
        // Eleven steps of three cover taps 0 to 32, then four of eight cover 33 to 64. The
        // mirrored index needs taps to be 64: tap 33 reads h[31] and tap 64 reads h[0]. There must
        // be 64 readable samples before in.
        for (int m = 0; m <= 32; m += 3) near += h[m] * x[-m] + h[m + 1] * x[-m - 1] + h[m + 2] * x[-m - 2];
        float far = 0.0f;
        for (int m = 33; m <= 64; m += 8) {
            float part = 0.0f;
            for (int q = 0; q < 8; ++q) part += h[int(taps) - (m + q)] * x[-(m + q)];
            far += part;
        }
        out[i] = near + far;
    }
}

void Fir64::MultiplyAccumulate(float* out, const float* in, const float* h, unsigned count) const {
    AccumulateUnOptimized(out, in, h, count, mTaps);
}

void Fir64::Filter(Mixer* mixer, const float* h) {
    SampleBuffer* src = mixer->GetSrcSampleBuffer();
    SampleBuffer* dst = mixer->GetDstSampleBuffer();
    const unsigned taps = mTaps;
    for (unsigned c = 0; c < mChannels; ++c) {
        float* d = dst->LockChannel(c);
        // The first 64 outputs need samples of the previous frame, so the history and the first 64
        // inputs are laid end to end in the destination, which serves as scratch.
        std::memcpy(d, History() + c * taps, taps * sizeof(float));
        std::memcpy(d + taps, src->LockChannel(c), taps * sizeof(float));
    }
    for (unsigned c = 0; c < mChannels; ++c) {
        float* d = dst->LockChannel(c);
        // Output i reads d[i] to d[i + 64] and is then stored in d[i], which no later output
        // reads, so the pass can run in place.
        MultiplyAccumulate(d, d + taps, h, taps);
    }
    for (unsigned c = 0; c < mChannels; ++c) {
        float* d = dst->LockChannel(c);
        const float* s = src->LockChannel(c);
        // The other 192 outputs find their whole past in the source. This overwrites the inputs
        // copied to d[64] onwards, so the pass above must be finished first.
        MultiplyAccumulate(d + taps, s + taps, h, unsigned(kFrame) - taps);
        std::memcpy(History() + c * taps, s + kFrame - taps, taps * sizeof(float));
    }
    mixer->SwapBuffers();
}

void Iir1::Filter(float* out, const float* in, const FilterCoefficients* c) {
    float x1 = mX1, y1 = mY1;
    const float a1 = c->a1, b0 = c->b0, b1 = c->b1;
    for (int i = 0; i < kFrame; i += 8)
        for (int k = 0; k < 8; ++k) {
            // The input is read before out is written, which is what allows both to be one array.
            const float x = in[i + k];
            const float y = b0 * x + b1 * x1 + kDenormalGuard - a1 * y1;
            out[i + k] = y;
            x1 = x;
            y1 = y;
        }
    mX1 = x1;
    mY1 = y1;
}

}  // namespace Qel::Audio::Core
