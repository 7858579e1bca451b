// The beat detector's sizes at each rate class, filter lengths, silence detector, delay, period tracker, phase and
// outputs, and the VU meter's window, levels, slots, measuring interval and held peak.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/effects/AnalysisPlugIns.h"
#include "tests/audio/effects/EffectsFixture.h"

using namespace QvEffectsTest;

namespace {

// Two analysis plug-ins, a beat detector and a VU meter, run alone in an effects rig and are
// judged by their fields and attributes. Typed turns plain doubles into a slot whose constructor
// values carry the types the plug-in's descriptor declares, and the two fixtures build their rigs
// from it. Most tests then feed blocks of 256 samples per channel; the tracker and confidence
// tests instead write the detector's state by hand and call its steps directly. Tests that loop
// over cases drop the rig after each one.
FxSlot Typed(const PlugInDescRunTime* d, const std::vector<double>& values) {
    FxSlot s;
    s.id = d->mId;
    // Value i is typed by descriptor entry i, so there must not be more values than parameters.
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

class AnalysisBeat : public EffectsFixture {
protected:
    // L = 256 (length 0) or 512 (1), normal mode.
    void MakeBeat(float rate, int length, unsigned channels = 1) {
        Make(rate, channels, {Typed(BeatDetect::GetPlugInDescRunTime(), {double(length), 0, 400})});
    }
    BeatDetect* B() const { return FxAs<BeatDetect>(); }
};

}  // namespace

// The hop lasts hop / rate seconds: 256 / 22050 and 512 / 44100 both give 0.01161, and 64 / 8000
// gives 0.008. The FFT is two hops long, and the quarter is L / 4, so 64 or 128.
TEST_F(AnalysisBeat, SizesFollowTheRate) {
    struct Case {
        float rate;
        int length;
        uint32_t hop, fft, quarter, minLag, delay;
        bool multiHop;
        float hopSeconds;
        int taps;  // at the default smoothing of 4 s
    } const cases[] = {
        {22050.0f, 0, 256, 512, 64, 12, 260, false, 0.011610f, 8},
        {22050.0f, 1, 256, 512, 128, 12, 516, false, 0.011610f, 4},
        {44100.0f, 0, 512, 1024, 64, 12, 521, true, 0.011610f, 8},
        {8000.0f, 0, 64, 128, 64, 18, 68, false, 0.008f, 12},
    };
    for (const Case& c : cases) {
        MakeBeat(c.rate, c.length);
        rig->Frame(nullptr);
        BeatDetect* b = B();
        EXPECT_EQ(b->mHop, c.hop) << c.rate;
        EXPECT_EQ(b->mFftLength, c.fft) << c.rate;
        EXPECT_EQ(b->mQuarter, c.quarter) << c.rate;
        EXPECT_EQ(b->mMinLag, c.minLag) << c.rate;
        EXPECT_EQ(b->mDelay, c.delay) << c.rate;
        EXPECT_EQ(b->mMultiHop != 0, c.multiHop) << c.rate;
        EXPECT_NEAR(b->mHopDuration, c.hopSeconds, 1e-6f) << c.rate;
        EXPECT_EQ(b->mFilterTaps, c.taps) << c.rate << " " << c.length;
        // The delay counts blocks, the latency samples: 260 blocks are 66560 samples.
        EXPECT_EQ(Fx()->GetLatency(), float(c.delay * 256)) << c.rate;
        rig.reset();
    }
}

// At 8000 Hz the default 4 s already takes 12 taps, so 10 s would want roughly 30 and is cut to
// 25. At 22050 Hz 10 s stays below the limit with 21, and 0.75 s still leaves one tap.
TEST_F(AnalysisBeat, FilterLengthIsHeldToItsTwentyFiveEntries) {
    struct Case {
        float rate;
        int length;
        double seconds;
        int taps;
    } const cases[] = {{8000.0f, 0, 10.0, 25},
                       {32000.0f, 0, 10.0, 25},
                       {22050.0f, 1, 0.75, 1},
                       {22050.0f, 0, 0.75, 1},
                       {22050.0f, 0, 10.0, 21}};
    for (const Case& c : cases) {
        MakeBeat(c.rate, c.length);
        Set(5, c.seconds);
        for (int i = 0; i < 40; ++i) rig->Frame(nullptr);
        EXPECT_EQ(B()->mFilterTaps, c.taps) << c.rate << " " << c.seconds;
        rig.reset();
    }
}

// Going silent takes three quiet calls in a row; coming back takes 256 x 256 / 256 = 256 loud
// ones, so calls 1 to 255 still read as silent.
TEST_F(AnalysisBeat, ThirdQuietCallIsSilentAndSoundReturnsAfterAnAnalysisLength) {
    MakeBeat(22050.0f, 0);
    const std::vector<float> loud = Noise(256), quiet(256, 0.0f);
    rig->Frame(loud.data());
    EXPECT_EQ(B()->mSilent, 0);
    for (int call = 1; call <= 3; ++call) {
        rig->Frame(quiet.data());
        EXPECT_EQ(B()->mSilent, call == 3 ? 1 : 0) << call;
    }
    EXPECT_EQ(B()->mSilenceHold, 661u);
    // A loud call starts the recovery of L x H / 256 calls.
    for (uint32_t call = 1; call <= 256; ++call) {
        rig->Frame(loud.data());
        ASSERT_EQ(B()->mSilent, call == 256 ? 0 : 1) << call;
    }
}

TEST_F(AnalysisBeat, OutputIsTheInputDelayedByDBlocks) {
    MakeBeat(22050.0f, 0, 2);
    const size_t delay = 260 * 256;
    // The 2048 samples beyond the delay are what the output gets to show. The second channel has
    // its own noise, so swapped channels would be noticed.
    const std::vector<float> a = Noise(delay + 2048), b = Noise(delay + 2048, 3);
    Run({a, b});
    for (unsigned c = 0; c < 2; ++c) {
        const std::vector<float>& in = c ? b : a;
        const std::vector<float>& out = rig->Output(c);
        for (size_t i = 0; i < delay; ++i) ASSERT_EQ(out[i], 0.0f) << i;
        for (size_t i = delay; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - delay]) << c << " at " << i;
    }
}

