// The high-quality resampler and the time stretcher on the rig, fed as a stream so that each takes input at its
// own pace: exactness at ratio 1, the step and clamp, the held value at ratio 0, the anti-alias filter's place and
// cut-off, the stretcher's window, search, splice decisions, channel clamps and its return to bypass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/effects/RatePlugIns.h"
#include "audio/plugins/Iir2.h"
#include "tests/audio/effects/EffectsFixture.h"

using namespace QvEffectsTest;

namespace {

// Constructor values typed as the descriptor declares them.
FxSlot Typed(const PlugInDescRunTime* d, const std::vector<double>& values) {
    // The values are matched to the descriptor's parameters by position and without a bound check,
    // so the list must not be longer than the descriptor's table. A shorter or empty list leaves
    // the trailing parameters unset. Integer parameters drop any fraction.
    FxSlot s;
    s.id = d->mId;
    for (size_t i = 0; i < values.size(); ++i) {
        Param p;
        const uint8_t type = d->mpParameters[i].mType;
        if (type == kParameterTypeFloat)
            p.SetFloat(float(values[i]));
        else
            p.SetInt(int32_t(values[i]));
        p.SetTypeInfo(ParameterType(type));
        s.ctor.push_back(p);
    }
    return s;
}

// Input is pulled here, not pushed, so a test sizes its vectors by what the plug-in will take: at
// step 2 a frame of 256 outputs consumes about 512 inputs.
class RateFixture : public EffectsFixture {
protected:
    // A rig of one plug-in streaming the channels (labelled sourceRate, 0: the mixer's) for frames frames.
    void Stream(float rate, const FxSlot& slot, const std::vector<std::vector<float>>& in, float sourceRate = 0.0f) {
        Make(rate, unsigned(in.size()), {slot});
        input = in;
        rig->SetStream(&input, sourceRate);
    }
    void Frames(int n) {
        // A null frame carries no samples of its own; they come from the stream, so Stream has to
        // run before this.
        for (int i = 0; i < n; ++i) rig->Frame(nullptr);
    }
    // The rig is given the address of this vector, which is why it is a member: a local of Stream
    // would be gone by the time Frames runs.
    std::vector<std::vector<float>> input;
};

class RateResample : public RateFixture {
protected:
    FxSlot Rsh(int method, int filter) {
        return Typed(ResampleHQ::GetPlugInDescRunTime(), {double(method), double(filter)});
    }
    // Looks the plug-in up on each call. A pointer kept from here is dead after rig.reset().
    ResampleHQ* R() const { return FxAs<ResampleHQ>(); }
};

}  // namespace

TEST_F(RateResample, RatioOneReproducesTheInputAndAsksForTheLookAheadFirst) {
    struct Case {
        int method;
        size_t firstFrameInput;  // n + 3 (cubic) or n + 2 (linear), then n per frame
    } const cases[] = {{ResampleHQ::RESAMPLE_LINEAR, 258}, {ResampleHQ::RESAMPLE_CUBIC, 259}};
    for (const Case& c : cases) {
        const std::vector<float> x = Noise(256 * 8);
        Stream(22050.0f, Rsh(c.method, 0), {x, Noise(256 * 8, 99)});
        Frames(1);
        // Linear needs 256 + 2 = 258 samples before it can finish the first frame, cubic 256 + 3 =
        // 259. After that the look-ahead is already in the history, so five more frames take
        // exactly 5 x 256.
        EXPECT_EQ(rig->StreamPosition(), c.firstFrameInput) << c.method;
        Frames(5);
        EXPECT_EQ(rig->StreamPosition(), c.firstFrameInput + 5 * 256) << c.method;
        EXPECT_EQ(R()->mStep, 0x10000u);
        // What was borrowed for the look-ahead stays in the history: each frame consumes as much
        // as it takes, so the fill neither grows nor shrinks.
        EXPECT_EQ(R()->mHistoryFill, R()->mLookAhead) << c.method;
        const std::vector<float>& out = rig->Output(0);
        ASSERT_EQ(out.size(), 6u * 256);
        // Exact equality is right here. The step is 16.16 fixed point and 0x10000 has no fraction,
        // so each output position falls on an input sample and nothing is interpolated or delayed.
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], x[i]) << c.method << " at " << i;
        // The second channel carries noise from another seed, so swapped channels or a history
        // shared between them would show.
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(rig->Output(1)[i], input[1][i]) << i;
        rig.reset();
    }
}

