// The fast FIR convolution engine and the two reverbs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/core/BufferReference.h"
#include "audio/core/SampleBuffer.h"
#include "audio/effects/FastFirEngine.h"
#include "audio/effects/ReverbIR1.h"
#include "tests/audio/effects/EffectsFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/irgen/ImpulseAsset.h"

using namespace QvEffectsTest;

namespace {

// An impulse asset in a shared buffer whose description records its size.
struct SharedAsset {
    // The recorded size can be set apart from the real one to test the bounds checks; 0xFFFFFFFF
    // stands for the real size. The storage is made of 64-bit words for alignment, and the count
    // rounds up with room to spare. The reference points into this object's own storage, so a copy
    // would refer to the original's.
    explicit SharedAsset(const std::vector<uint8_t>& bytes, uint32_t recordedSize = 0xFFFFFFFFu)
        : storage(bytes.size() / 8 + 2) {
        std::memcpy(storage.data(), bytes.data(), bytes.size());
        ref.Init(nullptr);
        ref.SetBuffer(storage.data());
        BufferDesc d;
        d.mWords[0] = recordedSize == 0xFFFFFFFFu ? uint32_t(bytes.size()) : recordedSize;
        ref.SetBufferDesc(d);
    }
    // Blocks follow the 48-byte header. Each takes s + 8 values: 8 in front, the first of which is
    // the divisor, then s of spectrum. With one partition per channel, block 1 is the first block
    // of channel 1.
    int16_t* Block(size_t k, int s) {
        return reinterpret_cast<int16_t*>(reinterpret_cast<char*>(storage.data()) + 48) + k * size_t(s + 8);
    }
    std::vector<uint64_t> storage;
    BufferReference ref;
};

// A response of the given taps (sample index, value), zero elsewhere, per channel.
std::vector<std::vector<float>> Taps(int length, std::vector<std::pair<int, float>> taps, int channels = 1) {
    // Each position must lie below length, as it is not checked. If a position is listed twice,
    // the last value wins.
    std::vector<std::vector<float>> r(size_t(channels), std::vector<float>(size_t(length), 0.0f));
    for (auto& ch : r)
        for (auto [at, v] : taps) ch[size_t(at)] = v;
    return r;
}

void PutHeader(std::vector<uint8_t>& asset, int index, int32_t v) {
    // Header words are big-endian: 1000 is written as 00 00 03 E8. The cast to unsigned comes
    // before the shift so that -1 becomes four FF bytes by defined arithmetic.
    for (int i = 0; i < 4; ++i) asset[size_t(4 * index + i)] = uint8_t(uint32_t(v) >> (24 - 8 * i));
}

// The engine alone, with a System for its allocator and two sample buffers of F = 256.
class ConvolutionEngine : public ::testing::Test {
protected:
    void SetUp() override {
        system = System::CreateInstance(&allocator, 4096);
        for (int i = 0; i < 2; ++i)
            buffers[i] = SampleBuffer::CreateInstance(8, 2, 256, &records[i], storage[i].data(), system);
    }
    void TearDown() override {
        // The engine has to go first, while the system is still there. The system itself comes
        // from the allocator too, so the count can reach zero only after its release.
        engine.reset();
        system->Release();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
    }
    // Configured for one slot of the asset (mono input, `outputs` outputs).
    void Start(const std::vector<uint8_t>& asset, int p, int s, int length, int outputs, int impulseChannels) {
        // The order matters: the channel counts size the memory, the memory must exist before the
        // slot is configured, and the schedule is worked out from the configured slots.
        engine = std::make_unique<FastFirEngine>();
        engine->SetChannels(1, outputs);
        ASSERT_EQ(engine->AllocateMemory(256, p, s, length, 0), 1);
        engine->Configure(256, p, p, s, impulseChannels, length, 0, true);
        engine->LoadDistributionCalc(nullptr);
        // Copied into the fixture because Filter is given a pointer into it on every frame.
        impulse = asset;
    }
    std::vector<float> Run(const std::vector<float>& x, int outputChannel = 0, float gain0 = 1.0f,
                           const short* second = nullptr) {
        std::vector<float> y;
        const bool use[2] = {false, false};
        for (size_t at = 0; at < x.size(); at += 256) {
            float* in = buffers[0]->LockChannel(0);
            // A last partial block is padded with zeros, so the result is always a multiple of 256
            // long. The engine's history is not cleared between calls: a second Run continues
            // where the first stopped.
            for (size_t i = 0; i < 256; ++i) in[i] = at + i < x.size() ? x[at + i] : 0.0f;
            engine->Filter(nullptr, buffers[0], buffers[1], system, Blocks(), second, nullptr, nullptr, gain0, 1.0f,
                           use);
            const float* out = buffers[1]->LockChannel(unsigned(outputChannel));
            y.insert(y.end(), out, out + 256);
        }
        return y;
    }
    const short* Blocks() const { return reinterpret_cast<const short*>(impulse.data() + 48); }

