// The MPEG layer III decoder on hand-made frames: headers, the reservoir, failed frames, stereo modes, and the
// requantisation and reordering tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/Layer3Core.h"
#include "audio/decoders/Layer3Dec.h"
#include "audio/decoders/Layer3Tables.h"
#include "audio/decoders/RegisterDecoders.h"
#include "tests/audio/support/TestAllocator.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;

struct L3BitWriter {
    std::vector<uint8_t> bytes;
    unsigned bits = 0;
    void Put(uint32_t value, unsigned n) {
        for (unsigned i = n; i-- > 0;) {
            if (bits % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80u >> (bits % 8));
            ++bits;
        }
    }
};

// One granule channel's fields: a single pair (1, 0) coded with table 1 at global gain 210, so line 0 = 1.0.
void L3PutGranule(L3BitWriter& w, bool lsf, bool coded) {
    w.Put(coded ? 3 : 0, 12);  // part2_3_length
    w.Put(coded ? 1 : 0, 9);   // big_values
    w.Put(210, 8);             // global_gain
    w.Put(0, lsf ? 9 : 4);     // scalefac_compress
    w.Put(0, 1);               // window_switching_flag
    w.Put(1, 5), w.Put(0, 5), w.Put(0, 5);
    w.Put(0, 4), w.Put(0, 3);  // region counts
    if (!lsf) w.Put(0, 1);     // preflag
    w.Put(0, 1), w.Put(0, 1);
}

// An MPEG-1 32 kHz 128 kbit/s frame (572 bytes after the header): mono, or joint stereo with the given mode
// extension where only the left channel holds the pair. The granules' main data lie at dataAt bytes into this
// frame's main data (or, with dataAt < 0, are not written: a later frame reaches back for them).
std::vector<uint8_t> L3Frame(unsigned mainDataBegin, bool stereo, unsigned modeExtension = 0, int dataAt = 0,
                             unsigned bitRateIndex = 9) {
    std::vector<uint8_t> f = {0xFF, 0xFB, static_cast<uint8_t>((bitRateIndex << 4) | 0x08),
                              static_cast<uint8_t>(stereo ? (0x40 | (modeExtension << 4)) : 0xC0)};
    const unsigned sideBytes = stereo ? 32 : 17;
    L3BitWriter side;
    side.Put(mainDataBegin, 9);
    side.Put(0, stereo ? 3 : 5);
    side.Put(0, stereo ? 8 : 4);
    for (int gr = 0; gr < 2; ++gr)
        for (int ch = 0; ch < (stereo ? 2 : 1); ++ch) L3PutGranule(side, false, ch == 0);
    EXPECT_EQ(side.bytes.size(), sideBytes);
    f.insert(f.end(), side.bytes.begin(), side.bytes.end());
    std::vector<uint8_t> main(572 - sideBytes, 0);
    // "010" for each granule's left channel: 0b01001000.
    if (dataAt >= 0) main[dataAt] = 0x48;
    f.insert(f.end(), main.begin(), main.end());
    return f;
}