TEST_F(RateResample, RatioAboveFourIsClampedToStepFour) {
    const std::vector<float> x = Noise(256 * 40);
    Stream(22050.0f, Rsh(ResampleHQ::RESAMPLE_CUBIC, 0), {x});
    // Set before the first frame, so that the clamped step applies from output 0 on and the
    // comparison below needs no offset.
    Set(0, 5.0);
    Frames(4);
    // 4 x 65536 = 0x40000. The effective ratio reports the clamped 4, not the 5 that was asked
    // for.
    EXPECT_EQ(R()->mStep, 0x40000u);
    EXPECT_EQ(R()->mEffectiveRatio, 4.0f);
    // Whole steps: every output is an input sample, four apart.
    const std::vector<float>& out = rig->Output(0);
    // Four frames make 1024 outputs, the last of which reads x[4092], well inside the 10240
    // samples provided.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], x[4 * i]) << i;
}

TEST_F(RateResample, RatioZeroRepeatsTheHeldValueAndTakesNoInput) {
    const std::vector<float> x = Noise(256 * 4);
    for (int method : {0, 1}) {
        Stream(22050.0f, Rsh(method, 0), {x});
        Set(0, 0.0);
        Frames(3);
        EXPECT_EQ(R()->mStep, 0u);
        // Only the look-ahead the first pass asked for.
        EXPECT_EQ(rig->StreamPosition(), size_t(R()->mLookAhead - (method ? 1 : 0))) << method;
        // With step 0 the read position never leaves the first sample, so all 768 outputs of the
        // three frames equal x[0].
        for (float y : rig->Output(0)) ASSERT_EQ(y, x[0]) << method;
        rig.reset();
    }
}

TEST_F(RateResample, InputBeyondTheRequestIsNotTaken) {
    // The frame source hands over a whole frame in every pass, whatever was asked.
    Make(22050.0f, 1, {Rsh(ResampleHQ::RESAMPLE_CUBIC, 0)});
    const std::vector<float> x = Noise(256);
    for (int i = 0; i < 4; ++i) {
        rig->Frame(x.data());
        // Surplus samples have to be dropped in the pass that brings them. If they were kept, the
        // fill would climb from pass to pass instead of resting at cubic's look-ahead of 4.
        EXPECT_EQ(R()->mHistoryFill, 4) << i;
    }
}

