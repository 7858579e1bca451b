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
#include "audio/decoders/QelLayer3Dec.h"
#include "audio/decoders/RegisterDecoders.h"
#include "content/snd/Layer3Blocks.h"
#include "content/snd/MusicTracks.h"
#include "tests/audio/support/TestAllocator.h"
#include "tests/support/LogCapture.h"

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
void L3PutGranule(L3BitWriter& w, bool lsf, bool coded, unsigned gain = 210) {
    w.Put(coded ? 3 : 0, 12);  // part2_3_length
    w.Put(coded ? 1 : 0, 9);   // big_values
    w.Put(gain, 8);            // global_gain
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
                             unsigned bitRateIndex = 9, unsigned gain = 210) {
    std::vector<uint8_t> f = {0xFF, 0xFB, static_cast<uint8_t>((bitRateIndex << 4) | 0x08),
                              static_cast<uint8_t>(stereo ? (0x40 | (modeExtension << 4)) : 0xC0)};
    const unsigned sideBytes = stereo ? 32 : 17;
    L3BitWriter side;
    side.Put(mainDataBegin, 9);
    side.Put(0, stereo ? 3 : 5);
    side.Put(0, stereo ? 8 : 4);
    for (int gr = 0; gr < 2; ++gr)
        for (int ch = 0; ch < (stereo ? 2 : 1); ++ch) L3PutGranule(side, false, ch == 0, gain + 3 * gr);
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

public:
    DecoderRegistry* Registry() const { return registry; }
    System* Sys() const { return system; }

protected:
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

TEST(Layer3Reservoir, BitReadsRewindsAndTheRingRewindKeepTheBytesInPlace) {
    Bit_Reserve r;
    r.reset();
    // Bytes written across the ring's end read straight on, and the counts survive dropping a whole ring.
    for (uint32_t i = 0; i < Bit_Reserve::kSize - 2; ++i) r.hputbuf(0);
    r.skipBytes(Bit_Reserve::kSize - 2);
    for (uint8_t b : {0xA5, 0x0F, 0x81, 0x7E, 0xC3}) r.hputbuf(b);
    EXPECT_EQ(r.getByteCount(), 5);
    EXPECT_EQ(r.hgetbits(4), 0xAu);
    EXPECT_EQ(r.hget1bit(), 0u);
    EXPECT_EQ(r.hgetbits(7), 0x50u);  // 101 then 0000
    EXPECT_EQ(r.hgetbits(0), 0u);
    EXPECT_EQ(r.hsstell() % 8, 4u);
    r.rewindNbits(4);
    EXPECT_EQ(r.hgetbits(12), 0x0F8u);
    r.rewindNbytes(1);
    EXPECT_EQ(r.hgetbits(28), 0xF817EC3u);
    EXPECT_EQ(r.getByteCount(), 0);
    const uint64_t before = r.hsstell();
    r.rewindBuffer();
    EXPECT_EQ(r.hsstell(), before - 8 * Bit_Reserve::kSize);
    EXPECT_EQ(r.getByteCount(), 0);
    r.rewindNbits(16);
    EXPECT_EQ(r.hgetbits(16), 0x7EC3u);
    // Reading past the bytes written drives the count negative, which fails a frame.
    r.hgetbits(8);
    EXPECT_LT(r.getByteCount(), 0);
}

TEST(Layer3Core, LeadingZerosAndLsfIntensityFactors) {
    const std::pair<uint32_t, unsigned> zeros[] = {{0, 32},    {1, 31},     {32, 26},
                                                   {8206, 18}, {16383, 18}, {0x80000000u, 0}};
    for (const auto& [x, lz] : zeros) EXPECT_EQ(LeadingZeroesCount(x), lz) << x;
    // Position 0 leaves both channels; odd positions scale the left, even ones the right: the factor 2^(-1/4) (row
    // 0) or 2^(-1/2) (row 1) to the power of the position halved, rounded up.
    struct Case {
        int position, row;
        float left, right;
    } cases[] = {
        {0, 0, 1.0f, 1.0f}, {1, 0, 0.8408964f, 1.0f}, {2, 0, 1.0f, 0.8408964f}, {3, 1, 0.5f, 1.0f}, {4, 1, 1.0f, 0.5f}};
    CMpegLayer3Base::SharedPreProcessing();  // builds the tables
    StereoTemp t;
    for (const Case& c : cases) {
        CMpegLayer3Base::I_Stereo_K_Values(c.position, c.row, 5, &t);
        EXPECT_NEAR(t.left[5], c.left, 1e-6f) << c.position << " " << c.row;
        EXPECT_NEAR(t.right[5], c.right, 1e-6f) << c.position << " " << c.row;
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

TEST_F(Mp30, TheWideSynthesisGivesTheNarrowFormsSamplesBitForBit) {
    // Frames of different gains in joint stereo, so that every slot of every sub-band window carries a history.
    std::vector<uint8_t> s;
    for (unsigned f = 0; f < 6; ++f) {
        const std::vector<uint8_t> frame = L3Frame(0, true, 2, 0, 9, 190 + 7 * f);
        s.insert(s.end(), frame.begin(), frame.end());
    }
    const auto wide = DecodeStream(s, 2, 6);
    CMpegLayer3Base::SetNarrowSynthesisForTesting(true);
    const auto narrow = DecodeStream(s, 2, 6);
    CMpegLayer3Base::SetNarrowSynthesisForTesting(false);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_GT(Energy(wide[0], 0, wide[0].size()), 1e-3);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(wide[c].size(), narrow[c].size());
        EXPECT_EQ(std::memcmp(wide[c].data(), narrow[c].data(), wide[c].size() * sizeof(float)), 0) << c;
    }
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

TEST_F(Mp30, AStreamLogsItsFirstBadFrameOnlyAndAShortReservoirAtItsStartNothing) {
    std::vector<uint8_t> s = L3Frame(0, false);
    for (unsigned badIndex : {0u, 15u}) {
        const std::vector<uint8_t> bad = L3Frame(0, false, 0, 0, badIndex);
        s.insert(s.end(), bad.begin(), bad.end());
    }
    qv_test::LogCapture log;
    DecodeStream(s, 1, 3);
    ASSERT_EQ(log.errors().size(), 1u) << log.text();
    EXPECT_NE(log.errors()[0].find("reserved version or sample-rate code in the frame at byte 576 of 1728"),
              std::string::npos)
        << log.text();
    // A first frame that reaches back (as after a jump into a stream) is silent without a word.
    log.clear();
    DecodeStream(L3Frame(10, false, 0, -1), 1, 1);
    EXPECT_TRUE(log.errors().empty()) << log.text();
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

namespace Snd = Quorvane::Content::Snd;

// Frames whose granules differ (the gain steps), cut into block decoders' granules.
Snd::Layer3Granules L3Granules(bool stereo, unsigned frames) {
    std::vector<uint8_t> s;
    for (unsigned f = 0; f < frames; ++f) {
        const std::vector<uint8_t> frame = L3Frame(0, stereo, 0, 0, 9, 200 + 2 * f);
        s.insert(s.end(), frame.begin(), frame.end());
    }
    Snd::Layer3Granules g;
    std::string error;
    EXPECT_TRUE(Snd::cutLayer3Granules(s.data(), s.size(), &g, &error)) << error;
    return g;
}

// The whole request decoded, asking 1152 samples a call; per channel.
std::vector<std::vector<float>> L3DecodeBlocks(Mp30& t, const char (&id)[5], unsigned channels,
                                               const std::vector<uint8_t>& blocks, const std::vector<uint8_t>& seek,
                                               uint32_t samples, uint32_t skip) {
    Decoder* d = DecoderRegistry::DecoderFactory(t.Registry()->GetDecoderHandle(MakeId(id)), channels, 4, t.Sys());
    std::vector<std::vector<float>> result(channels);
    EXPECT_NE(d, nullptr);
    if (!d) return result;
    d->Feed(blocks.data(), samples, Decoder::kFeedTypeNew, skip, seek.empty() ? nullptr : seek.data(), 0,
            static_cast<uint32_t>(blocks.size()));
    std::vector<float> storage(size_t(channels) * 1152);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(channels, 0, 1152, &record, storage.data(), t.Sys());
    for (;;) {
        const int n = d->Decode(buffer, 1152);
        if (n <= 0) break;
        for (unsigned c = 0; c < channels; ++c)
            result[c].insert(result[c].end(), buffer->LockChannel(c), buffer->LockChannel(c) + n);
    }
    d->Release();
    return result;
}

std::vector<std::vector<float>> DecodeAllOf(Mp30& t, const char (&id)[5], unsigned channels,
                                            const std::vector<uint8_t>& data, uint32_t samples,
                                            const std::vector<uint8_t>& seek) {
    return L3DecodeBlocks(t, id, channels, data, seek, samples, 0);
}

TEST_F(Mp30, El31DropsTheLatencyFromTwoBlockGroupsThenGivesWholeGranules) {
    const Snd::Layer3Granules g = L3Granules(false, 4);
    std::vector<uint8_t> seek;
    const std::vector<uint8_t> blocks = Snd::writeVersion1Blocks(g, &seek);
    Decoder* d = DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(MakeId("EL31")), 1, 4, system);
    ASSERT_NE(d, nullptr);
    d->Feed(blocks.data(), 8 * 576 - 1105, Decoder::kFeedTypeNew, 0, seek.data(), 0,
            static_cast<uint32_t>(blocks.size()));
    // The staging buffer is one granule: each call of 576 shows what one decode event gave.
    EXPECT_EQ(d->Decode(out, 47), 47);
    EXPECT_EQ(d->Decode(out, 576), 576);
    d->Release();
    // The same granules decoded from the start by the version 2 decoder, which has no latency to drop.
    std::vector<uint8_t> seek2;
    const auto whole = L3DecodeBlocks(*this, "L32P", 1, Snd::writeVersion2Blocks(g, &seek2), seek2, 8 * 576, 0);
    const auto el31 = L3DecodeBlocks(*this, "EL31", 1, blocks, seek, 8 * 576 - 1105, 0);
    ASSERT_EQ(el31[0].size(), 8u * 576 - 1105);
    for (size_t i = 0; i < el31[0].size(); ++i) ASSERT_EQ(el31[0][i], whole[0][1105 + i]) << i;
}

TEST_F(Mp30, SkipsJumpBlockGroupsAndDropTheRest) {
    const Snd::Layer3Granules g = L3Granules(false, 12);  // 24 granules
    std::vector<uint8_t> seek1, seek2;
    const std::vector<uint8_t> v1 = Snd::writeVersion1Blocks(g, &seek1);
    const std::vector<uint8_t> v2 = Snd::writeVersion2Blocks(g, &seek2);
    const uint32_t total = 24 * 576;
    // shift: where the skipped output starts in the unskipped one beyond the skip. L32S counts a skip from the
    // end of the decoder latency its stream carries, yet for a skip of at most 46 it jumps one block group only.
    struct Case {
        const char* id;
        uint32_t skip, shift;
    } cases[] = {{"EL31", 300, 0},     {"EL31", 40, 0},   {"EL31", 2000, 0}, {"L32S", 40, 576},
                 {"L32S", 7000, 1105}, {"L32P", 1200, 0}, {"L32P", 6000, 0}};
    for (const Case& c : cases) {
        const bool el31 = std::string(c.id) == "EL31";
        const uint32_t samples = el31 ? total - 1105 : total;
        const std::vector<uint8_t>& blocks = el31 ? v1 : v2;
        const std::vector<uint8_t>& seek = el31 ? seek1 : seek2;
        const char(&id)[5] = *reinterpret_cast<const char(*)[5]>(c.id);
        const auto full = L3DecodeBlocks(*this, id, 1, blocks, seek, samples, 0);
        const auto skipped = L3DecodeBlocks(*this, id, 1, blocks, seek, samples, c.skip);
        ASSERT_EQ(skipped[0].size(), samples - c.skip) << c.id << " " << c.skip;
        // A jump starts the cores cold: past the first two granules decoded, the samples are the full decode's.
        const size_t from = c.skip + c.shift;
        for (size_t i = 1152; i < skipped[0].size() && from + i < full[0].size(); ++i)
            ASSERT_EQ(skipped[0][i], full[0][from + i]) << c.id << " " << c.skip << " at " << i;
    }
}

TEST_F(Mp30, Version2BlocksReadTheirHeadersAndOffsets) {
    std::vector<uint8_t> block(258, 0);
    block[0] = 0x01;
    block[1] = 0x02;
    QelLayer32Block r;
    EXPECT_EQ(r.Read(block.data(), static_cast<uint32_t>(block.size())), 258u);
    EXPECT_EQ(r.GetGranuleOffset(), 2u);
    EXPECT_EQ(r.mGranuleSize, 256u);
    EXPECT_EQ(r.GetPcmSamples(), 0u);
    EXPECT_EQ(r.GetUsableSamples(), 576u);
    // Usable samples by mode, with and without a granule.
    const struct {
        uint32_t granuleSize, pcm, offset, mode, usable;
    } modes[] = {{100, 0, 100, 0, 476}, {0, 40, 0, 0, 40},   {100, 10, 5, 1, 576}, {0, 40, 0, 1, 40},
                 {0, 40, 3, 2, 80},     {100, 0, 7, 2, 576}, {0, 5, 0, 3, 576}};
    for (const auto& m : modes) {
        std::vector<uint8_t> granule(m.granuleSize, 0x11), dst(4096);
        std::vector<float> pcm(m.pcm + 1, 0.25f);
        const uint32_t size = QelLayer32Block::Write(dst.data(), granule.data(), m.granuleSize, pcm.data(), pcm.data(),
                                                     m.pcm, 2, m.mode, m.offset);
        EXPECT_EQ(size, QelLayer32Block::CalcSize(m.granuleSize, m.pcm, 2, m.offset));
        EXPECT_EQ(r.Read(dst.data(), size), size);
        EXPECT_EQ(r.GetUsableSamples(), m.usable) << m.mode << " " << m.granuleSize;
        EXPECT_EQ(r.GetBlockOffsetMode(), m.mode);
    }

    // Mode 0 with offset 100: samples 100 to 575 of its granule.
    const Snd::Layer3Granules g = L3Granules(false, 1);
    const std::vector<uint8_t>& granule = g.granules[0];
    std::vector<uint8_t> plain(4096), offset(4096);
    plain.resize(QelLayer32Block::Write(plain.data(), granule.data(), static_cast<uint32_t>(granule.size()), nullptr,
                                        nullptr, 0, 1, 0, 0));
    offset.resize(QelLayer32Block::Write(offset.data(), granule.data(), static_cast<uint32_t>(granule.size()), nullptr,
                                         nullptr, 0, 1, 0, 100));
    const auto a = L3DecodeBlocks(*this, "L32P", 1, plain, {}, 576, 0);
    const auto b = L3DecodeBlocks(*this, "L32P", 1, offset, {}, 476, 0);
    ASSERT_EQ(b[0].size(), 476u);
    for (size_t i = 0; i < 476; ++i) ASSERT_EQ(b[0][i], a[0][100 + i]) << i;
}

TEST_F(Mp30, ThreeChannelsDecodeOnTwoCores) {
    const Snd::Layer3Granules stereo = L3Granules(true, 3), mono = L3Granules(false, 3);
    std::vector<uint8_t> seek;
    const std::vector<uint8_t> stereoBlocks = Snd::writeVersion2Blocks(stereo, &seek);
    const std::vector<uint8_t> monoBlocks = Snd::writeVersion2Blocks(mono, &seek);
    // Each block group: the stereo core's block, then the mono core's.
    std::vector<uint8_t> both;
    size_t as = 0, am = 0;
    for (size_t k = 0; k < stereo.granules.size(); ++k) {
        const uint32_t ls = QelLayer32Block::ReadBlockSize(&stereoBlocks[as]);
        const uint32_t lm = QelLayer32Block::ReadBlockSize(&monoBlocks[am]);
        both.insert(both.end(), stereoBlocks.begin() + as, stereoBlocks.begin() + as + ls);
        both.insert(both.end(), monoBlocks.begin() + am, monoBlocks.begin() + am + lm);
        as += ls;
        am += lm;
    }
    const uint32_t n = 6 * 576;
    const auto three = L3DecodeBlocks(*this, "L32P", 3, both, {}, n, 0);
    const auto two = L3DecodeBlocks(*this, "L32P", 2, stereoBlocks, {}, n, 0);
    const auto one = L3DecodeBlocks(*this, "L32P", 1, monoBlocks, {}, n, 0);
    ASSERT_EQ(three[2].size(), n);
    EXPECT_EQ(three[0], two[0]);
    EXPECT_EQ(three[1], two[1]);
    EXPECT_EQ(three[2], one[0]);
    EXPECT_GT(Energy(three[2], 0, n), 1e-3);
}

TEST_F(Mp30, BlocksThatDoNotFitTheRequestAreSilentAndReadNoFurther) {
    const Snd::Layer3Granules g = L3Granules(false, 1);
    std::vector<uint8_t> seek;
    std::vector<uint8_t> blocks = Snd::writeVersion2Blocks(g, &seek);
    // A size word claiming 4000 bytes in a request of far fewer; the request still ends with its samples.
    blocks[0] = static_cast<uint8_t>((blocks[0] & 0xF0) | 0x0F);
    blocks[1] = 0xA0;
    const auto r = L3DecodeBlocks(*this, "L32P", 1, blocks, seek, 2 * 576, 0);
    ASSERT_EQ(r[0].size(), 2u * 576);
    EXPECT_EQ(Energy(r[0], 0, r[0].size()), 0.0);
    // Version 1 data cut inside its granule.
    std::vector<uint8_t> v1 = Snd::writeVersion1Blocks(g, &seek);
    v1.resize(v1.size() / 2);
    const auto c = L3DecodeBlocks(*this, "EL31", 1, v1, {}, 2 * 576 - 1105 + 576, 0);
    EXPECT_EQ(Energy(c[0], 0, c[0].size()), 0.0);
}

// Bits of a granule, MSB first from its first byte.
void L3SetBits(std::vector<uint8_t>& bytes, size_t at, uint32_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        const size_t bit = at + i;
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (bit % 8));
        if ((value >> (n - 1 - i)) & 1)
            bytes[bit / 8] |= mask;
        else
            bytes[bit / 8] &= static_cast<uint8_t>(~mask);
    }
}

TEST_F(Mp30, ABlockThatBreaksABoundEndsTheSoundWithOneLogLine) {
    // Eight stereo granules as version 2 blocks; granule 3 (the second of its frame: its fields follow the header
    // byte, the granule bit and 8 scfsi bits) is damaged, or its block. What it decoded before stays; from the
    // damaged block on the sound is silent, to the end of its samples, and one line names the fault.
    const Snd::Layer3Granules g = L3Granules(true, 4);
    std::vector<uint8_t> seek;
    const std::vector<uint8_t> clean = Snd::writeVersion2Blocks(g, &seek);
    const auto whole = L3DecodeBlocks(*this, "L32P", 2, clean, {}, 8 * 576, 0);
    ASSERT_GT(Energy(whole[0], 3 * 576, 4 * 576), 1e-3);
    size_t block3 = 0;
    for (int k = 0; k < 3; ++k) block3 += QelLayer32Block::ReadBlockSize(&clean[block3]);
    const size_t granule = (block3 + 2) * 8, fields = granule + 17;
    struct Case {
        const char* fault;
        size_t at;
        uint32_t value;
        unsigned bits;
    } cases[] = {
        {"big_values above 288", fields + 12, 289, 9},
        {"the part2_3 lengths pass the bytes left", fields, 4095, 12},
        {"the Huffman codes pass the channel's part2_3 length", fields, 1, 12},
        {"the header has a reserved version or sample-rate code", granule + 2, 3, 2},
        {"the header's channel mode does not match", granule + 4, 3, 2},
        {"window switching with block type 0", fields + 12 + 9 + 8 + 4, 0b100, 3},
        {"the block's size or granule passes the bytes left", block3 * 8, 0xFFF, 12},
        // A second header word with 300 PCM samples written from sample 300, no granule: past the granule.
        {"the block's PCM samples pass the 576-sample granule", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> blocks = clean;
        if (c.bits) L3SetBits(blocks, c.at, c.value, c.bits);
        if (c.bits == 0) {
            const uint32_t size = 6 + 300 * 2 * 2, w1 = (1u << 30) | (300u << 20) | (300u << 10);
            blocks.resize(block3 + size, 0);
            blocks[block3] = static_cast<uint8_t>(0xC0 | (size >> 8));
            blocks[block3 + 1] = static_cast<uint8_t>(size);
            for (int i = 0; i < 4; ++i) blocks[block3 + 2 + i] = static_cast<uint8_t>(w1 >> (24 - 8 * i));
        }
        qv_test::LogCapture log;
        const auto r = L3DecodeBlocks(*this, "L32P", 2, blocks, {}, 8 * 576, 0);
        ASSERT_EQ(r[0].size(), 8u * 576) << c.fault;
        for (size_t i = 0; i < 3 * 576; ++i) ASSERT_EQ(r[0][i], whole[0][i]) << c.fault << " at " << i;
        EXPECT_EQ(Energy(r[0], 3 * 576, 8 * 576) + Energy(r[1], 3 * 576, 8 * 576), 0.0) << c.fault;
        ASSERT_EQ(log.errors().size(), 1u) << c.fault << ": " << log.text();
        EXPECT_NE(log.errors()[0].find(std::string("L32P: ") + c.fault), std::string::npos) << log.text();
        EXPECT_NE(log.errors()[0].find("at byte " + std::to_string(block3) + " of a block of"), std::string::npos)
            << log.text();
    }
}

TEST_F(Mp30, AFailedSoundStaysSilentWhenItLoopsAndAnotherSoundOnTheDecoderPlays) {
    const Snd::Layer3Granules g = L3Granules(false, 2);
    std::vector<uint8_t> seek;
    const std::vector<uint8_t> clean = Snd::writeVersion1Blocks(g, &seek);
    std::vector<uint8_t> damaged = clean;
    L3SetBits(damaged, 8 + 2, 3, 2);  // the first granule's header: a reserved sample-rate code
    Decoder* d = DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(MakeId("EL31")), 1, 4, system);
    ASSERT_NE(d, nullptr);
    std::vector<float> storage2(1152);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(1, 0, 1152, &record, storage2.data(), system);
    const uint32_t samples = 4 * 576 - 1105;
    auto play = [&](const std::vector<uint8_t>& blocks) {
        d->Feed(blocks.data(), samples, Decoder::kFeedTypeNew, 0, nullptr, 0, static_cast<uint32_t>(blocks.size()));
        double energy = 0;
        uint32_t got = 0;
        while (got < samples) {
            const int n = d->Decode(buffer, 1152);
            if (n <= 0) break;
            for (int i = 0; i < n; ++i) energy += double(buffer->LockChannel(0)[i]) * buffer->LockChannel(0)[i];
            got += static_cast<uint32_t>(n);
        }
        EXPECT_EQ(got, samples);
        return energy;
    };
    qv_test::LogCapture log;
    EXPECT_EQ(play(damaged), 0.0);
    EXPECT_EQ(play(damaged), 0.0);  // the loop feeds the same blocks again
    EXPECT_EQ(log.errors().size(), 1u) << log.text();
    EXPECT_GT(play(clean), 1e-3);
    d->Release();
}

TEST_F(Mp30, MusicTrackBlocksDecodeAsTheirStream) {
    // The track's MPEG stream through MP30, and the asset's blocks, one request each, through EL31: the same
    // samples after the 1105 of latency, and each block's count what the decoder gives.
    const std::vector<float> pcm = Snd::synthesizeMusicTrack(0);
    const std::vector<uint8_t> mp3 = Snd::encodeMusicMp3(pcm);
    ASSERT_FALSE(mp3.empty());
    Snd::Layer3Granules g;
    ASSERT_TRUE(Snd::cutLayer3Granules(mp3.data(), mp3.size(), &g, nullptr));
    EXPECT_EQ(g.sampleRate, 22050u);
    EXPECT_EQ(g.channels, 2u);
    const double seconds = g.granules.size() * 576 / 22050.0;
    EXPECT_GE(seconds, 40.0);
    EXPECT_LE(seconds, 60.0);
    const auto whole = DecodeAllOf(*this, "MP30", 2, mp3, static_cast<uint32_t>(g.granules.size() * 576), {});
    Decoder* d = DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(MakeId("EL31")), 2, 4, system);
    ASSERT_NE(d, nullptr);
    std::vector<float> storage2(2 * 1152);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(2, 0, 1152, &record, storage2.data(), system);
    size_t at = 1105;
    double energy = 0;
    for (size_t first = 0; first < g.granules.size(); first += Snd::kMusicGranulesPerBlock) {
        Snd::Layer3Granules part = g;
        const size_t end = std::min(g.granules.size(), first + Snd::kMusicGranulesPerBlock);
        part.granules.assign(g.granules.begin() + static_cast<std::ptrdiff_t>(first),
                             g.granules.begin() + static_cast<std::ptrdiff_t>(end));
        const std::vector<uint8_t> blocks = Snd::writeVersion1Blocks(part, nullptr);
        const uint32_t samples = static_cast<uint32_t>((end - first) * 576 - (first == 0 ? 1105 : 0));
        d->Feed(blocks.data(), samples, first == 0 ? Decoder::kFeedTypeNew : Decoder::kFeedTypeContinue, 0, nullptr, 0,
                static_cast<uint32_t>(blocks.size()));
        uint32_t got = 0;
        while (got < samples) {
            const int n = d->Decode(buffer, static_cast<int>(std::min<uint32_t>(1152, samples - got)));
            ASSERT_GT(n, 0);
            for (int i = 0; i < n; ++i, ++at)
                for (unsigned c = 0; c < 2; ++c) {
                    const float v = buffer->LockChannel(c)[i];
                    ASSERT_EQ(v, whole[c][at]) << "sample " << at;
                    energy += double(v) * v;
                }
            got += static_cast<uint32_t>(n);
        }
    }
    d->Release();
    EXPECT_EQ(at, g.granules.size() * 576);
    EXPECT_GT(energy / (2.0 * at), 1e-3);  // music, not silence
}

}  // namespace
}  // namespace QvTest