    QvTest::TestAllocator allocator;
    System* system = nullptr;
    SampleBuffer records[2];
    std::vector<float> storage[2] = {std::vector<float>(8 * 256), std::vector<float>(8 * 256)};
    SampleBuffer* buffers[2] = {};
    std::unique_ptr<FastFirEngine> engine;
    std::vector<uint8_t> impulse;
};

}  // namespace

TEST_F(ConvolutionEngine, AnImpulseLeavesAfterTwoPartitionsLessAFrame) {
    // Three partitions of 1024 hold the 3000 taps. The taps at 0, 1500 and 2999 fall one into
    // each, so all three have to be lined up correctly.
    const auto asset = QvIrgen::BuildAsset(Taps(3000, {{0, 0.5f}, {1500, -0.25f}, {2999, 0.125f}}), 1024, 2050, 1025);
    Start(asset, 1024, 2050, 3000, 1, 1);
    std::vector<float> x(256 * 24, 0.0f);
    x[0] = 1.0f;
    const std::vector<float> y = Run(x);
    for (size_t i = 0; i < y.size(); ++i) {
        // 2 x 1024 - 256 = 1792 is the delay of the first tap; the others follow at their own
        // distance.
        const float want = i == 1792 ? 0.5f : (i == 1792 + 1500 ? -0.25f : (i == 1792 + 2999 ? 0.125f : 0.0f));
        ASSERT_NEAR(y[i], want, 1e-4) << i;
    }
}

TEST_F(ConvolutionEngine, PartitionsStridesAndTheWorkBlock) {
    FastFirEngine e;
    e.SetChannels(1, 2);
    // The count rounds up: 1025 samples need a second partition, and 44100 / 1024 = 43.07 needs
    // 44.
    struct Case {
        int length, partitions;
    } cases[] = {{1, 1}, {1024, 1}, {1025, 2}, {2048, 2}, {44100, 44}};
    for (const Case& c : cases) {
        e.Configure(256, 1024, 1024, 2050, 1, c.length, 1, false);
        EXPECT_EQ(e.mImpulsePartitions[1], c.partitions) << c.length;
    }
    EXPECT_EQ(FastFirEngine::InputStride(1024), 2064);  // 2050 padded to 16
    EXPECT_EQ(FastFirEngine::WorkBlockBytes(256, 1024, 1, 2), 49456u);
    ASSERT_EQ(e.AllocateMemory(256, 1024, 2050, 8 * 1024, 0), 1);
    e.Configure(256, 1024, 1024, 2050, 1, 8 * 1024, 0, true);
    EXPECT_EQ(e.mInputStride, 2064);
    // Two outputs of 2064 floats of 4 bytes.
    EXPECT_EQ(e.mAccumulatorBytes, 2 * 2064 * 4);
    // Four frames per period with three counts each make 12 entries. They lie at the end of the
    // work block, so their end must match the computed size; a mismatch means the last table
    // overruns the allocation.
    EXPECT_EQ(reinterpret_cast<char*>(e.mSchedule + 12) - reinterpret_cast<char*>(e.mWorkBlock), 49456);
    EXPECT_EQ(e.mRingPartitions, 8);
}

