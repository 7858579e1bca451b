// The mixer: gathering a frame from the input stage, sources that end, decay tails, voices without an input stage.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "tests/audio/support/CoreFixture.h"
#include "tests/audio/support/MixHarness.h"

using namespace Qel::Audio::Core;
using QvTest::AudioCoreFixture;
using QvTest::Recorded;
using QvTest::Source;

using AudioMixer = AudioCoreFixture;

namespace {
std::vector<float> Ramp(int from, int to) {  // from..to inclusive
    // The ends are inclusive, so Ramp(1, 256) holds 256 values, one full frame. With from above
    // to, the result is empty.
    std::vector<float> v;
    for (int i = from; i <= to; ++i) v.push_back(float(i));
    return v;
}
}  // namespace

TEST_F(AudioMixer, AFrameComesWholeOrGatheredFromShorterPasses) {
    struct Case {
        const char* name;
        std::vector<int> chunks;
        int passes;
        std::vector<int> requests;
    };
    // A pass asks for what the frame still lacks: 256, then 256 - 100 = 156, then 156 - 100 = 56.
    // In the uneven case the two chunk sizes take turns: 7, 200, 7 and then 42, because the last
    // chunk of 200 is cut to the rest of the frame.
    const Case cases[] = {
        {"one pass of 256 stays where it is", {256}, 1, {256}},
        {"100 + 100 + 56 gathered in the accumulation buffer", {100}, 3, {256, 156, 56}},
        {"uneven passes", {7, 200}, 4, {256, 249, 49, 42}},
    };
    system->SetMixerSampleRate(22050.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The helpers' state outlives the loop body, while the expectations below count one case
        // alone.
        QvTest::ResetCounters();
        for (size_t i = 0; i < c.chunks.size(); ++i) Source().chunks[i] = c.chunks[i];
        Source().chunkCount = static_cast<int>(c.chunks.size());
        Voice* v = MakeVoice({QvTest::SourceDesc(), QvTest::RecorderDesc()});
        Drain();
        QvTest::MixHarness mix(system);
        EXPECT_EQ(mix.Frame(), 1);
        EXPECT_EQ(Source().passes, c.passes);
        EXPECT_EQ(Source().requests, c.requests);
        // The source numbers its samples from 1, so a sample lost, repeated or swapped while
        // gathering would show here.
        EXPECT_EQ(Recorded().samples, Ramp(1, 256));
        EXPECT_EQ(v->mTailCount, 0.0f);
        // The release takes effect in the drain. Without both, this voice would still play into
        // the same recorder during the next case.
        system->Lock();
        v->Release();
        system->Unlock();
        Drain();
    }
}

TEST_F(AudioMixer, ASourceEndingMidFrameIsPaddedThenStopsTheVoice) {
    Source().total = 100;
    MakeVoice({QvTest::SourceDesc(), QvTest::RecorderDesc()});
    Drain();
    QvTest::MixHarness mix(system);
    EXPECT_EQ(mix.Frame(), 1);
    // 100 real samples followed by 156 zeros: the frame keeps its full length although the source
    // ran dry inside it.
    std::vector<float> expected = Ramp(1, 100);
    expected.resize(256, 0.0f);
    EXPECT_EQ(Recorded().samples, expected);
    // No decay was set, so there is no tail to play once the source is empty.
    EXPECT_EQ(mix.Frame(), 0);
    EXPECT_EQ(Recorded().runs, 1);  // nothing after the input stage ran in the second frame
}

TEST_F(AudioMixer, ADecayOf1000PlaysFourSilentFramesThenStops) {
    Source().total = 256;
    Voice* v = MakeVoice({QvTest::SourceDesc(), QvTest::EffectDesc(), QvTest::RecorderDesc()});
    v->GetPlugIn(1)->SetDecay(1000.0f);
    Drain();
    QvTest::MixHarness mix(system);
    std::vector<int> results;
    std::vector<float> tails;
    for (int f = 0; f < 6; ++f) {
        results.push_back(mix.Frame());
        tails.push_back(v->mTailCount);
    }
    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 1, 0}));
    // The first frame has real input and leaves the tail at 0. A silent frame then adds 256, and
    // the voice goes on while the count is below the decay: 768 < 1000 still plays the fifth
    // frame, 1024 stops the sixth, which adds nothing.
    EXPECT_EQ(tails, (std::vector<float>{0, 256, 512, 768, 1024, 1024}));
    EXPECT_EQ(Recorded().runs, 5);
    for (size_t i = 256; i < Recorded().samples.size(); ++i) ASSERT_EQ(Recorded().samples[i], 0.0f);
    EXPECT_EQ(v->GetCpuEstimate().GetAverage(), 0.0f);  // cycle reads are masked off
}

TEST_F(AudioMixer, AVoiceWithoutInputStageRunsFromItsFirstPlugIn) {
    Voice* master = MakeVoice({QvTest::TypeDesc(5), QvTest::RecorderDesc()});
    Drain();
    // The count starts at FLT_MAX and falls to 0 once frames have completed, although no input
    // stage feeds this voice.
    EXPECT_EQ(master->mTailCount, FLT_MAX);
    QvTest::MixHarness mix(system);
    for (int f = 0; f < 3; ++f) EXPECT_EQ(mix.Frame(), 1);
    EXPECT_EQ(master->mTailCount, 0.0f);
    EXPECT_EQ(Recorded().runs, 3);
    EXPECT_EQ(Recorded().firstRuns, 1);  // plug-in 1 is first-run only until the voice once completed a pass
}

TEST_F(AudioMixer, ScratchStackRefusesPastItsEnd) {
    alignas(128) static char area[1000];
    StackAllocator s;
    s.Init(area + 3, area + 1000);
    // Both ends are pulled inward to multiples of 128: 3 goes up to 128 and 1000 down to 896,
    // which leaves 768 usable bytes.
    EXPECT_EQ(s.GetBase() - area, 128);
    EXPECT_EQ(s.GetEnd() - area, 896);
    StackMemoryHandle a, b, c;
    EXPECT_TRUE(s.Alloc(&a, 1));
    EXPECT_EQ(s.GetTop() - s.GetBase(), 128);
    EXPECT_TRUE(s.Alloc(&b, 500));
    EXPECT_FALSE(s.Alloc(&c, 200));  // 128 + 512 + 256 would pass the end
    // A refused request leaves its handle null and the top where it was, at 128 + 512 = 640.
    EXPECT_EQ(c.Get(), nullptr);
    EXPECT_EQ(s.GetTop() - s.GetBase(), 640);
    // Blocks are freed in the reverse order of their allocation. The third handle got no block, so
    // it is not freed.
    s.Free(&b);
    s.Free(&a);
    EXPECT_EQ(s.GetTop(), s.GetBase());
    // A sample buffer for 100 samples: stride 104, storage 832 bytes for 2 channels.
    alignas(16) float data[208];
    alignas(16) char header[64];
    SampleBuffer* buffer = SampleBuffer::CreateInstance(2, 0, 100, header, data, system);
    EXPECT_EQ(buffer->GetMaxSamples(), 104);
    // The channels lie one after the other, so channel 1 starts one stride, not 100 samples,
    // behind channel 0.
    EXPECT_EQ(buffer->LockChannel(1) - buffer->LockChannel(0), 104);
    EXPECT_EQ(SampleBuffer::CalculateStorageSize(2, 100), 832u);
}