TEST_F(RateResample, FilterRunsBeforeDownAndAfterUpAtItsCutOff) {
    // The cut-off is the smaller of the limit and a third of the lower rate: 22050 / 2 / 1.5 =
    // 7350 Hz going down, 11025 / 2 / 1.5 = 3675 Hz going up. It is normalised to the rate at
    // which the filter runs, which is the source rate when it comes before the conversion and the
    // output rate when it comes after.
    struct Case {
        float sourceRate, limit;
        float hz, at;  // the cut-off, and the rate it is normalised to
        bool after;
    } const cases[] = {
        {44100.0f, 96000.0f, 22050.0f / 2.0f / 1.5f, 44100.0f, false},
        {44100.0f, 2000.0f, 2000.0f, 44100.0f, false},
        {11025.0f, 96000.0f, 11025.0f / 2.0f / 1.5f, 22050.0f, true},
        {11025.0f, 1000.0f, 1000.0f, 22050.0f, true},
    };
    for (const Case& c : cases) {
        const std::vector<float> x = Sine(size_t(c.sourceRate) * 2, 500.0, c.sourceRate);
        Stream(22050.0f, Rsh(ResampleHQ::RESAMPLE_CUBIC, 1), {x}, c.sourceRate);
        Set(1, c.limit);
        Frames(1);
        // The pass that sees the new rate goes through unconverted.
        for (size_t i = 0; i < 256; ++i) ASSERT_EQ(rig->Output(0)[i], x[i]) << c.sourceRate;
        Frames(3);
        // 44100 / 22050 gives step 2 (0x20000), 11025 / 22050 gives one half (0x8000).
        EXPECT_EQ(R()->mStep, c.after ? 0x8000u : 0x20000u);
        EXPECT_FLOAT_EQ(R()->mLastCutoff, Iir2::NormalizedFrequency(c.hz, c.at)) << c.sourceRate << " " << c.limit;
        // Rate and limit stay the same over the frames, so the coefficients are computed once and
        // then reused.
        EXPECT_EQ(R()->mDesigns, 1u);
        rig.reset();
    }
    // A limit far below gives the smallest cut-off, pi/1000.
    Stream(22050.0f, Rsh(ResampleHQ::RESAMPLE_CUBIC, 1), {Noise(22050)}, 44100.0f);
    Set(1, 1.0);
    Frames(3);
    EXPECT_FLOAT_EQ(R()->mLastCutoff, 0.0031415929f);
}

TEST_F(RateResample, FilterRemovesWhatWouldAliasOrImage) {
    // Down: 15 kHz at 44100 Hz would fold to 7050 Hz. Up: 1 kHz at 11025 Hz images at 10025 Hz.
    struct Case {
        float sourceRate;
        double tone, image;
    } const cases[] = {{44100.0f, 15000.0, 7050.0}, {11025.0f, 1000.0, 10025.0}};
    for (const Case& c : cases) {
        // Indexed by the filter flag: power[0] is the unwanted tone without the filter, power[1]
        // with it.
        double power[2];
        for (int filter : {0, 1}) {
            Stream(22050.0f, Rsh(ResampleHQ::RESAMPLE_CUBIC, filter),
                   {Sine(size_t(c.sourceRate) * 2, c.tone, c.sourceRate)}, c.sourceRate);
            Frames(60);
            power[filter] = PowerAt(rig->Output(0), 4096, c.image, 22050.0);
            rig.reset();
        }
        // More than 10 dB means the filter leaves less than a tenth of the power at the alias or
        // image frequency.
        EXPECT_GT(10.0 * std::log10(power[0] / power[1]), 10.0) << c.sourceRate;
    }
}

TEST_F(RateResample, FilterModeOutsideTheRangeDesignsButDoesNotFilter) {
    // These defaults are static and outlive the rig. They are needed only while the slot without
    // constructor values is being built, and are set to linear and off right afterwards so that
    // later tests do not inherit mode 2.
    ResampleHQ::SetDefaultResampleMethod(ResampleHQ::RESAMPLE_CUBIC);
    ResampleHQ::SetDefaultResampleLPF(ResampleHQ::ResampleLPF(2));
    const std::vector<float> x = Noise(22050);
    FxSlot defaults;
    defaults.id = MakeId("Rsh0");
    Stream(22050.0f, defaults, {x}, 44100.0f);
    ResampleHQ::SetDefaultResampleMethod(ResampleHQ::RESAMPLE_LINEAR);
    ResampleHQ::SetDefaultResampleLPF(ResampleHQ::RESAMPLE_LPF_OFF);
    // The decay counts 450 samples for the filter as soon as the mode is not off, even for a mode
    // that never filters; with the filter off it is 8.
    EXPECT_EQ(Fx()->GetDecay(), 8.0f + 450.0f);
    Frames(8);
    EXPECT_EQ(R()->mDesigns, 1u);
    // A copy, because Output returns a reference into the rig that is about to be reset.
    const std::vector<float> designed = rig->Output(0);
    rig.reset();
    Stream(22050.0f, Rsh(ResampleHQ::RESAMPLE_CUBIC, 0), {x}, 44100.0f);
    EXPECT_EQ(Fx()->GetDecay(), 8.0f);
    Frames(8);
    // Equal to the last bit to a run with the filter off: the design was made but never applied to
    // the samples.
    EXPECT_EQ(rig->Output(0), designed);
}