class Mp30 : public ::testing::Test {
protected:
    void SetUp() override {
        DecoderRegistry::Install();
        system = System::CreateInstance(&allocator, 0x4000);
        ASSERT_NE(system, nullptr);
        registry = static_cast<DecoderRegistry*>(system->GetDecoderRegistry());
        RegisterAllDecoders(registry);
        out = SampleBuffer::CreateInstance(2, 0, 8 * 1152, &outRecord, storage.data(), system);
    }
    void TearDown() override {
        system->Release();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
    }
    // Every frame of the stream decoded; per channel, the samples in order.
    std::vector<std::vector<float>> DecodeStream(const std::vector<uint8_t>& stream, unsigned channels,
                                                 unsigned frames) {
        Decoder* d = DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(MakeId("MP30")), channels, 4, system);
        EXPECT_NE(d, nullptr);
        std::vector<std::vector<float>> result(channels);
        if (!d) return result;
        d->Feed(stream.data(), frames * 1152, Decoder::kFeedTypeNew, 0, nullptr, 0,
                static_cast<uint32_t>(stream.size()));
        const int n = d->Decode(out, static_cast<int>(frames * 1152));
        EXPECT_EQ(n, static_cast<int>(frames * 1152));
        for (unsigned c = 0; c < channels; ++c) result[c].assign(out->LockChannel(c), out->LockChannel(c) + n);
        d->Release();
        return result;
    }
    static double Energy(const std::vector<float>& v, size_t from, size_t to) {
        double e = 0;
        for (size_t i = from; i < to; ++i) e += double(v[i]) * v[i];
        return e;
    }

    TestAllocator allocator;
    System* system = nullptr;
    DecoderRegistry* registry = nullptr;
    SampleBuffer outRecord{};
    std::vector<float> storage = std::vector<float>(2 * 8 * 1152);
    SampleBuffer* out = nullptr;
};

TEST_F(Mp30, HeadersGiveFrameLengthsAndRatesOrAreRefused) {
    struct Case {
        uint32_t header;
        bool valid;
        uint32_t length, samples, rateIndex;
    } cases[] = {
        {0xFFFB9064, true, 413, 1152, 0},  // MPEG-1 128 kbit/s 44.1 kHz
        {0xFFFB9264, true, 414, 1152, 0},  // padded
        {0xFFF39064, true, 257, 576, 3},   // MPEG-2 80 kbit/s 22.05 kHz
        {0xFFE39064, true, 518, 576, 6},   // MPEG 2.5 80 kbit/s 11.025 kHz
        {0xFFE39864, true, 716, 576, 8},   // MPEG 2.5 80 kbit/s 8 kHz
        {0xFFFB0064, false, 0, 0, 0},      // free format
        {0xFFFBF064, false, 0, 0, 0},      // bit-rate index 15
        {0xFFFB9C64, false, 0, 0, 0},      // reserved sample-rate code
        {0xFFFD9064, false, 0, 0, 0},      // layer II
        {0xFFEB9064, false, 0, 0, 0},      // reserved version code
        {0x7FFB9064, false, 0, 0, 0},      // no sync
    };
    for (const Case& c : cases) {
        Layer3Dec::Header h{};
        ASSERT_EQ(Layer3Dec::ProcessHeader(c.header, &h), c.valid) << std::hex << c.header;
        if (!c.valid) continue;
        EXPECT_EQ(h.mFrameLength, c.length) << std::hex << c.header;
        EXPECT_EQ(h.mSamples, c.samples);
        EXPECT_EQ(h.mSampleRateIndex, c.rateIndex);
    }
}

TEST_F(Mp30, PowersFollowTheSegmentTableUnlessExactIsAsked) {
    Layer3::InitTables();
    EXPECT_EQ(Layer3::sTwoToNegativeQuarterPower[255 - 210], 1.0f);
    const uint16_t values[3] = {8206, 32, 16383};
    float r[3];
    CMpegLayer3Base::SToPowerOf4Over3(3, values, r);
    EXPECT_NEAR(r[0], 165545.06f, 0.05f);
    EXPECT_NEAR(r[1], 101.5938f, 0.001f);
    for (int i = 0; i < 3; ++i) EXPECT_LT(std::fabs(r[i] / std::pow(values[i], 4.0 / 3.0) - 1.0), 0.0345);
    CMpegLayer3Base::SetExactPowerForTesting(true);
    CMpegLayer3Base::SToPowerOf4Over3(3, values, r);
    CMpegLayer3Base::SetExactPowerForTesting(false);
    EXPECT_FLOAT_EQ(r[0], 165516.78f);
}