TEST_F(ConvolutionEngine, TheScheduleSpreadsAPeriodsWork) {
    FastFirEngine e;
    e.SetChannels(1, 2);
    ASSERT_EQ(e.AllocateMemory(256, 1024, 2050, 8 * 1024, 0), 1);
    e.Configure(256, 1024, 1024, 2050, 1, 8 * 1024, 0, true);
    e.Configure(256, 1024, 1024, 2050, 1, 8 * 1024, 1, false);
    e.LoadDistributionCalc(nullptr);
    // One row per frame, with multiply-accumulate, forward and inverse counts in that order:
    // {2,1,0}, {3,0,0}, {3,0,0}, {0,0,2}. The sums are 8 partitions, 1 input and 2 outputs.
    EXPECT_EQ(std::vector<int>(e.mSchedule, e.mSchedule + 12), (std::vector<int>{2, 1, 0, 3, 0, 0, 3, 0, 0, 0, 0, 2}));

    // Every configuration hands out every item within the period, forward before multiply-accumulate before
    // inverse.
    struct Case {
        int p, in, out, a, b, c;
    } cases[] = {
        {256, 1, 1, 1, 0, 256}, {1024, 2, 2, 44, 3, 1024}, {4096, 1, 8, 100, 100, 1000}, {2048, 1, 6, 0, 0, 2048}};
    for (const Case& k : cases) {
        FastFirEngine f;
        f.SetChannels(k.in, k.out);
        // The added sample keeps the requested length above zero in the case where both slots are
        // empty.
        ASSERT_EQ(f.AllocateMemory(256, k.p, 2 * k.p + 2, k.a * k.p + 1, 0), 1);
        f.Configure(256, k.p, k.c, 2 * k.p + 2, 1, k.a * k.p, 0, true);
        f.Configure(256, k.p, k.c, 2 * k.p + 2, 1, k.b * k.p, 1, false);
        f.LoadDistributionCalc(nullptr);
        // stage carries over from row to row, so the order is checked across the whole period and
        // not just inside one frame.
        int totals[3] = {}, stage = 0;
        for (int r = 0; r < k.p / 256; ++r) {
            const int* row = f.mSchedule + 3 * r;
            // Visits the columns in the order the work is done, which differs from the order in
            // which they are stored.
            for (int col : {1, 0, 2}) {
                const int order = col == 1 ? 0 : (col == 0 ? 1 : 2);
                if (row[col] > 0) {
                    EXPECT_GE(order, stage) << k.p;
                    stage = order;
                }
                totals[col] += row[col];
            }
        }
        EXPECT_EQ(totals[1], k.in) << k.p;
        // The two slots share the multiply-accumulate items: 44 and 3 partitions give 44, not 47.
        EXPECT_EQ(totals[0], k.a > k.b ? k.a : k.b) << k.p;
        EXPECT_EQ(totals[2], k.out) << k.p;
    }
}