// TimeStretch.

namespace {

class RateStretch : public RateFixture {
protected:
    FxSlot Tst(std::vector<double> ctor = {}) { return Typed(TimeStretch::GetPlugInDescRunTime(), ctor); }
    TimeStretch* T() const { return FxAs<TimeStretch>(); }
};

}  // namespace

TEST_F(RateStretch, RatioOneIsBitExactAndKeepsItsLatency) {
    const std::vector<float> x = Noise(256 * 10), y = Noise(256 * 10, 7);
    Stream(22050.0f, Tst(), {x, y});
    // Read before the first frame, so that the checks below compare the values on either side of
    // processing.
    const float latency = Fx()->GetLatency(), decay = Fx()->GetDecay();
    Frames(10);
    // In bypass the stretcher takes no look-ahead: ten frames out cost exactly ten frames in.
    EXPECT_EQ(rig->StreamPosition(), 10u * 256);
    EXPECT_EQ(rig->Output(0), x);
    EXPECT_EQ(rig->Output(1), y);
    EXPECT_EQ(Fx()->GetLatency(), latency);
    EXPECT_EQ(Fx()->GetDecay(), decay);
    EXPECT_EQ(T()->mState, TimeStretch::kBypass);
}

TEST_F(RateStretch, WindowIsARoundedMultipleOfEight) {
    // 9 ms at 22050 Hz is 198.45 samples and gives 200, but 9 ms at 44100 Hz is 396.9 and gives
    // 392, not the nearer 400. Plain rounding to the nearest multiple of 8 would therefore fail
    // the second case.
    struct Case {
        float ms, rate;
        int w;
    } const cases[] = {{9.0f, 22050.0f, 200},
                       {9.0f, 44100.0f, 392},
                       {10.0f, 8000.0f, 80},
                       {1.0f, 22050.0f, 24},
                       {15.0f, 48000.0f, 720}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeStretch::CalcWindowSizeInSamples(c.ms, c.rate), c.w) << c.ms << " " << c.rate;
    Make(22050.0f, 1, {Tst()});
    EXPECT_EQ(T()->mWindow, 200);
    EXPECT_EQ(T()->mOutputCapacity, 600);
}

namespace {

// The search done plainly: every correlation and energy summed afresh over the window.
int PlainSearch(const std::vector<float>& ab, int w, int step) {
    // The product sum is divided by the energy of the lagged stretch alone, without a square root.
    // The largest index read is w - 1 + lag, so two windows of samples suffice for lags below w.
    auto corr = [&](int lag) {
        double num = 0.0, energy = 0.0;
        for (int k = 0; k < w; ++k) {
            num += double(ab[size_t(k)]) * ab[size_t(k + lag)];
            energy += double(ab[size_t(k + lag)]) * ab[size_t(k + lag)];
        }
        // A silent stretch scores 0 instead of dividing by zero. In an all-zero buffer the first
        // coarse lag then beats the starting -1 and later ones only tie, which is how silence
        // yields w / 2.
        return energy == 0.0 ? 0.0 : num / energy;
    };
    // For w = 200 and step 16: h = 100 and 100 / 16 = 6 with a remainder, so 7 coarse points, from
    // 100 to 196.
    const int h = w / 2, points = h / step + (h % step ? 1 : 0);
    double best = -1.0;
    int index = 0;
    for (int i = 0; i < points; ++i)
        if (corr(h + step * i) > best) {
            best = corr(h + step * i);
            index = i;
        }
    int lag = h + step * index;
    double value = best;
    // The climb stops just short of the next coarse lag, 15 steps on. From the last point it gets
    // 100 % 16 - 1 = 3 steps, from 196 to 199.
    const int right = index == points - 1 ? h % step - 1 : step - 1;
    bool moved = false;
    for (int k = 1; k <= right && corr(lag + 1) > value; ++k, moved = true) value = corr(++lag);
    // The left side is tried only when the first step to the right brought no gain.
    if (moved) return lag;
    // The first coarse point has no left side, as a lag below w / 2 is outside the search.
    const int left = index == 0 ? 0 : step - 1;
    for (int k = 1; k <= left && corr(lag - 1) > value; ++k) value = corr(--lag);
    return lag;
}

}  // namespace

