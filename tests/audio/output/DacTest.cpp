// The output stage driven by hand against a scripted device: the per-frame conversion, the events, the mix
// scheduling, and the submit thread's ring and device handling.
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "tests/audio/output/OutputFixture.h"

namespace QvTest {
namespace {

// Mixer samples per output frame in 16.16 fixed point: 22050 / 48000 = 0.459375, times 65536 is
// 30105.6, rounded to 30106.
constexpr uint32_t kIncrement = 30106;

// The scripted device's samples after the leading blocks of silence (blocks of the given size).
std::vector<int16_t> Data(const std::vector<int16_t>& written, size_t block) {
    // The data itself can begin with zeros, as the fade-in starts at gain 0, so the first non-zero
    // sample may lie inside the first data block. Rounding down brings those zeros back: with
    // blocks of 3000 and the first non-zero sample at 3002, the data starts at 3000. The block
    // size must not be zero.
    size_t i = 0;
    while (i < written.size() && written[i] == 0) ++i;
    i -= i % block;
    return std::vector<int16_t>(written.begin() + static_cast<long>(i), written.end());
}

// The fade-in the submit thread puts on the first 64 samples after an open.
int16_t FadedSample(int16_t in, int j) {
    // The gain is summed step by step because the tests compare exactly, and j / 63.0f could round
    // differently. j counts samples, not frames, so the left and right samples of one stereo frame
    // get different gains. Valid for j from 0 to 63.
    float g = 0.0f;
    for (int i = 0; i < j; ++i) g += 1.0f / 63.0f;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(in * g)));
}

TEST_F(DacFixture, DacDescriptorAndCreatedState) {
    Build({});
    const PlugInDescRunTime* d = Dac::GetPlugInDescRunTime();
    EXPECT_STREQ(d->mpName, "Dac");
    EXPECT_EQ(d->mId, MakeId("Dac0"));
    EXPECT_EQ(d->mType, kPlugInTypeOutput);
    EXPECT_EQ(d->mNumConstructorParameters, 2);
    EXPECT_EQ(d->mNumAttributes, 5);
    EXPECT_EQ(d->mNumEvents, 6);
    unsigned params = d->mNumConstructorParameters + d->mNumAttributes;
    for (unsigned e = 0; e < d->mNumEvents; ++e) params += d->mpEvents[e].mNumParameters;
    // 2 constructor parameters and 5 attributes leave 6 parameters for the six events together.
    EXPECT_EQ(params, 13u);

    EXPECT_EQ(dac->GetAttributeInt(Dac::kMode), 1);
    EXPECT_EQ(dac->GetAttributeFloat(Dac::kOutputSampleRate), 48000.0f);
    EXPECT_TRUE(dac->GetAttributeBool(Dac::kClip));
    EXPECT_EQ(dac->GetAttributeInt(Dac::kOutput), 0);
    EXPECT_EQ(Dac::sChannels.load(), 2);
    EXPECT_EQ(dac->GetResampleIncrement(), kIncrement);
    EXPECT_EQ(dac->GetDacProcessCapacity(), 776u);
    EXPECT_EQ(dac->GetOutputBufferFrames(), 4096u);
    EXPECT_EQ(dac->GetDecay(), 6.0f);
    EXPECT_EQ(dac->GetLatency(), 6.0f);
    EXPECT_FALSE(dac->IsDacStarted());
    EXPECT_EQ(system->GetDac(), static_cast<OutputStage*>(dac));
}

// With equal rates, 256 mixer samples give 256 output frames. From 22050 Hz they give 256 x 65536
// / 30106 = 557.27 on average, so a frame yields 557 or 558 and the fraction has to carry over
// from one to the next.
TEST_F(DacFixture, DacFramesPerMixerFrameByRate) {
    struct Row {
        float mixerRate;
        int cubic;
        uint32_t first;
        uint32_t lowLater, highLater;
        float decay;
    };
    const Row rows[] = {
        {48000.0f, 0, 256, 256, 256, 0.0f},
        {22050.0f, 0, 555, 557, 558, 6.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mixerRate);
        Options o;
        o.mixerRate = r.mixerRate;
        Rebuild(o);
        EXPECT_EQ(dac->GetDecay(), r.decay);
        Event(Dac::kEventStart, 0);
        Drain();
        EXPECT_EQ(MixFrame(), r.first);
        uint64_t total = 0;
        for (int f = 0; f < 200; ++f) {
            const uint32_t n = MixFrame();
            EXPECT_GE(n, r.lowLater);
            EXPECT_LE(n, r.highLater);
            total += n;
            if (r.mixerRate == 22050.0f) {
                EXPECT_EQ(dac->GetHistoryCount(), 2);
            }
        }
        if (r.mixerRate == 22050.0f) {
            // The tolerance of 0.02 allows 4 output frames of drift over the 200 mixer frames;
            // dropping the fraction would give an average of 557.0 and fail.
            EXPECT_NEAR(static_cast<double>(total) / 200.0, 557.27, 0.02);
        }
    }
}

TEST_F(DacFixture, DacOutputIsTheInterpolatedToneConverted) {
    Build({});
    Event(Dac::kEventStart, 0);
    Drain();
    // k runs on across mixer frames, so a resampling position that was lost or restarted at a
    // frame boundary would show up as a mismatch in the next frame.
    int64_t k = 0;
    for (int f = 0; f < 12; ++f) {
        const uint32_t n = MixFrame();
        const int16_t* out = dac->GetDacProcessOutputBuffer();
        for (uint32_t i = 0; i < n; ++i, ++k) {
            const int16_t e = ExpectedSample(1000.0, 0.5, kIncrement, k);
            ASSERT_EQ(out[2 * i], e) << "frame " << k;
            ASSERT_EQ(out[2 * i + 1], e) << "frame " << k;
        }
    }
}