TEST_F(ConvolutionEngine, Envelopes) {
    FastFirEngine e;
    e.SetChannels(1, 1);
    ASSERT_TRUE(e.AllocateEnvelope(0, 1024, 8 * 1024));
    EXPECT_EQ(e.mEnvelopeSize[0], 8);
    // Entry j is level x (1 - j / (n x length)) raised to the type, and 0 once the bracket is used
    // up. With n = 8 and length 0.5 the ramp ends at 4, so j = 1 gives 0.75, squared 0.5625.
    // Length 5 puts the end at 40, and j = 1 gives 0.975 squared, or 0.950625. Length 0 gives
    // zeros throughout instead of a division by zero.
    struct Case {
        int type;
        float level, length;
        std::vector<float> want;
    } cases[] = {
        {2, 1.0f, 0.5f, {1, 0.5625f, 0.25f, 0.0625f, 0, 0, 0, 0}},
        {1, 2.0f, 0.5f, {2, 1.5f, 1, 0.5f, 0, 0, 0, 0}},
        {2, 1.0f, 5.0f, {1, 0.950625f, 0.9025f, 0.855625f, 0.81f, 0.765625f, 0.7225f, 0.680625f}},
        {1, 1.0f, 0.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        e.InitializeEnvelope(nullptr, 0, c.type, c.level, c.length);
        for (int j = 0; j < 8; ++j) EXPECT_NEAR(e.mEnvelope[0][j], c.want[size_t(j)], 1e-6) << c.type << " " << j;
    }
    // A longer response grows it (padded to 4); a shorter one keeps it.
    ASSERT_TRUE(e.AllocateEnvelope(0, 1024, 9 * 1024));
    // Nine partitions padded to a multiple of 4 make 12.
    EXPECT_EQ(e.mEnvelopeSize[0], 12);
    ASSERT_TRUE(e.AllocateEnvelope(0, 1024, 2 * 1024));
    EXPECT_EQ(e.mEnvelopeSize[0], 12);
}

TEST_F(ConvolutionEngine, StoppingASlotAndGrowingTheRing) {
    const auto asset = QvIrgen::BuildAsset(Taps(2048, {{0, 1.0f}, {700, 0.5f}, {1500, 0.25f}}), 1024, 2050, 1025);
    Start(asset, 1024, 2050, 2048, 1, 1);
    std::vector<float> x(256 * 8, 0.0f);
    x[0] = 1.0f;
    std::vector<float> y = Run(x);
    EXPECT_NEAR(y[1792], 1.0f, 1e-4);
    // Stopped after 2048 samples: what the overlap buffers hold plays out (the tap at 700, from the first
    // partition), nothing new is multiplied (the tap at 1500, nor a new pulse).
    engine->ResetReverb(0);
    std::vector<float> pulse(256 * 16, 0.0f);
    pulse[0] = 1.0f;
    y = Run(pulse);
    // The second run starts at sample 2048 of the stream. The tap at 700 is due at 1792 + 700 =
    // 2492, which is index 444 here; the one at 1500 would have come at index 1244 and must be
    // missing.
    for (size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], 1792 + 700 - 2048 == int(i) ? 0.5f : 0.0f, 1e-4) << i;

    // Growing the ring keeps the history's order around the write position and opens zeroed slots there.
    FastFirEngine g;
    g.SetChannels(1, 1);
    ASSERT_EQ(g.AllocateMemory(256, 256, 4, 3 * 256, 0), 1);
    // Three partitions of 4 values, numbered 1 to 12, so that the order after the move can be read
    // off directly.
    for (int k = 0; k < 12; ++k) g.mSpectrumRing[k] = float(k + 1);
    // Partition 0 lies before the write position and stays where it is. Partitions 1 and 2 move up
    // to slots 3 and 4, and the gap at 1 and 2 is zeroed: stale data there would be heard as input
    // that never came.
    g.mRingPosition = 1;
    ASSERT_TRUE(g.ReAllocateMemory(256, 4, 5 * 256));
    EXPECT_EQ(g.mRingPartitions, 5);
    EXPECT_EQ(std::vector<float>(g.mSpectrumRing, g.mSpectrumRing + 20),
              (std::vector<float>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_TRUE(g.ReAllocateMemory(256, 4, 2 * 256));  // smaller: nothing changes
    EXPECT_EQ(g.mRingPartitions, 5);
}

TEST_F(ConvolutionEngine, AFailedAllocationReportsAndLeavesNothing) {
    const long baseline = allocator.LiveBlocks();
    for (const char* name : {"Signal IR Buffer", "Reverb IR Buffer", "FFT instance"}) {
        // A fresh engine for each name, so that each failure meets different earlier allocations,
        // which then have to be returned.
        FastFirEngine e;
        e.SetChannels(1, 2);
        allocator.RefuseName(name);
        EXPECT_EQ(e.AllocateMemory(256, 1024, 2050, 4096, 0), 0) << name;
        allocator.RefuseName(nullptr);
        // The pointers are cleared as well as the memory returned; otherwise the destructor would
        // meet them again.
        EXPECT_EQ(e.mWorkBlock, nullptr);
        EXPECT_EQ(e.mSpectrumRing, nullptr);
        EXPECT_EQ(e.mFFT.mData, nullptr);
    }
    EXPECT_EQ(allocator.LiveBlocks(), baseline);
    FastFirEngine e;
    e.SetChannels(1, 1);
    ASSERT_EQ(e.AllocateMemory(256, 1024, 2050, 4096, 0), 1);
    // From here on the engine is working. A failed growth must leave its old ring in use, with the
    // same address and the same 4096 / 1024 = 4 partitions, so that a playing response is not
    // disturbed.
    float* ring = e.mSpectrumRing;
    allocator.RefuseName("Signal IR Buffer");
    EXPECT_FALSE(e.ReAllocateMemory(1024, 2050, 8192));
    allocator.RefuseName("Envelope Buffer");
    EXPECT_FALSE(e.AllocateEnvelope(0, 1024, 8192));
    allocator.RefuseName(nullptr);
    EXPECT_EQ(e.mSpectrumRing, ring);
    EXPECT_EQ(e.mRingPartitions, 4);
    EXPECT_EQ(e.mEnvelope[0], nullptr);
}

TEST_F(ConvolutionEngine, ABlockWithDivisorZeroAddsNothing) {
    auto asset = QvIrgen::BuildAsset(Taps(2048, {{0, 1.0f}, {1100, 0.5f}}), 1024, 2050, 1025);
    // The second block starts 2050 + 8 = 2058 values after the first. It is changed before Start,
    // which takes a copy.
    int16_t* second = reinterpret_cast<int16_t*>(asset.data() + 48) + 2058;
    second[0] = 0;
    Start(asset, 1024, 2050, 2048, 1, 1);
    std::vector<float> x(256 * 12, 0.0f);
    x[0] = 1.0f;
    const std::vector<float> y = Run(x);
    EXPECT_NEAR(y[1792], 1.0f, 1e-4);
    // The tap at 1100 belongs to the second partition and would appear at 1792 + 1100 = 2892,
    // inside the 3072 samples checked.
    for (size_t i = 1793; i < y.size(); ++i) ASSERT_NEAR(y[i], 0.0f, 1e-6) << i;
}

namespace {

class ReverbIR : public EffectsFixture {
protected:
    // Event 0 (apply) with the asset's reference, offset and slot, or event 1 (stop).
    void Apply(SharedAsset* asset, int slot, uintptr_t offset = 0, unsigned fx = 0) {
        // The offset travels in the pointer field of the first parameter, the slot in the second
        // and the reference in the third; the fourth is left as constructed.
        Param p[4];
        p[0].SetPointer(reinterpret_cast<void*>(offset));
        p[1].SetInt(slot);
        p[2].SetPointer(asset ? &asset->ref : nullptr);
        // The event is sent while the system lock is held, as in Stop.
        rig->GetSystem()->Lock();
        Fx(fx)->Event1(0, p);
        rig->GetSystem()->Unlock();
    }
    void Stop(int slot) {
        Param p[2];
        p[0].SetInt(slot);
        rig->GetSystem()->Lock();
        Fx()->Event1(1, p);
        rig->GetSystem()->Unlock();
    }
    ReverbIR1* R() const { return FxAs<ReverbIR1>(); }
    // No reserve, envelopes on (an int parameter).
    static FxSlot EnvelopeSlot() {
        FxSlot s = Slot("RIR1", {0.0});
        Param use;
        use.SetInt(1);
        use.SetTypeInfo(kParameterTypeInt);
        s.ctor.push_back(use);
        return s;
    }
    // Kept until after TearDown, which releases the voice that may still hold a reference.
    SharedAsset* MakeAsset(std::vector<std::pair<int, float>> taps, int length, int channels = 1, int p = 1024) {
        // Held by unique_ptr so that the address returned stays valid when the vector grows; a
        // voice may still refer to an earlier asset.
        assets.push_back(std::make_unique<SharedAsset>(
            QvIrgen::BuildAsset(Taps(length, std::move(taps), channels), p, 2 * p + 2, p + 1)));
        return assets.back().get();
    }
    std::vector<std::unique_ptr<SharedAsset>> assets;
    // frames must be at least 1, as the first sample is written without a check.
    std::vector<float> Pulse(size_t frames) {
        std::vector<float> x(256 * frames, 0.0f);
        x[0] = 1.0f;
        return x;
    }
};

}  // namespace

TEST_F(ReverbIR, SilentUntilAppliedThenTheEnginesLatency) {
    Make1("RIR1");
    auto asset = MakeAsset({{0, 0.5f}, {1500, 0.25f}}, 2048);
    // Noise goes in before anything is applied, so the zeros show that a reverb without a response
    // passes no dry signal.
    EXPECT_EQ(Run(Noise(1024)), std::vector<float>(1024, 0.0f));
    Apply(asset, 0);
    const std::vector<float> y = Run(Pulse(16));
    // Reported latency P - 256 = 768, while the first output comes at 2P - 256 = 1792: both as designed.
    EXPECT_EQ(R()->GetLatency(), 768.0f);
    // The length of the response plus the reported latency.
    EXPECT_EQ(R()->GetDecay(), 2048.0f + 768.0f);
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_NEAR(y[i], i == 1792 ? 0.5f : (i == 1792 + 1500 ? 0.25f : 0.0f), 1e-4) << i;
    EXPECT_EQ(asset->ref.GetRefCount(), 1u);
    // -1 stops whatever is playing. The frame that follows lets the stop take effect before the
    // reference count is read.
    Stop(-1);
    Run(Pulse(1));
    EXPECT_EQ(asset->ref.GetRefCount(), 0u);
    EXPECT_EQ(R()->mActive, 0);
    EXPECT_EQ(Run(Noise(512)), std::vector<float>(512, 0.0f));
}

TEST_F(ReverbIR, AMonoInputSpreadOverStereoWithAStereoResponse) {
    Make(22050.0f, 1, {Slot("RIR1", {}, 2)});
    // 1024 taps fill one partition per channel, which is what makes block 1 the whole response of
    // channel 1.
    auto asset = MakeAsset({{0, 1.0f}}, 1024, 2);
    // Channel 1 of the response: its first block's taps doubled through the divisor (half the divisor).
    int16_t* b1 = asset->Block(1, 2050);
    // Values are divided by the divisor, so half of it doubles the channel. An odd divisor loses
    // its fraction here, which the wider tolerance for the right channel allows for.
    b1[0] = int16_t(b1[0] / 2);
    Apply(asset, 0);
    Run(Pulse(12));
    const std::vector<float>& left = rig->Output(0);
    const std::vector<float>& right = rig->Output(1);
    EXPECT_NEAR(left[1792], 1.0f, 1e-3);
    EXPECT_NEAR(right[1792], 2.0f, 2e-3);
}

TEST_F(ReverbIR, BadAssetsAndSlotsAreIgnoredWithALogLine) {
    // The header words changed are 2 (channels), 3 (length), 5 (partition size), 6 (bin count) and
    // 7 (spectrum size). 128 is a power of two but is refused as well, being smaller than a frame.
    // 2049 and 2052 lie on either side of the required 2 x 1024 + 2. Length 4096 asks for four
    // blocks where two exist, and 40 recorded bytes do not even cover the 48-byte header.
    struct Case {
        const char* why;
        int header, value;  // header word to change (-1 none)
        int slot;
        uintptr_t offset;
        int32_t recordedSize;  // -1: the asset's
    } cases[] = {
        {"partition size not a power", 5, 1000, 0, 0, -1},
        {"partition size not a power", 5, 128, 0, 0, -1},
        {"spectrum size", 7, 2049, 0, 0, -1},
        {"spectrum size", 7, 2052, 0, 0, -1},
        {"impulse channels", 2, 3, 0, 0, -1},
        {"empty response", 3, 0, 0, 0, -1},
        {"blocks past the buffer", 3, 4096, 0, 0, -1},
        {"bin count", 6, -1, 0, 0, -1},
        {"blocks past the buffer", -1, 0, 0, 0, 4000},
        {"header past the buffer", -1, 0, 0, 0, 40},
        {"odd offset", -1, 0, 0, 1, -1},
        {"header past the buffer", -1, 0, 0, 0x7FFFFFF0, -1},
        {"slot 2 ignored", -1, 0, 2, 0, -1},
        {"slot -1 ignored", -1, 0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        Make1("RIR1");
        std::vector<uint8_t> bytes = QvIrgen::BuildAsset(Taps(2048, {{0, 1.0f}}), 1024, 2050, 1025);
        // Done before SharedAsset is built, because that copies the bytes.
        if (c.header >= 0) PutHeader(bytes, c.header, c.value);
        SharedAsset asset(bytes, c.recordedSize < 0 ? 0xFFFFFFFFu : uint32_t(c.recordedSize));
        qv_test::LogCapture log;
        Apply(&asset, c.slot, c.offset);
        EXPECT_EQ(Run(Pulse(8)), std::vector<float>(2048, 0.0f)) << c.why;
        EXPECT_TRUE(log.contains(c.why)) << c.why << ": " << log.text();
        // A refused asset must not stay referenced, or its owner could never release it.
        EXPECT_EQ(asset.ref.GetRefCount(), 0u) << c.why;
        EXPECT_EQ(R()->mActive, 0);
        // The rig goes before the asset, which is local to this pass of the loop.
        rig.reset();
    }
    Make1("RIR1");
    qv_test::LogCapture log;
    Apply(nullptr, 0);
    Run(Pulse(1));
    EXPECT_TRUE(log.contains("no buffer"));
}

TEST_F(ReverbIR, ASecondSlotTakesOverAndTheFirstStops) {
    Make1("RIR1");
    auto first = MakeAsset({{0, 1.0f}}, 2048);
    auto second = MakeAsset({{100, 0.5f}}, 5000);
    Set(1, 1.0);  // slot 1's gain
    Apply(first, 0);
    Run(Pulse(8));
    Apply(second, 1);
    // A silent frame brings slot 1 into play without adding a second pulse to its input.
    Run(std::vector<float>(256, 0.0f));
    EXPECT_EQ(R()->mSlotState[1], ReverbIR1::kRunning);
    EXPECT_EQ(R()->GetDecay(), 5000.0f + 768.0f);  // the longer response plus P - 256
    Stop(0);
    // Carries out the stop without rendering a frame, so the state between stopping and idle can
    // be seen. The reference is already returned at this point.
    rig->Drain();
    EXPECT_EQ(R()->mSlotState[0], ReverbIR1::kStopping);
    EXPECT_EQ(first->ref.GetRefCount(), 0u);
    // From the next frame slot 0 adds nothing; slot 1 answers a pulse (it started on fresh input).
    const std::vector<float> y = Run(Pulse(12));
    EXPECT_EQ(R()->mSlotState[0], ReverbIR1::kIdle);
    // Only slot 1's tap at 100 may answer. A second peak would mean that slot 0 still plays or
    // that slot 1 picked up the pulse sent before it started.
    for (size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], i == 1792 + 100 ? 0.5f : 0.0f, 1e-4) << i;
    // A response whose partition size differs from the playing one cannot join it.
    auto* other = MakeAsset({{0, 1.0f}}, 2048, 1, 512);
    qv_test::LogCapture log;
    Apply(other, 0);
    Run(Pulse(1));
    EXPECT_TRUE(log.contains("differ from the playing slot"));
    EXPECT_EQ(other->ref.GetRefCount(), 0u);
}

TEST_F(ReverbIR, EnvelopesShapeAndRebuild) {
    Make(22050.0f, 1, {EnvelopeSlot()});
    // Four partitions, with one tap at the start of partition 0 and one at the start of partition
    // 2, so that each reads a single envelope entry.
    auto asset = MakeAsset({{0, 1.0f}, {2048, 1.0f}}, 4096);
    Apply(asset, 0);
    Run(Pulse(1));
    EXPECT_EQ(R()->mEngine.mEnvelopeSize[0], 4);
    // Type 0: unshaped.
    std::vector<float> y = Run(Pulse(16));
    EXPECT_NEAR(y[1792], 1.0f, 1e-4);
    EXPECT_NEAR(y[1792 + 2048], 1.0f, 1e-4);
    // Linear over the whole envelope: partitions 0 and 2 get 1 and 0.5.
    Set(2, 1.0);
    y = Run(Pulse(16));
    EXPECT_NEAR(y[1792], 1.0f, 1e-4);
    EXPECT_NEAR(y[1792 + 2048], 0.5f, 1e-4);
    // A new level rebuilds it at the next frame.
    Set(3, 2.0);
    y = Run(Pulse(16));
    EXPECT_NEAR(y[1792], 2.0f, 2e-4);
    EXPECT_NEAR(y[1792 + 2048], 1.0f, 1e-4);
}

TEST_F(ReverbIR, AnApplyWithoutMemoryIsDropped) {
    // The envelope is on in this slot, so its buffer is one of the allocations that can fail.
    for (const char* name : {"Signal IR Buffer", "Reverb IR Buffer", "FFT instance", "Envelope Buffer"}) {
        Make(22050.0f, 1, {EnvelopeSlot()});
        auto asset = MakeAsset({{0, 1.0f}}, 2048);
        qv_test::LogCapture log;
        allocator.RefuseName(name);
        Apply(asset, 0);
        // The apply is carried out here, while the refusal is still in force. Lifting it first
        // would let the allocation succeed.
        rig->Drain();
        allocator.RefuseName(nullptr);
        EXPECT_TRUE(log.contains("no memory")) << name;
        EXPECT_EQ(Run(Pulse(8)), std::vector<float>(2048, 0.0f)) << name;
        EXPECT_EQ(asset->ref.GetRefCount(), 0u) << name;
        // The next apply works.
        Apply(asset, 0);
        const std::vector<float> y = Run(Pulse(8));
        EXPECT_NEAR(y[1792], 1.0f, 1e-4) << name;
        rig.reset();
    }
}

#include "audio/effects/ReverbModel1.h"

namespace {

class ReverbModel : public EffectsFixture {
protected:
    ReverbModel1* M() const { return FxAs<ReverbModel1>(); }
};

}  // namespace

TEST_F(ReverbModel, CombDelaysArePrimesAboveTheTravelTimes) {
    Make(22050.0f, 1, {Slot("RM10")});
    float size = 15.0f, d[6];
    // The distances run from 0.8 to 1.2 times the size in equal steps: for 15, from 12 to 18 by
    // 1.2. The size goes in by pointer because the held value is written back.
    M()->CalculateCombDistances(&size, d);
    const float want[6] = {12, 13.2f, 14.4f, 15.6f, 16.8f, 18};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(d[i], want[i], 1e-5) << i;
    int delays[6];
    M()->CalculateCombDelays(d, delays, 22050.0f, nullptr);
    EXPECT_EQ(std::vector<int>(delays, delays + 6), (std::vector<int>{769, 853, 929, 1009, 1087, 1153}));
    // Twice the rate does not just double the delays: 769 becomes 1543, not 1538, since each is
    // moved to a prime again.
    M()->CalculateCombDelays(d, delays, 44100.0f, nullptr);
    EXPECT_EQ(std::vector<int>(delays, delays + 6), (std::vector<int>{1543, 1693, 1847, 1997, 2153, 2309}));
    // The size is held between 2 and 83.3, and a value on the limit passes unchanged.
    struct Case {
        float in, out;
    } sizes[] = {{90, 83.3f}, {1, 2}, {-5, 2}, {83.3f, 83.3f}};
    for (const Case& c : sizes) {
        size = c.in;
        M()->CalculateCombDistances(&size, d);
        EXPECT_EQ(size, c.out) << c.in;
    }
    EXPECT_EQ(ReverbModel1::Primes()[0], 2.0f);
    EXPECT_EQ(ReverbModel1::Primes()[ReverbModel1::kPrimes - 1], 13999.0f);

    // Through the plug-in: the attribute is held in its range (80) and the configuration follows it.
    Set(0, 2.0);
    Set(1, 90.0);
    Run(Noise(256 * 3));
    EXPECT_EQ(M()->GetAttributeFloat(1), 80.0f);
    EXPECT_EQ(M()->mState, ReverbModel1::kRunning);
    // 1.2 x 80 = 96. The attribute's own limit of 80 is reached before the 83.3 of the
    // calculation.
    EXPECT_NEAR(M()->mCombDistances[5], 96.0f, 1e-4);
}

TEST_F(ReverbModel, LoopAndFeedbackGains) {
    Make(22050.0f, 1, {Slot("RM10")});
    Set(0, 2.0);
    Set(1, 15.0);
    Run(Noise(256 * 3));
    const float g1[6] = {0.0982f, 0.1077f, 0.1169f, 0.1262f, 0.1354f, 0.1446f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(M()->mG1[i], g1[i], 1e-4) << i;
    EXPECT_NEAR(M()->mG2[0], 0.7368f, 1e-4);
    EXPECT_NEAR(M()->mG2[5], 0.6988f, 1e-4);
    EXPECT_EQ(M()->mComb[0].mB, -M()->mG2[0]);
    // Each of the six combs contributes an equal share of the sum.
    EXPECT_EQ(M()->mComb[0].mD, 1.0f / 6.0f);
    // The decay: the longest comb's and all-pass's tails (here longer than twice the reverb time, 88200).
    EXPECT_EQ(M()->mAllPassDelay[0], 132);
    // A loop with gain g needs -10 / log10(g) passes to fall to 1e-10. The first comb's 0.7368
    // takes about 75.4 passes, at the longest delay of 1153; the all-pass gain of 0.7 takes about
    // 64.6 passes of 132. With one more delay of each the sum is about 96,700 samples, above the 2
    // x 2 s x 22050 = 88200 it is compared with.
    const double tail =
        1153.0 * (-10.0 / std::log10(double(M()->mG2[0]))) + 1153.0 + 132.0 * (-10.0 / std::log10(0.7)) + 132.0;
    EXPECT_NEAR(M()->GetDecay(), tail, 1.0);
    EXPECT_GT(tail, 88200.0);

    // Only the damping divisor: the table gains divided by max(divisor, g1[5] + 0.001).
    Set(2, 4.0);
    Run(Noise(256 * 2));
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(M()->mG1[i], g1[i] / 4.0f, 1e-4) << i;
    // 0.05 is below the floor of 0.1446 + 0.001, so the floor divides instead. The largest gain
    // then becomes 0.1446 / 0.1456, about 0.993, and stays under 1.
    Set(2, 0.05);
    Run(Noise(256 * 2));
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(M()->mG1[i], g1[i] / (0.1446f + 0.001f), 1e-3) << i;
    // A reverb time of 0.366 s or less: no feedback, each comb filters the input once.
    Set(0, 0.3);
    Run(Noise(256 * 2));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(M()->mG2[i], 0.0f) << i;
}

TEST_F(ReverbModel, ChannelsAndTheFirstFrames) {
    const std::vector<float> x = Noise(256 * 40);
    for (unsigned outputs : {1u, 2u, 4u, 6u, 8u}) {
        Make(22050.0f, 1, {Slot("RM10", {15.0}, outputs)});
        EXPECT_EQ(M()->mAllPassCount, ReverbModel1::CalculateNumAllPasses(int(outputs)));
        Set(0, 1.5);
        // The switch from off: one silent frame (computed), then the timer applies it and the tail starts.
        std::vector<float> y = Run(std::vector<float>(x.begin(), x.begin() + 256));
        EXPECT_EQ(y, std::vector<float>(256, 0.0f)) << outputs;
        y = Run(std::vector<float>(x.begin() + 256, x.end()));
        double energy = 0.0;
        for (float v : y) energy += double(v) * v;
        // A silent reverb would pass the finite check further down, so the tail must be shown to
        // exist first.
        EXPECT_GT(energy, 1.0) << outputs;
        const auto& out = [&](unsigned c) -> const std::vector<float>& { return rig->Output(c); };
        // With six or more outputs the last channel stays silent, and channels 3 and 4 repeat 0
        // and 2. Channel 1 must differ from channel 0, or the outputs would all carry one signal.
        if (outputs >= 6) {
            const unsigned lfe = outputs - 1;
            EXPECT_EQ(out(lfe), std::vector<float>(out(lfe).size(), 0.0f)) << outputs;
            EXPECT_EQ(out(3), out(0)) << outputs;  // all-pass 0 again
            EXPECT_EQ(out(4), out(2)) << outputs;  // all-pass 2 again
            EXPECT_NE(out(1), out(0)) << outputs;
        }
        // Four outputs are two pairs: the rear channels repeat the front ones.
        if (outputs == 4) {
            EXPECT_EQ(out(2), out(0));
            EXPECT_EQ(out(3), out(1));
        }
        for (float v : out(0)) ASSERT_TRUE(std::isfinite(v));
        // Off again: silence at once.
        Set(0, 0.0);
        // Zero from the very first sample: switching off cuts the tail instead of letting it ring
        // out, even though input keeps arriving.
        EXPECT_EQ(Run(x), std::vector<float>(x.size(), 0.0f)) << outputs;
        rig.reset();
    }
    EXPECT_FLOAT_EQ(2.0f / 7.0f, [&] {
        Make(22050.0f, 1, {Slot("RM10", {}, 8)});
        return M()->mAllPassOutputGain;
    }());
}