TEST_F(AnalysisBeat, TrackerEntersHoldsAndReseedsThePeriod) {
    MakeBeat(22050.0f, 0);
    BeatDetect* b = B();
    // Autocorrelation peaks at multiples of 43 frames.
    std::fill(b->mpAutoCorr, b->mpAutoCorr + 2 * 256 + 2, 0.0f);
    for (int k = 43; k < 256; k += 43) b->mpAutoCorr[k] = 1.0f;
    // Placing the detector at stage 6 with no work done runs the period tracker on a hand-written
    // autocorrelation and mTau, without any audio.
    auto stage6 = [b](bool silent) {
        b->mStage = 6;
        b->mWorkDone = 0;
        b->RunStages(silent);
    };
    // The rows must run in order, because the period state carries over from one to the next. In
    // row five the autocorrelation still peaks at multiples of 43, so the expected 52 can only
    // come from mTau.
    struct Step {
        uint32_t tau[3];
        bool silent;
        int state;
        uint32_t current;
    } const steps[] = {
        {{43, 0, 0}, false, 1, 43},    // one cycle: no agreement yet
        {{43, 43, 0}, false, 1, 43},   // two
        {{43, 43, 43}, true, 1, 43},   // three agree, but silence blocks the entry
        {{43, 43, 43}, false, 2, 43},  // three agree: context-dependent around 43
        {{52, 52, 52}, false, 3, 52},  // the general period moved away for good: re-seed
        {{52, 52, 52}, false, 2, 52},  // back in state 2, weighted around 52
    };
    for (const Step& s : steps) {
        std::copy(s.tau, s.tau + 3, b->mTau);
        // The last row weights the autocorrelation around 52, so its peaks are moved to 52, 104,
        // 156 and 208 first.
        if (s.state == 2 && s.current == 52) {
            std::fill(b->mpAutoCorr, b->mpAutoCorr + 256, 0.0f);
            for (int k = 52; k < 256; k += 52) b->mpAutoCorr[k] = 1.0f;
        }
        stage6(s.silent);
        EXPECT_EQ(b->mPeriodState, s.state) << s.tau[0] << " " << s.tau[1] << " " << s.tau[2];
        EXPECT_EQ(b->mCurrentPeriod, s.current) << s.tau[0];
        // A period of 43 hops is about 0.499 s, or 120.2 beats per minute; 52 hops give about
        // 99.4.
        EXPECT_NEAR(b->mTempo, 60.0f / (float(s.current) * b->mHopDuration), 1e-3f);
    }
    EXPECT_EQ(b->mReferencePeriod, 52u);
}