TEST_F(DacFixture, DacSilencingFadesOverSixtyFourSamples) {
    Options o;
    o.frequency = 0.0f;  // a constant 0.5
    Build(o);
    Event(Dac::kEventStart, 0);
    Drain();
    for (int f = 0; f < 3; ++f) MixFrame();
    // 0.5 x 32767 = 16383.5, cut to 16383.
    const int16_t full = static_cast<int16_t>(0.5f * 32767.0f);
    EXPECT_EQ(dac->GetDacProcessOutputBuffer()[0], full);

    system->Lock();
    master->SetMuteState(true);
    system->Unlock();
    Drain();
    uint32_t n = MixFrame();
    // The pointer is kept across the later MixFrame calls, so the test relies on the conversion
    // writing to the same buffer for each of these frames.
    const int16_t* out = dac->GetDacProcessOutputBuffer();
    // The first output frame still comes from the history samples mixed before the mute, hence the
    // full level.
    EXPECT_EQ(out[0], full);
    for (uint32_t i = 1; i < n; ++i) EXPECT_LE(out[2 * i], out[2 * (i - 1)]) << i;
    // The interpolator reaches the silent input (2 history samples + 64 ramped ones) at output frame 144.
    for (uint32_t i = 144; i < n; ++i) ASSERT_EQ(out[2 * i], 0) << i;
    // Output frame 100 lies at input position 100 x 0.459375 = 45.9, still inside the ramp; a hard
    // cut instead of a fade would already give zero here.
    EXPECT_GT(out[2 * 100], 0);
    n = MixFrame();
    for (uint32_t i = 0; i < 2 * n; ++i) ASSERT_EQ(out[i], 0) << i;

    system->Lock();
    master->SetMuteState(false);
    system->Unlock();
    Drain();
    // Unmuting mirrors the fade: the history is silent now, so the frame starts at 0, rises
    // without a step down and is at full level by its last sample.
    n = MixFrame();
    EXPECT_EQ(out[0], 0);
    for (uint32_t i = 1; i < n; ++i) EXPECT_GE(out[2 * i], out[2 * (i - 1)]) << i;
    EXPECT_EQ(out[2 * (n - 1)], full);
}

TEST(DacConversion, DacChannelOrderByCount) {
    struct Row {
        int channels;
        // Output slot c takes source channel order[c]; with 6 channels slot 1 takes channel 2. An
        // empty order stands for a channel count the conversion refuses.
        std::vector<int> order;
    };
    const Row rows[] = {
        {1, {0}}, {2, {0, 1}}, {4, {0, 1, 2, 3}}, {6, {0, 2, 1, 5, 3, 4}}, {8, {0, 2, 1, 7, 5, 6, 3, 4}}, {3, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.channels);
        // Nine frames are two groups of four and one left over, so the remainder of a grouped loop
        // is covered too.
        constexpr int kFrames = 9;
        std::vector<std::vector<float>> data(8, std::vector<float>(kFrames));
        const float* channels[8];
        for (int c = 0; c < 8; ++c) {
            // The value tells channel and frame apart: channel 2, frame 3 gives 0.01 x 24 = 0.24.
            // Nine frames stay within a channel's ten steps, and the largest value, 0.79, is below
            // full scale.
            for (int k = 0; k < kFrames; ++k) data[c][k] = 0.01f * static_cast<float>(10 * c + k + 1);
            channels[c] = data[c].data();
        }
        // The fill patterns show whether anything was written: for a refused channel count both
        // buffers must come back untouched.
        std::vector<int16_t> out(8 * kFrames, 0x5555);
        ReOrderQelAudioCoreToWave(out.data(), channels, r.channels, kFrames);
        std::vector<float> floats(8 * kFrames, -7.0f);
        ReOrderQelAudioCoreToWave(floats.data(), channels, r.channels, kFrames);
        if (r.order.empty()) {
            for (int16_t v : out) EXPECT_EQ(v, 0x5555);
            for (float v : floats) EXPECT_EQ(v, -7.0f);
            continue;
        }
        for (int k = 0; k < kFrames; ++k)
            for (int c = 0; c < r.channels; ++c) {
                const float v = data[r.order[c]][k];
                // The integer output is scaled by 32767 and truncated toward zero, while the float
                // output is a plain copy in the new order.
                EXPECT_EQ(out[k * r.channels + c], static_cast<int16_t>(static_cast<int32_t>(v * 32767.0f)));
                EXPECT_EQ(floats[k * r.channels + c], v);
            }
    }
}

TEST(DacConversion, DacUnclippedSamplesKeepTheirLowSixteenBits) {
    struct Row {
        float in;
        int16_t out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Expected results for inputs beyond the int64_t range are written as literals, since casting
    // such a float or a NaN is undefined in C++. 1e10 x 32767 is about 3.3e14 and still fits, so
    // that row can compute its own. For -2.0 the product is -65534, whose low 16 bits are 2.
    const Row rows[] = {
        {0.5f, 16383},
        {-0.5f, -16383},
        {1.0f, 32767},
        {2.0f, -2},  // 65534
        {-2.0f, 2},
        {3.0f, 32765},  // 98301 = 0x17FFD
        {1e10f, static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(1e10f * 32767.0f)))},
        {1e30f, -1},  // saturates at INT64_MAX, whose low 16 bits are all ones
        {-1e30f, 0},  // INT64_MIN
        {nan, 0},
    };
    // Both the four-frame stereo path and the scalar path, at every position of a group.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        // Positions 0 to 3 fall into the group of four, 4 and 5 into the remainder.
        for (int at = 0; at < 6; ++at) {
            float l[6] = {0, 0, 0, 0, 0, 0};
            float m[6] = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
            l[at] = r.in;
            const float* stereo[2] = {l, m};
            int16_t out[12];
            ReOrderQelAudioCoreToWave(out, stereo, 2, 6);
            EXPECT_EQ(out[2 * at], r.out);
            // The other channel must not be disturbed by the extreme value beside it: 0.25 x 32767
            // = 8191.75, cut to 8191.
            EXPECT_EQ(out[2 * at + 1], 8191);
            const float* mono[1] = {l};
            ReOrderQelAudioCoreToWave(out, mono, 1, 6);
            EXPECT_EQ(out[at], r.out);
        }
    }
}

