// The delay line with its kernels (delay, all-pass, comb), the interpolating delay line, the delay plug-in and the
// chorus, flanger and vibrato.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/core/SampleBuffer.h"
#include "audio/effects/DelayLine.h"
#include "audio/effects/DelayPlugIn.h"
#include "audio/effects/InterpDelayLine.h"
#include "audio/effects/ModulationPlugIns.h"
#include "tests/audio/effects/EffectsFixture.h"

using namespace QvEffectsTest;

namespace {

// A delay line on its own over a System, with one-channel sample buffers and scratch for the taps.
class DelaysLine : public EffectsFixture {
protected:
    void SetUp() override {
        rig = std::make_unique<FxRig>(&allocator, 22050.0f, 1);
        ASSERT_TRUE(rig->Ok());
        in = MakeBuffer(inStorage);
        out = MakeBuffer(outStorage);
    }
    void TearDown() override {
        line.Release();
        EffectsFixture::TearDown();
    }
    SampleBuffer* MakeBuffer(float* storage) {
        uint32_t alignment = 0;
        EXPECT_LE(SampleBuffer::GetSize(1, 2, 256, &alignment, nullptr), sizeof(Record));
        return SampleBuffer::CreateInstance(1, 2, 256, &records[recordCount++], storage, nullptr);
    }
    // Runs the line over the signal in blocks of count samples.
    std::vector<float> Apply(IFilter* filter, const std::vector<float>& x, int count = 256,
                             IFilter::FilterOutputMode mode = IFilter::kStore) {
        line.SetFilter(filter);
        std::vector<float> y;
        for (size_t at = 0; at < x.size(); at += size_t(count)) {
            for (int i = 0; i < count; ++i) inStorage[i] = at + size_t(i) < x.size() ? x[at + size_t(i)] : 0.0f;
            if (mode == IFilter::kStore) std::memset(outStorage, 0, sizeof(outStorage));
            line.SetLocalBuffer(scratch, 768);
            line.ApplyFilter(count, in, out, mode);
            y.insert(y.end(), outStorage, outStorage + count);
        }
        return y;
    }
    struct alignas(16) Record {
        char bytes[64];
    };
    Record records[2];
    int recordCount = 0;
    alignas(32) float inStorage[256] = {};
    alignas(32) float outStorage[256] = {};
    alignas(32) float scratch[768] = {};
    SampleBuffer* in = nullptr;
    SampleBuffer* out = nullptr;
    DelayLine line;
};

class DelaysModulation : public EffectsFixture {};
class DelaysPlugIn : public EffectsFixture {};

// The frames of a rig that the voice's timers and commands run between; n frames of x.
std::vector<float> Ramp(size_t n) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = float(i + 1);
    return v;
}

}  // namespace

TEST_F(DelaysLine, InitAndResizeSizeTheRing) {
    ASSERT_TRUE(line.Init(rig->GetSystem(), 1, 100, 1));
    EXPECT_EQ(line.GetStride(), 288);
    EXPECT_EQ(line.GetMaxDelaySamples(), 256);
    EXPECT_STREQ(allocator.LastName(), DelayLine::kTag);
    EXPECT_EQ(allocator.LastAlignment(), 128u);
    DelayFilter f;
    f.InitFuncs();
    line.Reset(100);
    Apply(&f, Noise(512));  // the ring written round once
    ASSERT_TRUE(line.Resize(1023));
    EXPECT_EQ(line.GetStride(), 1024);
    const int valid[] = {288, 544, 800, 1023};
    for (int v : valid) {
        EXPECT_EQ(line.GetValidDelaySamples(), v);
        Apply(&f, Noise(256));
    }
    // Shrinking keeps the ring.
    ASSERT_TRUE(line.Resize(500));
    EXPECT_EQ(line.GetStride(), 1024);
    EXPECT_EQ(line.GetMaxDelaySamples(), 500);
    // A failed allocation leaves the line as it was.
    allocator.RefuseAll(true);
    EXPECT_FALSE(line.Resize(5000));
    EXPECT_EQ(line.GetStride(), 1024);
    allocator.RefuseAll(false);
}

