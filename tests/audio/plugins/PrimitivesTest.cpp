// The mixing and resampling primitives and the biquad: fold-down tables, counts and increments, fades, declick,
// rounding, the vector paths against the one-sample paths, filter coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "audio/core/Kernels.h"
#include "audio/core/SampleBuffer.h"
#include "audio/plugins/Iir2.h"
#include "audio/plugins/MixPrimitives.h"

using namespace Qel::Audio::Core;

namespace {

// Channels of 256 samples, channel c holding c + 1 everywhere, so a destination shows which sources reached it.
struct Planar {
    explicit Planar(unsigned channels, float base = 1.0f) : data(channels, std::vector<float>(256)) {
        for (unsigned c = 0; c < channels; ++c)
            for (float& x : data[c]) x = base * float(c + 1);
        for (auto& ch : data) pointers.push_back(ch.data());
    }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

}  // namespace

TEST(AudioPrimitives, FoldDownCases) {
    struct Case {
        const char* name;
        unsigned from, to;
        bool speaker;
        std::vector<float> expected;  // first sample of each destination channel; sources are 1, 2, 3 ...
    };
    const Case cases[] = {
        {"3 -> 2 copies 0 and 1, ignores 2", 3, 2, false, {1, 2}},
        {"2 -> 3 copies both, zeroes 2", 2, 3, false, {1, 2, 0}},
        {"1 -> 6 writes the centre only", 1, 6, false, {0, 1, 0, 0, 0, 0}},
        {"6 -> 2 centre at 0.707 to both sides, LFE dropped", 6, 2, false, {1 + 0.707f * 2 + 4, 3 + 0.707f * 2 + 5}},
        {"2 -> 1 sub-mix at full gain", 2, 1, false, {3}},
        {"2 -> 1 speaker at 0.707 each", 2, 1, true, {0.707f * 1 + 0.707f * 2}},
        {"4 -> 2 speaker: fronts 0.707, surrounds 0.5", 4, 2, true, {0.707f + 1.5f, 0.707f * 2 + 2.0f}},
        {"1 -> 2 sub-mix at 0.707 each", 1, 2, false, {0.707f, 0.707f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Planar in(c.from);
        Planar out(c.to, -7.0f);  // garbage that every destination must overwrite
        if (c.speaker)
            SpeakerFoldDown(out.pointers.data(), const_cast<const float* const*>(in.pointers.data()), c.from, c.to);
        else
            ReChannelGainWrite(out.pointers.data(), const_cast<const float* const*>(in.pointers.data()), 1.0f, c.to,
                               c.from, 256);
        for (unsigned d = 0; d < c.to; ++d) {
            EXPECT_FLOAT_EQ(out.data[d][0], c.expected[d]) << "channel " << d;
            EXPECT_FLOAT_EQ(out.data[d][255], c.expected[d]) << "channel " << d;
        }
    }
    // The constant gain 0.707 is the float nearest 0.707, not 1/sqrt 2.
    EXPECT_EQ(FoldDownMapper::GetFoldDownGain(1), 0.707f);
    EXPECT_FALSE(FoldDownMapper::GetFoldDownSubMixGroup(3, 2).IsValid());
    EXPECT_FALSE(FoldDownMapper::GetFoldDownSpeakerGroup(2, 4).IsValid());
}

// Every standard pair of layouts, both tables, against the table walked one entry at a time (the first entry of a
// destination copies, the others add, in table order), bit for bit: the fused passes keep each sample's order of
// operations. Odd counts and a gain other than 1 reach the tails and the scaled entries.
TEST(AudioPrimitives, FoldsMatchTheTableWalkedEntryByEntry) {
    const unsigned layouts[] = {1, 2, 4, 6, 8};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (const bool speaker : {false, true})
        for (const unsigned s : layouts)
            for (const unsigned d : layouts)
                for (const float gain : {1.0f, 0.6f})
                    for (const int count : {256, 37}) {
                        if (speaker && (d >= s || gain != 1.0f || count != 256)) continue;
                        SCOPED_TRACE(testing::Message() << (speaker ? "speaker " : "sub-mix ") << s << " -> " << d
                                                        << " gain " << gain << " count " << count);
                        Planar in(s);
                        for (auto& ch : in.data)
                            for (float& x : ch) x = value(rng);
                        Planar out(d, -7.0f), expected(d, 0.0f);
                        const FoldDownMapper::FoldDownGroup group = speaker
                                                                        ? FoldDownMapper::GetFoldDownSpeakerGroup(s, d)
                                                                        : FoldDownMapper::GetFoldDownSubMixGroup(s, d);
                        const uint8_t* map =
                            speaker ? FoldDownMapper::GetFoldDownSpeakerMap() : FoldDownMapper::GetFoldDownSubMixMap();
                        ASSERT_TRUE(group.IsValid());
                        std::vector<bool> written(d);
                        for (unsigned e = group.mFirst; e <= group.mLast; ++e) {
                            const unsigned to = map[e] >> 5, from = (map[e] >> 2) & 7u;
                            const float g = gain * FoldDownMapper::GetFoldDownGain(map[e] & 3u);
                            for (int k = 0; k < count; ++k) {
                                const float term = in.data[from][k] * g;
                                expected.data[to][k] = written[to] ? expected.data[to][k] + term : term;
                            }
                            written[to] = true;
                        }
                        if (speaker)
                            SpeakerFoldDown(out.pointers.data(), const_cast<const float* const*>(in.pointers.data()), s,
                                            d);
                        else
                            ReChannelGainWrite(out.pointers.data(), const_cast<const float* const*>(in.pointers.data()),
                                               gain, d, s, count);
                        for (unsigned c = 0; c < d; ++c) {
                            ASSERT_EQ(std::memcmp(out.data[c].data(), expected.data[c].data(), count * sizeof(float)),
                                      0)
                                << "channel " << c;
                            if (count < 256) {
                                EXPECT_EQ(out.data[c][count], -7.0f * float(c + 1)) << "past the count";
                            }
                        }
                    }
}

TEST(AudioPrimitives, CountsIncrementsAndRounding) {
    EXPECT_EQ(GetOutputSamples(258, 2, 0, 0x10000), 256);
    EXPECT_EQ(GetOutputSamples(1, 2, 0, 0x10000), 0);
    EXPECT_EQ(GetOutputSamples(100, 2, 0, 0), 8192);
    float clamped = 0;
    EXPECT_EQ(GetResampleIncrement(4.0f, &clamped), 0x40000u);
    EXPECT_EQ(clamped, 4.0f);
    EXPECT_EQ(GetResampleIncrement(4.0001f, &clamped), 0x40000u);
    EXPECT_EQ(clamped, 4.0f);
    EXPECT_EQ(GetResampleIncrement(1.0f, &clamped), 0x10000u);
    EXPECT_EQ(GetResampleIncrement(22050.0f / 48000.0f, nullptr), 30106u);
    EXPECT_EQ(FToI::Round(-2.5f), -3);
    EXPECT_EQ(FToI::Round(2.5f), 3);
    EXPECT_EQ(FToI::Round(-0.4f), 0);
    float cutoff;
    bool up;
    GetFilterParams(22050.0f, 48000.0f, 1.0f, &cutoff, &up, 20000.0f);
    EXPECT_TRUE(up);
    EXPECT_NEAR(cutoff, (22050.0f / 2 / 1.5f) * 6.2831855f / 48000.0f, 1e-6f);
    GetFilterParams(48000.0f, 22050.0f, 1.0f, &cutoff, &up, 1.0f);
    EXPECT_FALSE(up);
    EXPECT_NEAR(cutoff, 0.003141593f, 1e-9f);  // held at 0.001 pi
}

TEST(AudioPrimitives, FadesAndDeclick) {
    float out[4];
    GainVectorLinearAmplitude(out, 4, 0.0f, 1.0f, 0, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    GainVectorLinearAmplitude(out, 4, 0.0f, 1.0f, -2, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.0f, 0.0f, 0.25f, 0.5f}));
    for (auto fade : {&GainVectorLinearPower, &GainVectorSine}) {
        float f[8];
        fade(f, 8, 0.2f, 0.9f, 0, 6);
        EXPECT_NEAR(f[5], 0.9f, 1e-6f);  // the target exactly at length - 1
        EXPECT_EQ(f[7], 0.9f);
        fade(f, 8, 0.9f, 0.2f, 0, 6);
        EXPECT_NEAR(f[5], 0.2f, 1e-6f);
    }
    alignas(16) float data[512] = {};
    alignas(16) char header[64];
    SampleBuffer* b = SampleBuffer::CreateInstance(2, 0, 256, header, data, nullptr);
    float declick[2] = {1.7f, 0.0f};
    DeClick(b, declick, 2, 256);
    EXPECT_NEAR(data[0], 1.6f, 1e-6f);
    EXPECT_NEAR(data[15], 0.1f, 1e-6f);
    EXPECT_EQ(data[16], 0.0f);
    EXPECT_EQ(declick[0], 0.0f);
}

// The 4-per-step kernels and the 8-per-step interpolator compute exactly what the one-sample paths do.
TEST(AudioPrimitives, VectorPathsEqualTheOneSamplePaths) {
    std::mt19937 rng(86);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    alignas(16) float in[256], a[256], b[256];
    for (float& x : in) x = u(rng);
    const float gain = u(rng);
    CopyWithGainOptimizedImplementation(a, in, gain, 256);
    CopyWithGainImplementation(b, in, gain, 256);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(a)));
    for (int i = 0; i < 256; ++i) a[i] = b[i] = u(rng);
    MixWithGainOptimizedImplementation(a, in, gain, 256);
    MixWithGainImplementation(b, in, gain, 256);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(a)));
    ScaleSamplesOptimizedImplementation(a, gain, 256);
    ScaleSamplesImplementation(b, gain, 256);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(a)));
    // The dispatchers take the vector path for aligned multiples of 16 and the plain one otherwise.
    CopyWithGain(a + 1, in, gain, 255);
    CopyWithGainImplementation(b + 1, in, gain, 255);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(a)));
    // Each output's position is reckoned from the call's start: n outputs in one call equal n calls of one, which
    // step the position, for both interpolations, up to the largest increment (4.0).
    std::vector<float> x(1300);
    for (float& v : x) v = u(rng);
    for (const bool cubic : {false, true})
        for (const uint32_t increment : {0x17333u, 0x3FFFFu})
            for (const int n : {13, 300}) {
                std::vector<float> whole(n), single(n);
                uint32_t i1 = 1, p1 = 0x1234u << 16, i2 = 1, p2 = 0x1234u << 16;
                auto run = cubic ? CubicInterpolate : LinearInterpolate;
                run(n, x.data(), whole.data(), i1, p1, increment);
                for (int k = 0; k < n; ++k) run(1, x.data(), single.data() + k, i2, p2, increment);
                EXPECT_EQ(0, std::memcmp(whole.data(), single.data(), n * sizeof(float))) << cubic << " " << n;
                EXPECT_EQ(i1, i2);
                EXPECT_EQ(p1, p2);
            }
    // The biquad's 8-sample path equals the one-sample path.
    Iir2::FilterCoefficients c;
    Iir2::CalculateLowPassFilterCoefficients(&c, 0.3f);
    Iir2 f8, f1;
    float y8[256], y1[256];
    f8.Filter(y8, in, c, 256);
    f1.Filter(y1, in, c, 255);
    EXPECT_EQ(0, std::memcmp(y8, y1, 255 * sizeof(float)));
}