// The same input of 2.0 is limited to 32767 with clipping and wraps to -2 without it. The change
// applies to the next mixed frame, with no restart of the output.
TEST_F(DacFixture, DacClipAttributeDecidesTheConversion) {
    Options o;
    o.frequency = 0.0f;
    o.amplitude = 2.0f;
    Build(o);
    Event(Dac::kEventStart, 0);
    Drain();
    MixFrame();
    EXPECT_EQ(dac->GetDacProcessOutputBuffer()[0], 32767);
    system->Lock();
    dac->SetAttributeBool(Dac::kClip, false);
    system->Unlock();
    Drain();
    MixFrame();
    EXPECT_EQ(dac->GetDacProcessOutputBuffer()[0], -2);
}

TEST_F(DacFixture, DacEventModeInfo) {
    Build({});
    struct Row {
        int mode;
        const char* name;
        bool supported;
    };
    const Row rows[] = {{1, "Stereo", true},
                        {0, "Mono", false},
                        {3, "5.1", false},
                        {5, "Dolby Pro Logic II", false},
                        {9, nullptr, false}};
    for (const Row& r : rows) {
        Param p[3];
        InitEventParams(system, Dac::GetPlugInDescRunTime(), Dac::kEventModeInfo, p);
        p[0].SetInt(r.mode);
        // Preset to the opposite of the expected answer, so an event that left the parameter alone
        // would fail. Parameter 0 is the mode asked about; 1 and 2 carry the answers.
        p[1].SetBool(!r.supported);
        system->Lock();
        // Called directly under the lock, because the answers are read from p right after the
        // call.
        dac->Event1(Dac::kEventModeInfo, p);
        system->Unlock();
        if (r.name)
            EXPECT_STREQ(p[2].GetPString(), r.name);
        else
            EXPECT_EQ(p[2].GetPString(), nullptr);
        EXPECT_EQ(p[1].GetBool(), r.supported) << r.mode;
    }
}

TEST_F(DacFixture, DacSetModeOnlyWhileStoppedAndOnlyMonoOrStereo) {
    Build({});
    dac->RunSubmitPass();
    Event(Dac::kEventStart, 0);
    Drain();
    MixFrame();
    const float* history = dac->GetHistoryBuffer();
    // The history must hold sound here, or the later check that a mode change clears it would
    // prove nothing.
    EXPECT_NE(history[0], 0.0f);
    // Running: ignored.
    Event(Dac::kEventSetMode, 0);
    Drain();
    EXPECT_EQ(Dac::sChannels.load(), 2);
    EXPECT_NE(history[0], 0.0f);
    Event(Dac::kEventStop, 0);
    Drain();
    // Quad while stopped: unchanged, but the history is cleared.
    Event(Dac::kEventSetMode, 2);
    Drain();
    EXPECT_EQ(dac->GetAttributeInt(Dac::kMode), 1);
    EXPECT_EQ(Dac::sChannels.load(), 2);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(history[i], 0.0f);
    // Mono: one channel, and the device is opened again for it.
    const int opens = device.Count(ScriptedDevice::kOpen);
    Event(Dac::kEventSetMode, 0);
    Drain();
    EXPECT_EQ(dac->GetAttributeInt(Dac::kMode), 0);
    EXPECT_EQ(Dac::sChannels.load(), 1);
    // The mode event alone changes the channel count; it is this submit pass that opens the device
    // again with the new number of voices.
    dac->RunSubmitPass();
    EXPECT_EQ(device.Count(ScriptedDevice::kOpen), opens + 1);
    EXPECT_EQ(device.Voices(), 1);
    // A block is 2048 frames, so the sample count follows the channels: 2048 for mono, 4096 for
    // stereo.
    EXPECT_EQ(dac->GetWriteSamples(), 2048u);
    Event(Dac::kEventSetMode, 1);
    Drain();
    dac->RunSubmitPass();
    EXPECT_EQ(device.Voices(), 2);
    EXPECT_EQ(dac->GetWriteSamples(), 4096u);
}

TEST_F(DacFixture, DacSecondStartIsIgnored) {
    Build({});
    dac->RunSubmitPass();
    StartManual();
    EXPECT_EQ(dac->GetOutputFrameCount(), 4096u);
    dac->RunSubmitPass();
    // The read position counts samples and the fill counts frames: one stereo block of 2048 frames
    // moves the position by 4096 and lowers the fill by 2048.
    EXPECT_EQ(dac->GetOutputReadPos(), 4096u);
    EXPECT_EQ(dac->GetOutputFrameCount(), 2048u);
    Event(Dac::kEventStart, 0);
    // This pass handles the second start and tops the ring up again. The fill alone could not tell
    // a restart from a refill, as both may end at 4096; the read position can.
    dac->RunAudioPass();
    EXPECT_EQ(Dac::sProcessingMode.load(), Dac::kModeRealTime);
    // A start that ran would have reset the ring's positions.
    EXPECT_EQ(dac->GetOutputReadPos(), 4096u);
    EXPECT_EQ(dac->GetOutputFrameCount(), 4096u);
}