TEST_F(RateStretch, SearchFindsTheBestLagWithinTheWindow) {
    Make(22050.0f, 1, {Tst()});
    // Lags 100 .. 199 are searched: coarse 100, 116, ..., 196, refined by single steps, to the right of the last
    // coarse lag only up to 199. The incremental energies must agree with plain sums.
    std::vector<float> ab(400);
    for (double period : {199.0, 198.0, 205.0, 150.0, 130.5, 110.0, 101.0, 177.3}) {
        for (size_t i = 0; i < ab.size(); ++i)
            ab[i] = float(std::sin(2.0 * M_PI * double(i) / period) + 0.3 * std::sin(0.37 * double(i)));
        const int lag = T()->FindCorrPeak(ab.data(), ab.data() + 200);
        EXPECT_EQ(lag, PlainSearch(ab, 200, 16)) << period;
        EXPECT_GE(lag, 100);
        EXPECT_LE(lag, 199);
    }
    for (size_t i = 0; i < ab.size(); ++i) ab[i] = float(std::sin(2.0 * M_PI * double(i) / 205.0));
    // The true period of 205 lies beyond the range, so the search must end on the last permitted
    // lag and not run past it.
    EXPECT_EQ(T()->FindCorrPeak(ab.data(), ab.data() + 200), 199);
    // Nothing to correlate: the first coarse lag, W/2.
    std::fill(ab.begin(), ab.end(), 0.0f);
    EXPECT_EQ(T()->FindCorrPeak(ab.data(), ab.data() + 200), 100);
}

TEST_F(RateStretch, SpliceDecisionKeepsTheSmallerErrorAndTiesSplice) {
    Make(22050.0f, 1, {Tst()});
    // W is 200. Passing on without a splice moves the error by -100 at ratio 1.5, -50 at 1.25 and
    // +100 at 0.75; a splice also adds the lag when lengthening or subtracts it when shortening.
    // Error 120 with lag 150 at 1.5 gives 20 without and 170 with a splice, so none is made. Error
    // 50 with lag 100 gives -50 or 50, a tie, and splices.
    struct Case {
        float ratio, error;
        int lag;
        int action;
        float after;
    } const cases[] = {
        {1.5f, 0.0f, 100, 100, 0.0f},     {1.5f, 0.0f, 199, 199, 99.0f},    {1.5f, 50.0f, 100, 100, 50.0f},
        {1.5f, 120.0f, 150, 0, 20.0f},    {0.75f, 0.0f, 150, -150, -50.0f}, {0.75f, -60.0f, 150, 0, 40.0f},
        {1.25f, -10.0f, 120, 120, 60.0f},
    };
    for (const Case& c : cases) {
        T()->mAppliedRatio = c.ratio;
        TimeStretch::TSChanData d{};
        d.mTimingError = c.error;
        d.mLastLag = c.lag;
        EXPECT_EQ(T()->DetermineAction(&d), c.action) << c.ratio << " " << c.error << " " << c.lag;
        EXPECT_FLOAT_EQ(d.mTimingError, c.after);
    }
}