TEST_F(AnalysisBeat, ConfidenceMeterAndTimeToTheNextBeat) {
    MakeBeat(22050.0f, 0);
    BeatDetect* b = B();
    struct Conf {
        int state;
        bool silent;
        uint32_t current, tau1, alpha, general;
        float confidence;
    } const conf[] = {
        {1, false, 43, 43, 5, 5, 0.0f}, {2, true, 43, 43, 5, 5, 0.0f},   {3, false, 43, 43, 5, 5, 0.5f},
        {2, false, 43, 52, 5, 5, 0.0f}, {2, false, 43, 45, 5, 15, 1.0f}, {2, false, 43, 43, 5, 16, 0.5f},
    };
    // State 1 or silence gives 0 and state 3 gives a half. In state 2 a newest period of 52 is too
    // far from 43 and gives 0, while 45 is near enough. The last two rows sit on either side of a
    // limit: with alpha 5, a general value of 15 gives 1 and 16 only a half.
    for (const Conf& c : conf) {
        b->mPeriodState = uint8_t(c.state);
        b->mCurrentPeriod = c.current;
        b->mTau[0] = c.tau1;
        EXPECT_EQ(b->DetermineConfidence(c.silent, c.alpha, c.general), c.confidence) << c.state << " " << c.tau1;
    }
    struct Meter {
        float filtered;
        int meter;
        float confidence;
    } const meters[] = {{2.5f, 3, 0.0f}, {2.0f, 2, 1.0f}, {3.0f, 3, 1.0f}, {2.25f, 2, 0.5f}};
    // Confidence is twice the distance from 2.5, the midpoint between the two meters: 2.25 gives 2
    // x 0.25 = 0.5. The midpoint itself reads as 3 with confidence 0.
    for (const Meter& m : meters) {
        b->mFilteredMeter = m.filtered;
        b->WriteOutputs();
        EXPECT_EQ(b->GetAttributeInt(3), m.meter) << m.filtered;
        EXPECT_FLOAT_EQ(b->GetAttributeFloat(4), m.confidence) << m.filtered;
    }
    // Normal mode, H = 256: a phase of 10 frames is (10 x 256 + 2) / 22050 s away.
    EXPECT_NEAR(b->DetermineBeats(43, 10), 0.1162f, 5e-5f);
    // Beats fall at 10 and 53; the next, at 96, would lie past the quarter of 64.
    EXPECT_EQ(b->mLastBeat, 43 + 10);  // k = ceil((64 - 10) / 43) = 2
}

TEST_F(AnalysisBeat, ClickTrackGivesItsTempo) {
    // 120 beats per minute at 22050 Hz: a short decaying click every 11025 samples.
    const float rate = 22050.0f;
    std::vector<float> x(size_t(rate) * 20, 0.0f);
    for (size_t at = 0; at + 400 < x.size(); at += 11025)
        for (size_t i = 0; i < 400; ++i) x[at + i] = float(0.8 * std::exp(-double(i) / 60.0) * ((i & 1) ? -1 : 1));
    // A faint floor between the clicks, so that the detector does not count the gaps as silence.
    const std::vector<float> floor = Noise(x.size());
    for (size_t i = 0; i < x.size(); ++i) x[i] += 0.004f * floor[i];
    MakeBeat(rate, 1);
    // The division drops the incomplete last block, so no frame reads past the end of x.
    const size_t frames = x.size() / 256;
    int counted = 0;
    for (size_t f = 0; f < frames; ++f) {
        rig->Frame(x.data() + f * 256);
        // Tempo is judged from frame 862 on, the first to start at 10 s or later, which leaves the
        // detector time to settle.
        if (double(f) * 256.0 / rate >= 10.0) {
            EXPECT_NEAR(B()->GetAttributeFloat(0), 120.0f, 2.0f) << f;
            ++counted;
        }
    }
    // Guards against a pass in which no frame was ever judged.
    EXPECT_GT(counted, 0);
    EXPECT_EQ(B()->GetAttributeInt(3), 2);
}