TEST_F(DacFixture, DacMixTreeWithOnlyTheMasterAndAnUnchangedList) {
    Options o;
    o.tone = false;
    Build(o);
    Event(Dac::kEventStart, 0);
    Drain();
    EXPECT_EQ(MixFrame(), 555u);
    EXPECT_EQ(dac->GetNumMixJobs(), 1);
    const MixerExecuteParams& p = dac->GetMixerExecuteParams()[0];
    EXPECT_EQ(p.mFirstVoice, 0);
    EXPECT_EQ(p.mNumVoices, 1);
    EXPECT_EQ(p.mProcessingStage, 0);
    // Copied by value, because p refers to the live parameter entry, which the next frame
    // overwrites.
    const double t0 = p.mTime;
    EXPECT_EQ(MixFrame(), 557u);
    EXPECT_EQ(p.mNumVoices, 1);
    EXPECT_EQ(p.mJobIndex, 0);
    EXPECT_DOUBLE_EQ(p.mTime - t0, system->GetFrameTime());
    // The converted frame of an idle mix is silence.
    for (uint32_t i = 0; i < 2 * 557; ++i) ASSERT_EQ(dac->GetDacProcessOutputBuffer()[i], 0);
}

// A stage with at least minOwn voices is split into at most maxJobs jobs; smaller neighbouring
// stages share one job labelled with the first one's stage. The jobs cover the voices in order,
// without gaps or overlap.
TEST(DacScheduling, DacMixJobGroupingTable) {
    struct Row {
        std::vector<unsigned> stageSizes;
        unsigned minOwn, maxJobs;
        std::vector<std::array<unsigned, 3>> jobs;  // first, count, stage
    };
    // A split gives the larger shares first: 7 voices in 3 jobs are 3 + 2 + 2. There are no more
    // jobs than voices, so 2 voices with a limit of 3 become two jobs, and an empty stage gets
    // none.
    const Row rows[] = {
        // Two small stages pooled as one job of the first one's stage, then the big one split into 3 + 2.
        {{1, 1, 5}, 3, 2, {{0, 2, 0}, {2, 3, 2}, {5, 2, 2}}},
        {{5, 1, 1}, 3, 2, {{0, 3, 0}, {3, 2, 0}, {5, 2, 1}}},
        {{1, 1, 1}, 1, 1, {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}}},
        {{2, 0, 7}, 1, 3, {{0, 1, 0}, {1, 1, 0}, {2, 3, 2}, {5, 2, 2}, {7, 2, 2}}},
        {{2, 2}, 3, 4, {{0, 4, 0}}},
        {{4}, 1, 8, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}},
    };
    for (const Row& r : rows) {
        std::vector<unsigned> stageOf;
        // Turns stage sizes into one stage number per voice: {2, 0, 7} becomes two zeros and seven
        // twos, so the empty stage 1 does not appear in the list at all.
        for (unsigned s = 0; s < r.stageSizes.size(); ++s) stageOf.insert(stageOf.end(), r.stageSizes[s], s);
        std::vector<std::array<unsigned, 3>> jobs;
        Dac::GroupMixJobs([&](unsigned i) { return stageOf[i]; }, static_cast<unsigned>(stageOf.size()),
                          static_cast<unsigned>(r.stageSizes.size()), r.minOwn, r.maxJobs,
                          [&](unsigned first, unsigned count, unsigned stage) {
                              jobs.push_back({first, count, stage});
                          });
        EXPECT_EQ(jobs, r.jobs) << "stages of " << r.stageSizes.size() << ", first " << r.stageSizes[0];
    }
}

TEST_F(DacFixture, DacMultiJobTreeMixesEveryStage) {
    Options o;
    o.tone = false;
    o.multipleMixJobs = true;
    o.minVoicesForOwnJobs = 3;
    o.maxMixJobs = 2;
    Build(o);
    // Stage 0: five tones, one of them into a sub-mix voice; stage 1: that sub-mix voice into the master; stage 2:
    // the master.
    Voice* bus = MakeVoice({{nullptr, SubMix::GetPlugInDescRunTime(), 2}, {nullptr, Send::GetPlugInDescRunTime(), 2}});
    system->Lock();
    // Connected by hand so that the bus feeds the master, which places it in a stage between the
    // tones and the master.
    bus->GetPlugIn(1)->GetSignal(0)->Connect(master->GetPlugIn(0)->GetSignal(0));
    system->Unlock();
    MakeTone(440.0f, 0.1f, bus);
    for (int i = 0; i < 4; ++i) MakeTone(220.0f, 0.1f, nullptr);
    Drain();
    Event(Dac::kEventStart, 0);
    Drain();
    EXPECT_EQ(MixFrame(), 555u);
    ASSERT_EQ(dac->GetNumMixJobs(), 3);
    struct Record {
        uint16_t first, count, stage;
    };
    // The grouping of the table's {5, 1, 1} row, now from real voices: five tones split into 3 +
    // 2, then the bus and the master pooled in a job of stage 1.
    const Record expected[] = {{0, 3, 0}, {3, 2, 0}, {5, 2, 1}};
    for (int i = 0; i < 3; ++i) {
        const MixerExecuteParams& p = dac->GetMixerExecuteParams()[i];
        EXPECT_EQ(p.mFirstVoice, expected[i].first) << i;
        EXPECT_EQ(p.mNumVoices, expected[i].count) << i;
        EXPECT_EQ(p.mProcessingStage, expected[i].stage) << i;
        EXPECT_EQ(p.mJobIndex, i);
    }
    // Every stage ran: the tone through the bus reaches the output.
    bool sound = false;
    for (int f = 0; f < 4 && !sound; ++f) {
        const uint32_t n = MixFrame();
        for (uint32_t i = 0; i < 2 * n; ++i) sound = sound || dac->GetDacProcessOutputBuffer()[i] != 0;
    }
    EXPECT_TRUE(sound);
}