TEST_F(RateStretch, ChannelsUnlinkedAreHeldBetweenThreeQuartersAndOneAndAHalf) {
    // The limits apply only to two channels that are not linked. A single channel, or a linked
    // pair, keeps the ratio as set.
    struct Case {
        unsigned channels;
        int linked;
        double set;
        float applied;
    } const cases[] = {{2, 0, 1.5, 1.5f}, {2, 0, 1.8, 1.5f}, {2, 0, 0.6, 0.75f},
                       {1, 0, 0.6, 0.6f}, {1, 0, 1.8, 1.8f}, {2, 1, 1.8, 1.8f}};
    for (const Case& c : cases) {
        Stream(22050.0f, Tst({9, double(c.linked), 16}), std::vector<std::vector<float>>(c.channels, Noise(256 * 8)));
        Set(0, c.set);
        Frames(1);
        EXPECT_EQ(T()->mAppliedRatio, c.applied) << c.channels << " " << c.linked << " " << c.set;
        EXPECT_EQ(T()->mState, TimeStretch::kStretching);
        rig.reset();
    }
}

TEST_F(RateStretch, OutputMeetsTheRatioAndStartsOnTheInput) {
    struct Case {
        unsigned channels;
        int linked;
        double ratio;
    } const cases[] = {{1, 0, 1.5}, {1, 0, 0.75}, {1, 0, 1.25}, {1, 0, 0.8}, {2, 1, 1.5}, {2, 0, 0.75}};
    for (const Case& c : cases) {
        std::vector<std::vector<float>> in;
        for (unsigned ch = 0; ch < c.channels; ++ch) in.push_back(Sine(22050 * 4, 220.0 * (ch + 1), 22050.0));
        Stream(22050.0f, Tst({9, double(c.linked), 16}), in);
        Set(0, c.ratio);
        const int frames = 200;
        Frames(frames);
        // Samples still waiting on the input side were taken but not yet used, and those in the
        // output buffer are made but not yet played. Without both corrections the buffering would
        // blur the measured ratio.
        const double taken = double(rig->StreamPosition()) - double(T()->mInputFill);
        const double made = frames * 256.0 + double(T()->GetTSChanData()[0].mOutputFill);
        EXPECT_NEAR(made / taken, c.ratio, c.ratio * 0.01) << c.channels << " " << c.ratio;
        // Lengthening copies the first window (or its lead before a splice) unchanged.
        if (c.ratio >= 1.0) {
            // 100 is half the window of 200 and the smallest lag a splice can use.
            for (size_t i = 0; i < 100; ++i) ASSERT_EQ(rig->Output(0)[i], in[0][i]) << c.ratio << " at " << i;
        }
        rig.reset();
    }
}

TEST_F(RateStretch, ReturningToOneFadesLongerChannelsIntoTheInputOver16Samples) {
    Stream(22050.0f, Tst(), {std::vector<float>(256 * 8, 0.0f), std::vector<float>(256 * 8, 0.0f)});
    TimeStretch* t = T();
    // Channel 0 holds 10 samples of output, channel 1 holds 50; two windows wait with 1.0 in the current one.
    TimeStretch::TSChanData* d = t->GetTSChanData();
    // The state is written by hand to fix the arithmetic: the shorter channel's 10 samples decide
    // where the input joins, and channel 1's surplus is what gets faded.
    for (int c = 0; c < 2; ++c) {
        d[c].mOutputFill = c == 0 ? 10 : 50;
        d[c].mReadOffset = 0;
        std::fill(d[c].mOutput, d[c].mOutput + 600, c == 0 ? 0.5f : 0.0f);
        std::fill(d[c].mInput[t->mToggle], d[c].mInput[t->mToggle] + 200, 1.0f);
    }
    t->mInputFill = 200;
    t->mState = TimeStretch::kLeaving;
    Frames(1);
    // Everything buffered went out in this frame: leaving, draining and back to bypass at once.
    EXPECT_EQ(t->mState, TimeStretch::kBypass);
    const std::vector<float>& a = rig->Output(0);
    const std::vector<float>& b = rig->Output(1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a[size_t(i)], 0.5f) << i;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b[size_t(i)], 0.0f) << i;
    // The weight of the input starts at 0 / 16, so sample 10 is still the old output and sample 26
    // is the first that is pure input.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(b[size_t(10 + i)], float(i) / 16.0f, 1e-6f) << i;
    // 10 buffered samples and the waiting window of 200 end at 210; the rest of the frame is 0, as
    // the stream is.
    for (int i = 10; i < 210; ++i) EXPECT_EQ(a[size_t(i)], 1.0f) << i;
    for (int i = 26; i < 210; ++i) EXPECT_EQ(b[size_t(i)], 1.0f) << i;
    for (int i = 210; i < 256; ++i) EXPECT_EQ(a[size_t(i)], 0.0f) << i;
    // Unequal fills in bypass would leave the channels shifted against each other for good.
    EXPECT_EQ(d[0].mOutputFill, d[1].mOutputFill);
}