TEST_F(DelaysLine, TheDelayTenRecursionAcrossBlocks) {
    ASSERT_TRUE(line.Init(rig->GetSystem(), 1, 100, 1));
    DelayFilter f;
    f.InitFuncs();
    // Old contents in the ring are never heard after a reset.
    line.Reset(10);
    Apply(&f, std::vector<float>(600, 7.0f));
    f.Reset();
    f.SetFeedback(0.5f);
    line.Reset(10);
    for (int count : {256, 100}) {
        const std::vector<float> x = Noise(1000, uint32_t(count));
        const std::vector<float> y = Apply(&f, x, count);
        // y[n] = x[n-10] + 0.5 y[n-10] (+1e-18 in the stored sum), from silence.
        std::vector<double> model(y.size(), 0.0);
        for (size_t n = 0; n < y.size(); ++n) {
            const double xs = n >= 10 && n - 10 < x.size() ? x[n - 10] : 0.0;
            model[n] = n >= 10 ? xs + 0.5 * model[n - 10] : 0.0;
        }
        for (size_t n = 0; n < 10; ++n) EXPECT_EQ(y[n], 0.0f);
        for (size_t n = 0; n < y.size(); ++n) ASSERT_NEAR(y[n], model[n], 1e-5) << count << " " << n;
        line.Reset(10);
        f.Reset();
        f.SetFeedback(0.5f);
    }
}

TEST_F(DelaysLine, ADelayChangeCrossFadesOver128Samples) {
    ASSERT_TRUE(line.Init(rig->GetSystem(), 1, 1000, 1));
    DelayFilter f;
    f.InitFuncs();
    line.Reset(300);
    const std::vector<float> x = Ramp(1024);
    Apply(&f, x);  // samples 1 .. 1024 in the ring
    line.SetDelay(100);
    const std::vector<float> y = Apply(&f, std::vector<float>(256, 0.0f));
    for (int k = 0; k < 256; ++k) {
        // Sample k of the block lies 1024 + k: the old tap reads 1024 + k - 300 + 1, the new one 1024 + k - 100 + 1.
        const float oldTap = float(1024 + k - 300 + 1), newTap = k < 100 ? float(1024 + k - 100 + 1) : 0.0f;
        const float w = k < 128 ? float(127 - k) / 128.0f : 0.0f;
        EXPECT_NEAR(y[size_t(k)], w * oldTap + (1.0f - w) * newTap, 1e-4) << k;
    }
    // The same delay again: no fade.
    line.SetDelay(100);
    const std::vector<float> z = Apply(&f, std::vector<float>(256, 0.0f));
    EXPECT_NEAR(z[0], 0.0f, 1e-12);
}

TEST_F(DelaysLine, FeedbackIsHeldAndRemembered) {
    DelayFilter f;
    struct Case {
        float in, stored, previous;
    } cases[] = {{1.5f, 0.99f, 0.0f}, {-3.0f, -0.99f, 0.99f}, {0.5f, 0.5f, -0.99f}, {NAN, -0.99f, 0.5f}};
    for (const Case& c : cases) {
        f.SetFeedback(c.in);
        EXPECT_EQ(f.GetFeedback(), c.stored) << c.in;
        EXPECT_EQ(f.mPreviousFeedback, c.previous) << c.in;
    }
}

TEST_F(DelaysLine, ResizeKeepsTheAudibleHistory) {
    ASSERT_TRUE(line.Init(rig->GetSystem(), 1, 300, 1));
    DelayFilter f;
    f.InitFuncs();
    line.Reset(200);
    const std::vector<float> x = Ramp(2048);
    std::vector<float> y = Apply(&f, std::vector<float>(x.begin(), x.begin() + 1024));
    ASSERT_TRUE(line.Resize(4000));
    const std::vector<float> z = Apply(&f, std::vector<float>(x.begin() + 1024, x.end()));
    y.insert(y.end(), z.begin(), z.end());
    for (size_t n = 200; n < y.size(); ++n) ASSERT_EQ(y[n], x[n - 200]) << n;
}