TEST_F(Mp30, TheReservoirReachesBackAndAFirstFrameThatNeedsOldBytesIsSilent) {
    // Direct: the data in each frame itself. Reaching back: frame 1 asks for 10 bytes before it (silence) and
    // leaves the data for frame 2 in its last 10 bytes.
    std::vector<uint8_t> direct = L3Frame(0, false);
    std::vector<uint8_t> back = L3Frame(10, false, 0, -1);
    back[back.size() - 10] = 0x48;
    std::vector<uint8_t> second = L3Frame(10, false, 0, -1);
    back.insert(back.end(), second.begin(), second.end());
    const auto a = DecodeStream(direct, 1, 1);
    const auto b = DecodeStream(back, 1, 2);
    EXPECT_GT(Energy(a[0], 0, 1152), 1e-3);
    EXPECT_EQ(Energy(b[0], 0, 1152), 0.0);
    for (int i = 0; i < 1152; ++i) ASSERT_EQ(b[0][1152 + i], a[0][i]) << i;
}

TEST_F(Mp30, ABadFrameInsideAStreamIsSilentAndTheNextOneDecodes) {
    for (unsigned badIndex : {0u, 15u}) {
        std::vector<uint8_t> s = L3Frame(0, false);
        const std::vector<uint8_t> bad = L3Frame(0, false, 0, 0, badIndex);
        s.insert(s.end(), bad.begin(), bad.end());
        const std::vector<uint8_t> good = L3Frame(0, false);
        s.insert(s.end(), good.begin(), good.end());
        const auto r = DecodeStream(s, 1, 3);
        EXPECT_GT(Energy(r[0], 0, 1152), 1e-3) << badIndex;
        EXPECT_EQ(Energy(r[0], 1152, 2304), 0.0) << badIndex;
        EXPECT_GT(Energy(r[0], 2304, 3456), 1e-3) << badIndex;
    }
    // A stream that passes the request's bytes: the cut frame is silent, nothing is read past the bytes.
    std::vector<uint8_t> cut = L3Frame(0, false);
    cut.resize(300);
    const auto r = DecodeStream(cut, 1, 1);
    EXPECT_EQ(Energy(r[0], 0, 1152), 0.0);
}

TEST_F(Mp30, StereoTransformsRunOnlyWhereTheModeExtensionAsks) {
    const auto plain = DecodeStream(L3Frame(0, true, 0), 2, 1);
    EXPECT_GT(Energy(plain[0], 0, 1152), 1e-3);
    EXPECT_EQ(Energy(plain[1], 0, 1152), 0.0);  // the left channel's line stays on the left
    const auto ms = DecodeStream(L3Frame(0, true, 2), 2, 1);
    for (int i = 0; i < 1152; ++i) {
        ASSERT_EQ(ms[0][i], ms[1][i]);  // M alone: L = R = M / sqrt 2
        ASSERT_NEAR(ms[0][i], plain[0][i] * 0.70710677f, 1e-6f);
    }
    const auto mono = DecodeStream(L3Frame(0, false), 1, 1);
    for (int i = 0; i < 1152; ++i) ASSERT_FLOAT_EQ(mono[0][i], plain[0][i]);
}

TEST_F(Mp30, ShortBlocksAt8000HzAreReorderedOverAll576Lines) {
    CMpegLayer3Base core;
    core.mSampleRateIndex = 8;
    GranuleInfo gi{};
    gi.window_switching_flag = 1;
    gi.block_type = 2;
    std::vector<float> in(576), result(576, -1.0f);
    std::iota(in.begin(), in.end(), 0.0f);
    core.Reorder(gi, in.data(), result.data());
    std::vector<float> sorted = result;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, in);  // a permutation of every line
    // Band 0 is 8 lines wide: its lines of windows 0, 1, 2 interleave.
    EXPECT_EQ(result[0], 0.0f);
    EXPECT_EQ(result[1], 8.0f);
    EXPECT_EQ(result[2], 16.0f);
    EXPECT_EQ(result[3], 1.0f);
    EXPECT_EQ(result[24], 24.0f);  // band 1 starts at line 24
    EXPECT_EQ(result[25], 32.0f);
}

}  // namespace
}  // namespace QvTest