TEST_F(RateStretch, LeavingStretchDrainsThenBypassesExactly) {
    std::vector<std::vector<float>> in = {Noise(256 * 120), Noise(256 * 120, 5)};
    Stream(22050.0f, Tst(), in);
    Set(0, 1.5);
    Frames(20);
    Set(0, 1.0);
    int frames = 0;
    // The cap of 40 frames turns a stretcher that never drains into a failed assertion instead of
    // an endless loop.
    while (T()->mState != TimeStretch::kBypass && frames < 40) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(T()->mState, TimeStretch::kBypass);
    // From here the block passes through: what comes out is what the source hands over now.
    const size_t at = rig->StreamPosition(), out = rig->Output(0).size();
    Frames(4);
    for (size_t i = 0; i < 4 * 256; ++i) {
        ASSERT_EQ(rig->Output(0)[out + i], in[0][at + i]) << i;
        ASSERT_EQ(rig->Output(1)[out + i], in[1][at + i]) << i;
    }
}

TEST_F(RateStretch, CreationFailsWhenItsBuffersCannotBeHad) {
    rig = std::make_unique<FxRig>(&allocator, 22050.0f, 2);
    // Counted after the rig exists and before Build, so that it covers just what the failed build
    // has to give back.
    const long live = allocator.LiveBlocks();
    allocator.RefuseName("Qel::Audio::Core::TimeStretch - Samples Buffers");
    EXPECT_FALSE(rig->Build({Tst()}));
    allocator.RefuseName(nullptr);
    // Shows that the refused name was really requested; otherwise Build could have failed for
    // another reason.
    EXPECT_GE(allocator.Refused(), 1);
    EXPECT_EQ(allocator.LiveBlocks(), live);
}

TEST_F(RateStretch, AppendStopsAtTheOutputBuffersEnd) {
    Stream(22050.0f, Tst(), {Noise(256 * 8), Noise(256 * 8, 4)});
    Set(0, 1.5);
    // One frame under way first, so that the fields set below are not overwritten by the start of
    // stretching.
    Frames(1);
    TimeStretch* t = T();
    // Channel 1 is 590 samples ahead of channel 0: its next window would pass the 3W = 600 samples it holds.
    TimeStretch::TSChanData* d = t->GetTSChanData();
    d[0].mOutputFill = 0;
    d[1].mOutputFill = 590;
    d[0].mReadOffset = d[1].mReadOffset = 0;
    // Two full windows of input are ready, so the next frame has material to append while channel
    // 1 has room for only 10 samples.
    t->mInputFill = 2 * t->mWindow;
    Frames(1);
    EXPECT_LE(d[1].mOutputFill + d[1].mReadOffset, t->mOutputCapacity);
    EXPECT_LE(d[0].mOutputFill + d[0].mReadOffset, t->mOutputCapacity);
}