TEST_F(DelaysLine, AllPassImpulseAndAddMode) {
    ASSERT_TRUE(line.Init(rig->GetSystem(), 1, 100, 1));
    AllPassFilter ap;
    ap.InitFuncs();
    ap.SetGains(0.5f, 1.0f);
    line.Reset(4);
    std::vector<float> impulse(256, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> y = Apply(&ap, impulse);
    const float expected[] = {0.5f, 0.75f, -0.375f, 0.1875f, -0.09375f};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(y[size_t(4 * k)], expected[k], 1e-7) << k;
        for (int j = 1; j < 4; ++j) EXPECT_NEAR(y[size_t(4 * k + j)], 0.0f, 1e-17);
    }
    // Add mode: the same line input, its output added to what the output held.
    AllPassFilter add;
    add.InitFuncs();
    add.SetGains(0.5f, 1.0f);
    line.Reset(4);
    line.SetFilter(&add);
    for (int i = 0; i < 256; ++i) {
        inStorage[i] = impulse[size_t(i)];
        outStorage[i] = 2.0f;
    }
    line.SetLocalBuffer(scratch, 768);
    line.ApplyFilter(256, in, out, IFilter::kAdd);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(outStorage[4 * k], 2.0f + expected[k], 1e-6) << k;
    EXPECT_NEAR(outStorage[1], 2.0f, 1e-6);
}

TEST_F(DelaysLine, AllPassStoresWhatTheKernelWrote) {
    float tap[8] = {0, 0, 0, 0, 1.0f, 0, 0, 0};
    float input[8] = {1.0f, 0, 0, 0, 0, 0, 0, 0};
    float lineIn[8], output[8];
    AllPassFilter::AllPassFilterUnOptimized(8, 0.5f, 1.0f, input, tap, lineIn, output, IFilter::kStore);
    EXPECT_NEAR(lineIn[0], 1.0f, 1e-12);
    EXPECT_NEAR(lineIn[4], -0.5f, 1e-12);
    EXPECT_FLOAT_EQ(output[4], 0.75f);
}

TEST_F(DelaysLine, CombKernelAndItsState) {
    // a = b = c = 0, d = 1: the output is the delayed t[i + 1] and the input is stored unchanged.
    float tap[9] = {9, 1, 2, 3, 4, 5, 6, 7, 8};
    float input[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    float lineIn[8], output[8];
    const float e = CombFilter::CombFilterUnoptimized(8, 0, 0, 0, 1, 0, input, tap, lineIn, output, IFilter::kStore);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(output[i], tap[i + 1]);
        EXPECT_FLOAT_EQ(lineIn[i], input[i]);
    }
    EXPECT_EQ(e, lineIn[7]);
    // A block with a second tap leaves the state alone and outputs silence.
    CombFilter comb;
    comb.InitFuncs();
    comb.SetGains(-0.3f, 0.5f, 0.2f, 1.0f);
    comb.mE = 0.25f;
    IFilter::LocationParams where{input, tap, tap, tap, lineIn, output};
    comb.Apply(8, IFilter::kAdd, 0, &where);
    EXPECT_EQ(comb.mE, 0.25f);
    for (float o : output) EXPECT_EQ(o, 0.0f);
    where.mpSecondTap = nullptr;
    comb.Apply(8, IFilter::kStore, 0, &where);
    EXPECT_EQ(comb.mE, lineIn[7]);
    comb.Reset();
    EXPECT_EQ(comb.mE, 0.0f);
}

TEST_F(DelaysModulation, InterpolatingLineTapsAndLimits) {
    Make1("Vib0");
    System* s = rig->GetSystem();
    InterpDelayLine line;
    line.Init(1, 22050.0f);
    EXPECT_EQ(line.AllocDelayLine(1000.0f, s), 1536u);
    InterpDelayLine::TapInfo t = {1.0f, 0.0f, 100, 0.0f, 0, 0.0f, 0.0f};
    line.ConfigDelayLine(1, &t, 0.0f, s);
    // Depth 200 at 0.01 rad per sample is held at 99; feedback -0.5 is not applied but counts.
    InterpDelayLine::TapInfo deep = {1.0f, -0.5f, 100, 0.01f, 200, 6.0f, 0.0f};
    InterpDelayLine other;
    other.Init(1, 22050.0f);
    ASSERT_GT(other.AllocDelayLine(2000.0f, s), 0u);
    other.ConfigDelayLine(1, &deep, 1.0f, s);
    EXPECT_EQ(other.GetTap(0).mDepth, 99u);
    EXPECT_FLOAT_EQ(other.GetOutputNormalisation(), 1.0f / std::sqrt(0.75f));
    other.Release(s);
    line.Release(s);
}