TEST_F(DacFixture, DacFramesToMix) {
    Build({});
    EXPECT_EQ(dac->GetFramesToMix(), 0);  // stopped
    dac->RunSubmitPass();
    Event(Dac::kEventStart, 0);
    Drain();
    // Target (0.136 - 2048 / 48000) s at 48000 Hz = 4480 frames; x 0.459375 = 2058 mixer samples: 9 frames.
    EXPECT_EQ(dac->GetFramesToMix(), 9);
    EXPECT_EQ(dac->GetFramesToMixInternal(4480), 9);
    EXPECT_FLOAT_EQ(dac->GetAttributeFloat(Dac::kLatency), 0.0f);
    dac->RunAudioPass();
    ASSERT_EQ(dac->GetOutputFrameCount(), 4096u);
    // With 4096 of the 4480 frames in the ring, 384 are wanted: 384 x 0.459375 = 176.4 mixer
    // samples, which takes one frame.
    EXPECT_EQ(dac->GetFramesToMix(), 1);
    EXPECT_FLOAT_EQ(dac->GetAttributeFloat(Dac::kLatency), 4096.0f / 48000.0f);
    EXPECT_EQ(dac->GetFramesToMixInternal(2048), 0);  // the ring holds more than the target
    // Going from real time to offline needs the stop in between, since a start while running is
    // ignored.
    Event(Dac::kEventStop, 0);
    dac->RunSubmitPass();
    dac->RunAudioPass();
    Event(Dac::kEventStart, 1);
    dac->RunSubmitPass();
    dac->RunAudioPass();
    ASSERT_EQ(Dac::sProcessingMode.load(), Dac::kModeOffline);
    EXPECT_EQ(dac->GetFramesToMix(), 63);
}

TEST_F(DacFixture, DacRingWrapIsWrittenAsOneBlock) {
    Options o;
    o.maxFragment = 3000;  // 1500 frames: the ring of 8192 samples wraps inside a block
    Build(o);
    dac->RunSubmitPass();
    StartManual();
    // Each submit pass takes one block and the audio pass refills the ring before the next. The
    // third block covers samples 6000 to 8999 and so crosses the end at 8192: 2192 samples from
    // the tail, then 808 from the front.
    for (int i = 0; i < 24; ++i) {
        dac->RunSubmitPass();
        dac->RunAudioPass();
    }
    EXPECT_EQ(dac->GetUnderrunCount(), 0u);
    const std::vector<int16_t> written = device.Written();
    // 24 blocks of data and the silent one written by the pass before the start.
    EXPECT_EQ(written.size(), 25u * 3000u);
    const std::vector<int16_t> data = Data(written, 3000);
    ASSERT_EQ(data.size(), 24u * 3000u);
    for (size_t i = 0; i < data.size(); ++i) {
        int16_t e = ExpectedSample(1000.0, 0.5, kIncrement, static_cast<int64_t>(i / 2));
        if (i < 64) e = FadedSample(e, static_cast<int>(i));
        ASSERT_EQ(data[i], e) << "sample " << i;
    }
}

TEST_F(DacFixture, DacOneFrameShortWritesSilenceAndKeepsThePosition) {
    Options o;
    o.maxFragment = 482;  // 241 frames: 16 blocks leave 4096 - 16 x 241 = 240 frames
    Build(o);
    dac->RunSubmitPass();
    StartManual();
    // With no audio pass in between nothing refills the ring, so it drains to one frame less than
    // a block.
    for (int i = 0; i < 16; ++i) dac->RunSubmitPass();
    ASSERT_EQ(dac->GetOutputFrameCount(), 240u);
    const uint32_t pos = dac->GetOutputReadPos();
    device.ClearWritten();
    dac->RunSubmitPass();
    const std::vector<int16_t> written = device.Written();
    ASSERT_EQ(written.size(), 482u);
    // The 240 frames left are not written as a partial block: the whole block is silence, and they
    // stay in the ring for a later pass.
    for (int16_t v : written) ASSERT_EQ(v, 0);
    EXPECT_EQ(dac->GetOutputFrameCount(), 240u);
    EXPECT_EQ(dac->GetOutputReadPos(), pos);
    EXPECT_EQ(dac->GetUnderrunCount(), 1u);
}