TEST_F(AnalysisBeat, CreationFailsWhenABufferOrATableCannotBeHad) {
    for (const char* tag : {"Beat Detector External Memory Buffers", "FFT instance"}) {
        rig = std::make_unique<FxRig>(&allocator, 22050.0f, 1);
        const long live = allocator.LiveBlocks();
        allocator.RefuseName(tag);
        EXPECT_FALSE(rig->Build({Typed(BeatDetect::GetPlugInDescRunTime(), {})})) << tag;
        // The refusal is lifted before the next round, which has to build a new rig.
        allocator.RefuseName(nullptr);
        EXPECT_EQ(allocator.LiveBlocks(), live) << tag;
        rig.reset();
    }
}

// VuMeter.

namespace {

class AnalysisVu : public EffectsFixture {
protected:
    void MakeVu(float rate, unsigned channels, double efficiency = 1.0, double ms = 30.0) {
        Make(rate, channels, {Typed(VuMeter::GetPlugInDescRunTime(), {efficiency, ms})});
    }
    VuMeter* V() const { return FxAs<VuMeter>(); }
    static std::vector<float> Square(float level = 1.0f) {
        std::vector<float> v(256);
        // The sign flips every 10 samples but the magnitude is constant, so peak and RMS of a
        // block both equal the level.
        for (size_t i = 0; i < v.size(); ++i) v[i] = (i / 10) % 2 ? -level : level;
        return v;
    }
};

}  // namespace

// The window is rounded to whole blocks: 30 ms at 22050 Hz is 2.58 blocks, so 3; at 48000 Hz 5.63,
// so 6; at 8000 Hz 0.94, so 1. The history keeps the 6 entries of 48000 Hz at the lower rates too,
// and the buffer takes 4 bytes per entry and channel, here 2 x 6 x 4 = 48.
TEST_F(AnalysisVu, WindowInBlocksAndHistoriesFollowTheRate) {
    struct Case {
        float rate;
        uint32_t blocks, entries;
    } const cases[] = {{22050.0f, 3, 6}, {48000.0f, 6, 6}, {8000.0f, 1, 6}};
    for (const Case& c : cases) {
        MakeVu(c.rate, 2);
        EXPECT_EQ(V()->mWindowBlocks, c.blocks) << c.rate;
        EXPECT_EQ(V()->mEntries, c.entries) << c.rate;
        EXPECT_EQ(VuMeter::GetBufferSize(30.0f, 2, c.rate), 2 * c.entries * 4) << c.rate;
        rig.reset();
    }
    // The engine mixes at 48000 Hz at most; above it the window would outgrow a history sized for 48000 Hz.
    EXPECT_EQ(VuMeter::WindowBlocks(30.0f, 96000.0f), 11u);
    EXPECT_EQ(VuMeter::GetHistoryEntries(30.0f, 96000.0f), 11u);
    EXPECT_EQ(VuMeter::GetHistoryEntries(30.0f, 192000.0f), 23u);
    EXPECT_EQ(VuMeter::GetBufferSize(30.0f, 1), 24u);
    EXPECT_EQ(VuMeter::GetBufferSize(1.0f, 3), 12u);  // trunc(0.1875 + 0.5) = 0: one entry
}

TEST_F(AnalysisVu, FullScaleSquareReachesRmsOneAfterTheWindow) {
    MakeVu(22050.0f, 1);
    const std::vector<float> sq = Square();
    for (int block = 1; block <= 5; ++block) {
        rig->Frame(sq.data());
        EXPECT_FLOAT_EQ(Fx()->GetAttributeFloat(7), 1.0f) << block;   // slot 1 windowed peak
        EXPECT_FLOAT_EQ(Fx()->GetAttributeFloat(13), 1.0f) << block;  // slot 1 held peak
        // Blocks not yet heard count as zero in the window of three, so the RMS climbs through
        // 0.577 and 0.816 to 1, while the peaks are right at once.
        EXPECT_NEAR(Fx()->GetAttributeFloat(1), std::sqrt(std::min(block, 3) / 3.0f), 1e-6f) << block;
    }
    EXPECT_EQ(rig->Output(0).back(), sq.back());  // the signal passes untouched
}