TEST_F(DelaysModulation, ATapOfDelay100Is611SamplesLateAndPhasesWrap) {
    // A vibrato line carries the interpolating line; its rig feeds a ramp, and a hand-configured tap is compared.
    Make(22050.0f, 1, {Slot("Vib0")});
    auto* v = FxAs<Vibrato>();
    InterpDelayLine::TapInfo t = {1.0f, 0.0f, 100, 0.0f, 0, 0.0f, 0.0f};
    rig->Frame(nullptr);  // configured by the attributes once
    v->mLine.ConfigDelayLine(1, &t, 0.0f, rig->GetSystem());
    const std::vector<float> x = Ramp(2048);
    const std::vector<float> y = Run(x);
    for (size_t n = 0; n < y.size(); ++n) ASSERT_EQ(y[n], n >= 611 ? x[n - 611] : 0.0f) << n;
    // A frame from phase 6.0 at 0.01 per sample ends at 8.56, wrapped once; 2 pi exactly is not wrapped.
    InterpDelayLine::TapInfo w = {1.0f, 0.0f, 0, 0.01f, 10, 6.0f, 6.0f};
    v->mLine.ConfigDelayLine(1, &w, 0.0f, rig->GetSystem());
    Run(std::vector<float>(256, 0.0f));
    EXPECT_NEAR(v->mLine.GetTap(0).mCurrentPhase, 8.56f - 6.2831855f, 1e-4);
    InterpDelayLine::TapInfo exact = {1.0f, 0.0f, 0, 0.0f, 10, 6.2831855f, 0.0f};
    v->mLine.ConfigDelayLine(1, &exact, 0.0f, rig->GetSystem());
    Run(std::vector<float>(256, 0.0f));
    EXPECT_EQ(v->mLine.GetTap(0).mCurrentPhase, 6.2831855f);
}

TEST_F(DelaysModulation, ChorusTapsAndItsTransparentVoicesZero) {
    Make1("Cho0");
    const std::vector<float> x = Noise(1024);
    EXPECT_EQ(Run(x), x);  // no voices: the dry signal, not normalised
    Set(0, 2);
    Set(1, 0.02);
    Set(2, 0.002);
    Set(3, 1.0);
    Run(x);
    auto* c = FxAs<Chorus>();
    ASSERT_EQ(c->mLine.GetTapCount(), 2u);
    EXPECT_EQ(c->mLine.GetTap(0).mDelay, 441u);
    EXPECT_EQ(c->mLine.GetTap(1).mDelay, 396u);
    EXPECT_EQ(c->mLine.GetTap(0).mDepth, 44u);
    EXPECT_EQ(c->mLine.GetTap(1).mDepth, 39u);
    EXPECT_NEAR(c->mLine.GetTap(0).mPhaseIncrement, 2 * M_PI / 22050.0, 1e-8);
    EXPECT_NEAR(c->mLine.GetTap(1).mPhaseIncrement, 2 * M_PI / 22050.0 / 0.9, 1e-8);
    EXPECT_NEAR(c->mLine.GetTap(0).mGain, 0.5f, 1e-4);
    EXPECT_EQ(c->mLine.GetDryGain(), 1.0f);
    // Twelve voices are held at eight.
    Set(0, 12);
    Run(x);
    EXPECT_EQ(c->mLine.GetTapCount(), 8u);
    EXPECT_EQ(c->GetAttributeInt(0), 8);
    // A NaN delay leaves 0.02 in force.
    SetRaw(1, std::nanf(""));
    Run(x);
    EXPECT_EQ(c->GetAttributeFloat(1), 0.02f);
}