TEST_F(DacFixture, DacWriteFailureByStatus) {
    struct Row {
        int status;        // -1: the status query fails
        bool failPrepare;  // the prepare that follows fails
        bool staysOpen;
        int prepares;
    };
    // Underrun and ready keep the channel after a prepare, prepared and running keep it without
    // one. Other statuses, a failed query or a failed prepare close it.
    const Row rows[] = {
        {Qel::Asound::SND_PCM_STATUS_UNDERRUN, false, true, 1},
        {Qel::Asound::SND_PCM_STATUS_READY, false, true, 1},
        {Qel::Asound::SND_PCM_STATUS_PREPARED, false, true, 0},
        {Qel::Asound::SND_PCM_STATUS_RUNNING, false, true, 0},
        {Qel::Asound::SND_PCM_STATUS_NOTREADY, false, false, 0},
        {Qel::Asound::SND_PCM_STATUS_OVERRUN, false, false, 0},
        {-1, false, false, 0},
        {Qel::Asound::SND_PCM_STATUS_UNDERRUN, true, false, 1},
    };
    Build({});
    dac->RunSubmitPass();
    StartManual();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        // The rows share one output: a row that closed the device has it opened again by its own
        // second pass, so the next row starts with it open.
        ASSERT_TRUE(dac->IsDeviceOpen());
        const int opens = device.Count(ScriptedDevice::kOpen);
        const int prepares = device.Count(ScriptedDevice::kPrepare);
        const uint32_t count = dac->GetOutputFrameCount();
        device.FailNext(ScriptedDevice::kWrite, -EPIPE);
        if (r.status < 0)
            device.FailNext(ScriptedDevice::kStatus, -EIO);
        else
            device.SetStatus(r.status);
        if (r.failPrepare) device.FailNext(ScriptedDevice::kPrepare, -EIO);
        dac->RunSubmitPass();
        device.ClearStatus();
        EXPECT_EQ(dac->IsDeviceOpen(), r.staysOpen);
        EXPECT_EQ(device.Count(ScriptedDevice::kPrepare) - prepares, r.prepares);
        // A failed write consumes nothing.
        EXPECT_EQ(dac->GetOutputFrameCount(), count);
        // The next pass writes again: on the same channel, or on one opened anew.
        const int writes = device.Count(ScriptedDevice::kWrite);
        // For a closed channel the open and the write both happen in this one pass.
        dac->RunSubmitPass();
        EXPECT_EQ(device.Count(ScriptedDevice::kWrite), writes + 1);
        EXPECT_EQ(device.Count(ScriptedDevice::kOpen), opens + (r.staysOpen ? 0 : 1));
        // Refills the block the second pass consumed; without it the ring of two blocks would run
        // short after a few rows.
        dac->RunAudioPass();
    }
}

TEST_F(DacFixture, DacFadesInAfterEveryOpen) {
    Build({});
    dac->RunSubmitPass();
    StartManual();
    device.ClearWritten();
    dac->RunSubmitPass();
    std::vector<int16_t> w = device.Written();
    // Sample j belongs to frame j / 2, while its gain follows j itself.
    for (int j = 0; j < 64; ++j) EXPECT_EQ(w[j], FadedSample(ExpectedSample(1000.0, 0.5, kIncrement, j / 2), j)) << j;
    EXPECT_EQ(w[64], ExpectedSample(1000.0, 0.5, kIncrement, 32));
    // The next block is not faded.
    dac->RunAudioPass();
    device.ClearWritten();
    dac->RunSubmitPass();
    w = device.Written();
    // Sample 3 is the right channel of the block's second frame. Under a fade its gain would be
    // just 3 / 63, so equality with the plain tone shows that none was applied.
    EXPECT_EQ(w[3], ExpectedSample(1000.0, 0.5, kIncrement, 2048 + 1));
    // Switching the output reopens the device, and the next block fades in again.
    Event(Dac::kEventSetOutput, 1);
    // The audio pass runs the event and changes the attribute; the close and the open come with
    // the next submit pass, which is why the counts are taken between the two.
    dac->RunAudioPass();
    EXPECT_EQ(dac->GetAttributeInt(Dac::kOutput), 1);
    const int opens = device.Count(ScriptedDevice::kOpen);
    const int closes = device.Count(ScriptedDevice::kClose);
    device.ClearWritten();
    dac->RunSubmitPass();
    EXPECT_EQ(device.Count(ScriptedDevice::kOpen), opens + 1);
    EXPECT_EQ(device.Count(ScriptedDevice::kClose), closes + 1);
    w = device.Written();
    EXPECT_EQ(w[0], 0);
    // The fade reaches gain 1 at sample 63, so the plain tone is expected there. Two blocks went
    // out before this one, hence the offset of 2 x 2048 frames.
    EXPECT_EQ(w[63], ExpectedSample(1000.0, 0.5, kIncrement, 2 * 2048 + 31));
    EXPECT_EQ(w[3], FadedSample(ExpectedSample(1000.0, 0.5, kIncrement, 2 * 2048 + 1), 3));
    // A switch whose open fails loses the device: virtual mode.
    Event(Dac::kEventSetOutput, 0);
    dac->RunAudioPass();
    device.FailNext(ScriptedDevice::kOpen, -ENOENT);
    dac->RunSubmitPass();
    EXPECT_FALSE(dac->IsDeviceOpen());
}

// The stop arrives while the block is being written and empties the ring. Taking the block's 2048
// frames off afterwards would wrap the unsigned count, so it has to stay at 0, and the read
// position must not move either.
TEST_F(DacFixture, DacStopDuringAWriteLeavesTheCountAtZero) {
    Build({});
    dac->RunSubmitPass();
    StartManual();
    ASSERT_EQ(dac->GetOutputFrameCount(), 4096u);
    const uint32_t pos = dac->GetOutputReadPos();
    bool once = true;
    device.SetWriteHook([&] {
        if (once) dac->StopImmediate();
        once = false;
    });
    dac->RunSubmitPass();
    // The hook refers to a local and would stop the output again on a later write, so it is
    // removed once the stop has happened.
    device.SetWriteHook(nullptr);
    EXPECT_EQ(Dac::sProcessingMode.load(), Dac::kModeStopped);
    EXPECT_EQ(dac->GetOutputFrameCount(), 0u);
    EXPECT_EQ(dac->GetOutputReadPos(), pos);
    // Stopped: silence, and nothing consumed.
    device.ClearWritten();
    dac->RunSubmitPass();
    for (int16_t v : device.Written()) ASSERT_EQ(v, 0);
    EXPECT_EQ(dac->GetOutputFrameCount(), 0u);
    // Silence written while stopped does not count as an underrun.
    EXPECT_EQ(dac->GetUnderrunCount(), 0u);
}