TEST_F(AnalysisVu, ChannelsWriteTheirSlotsOnly) {
    struct Case {
        unsigned channels;
        std::vector<int> slots;
    } const cases[] = {
        {1, {1}}, {2, {0, 2}}, {4, {0, 2, 3, 4}}, {6, {0, 1, 2, 3, 4, 5}}, {8, {0, 1, 2, 3, 4, 6, 7, 5}}};
    for (const Case& c : cases) {
        MakeVu(22050.0f, c.channels);
        // Channel k at level (k + 1) / 10, so that each slot tells which channel fed it.
        std::vector<float> frame;
        for (unsigned k = 0; k < c.channels; ++k) {
            const std::vector<float> sq = Square(float(k + 1) / 10.0f);
            frame.insert(frame.end(), sq.begin(), sq.end());
        }
        rig->Frame(frame.data());
        std::vector<float> peak(8, 0.0f);
        for (unsigned k = 0; k < c.channels; ++k) peak[size_t(c.slots[k])] = float(k + 1) / 10.0f;
        for (int s = 0; s < 8; ++s) {
            // Slots 6 and 7 have their attributes after those of the first six. With eight
            // channels, channel 5 feeds slot 6, so its level 0.6 shows up at 20 (windowed), 22
            // (held) and 18 (RMS).
            const int windowed = s < 6 ? 6 + s : 20 + (s - 6), held = s < 6 ? 12 + s : 22 + (s - 6),
                      rms = s < 6 ? s : 18 + (s - 6);
            EXPECT_FLOAT_EQ(Fx()->GetAttributeFloat(windowed), peak[size_t(s)]) << c.channels << " slot " << s;
            EXPECT_FLOAT_EQ(Fx()->GetAttributeFloat(held), peak[size_t(s)]) << c.channels << " slot " << s;
            // After one block the three-block RMS has not reached the level, so it is just checked
            // for being above zero.
            EXPECT_EQ(Fx()->GetAttributeFloat(rms) > 0.0f, peak[size_t(s)] > 0.0f) << c.channels << " slot " << s;
        }
        rig.reset();
    }
}

TEST_F(AnalysisVu, EfficiencyMeasuresEveryEthBlock) {
    const std::vector<float> sq = Square();
    MakeVu(22050.0f, 1, 4.0);
    // Three window entries, one measured every 4 blocks, span 3072 samples.
    EXPECT_EQ(Fx()->GetDecay(), 3.0f * 4.0f * 256.0f);
    for (int block = 1; block <= 12; ++block) {
        // Only the blocks 4, 8, 12 are measured: a block 4 of silence after three loud ones keeps the peak at 0.
        rig->Frame(block == 4 ? std::vector<float>(256, 0.0f).data() : sq.data());
        // Loud blocks 5 to 7 are skipped as well; block 8 is the first loud one to be measured.
        EXPECT_EQ(Fx()->GetAttributeFloat(7), block < 8 ? 0.0f : 1.0f) << block;
    }
    rig.reset();
    MakeVu(22050.0f, 1, 100.0);
    EXPECT_EQ(Fx()->GetDecay(), 0.0f);
    for (int block = 1; block <= 10; ++block) rig->Frame(sq.data());
    EXPECT_EQ(Fx()->GetAttributeFloat(7), 0.0f);
}

TEST_F(AnalysisVu, HeldPeakStaysUntilTheReset) {
    MakeVu(22050.0f, 1);
    const std::vector<float> sq = Square(0.75f), quiet(256, 0.0f);
    rig->Frame(sq.data());
    for (int block = 1; block <= 3; ++block) {
        rig->Frame(quiet.data());
        // The loud block is still inside the three-block window for two quiet blocks and drops out
        // with the third.
        EXPECT_EQ(Fx()->GetAttributeFloat(7), block < 3 ? 0.75f : 0.0f) << block;
        EXPECT_EQ(Fx()->GetAttributeFloat(13), 0.75f) << block;
    }
    for (int block = 0; block < 5; ++block) rig->Frame(quiet.data());
    EXPECT_EQ(Fx()->GetAttributeFloat(13), 0.75f);
    rig->GetSystem()->Lock();
    Fx()->Event1(0, nullptr);
    rig->GetSystem()->Unlock();
    EXPECT_EQ(Fx()->GetAttributeFloat(13), 0.75f);  // queued: it runs with the commands
    rig->Drain();
    // The reset clears all 24 attributes, the held peak among them.
    for (int a = 0; a < 24; ++a) EXPECT_EQ(Fx()->GetAttributeFloat(a), 0.0f) << a;
}