TEST(AudioPrimitives, SixteenBitAndClipKernels) {
    const float in[] = {1.0f, -1.0f, 0.99999f, 1.5f, -0.00001f};
    short s[5];
    FloatsTo16Implementation(s, in, 5);
    EXPECT_EQ(std::vector<short>(s, s + 5), (std::vector<short>{32767, -32767, 32766, -16386, 0}));
    int i2[1];
    const float two = 2.0f;
    FloatsTo16Implementation(i2, &two, 1);
    EXPECT_EQ(i2[0], 65534);
    float clip[] = {-2.0f, 0.5f, 3.0f};
    ClipFloats(clip, -1.0f, 1.0f, 3);
    EXPECT_EQ(std::vector<float>(clip, clip + 3), (std::vector<float>{-1.0f, 0.5f, 1.0f}));
    // Four at a time and the tail alike: NaN passes, infinities and the bounds' neighbours clip, -0 stays -0.
    const float nan = std::nanf(""), inf = INFINITY;
    const float many[] = {nan, inf, -inf, -0.0f, 1.0f, -1.0f, 1.0000001f, -1.0000001f, 0.25f, nan, -inf};
    const float clipped[] = {nan, 1.0f, -1.0f, -0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.25f, nan, -1.0f};
    float work[11];
    std::memcpy(work, many, sizeof work);
    ClipFloats(work, -1.0f, 1.0f, 11);
    EXPECT_EQ(0, std::memcmp(work, clipped, sizeof work));
    const float huge = 1e20f;  // the conversion saturates instead of being undefined
    FloatsTo16Implementation(i2, &huge, 1);
    EXPECT_EQ(i2[0], 2147483647);
    int16_t samples[4] = {1000, -1000, 32767, 100}, scaled[4];
    CopyWithGainRamp(scaled, samples, 0.0f, 1.0f, 3, 4);
    EXPECT_EQ(std::vector<int16_t>(scaled, scaled + 4), (std::vector<int16_t>{0, -500, 32767, 100}));
}

TEST(AudioPrimitives, BiquadCoefficients) {
    Iir2::FilterCoefficients c;
    Iir2::CalculateLowPassFilterCoefficients(&c, 3.14159265f / 2);
    EXPECT_NEAR(c.a1, 0.0f, 1e-6f);
    EXPECT_NEAR(c.a2, 1.0f / 3, 1e-6f);
    EXPECT_NEAR(c.b0, 1.0f / 3, 1e-6f);
    EXPECT_NEAR(c.b1, 2.0f / 3, 1e-6f);
    EXPECT_NEAR(c.b2, 1.0f / 3, 1e-6f);
    // Band-pass Q is capped at 20: centre 1.0 over bandwidth 0.01 behaves as bandwidth 0.05.
    Iir2::FilterCoefficients narrow, capped;
    Iir2::CalculateBandPassFilterCoefficients(&narrow, 1.0f, 0.01f);
    Iir2::CalculateBandPassFilterCoefficients(&capped, 1.0f, 0.05f);
    EXPECT_EQ(narrow.b0, capped.b0);
    EXPECT_EQ(narrow.a2, capped.a2);
    EXPECT_FLOAT_EQ(Iir2::NormalizedFrequency(11025.0f, 22050.0f), 6.2831855f / 2);
}