TEST_F(DacFixture, DacSuspendIsIgnoredWhileRunning) {
    Build({});
    dac->RunSubmitPass();
    StartManual();
    system->Lock();
    dac->SuspendSubmitThread();
    system->Unlock();
    const int writes = device.Count(ScriptedDevice::kWrite);
    dac->RunSubmitPass();
    EXPECT_EQ(device.Count(ScriptedDevice::kWrite), writes + 1);
    EXPECT_TRUE(dac->IsDeviceOpen());
    // Stopped, it ends the submit thread, which closes the device; resuming opens it again.
    Event(Dac::kEventStop, 0);
    dac->RunAudioPass();
    dac->RunSubmitPass();
    dac->RunAudioPass();
    ASSERT_EQ(Dac::sProcessingMode.load(), Dac::kModeStopped);
    system->Lock();
    dac->SuspendSubmitThread();
    system->Unlock();
    EXPECT_FALSE(dac->IsDeviceOpen());
    EXPECT_FALSE(device.IsOpen());
    dac->RunSubmitPass();
    // The two writes are the pass while running and the one during the stop; the pass after the
    // suspend added none.
    EXPECT_EQ(device.Count(ScriptedDevice::kWrite), writes + 2);
    const int opens = device.Count(ScriptedDevice::kOpen);
    system->Lock();
    dac->ResumeSubmitThread();
    system->Unlock();
    dac->RunSubmitPass();
    EXPECT_EQ(device.Count(ScriptedDevice::kOpen), opens + 1);
    EXPECT_TRUE(dac->IsDeviceOpen());
}

TEST_F(DacFixture, DacVirtualModeIsPacedByItsClock) {
    Build({});
    // The large count makes later attempts to open fail as well, so the output stays without a
    // device for the whole test.
    device.FailNext(ScriptedDevice::kOpen, -ENOENT, 1000);
    // Timed from before the pass that starts the virtual clock: the start of the output may take a while on a busy
    // machine, and the clock runs meanwhile.
    const auto start = std::chrono::steady_clock::now();
    dac->RunSubmitPass();
    StartManual();
    ASSERT_FALSE(dac->IsDeviceOpen());
    ASSERT_EQ(dac->GetOutputFrameCount(), 4096u);
    dac->RunSubmitPass();
    dac->RunSubmitPass();
    // Two blocks of 2048 empty the ring; the audio pass then fills it for the third.
    EXPECT_EQ(dac->GetOutputFrameCount(), 0u);
    dac->RunAudioPass();
    dac->RunSubmitPass();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first pass (the open) started the clock; the third block drained is due 3 x 42.67 ms after it.
    EXPECT_GE(seconds, 3 * 2048.0 / 48000.0 - 0.002);
    EXPECT_EQ(dac->GetOutputFrameCount(), 2048u);
    // Three blocks are 12288 samples; in the ring of 8192 that leaves position 4096.
    EXPECT_EQ(dac->GetOutputReadPos(), 2048u * 2u);
}

TEST_F(DacFixture, DacOfflineModeMixesOnTheCallersThread) {
    Build({});
    dac->RunSubmitPass();
    StartManual(1);
    ASSERT_EQ(Dac::sProcessingMode.load(), Dac::kModeOffline);
    dac->RunAudioPass();  // gives up the execute-commands lock
    const double t0 = system->GetTime();
    for (int i = 0; i < 3; ++i) {
        // Offline the caller produces frames itself: under the lock, each event mixes one frame
        // and moves the system time on by one frame time.
        system->Lock();
        dac->Event1(Dac::kEventMixFrame, nullptr);
        system->Unlock();
    }
    EXPECT_NEAR(system->GetTime() - t0, 3 * system->GetFrameTime(), 1e-6);
    // Offline frames are not output.
    EXPECT_EQ(dac->GetDacProcessFrames(), 0u);
    EXPECT_EQ(dac->GetOutputFrameCount(), 0u);
    // Stop drives the frames itself until its command has run.
    dac->Stop();
    // No Drain or audio pass is needed before this check: the mode is already stopped when Stop
    // returns.
    EXPECT_EQ(Dac::sProcessingMode.load(), Dac::kModeStopped);
    dac->RunSubmitPass();
    dac->RunAudioPass();  // takes the lock back
    EXPECT_EQ(Dac::sOldProcessingMode.load(), Dac::kModeStopped);
}

TEST_F(DacFixture, DacSystemJobsScheduleFramesAhead) {
    Options o;
    o.systemJobs = true;
    o.watchdog = false;
    Build(o);
    dac->RunSubmitPass();
    Event(Dac::kEventStart, 0);
    // Stopped: a commands-only step runs the start.
    system->Lock();
    // The last argument asks for commands only, so nothing is scheduled although five frames are
    // requested.
    EXPECT_EQ(dac->ScheduleJobs(5, nullptr, true), 0);
    system->Unlock();
    ASSERT_EQ(Dac::sProcessingMode.load(), Dac::kModeRealTime);
    EXPECT_EQ(dac->GetStartCount(), 1);
    system->Lock();
    EXPECT_EQ(dac->ScheduleJobs(3, nullptr, false), 3);
    system->Unlock();
    EXPECT_EQ(dac->GetFramesCompleted(), 3u);
    EXPECT_EQ(dac->GetScheduledFrames(), 0);
    // 555 frames, then 557 or 558 each.
    EXPECT_GE(dac->GetOutputFrameCount(), 555u + 2 * 557u);
    EXPECT_LE(dac->GetOutputFrameCount(), 555u + 2 * 558u);
    EXPECT_DOUBLE_EQ(dac->GetSubmittedTime(), 3.0 * dac->GetFrameTime());
    system->Lock();
    Event(Dac::kEventStop, 0);
    dac->ScheduleJobs(1, nullptr, true);
    system->Unlock();
    EXPECT_EQ(Dac::sProcessingMode.load(), Dac::kModeStopped);
}