TEST_F(DelaysModulation, AChorusThatOutgrowsItsRingWaitsForTheTimer) {
    Make1("Cho0");
    Run(Noise(256));
    Set(0, 1);
    Set(1, 0.02);
    Set(2, 0.002);
    Set(3, 1.0);
    const std::vector<float> x = Noise(256 * 4);
    Run(x);
    auto* c = FxAs<Chorus>();
    const uint32_t ring = c->mRingLength;
    // The rate alone never reallocates.
    Set(3, 2.0);
    Run(x);
    EXPECT_EQ(c->mReallocations, 0u);
    EXPECT_EQ(c->mRingLength, ring);
    // 0.1 s needs more than the 0.03 s maximum: the next drain's timer reallocates, the frame after configures.
    Set(1, 0.1);
    rig->Drain();
    rig->Mix(x.data());
    EXPECT_EQ(c->mState, ModulatedDelay::kWaitingForRing);
    EXPECT_EQ(c->mLine.GetTap(0).mDelay, 441u);  // the former sweep continues
    rig->Drain();
    EXPECT_EQ(c->mReallocations, 1u);
    EXPECT_GT(c->mRingLength, ring);
    EXPECT_EQ(c->GetDecay(), float(c->mRingLength));
    rig->Mix(x.data());
    EXPECT_EQ(c->mLine.GetTap(0).mDelay, 2205u);
    // The new ring starts silent: the wet path is 0 for the first 2205 + 512 samples (the dry signal passes).
    const std::vector<float> y = Run(std::vector<float>(x.begin(), x.begin() + 1024));
    EXPECT_EQ(y, std::vector<float>(x.begin(), x.begin() + 1024));
}

TEST_F(DelaysModulation, AFailedReallocationPassesThroughAndRetries) {
    for (const char* id : {"Cho0", "Fla0", "Vib0"}) {
        Make1(*reinterpret_cast<const char(*)[5]>(id));
        auto* m = static_cast<ModulatedDelay*>(Fx());
        const std::vector<float> x = Noise(256);
        Run(x);  // configured from the defaults
        const int depth = id[0] == 'V' ? 0 : 1;
        if (id[0] == 'C') Set(0, 1);
        Set(depth + (id[0] == 'C' ? 1 : 0), 0.5);  // a depth far beyond the 0.03 s maximum
        allocator.RefuseName(InterpDelayLine::kTag);
        Run(x);  // the change is seen: waiting
        EXPECT_EQ(m->mState, ModulatedDelay::kWaitingForRing) << id;
        EXPECT_EQ(Run(x), x) << id;  // the timer's allocation failed: the frame passes through
        EXPECT_FALSE(m->mLine.HasRing()) << id;
        EXPECT_EQ(Run(x), x) << id;
        allocator.RefuseName(nullptr);
        Run(x);  // the next tick gets its ring
        EXPECT_TRUE(m->mLine.HasRing()) << id;
        EXPECT_EQ(m->mState, ModulatedDelay::kConfigured) << id;
        rig.reset();
    }
}

TEST_F(DelaysModulation, FlangerAtDelayZeroAndVibratoAtDepthZero) {
    const std::vector<float> x = Noise(2048);
    Make1("Fla0");
    Run(std::vector<float>(256, 0.0f));
    Set(2, 1.0);
    const std::vector<float> y = Run(x);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_FLOAT_EQ(y[i], 0.7f * x[i]) << i;
    rig.reset();
    Make1("Vib0");
    Set(1, 3.0);
    std::vector<float> v = Run(std::vector<float>(256, 0.0f));
    const std::vector<float> rest = Run(x);
    v.insert(v.end(), rest.begin(), rest.end());
    std::vector<float> xs(256, 0.0f);
    xs.insert(xs.end(), x.begin(), x.end());
    for (size_t n = 0; n < v.size(); ++n) ASSERT_EQ(v[n], n >= 511 ? xs[n - 511] : 0.0f) << n;
}

TEST_F(DelaysPlugIn, OffAtZeroAndAnEchoOfHalfASecond) {
    Make1("Del0", 22050.0f, 1);
    const std::vector<float> x = Noise(256 * 4);
    EXPECT_EQ(Run(x), x);
    EXPECT_EQ(Fx()->GetLatency(), 0.0f);
    EXPECT_EQ(Fx()->GetDecay(), 0.0f);
    rig.reset();

    Make(22050.0f, 1, {Slot("Del0", {1.0})});
    Set(0, 0.5);
    const std::vector<float> in = Noise(22050, 7);
    const std::vector<float> y = Run(in);
    for (size_t n = 0; n < y.size(); ++n) ASSERT_EQ(y[n], n >= 11025 ? in[n - 11025] : 0.0f) << n;
    EXPECT_EQ(Fx()->GetLatency(), 11025.0f);
    EXPECT_EQ(Fx()->GetDecay(), 11025.0f);
    Set(1, 0.5);
    Run(x);
    EXPECT_NEAR(Fx()->GetDecay(), 11025.0f * (1.0f + 5.0f / 0.30103f), 1.0f);
    EXPECT_EQ(rig->GetVoice()->GetDecayInSamples(), Fx()->GetDecay());
    Set(1, 0.99);
    Run(x);
    EXPECT_EQ(FxAs<Delay>()->mFilter.GetFeedback(), 0.99f);
}