TEST_F(DacFixture, DacCreationFailsWithoutItsMemory) {
    // Each named block is refused in turn. The creation must fail as a whole, leaving no voice, no
    // output registered with the system and the static active flag down.
    const char* blocks[] = {
        "Qel::Audio::Core::Dac - MixJob-related Memory",   "Qel::Audio::Core::Dac::mpOutputBuffers",
        "Qel::Audio::Core::Dac::mpDacProcessOutputBuffer", "Qel::Audio::Core::Mixer::Mixer and SampleBuffer Memory",
        "Qel::Audio::Core::Dac External Data Memory",
    };
    for (const char* name : blocks) {
        SCOPED_TRACE(name);
        Options o;
        o.build = false;
        o.manual = false;  // no thread may be left behind
        Rebuild(o);
        allocator.RefuseName(name);
        Voice* v = MakeVoice({{nullptr, SubMix::GetPlugInDescRunTime(), 2}, {nullptr, Dac::GetPlugInDescRunTime(), 0}});
        // Lifted right away, so that the next round's Rebuild gets its memory.
        allocator.RefuseName(nullptr);
        EXPECT_EQ(v, nullptr);
        EXPECT_EQ(system->GetDac(), nullptr);
        EXPECT_FALSE(Dac::sDacActive.load());
    }
}

TEST_F(DacFixture, LoadBalancerCases) {
    Options o;
    o.build = false;
    Build(o);
    // Reads toneParams when it is called, so the parameters filled in below must be set before the
    // first voice is made.
    auto voice = [&] {
        Voice* v = MakeVoice({{toneParams, ToneDesc(), 2}, {nullptr, Send::GetPlugInDescRunTime(), 2}});
        return v;
    };
    toneParams[0].SetFloat(100.0f);
    toneParams[0].SetTypeInfo(kParameterTypeFloat);
    toneParams[1].SetFloat(0.1f);
    toneParams[1].SetTypeInfo(kParameterTypeFloat);
    // A Drain after each creation puts a, b and c into separate command batches, from oldest to
    // latest, which the order of expulsion below depends on.
    Voice* a = voice();
    Drain();
    Voice* b = voice();
    Drain();
    Voice* c = voice();
    Drain();
    CpuLoadBalancer balancer;
    balancer.Init(system);
    system->SetCpuFrequency(1.0e6f);  // one mixer frame: 1e6 x 256 / 22050 = 11610 cycles

    // The cycle-count mask blocks every reading: no overhead, and with the budget at 100 nothing goes.
    balancer.ResumeOverheadCounting();
    balancer.PauseOverheadCounting();
    balancer.Balance();
    EXPECT_EQ(balancer.GetOverheadAverage(), 0.0f);
    EXPECT_EQ(system->GetNumActiveVoices(), 3);

    // Priority 100 is protected, however far over the budget.
    system->SetCpuBudget(50.0f);
    balancer.Balance();
    EXPECT_EQ(system->GetNumActiveVoices(), 3);

    // Equal lowest priorities: the voice of the latest command batch goes first, then the oldest.
    system->Lock();
    a->SetPriority(10.0f);
    b->SetPriority(10.0f);
    c->SetPriority(10.0f);
    system->Unlock();
    Drain();
    // d is created and given its priority in one batch, the latest.
    Voice* d = voice();
    system->Lock();
    d->SetPriority(10.0f);
    system->Unlock();
    Drain();
    for (Voice* v : {a, b, c, d}) v->GetCpuEstimate().OverRide(4000.0f);
    // 16000 required against 5805: an excess of 10195 takes three voices of 4000.
    EXPECT_EQ(balancer.FindLowestPriorityVoice(), d);
    // Two voices would free 8000, still short of 10195, so a third goes. d is first as the latest,
    // then a and b as the oldest; c alone needs 4000, which fits in 5805.
    balancer.Balance();
    EXPECT_EQ(system->GetNumActiveVoices(), 1);
    EXPECT_TRUE(d->IsExpelled());
    EXPECT_TRUE(a->IsExpelled());
    EXPECT_TRUE(b->IsExpelled());
    EXPECT_FALSE(c->IsExpelled());
    // An excess smaller than one voice's estimate expels exactly one.
    Voice* e = voice();
    Voice* f = voice();
    system->Lock();
    e->SetPriority(20.0f);
    f->SetPriority(30.0f);
    system->Unlock();
    Drain();
    // c is still active and has to be lowered from 4000, or the sum would be 8000. At 6000 the
    // excess is 195, and expelling c, the lowest priority at 10, leaves 4000.
    c->GetCpuEstimate().OverRide(2000.0f);
    e->GetCpuEstimate().OverRide(2000.0f);
    f->GetCpuEstimate().OverRide(2000.0f);  // 6000 against 5805
    balancer.Balance();
    EXPECT_TRUE(c->IsExpelled());
    EXPECT_FALSE(e->IsExpelled());
    EXPECT_FALSE(f->IsExpelled());
}

}  // namespace
}  // namespace QvTest