TEST_F(DelaysPlugIn, ALongerDelayWaitsForTheTimerToGrowTheLine) {
    Make(22050.0f, 1, {Slot("Del0", {0.1})});
    auto* d = FxAs<Delay>();
    Set(0, 0.05);
    const std::vector<float> x = Noise(256 * 4);
    Run(x);
    EXPECT_EQ(d->mState, Delay::kRunning);
    Set(0, 2.0);
    Run(std::vector<float>(256, 0.0f));
    EXPECT_EQ(d->mState, Delay::kWaiting);
    EXPECT_EQ(d->mLine.GetDelay(), 1103);  // still echoing the former delay
    int frames = 0;
    while (d->mState == Delay::kWaiting && frames < 400) {
        Run(std::vector<float>(256, 0.0f));
        ++frames;
    }
    EXPECT_EQ(d->mState, Delay::kRunning);
    EXPECT_EQ(d->mLine.GetDelay(), 44100);
    EXPECT_GE(d->mLine.GetValidDelaySamples(), 44100);
    EXPECT_GT(frames, 150);  // the history had to fill first
}

TEST_F(DelaysPlugIn, ADelayBeyondTheLineBeforeTheFirstFrameStaysOff) {
    Make(22050.0f, 1, {Slot("Del0", {0.5})});
    Set(0, 1.0);
    auto* d = FxAs<Delay>();
    const std::vector<float> x = Noise(256);
    rig->Drain();  // the attribute, then the timer grows the line in the same drain
    EXPECT_EQ(d->mLine.GetMaxDelaySamples(), 22050);
    rig->Mix(x.data());
    EXPECT_EQ(d->mState, Delay::kRunning);
    // It starts with a silent history.
    const std::vector<float> y = Run(Noise(22050));
    for (size_t n = 0; n < 22050 - 256; ++n) ASSERT_EQ(y[n], 0.0f) << n;
}

TEST_F(DelaysLine, KernelsStoreSilenceWhileADelayChangeFades) {
    // The scratch holds whatever the stack allocator last held; a kernel that left its line input unwritten during
    // the fade would carry that into the ring and hear it one delay later.
    ASSERT_TRUE(line.Init(rig->GetSystem(), 1, 1000, 2));
    AllPassFilter ap;
    ap.InitFuncs();
    ap.SetGains(0.5f, 1.0f);
    CombFilter comb;
    comb.InitFuncs();
    comb.SetGains(-0.2f, 0.5f, 0.1f, 1.0f);
    for (IFilter* f : {static_cast<IFilter*>(&ap), static_cast<IFilter*>(&comb)}) {
        line.Reset(300);
        f->Reset();
        line.SetFilter(f);
        const std::vector<float> x = Noise(256 * 6);
        std::vector<float> y;
        for (int block = 0; block < 6; ++block) {
            if (block == 2) line.SetDelay(200);
            std::memcpy(inStorage, x.data() + 256 * block, sizeof(inStorage));
            for (float& s : scratch) s = std::nanf("");
            line.SetLocalBuffer(scratch, 768);
            line.ApplyFilter(256, in, out, IFilter::kStore);
            y.insert(y.end(), outStorage, outStorage + 256);
        }
        for (size_t n = 0; n < y.size(); ++n) ASSERT_TRUE(std::isfinite(y[n])) << n;
        // The faded samples of block 2 are silence, and so is what they stored, heard 200 samples later.
        for (size_t n = 512; n < 640; ++n) EXPECT_EQ(y[n], 0.0f) << n;
    }
}
