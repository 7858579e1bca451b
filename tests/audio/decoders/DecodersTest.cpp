// The decoder framework (registry, slots, the direct and buffered decode loops) and the PCM and QAS codecs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/PcmDecoders.h"
#include "audio/decoders/Qas1Dec.h"
#include "audio/decoders/RegisterDecoders.h"
#include "tests/audio/support/TestAllocator.h"
#include "tests/support/LogCapture.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;

// Gives each test a fresh System with the codecs registered and an eight-channel output buffer.
// TearDown releases the System and then expects no live block, so each test must release every
// decoder it makes.
class CodecsFramework : public ::testing::Test {
protected:
    void SetUp() override {
        DecoderRegistry::Install();
        system = System::CreateInstance(&allocator, 0x4000);
        ASSERT_NE(system, nullptr);
        registry = static_cast<DecoderRegistry*>(system->GetDecoderRegistry());
        ASSERT_NE(registry, nullptr);
        RegisterStandardRunTimeDecoders(registry);
        RegisterAllDecoders(registry);
        out = SampleBuffer::CreateInstance(8, 0, 1024, &outRecord, storage.data(), system);
    }
    void TearDown() override {
        system->Release();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }
    // The array reference accepts only a literal of four characters plus its terminator, so an id
    // of the wrong length does not compile. Loops over ids hold plain pointers and use IdOf
    // instead.
    Decoder* Make(const char (&id)[5], unsigned channels, unsigned slots = 4) {
        return DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(MakeId(id)), channels, slots, system);
    }
    // Returns a copy, since the next Decode writes over the same buffer.
    std::vector<float> Channel(unsigned c, unsigned n) const {
        const float* p = out->LockChannel(c);
        return std::vector<float>(p, p + n);
    }

    TestAllocator allocator;
    System* system = nullptr;
    DecoderRegistry* registry = nullptr;
    SampleBuffer outRecord{};
    std::vector<float> storage = std::vector<float>(8 * 1024, -9.0f);
    SampleBuffer* out = nullptr;
};

// One sample of the layout named by id, as the codec converts it.
float SampleOf(const char* id, const unsigned char* p) {
    struct Entry {
        const char* id;
        float (*convert)(const unsigned char*);
    };
    static const Entry kTable[] = {
        {"P6B0", &PcmSampleToFloat<PcmFormat::kPcm16Big>},    {"P6L0", &PcmSampleToFloat<PcmFormat::kPcm16Little>},
        {"P2B0", &PcmSampleToFloat<PcmFormat::kPcm24Big>},    {"P2L0", &PcmSampleToFloat<PcmFormat::kPcm24Little>},
        {"P8S0", &PcmSampleToFloat<PcmFormat::kPcm8Signed>},  {"P8U0", &PcmSampleToFloat<PcmFormat::kPcm8Unsigned>},
        {"F3B0", &PcmSampleToFloat<PcmFormat::kFloat32Big>},  {"F3L0", &PcmSampleToFloat<PcmFormat::kFloat32Little>},
        {"PFN0", &PcmSampleToFloat<PcmFormat::kFloatNative>},
    };
    for (const Entry& e : kTable)
        if (!std::strcmp(e.id, id)) return e.convert(p);
    // An unknown id gives NaN, which is unequal even to itself, so a comparison with it fails
    // instead of passing unnoticed.
    return NAN;
}

// The run-time counterpart of MakeId, first character highest: "Qas1" becomes 0x51617331. The
// casts keep a character above 127 from spreading its sign over the other bytes.
uint32_t IdOf(const char* id) {
    return (uint32_t(uint8_t(id[0])) << 24) | (uint32_t(uint8_t(id[1])) << 16) | (uint32_t(uint8_t(id[2])) << 8) |
           uint8_t(id[3]);
}

TEST_F(CodecsFramework, RegistryHoldsTheFifteenCodecsInOrderAndKeepsTheFirstOfAnId) {
    // Each registration goes in front: after the standard set (Qas1) and all fifteen the list runs from the head
    // in the reverse of registration order, with Qas1 last.
    const char* ids[] = {"Esp0", "PFN0", "P8U0", "P8S0", "P2L0", "P2B0", "P6L0", "P6B0",
                         "F3L0", "F3B0", "MP30", "L32S", "L32P", "EL31", "Qas1"};
    ASSERT_EQ(registry->GetCount(), 15);
    for (int i = 0; i < 15; ++i) {
        const char* id = ids[i];
        const uint32_t v = IdOf(id);
        const DecoderDesc* d = registry->GetDecoderHandle(v);
        ASSERT_NE(d, nullptr) << id;
        EXPECT_EQ(registry->GetDescriptor(i), d) << id;
        // The list links through a node inside the descriptor. This checks the way back from the
        // node's address to the descriptor that holds it.
        EXPECT_EQ(DecoderRegistry::GetDecoderDescFromNode(&d->mLink), d);
        EXPECT_EQ(DecoderRegistry::GetDecoderModuleHandle(d), 0u);
    }
    EXPECT_EQ(registry->GetDecoderHandle(MakeId("EXm0")), nullptr);
    // The staging length is the codec's block in samples: 128 for Qas1 and 640 for a Speex frame,
    // which go through the buffered path. PCM has 0, since it can stop after any sample.
    EXPECT_EQ(registry->GetDecoderHandle(MakeId("Qas1"))->mStagingLength, 128);
    EXPECT_EQ(registry->GetDecoderHandle(MakeId("P6B0"))->mStagingLength, 0);
    EXPECT_EQ(registry->GetDecoderHandle(MakeId("Esp0"))->mStagingLength, 640);

    // A copy has the same id at another address, so the pointer that comes back tells which of the
    // two the registry kept.
    static DecoderDesc again = *Qas1Dec::GetDecoderDesc();
    EXPECT_EQ(registry->RegisterDecoder(&again), Qas1Dec::GetDecoderDesc());
    // A second run adds nothing and answers the last registration, Esp0's descriptor.
    EXPECT_EQ(registry->RegisterAllDecoders(), registry->GetDecoderHandle(MakeId("Esp0")));
    EXPECT_EQ(registry->RegisterStandardRunTimeDecoders(), Qas1Dec::GetDecoderDesc());
    EXPECT_EQ(registry->GetCount(), 15);
    EXPECT_EQ(registry->GetDescriptor(0), registry->GetDecoderHandle(MakeId("Esp0")));
}

TEST_F(CodecsFramework, SimpleCodecsSizeAlikeForAnyChannelCountAndResetOnlyTheirOwnFields) {
    for (const char* id : {"P6B0", "F3L0", "P8U0", "Qas1"}) {
        const DecoderDesc* d = registry->GetDecoderHandle(IdOf(id));
        uint32_t a1 = 0, a8 = 0;
        // These codecs hold no state per channel, so one channel and eight need the same size.
        EXPECT_EQ(d->mpGetSize(1, &a1), d->mpGetSize(8, &a8)) << id;
        EXPECT_EQ(a1, 16u) << id;
        EXPECT_EQ(a8, 16u) << id;
    }
    auto* d = static_cast<Pcm16BigDec*>(Make("P6B0", 2, 3));
    ASSERT_NE(d, nullptr);
    std::vector<unsigned char> data(40, 0);
    d->Feed(data.data(), 10, 0, 0, nullptr, 0, 40);
    d->Feed(data.data(), 10, 1, 0, nullptr, 0, 40);
    EXPECT_EQ(d->Decode(out, 4), 4);
    // Reset clears the codec's own position but not the queue. After 4 of 10 samples, slot 0 still
    // reports 6 left and slot 1 keeps its 10.
    d->Reset();
    EXPECT_EQ(d->mpDataHandle, nullptr);
    EXPECT_EQ(d->mSamplesLeft, 0);
    EXPECT_EQ(d->GetChannels(), 2u);
    EXPECT_EQ(d->GetSlotCount(), 3u);
    EXPECT_EQ(d->GetRequestDesc(1)->mSamples, 10u);
    EXPECT_EQ(d->GetSamplesRemaining(0), 6u);
    d->Release();
}

TEST_F(CodecsFramework, AFreshInstanceHoldsNothingAndTheRingWraps) {
    Decoder* d = Make("P6B0", 1, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetSamplesRemaining(0), 0u);
    EXPECT_EQ(d->GetCurrentRequestDesc(), nullptr);
    EXPECT_EQ(d->GetDecodingRequestDesc(), nullptr);
    EXPECT_EQ(d->Decode(out, 64), 0);
    // Three slots: the index goes from 1 to 2 and then wraps to 0. The returned request belongs to
    // the new index.
    uint8_t index = 1;
    EXPECT_EQ(d->AdvanceSlot(&index), d->GetRequestDesc(2));
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(d->AdvanceSlot(&index), d->GetRequestDesc(0));
    EXPECT_EQ(index, 0u);
    char scratch[16] = {1};
    EXPECT_EQ(Decoder::LoadDecoder(d, scratch, sizeof scratch, system), d);
    // The buffer handed to LoadDecoder keeps its contents, and both calls simply answer the
    // decoder itself.
    EXPECT_EQ(scratch[0], 1);
    EXPECT_EQ(d->SaveDecoder(), d);
    d->Release();
}

TEST_F(CodecsFramework, SlotsFillUpToTheirCountAndStartAtTheSkip) {
    Decoder* d = Make("P6B0", 1, 3);
    ASSERT_NE(d, nullptr);
    std::vector<unsigned char> data(200, 0);
    // Feed returns the index of the slot it filled. The request ends at 50 and starts at 7, so 43
    // samples remain.
    EXPECT_EQ(d->Feed(data.data(), 50, 0, 7, nullptr, 0, 100), 0);
    EXPECT_EQ(d->GetSamplesRemaining(0), 43u);
    EXPECT_EQ(d->Feed(data.data(), 50, 1, 5, nullptr, 0, 100), 1);
    EXPECT_EQ(d->GetSamplesRemaining(1), 45u);
    EXPECT_EQ(d->Feed(data.data(), 50, 1, 0, nullptr, 0, 100), 2);
    // The ring is full: nothing is stored.
    EXPECT_EQ(d->Feed(data.data(), 99, 1, 0, nullptr, 0, 198), 0);
    // A full ring also answers 0, the same as slot 0's index, so the return value cannot tell the
    // two apart. Slot 0's unchanged contents show that the feed was dropped.
    EXPECT_EQ(d->GetRequestDesc(0)->mSamples, 50u);
    EXPECT_EQ(d->GetSamplesRemaining(0), 43u);
    // Using up slot 0 frees it and the next feed lands there.
    EXPECT_EQ(d->Decode(out, 43), 43);
    // A sample count of 0 marks a slot as free. Slot 1 is now the current one, so the decode
    // position below is its skip, 5.
    EXPECT_EQ(d->GetRequestDesc(0)->mSamples, 0u);
    EXPECT_EQ(d->GetDecodePosition(), 5u);
    EXPECT_EQ(d->Feed(data.data(), 20, 1, 0, nullptr, 0, 40), 0);
    EXPECT_EQ(d->GetRequestDesc(0)->mSamples, 20u);
    d->Release();
}

// Bytes of each layout and the floats they give.
TEST_F(CodecsFramework, PcmBytesConvertAsEachLayoutDefines) {
    struct Row {
        const char* id;
        std::vector<unsigned char> bytes;
        float value;
    };
    // Big-endian 16-bit divides by 32768, little-endian by 32767, so 0x8000 gives -1 in one and
    // -1.0000305 in the other. Unsigned 8-bit is centred on 128: 0xFF gives (255 - 128) / 128 =
    // 0.9921875.
    const Row rows[] = {
        {"P6B0", {0x80, 0x00}, -1.0f},
        {"P6B0", {0x7F, 0xFF}, 32767.0f / 32768.0f},
        {"P6L0", {0x00, 0x80}, -1.0000305f},
        {"P6L0", {0xFF, 0x7F}, 1.0f},
        {"P8U0", {0x80}, 0.0f},
        {"P8U0", {0x00}, -1.0f},
        {"P8U0", {0xFF}, 0.9921875f},
        {"P8S0", {0x80}, -1.0f},
        {"P2B0", {0x80, 0x00, 0x00}, -1.0f},
        {"P2L0", {0xFF, 0xFF, 0x7F}, 0.99999988f},
        {"F3B0", {0x3F, 0x80, 0x00, 0x00}, 1.0f},
        {"F3L0", {0x00, 0x00, 0x80, 0x3F}, 1.0f},
        {"PFN0", {0x00, 0x00, 0x80, 0x3F}, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        Decoder* d = DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(IdOf(r.id)), 1, 2, system);
        ASSERT_NE(d, nullptr);
        d->Feed(r.bytes.data(), 1, 0, 0, nullptr, 0, static_cast<uint32_t>(r.bytes.size()));
        ASSERT_EQ(d->Decode(out, 1), 1);
        EXPECT_FLOAT_EQ(out->LockChannel(0)[0], r.value);
        // Stricter than the line above, which allows a few units in the last place.
        EXPECT_EQ(out->LockChannel(0)[0], r.value);
        d->Release();
    }
    // The little-endian 16-bit scale is the float nearest 1/32767, bit for bit.
    const unsigned char one[2] = {0x01, 0x00};
    // A sample of 1 returns the scale itself. 0x38000100 is 2^-15 x (1 + 2^-15), while 1/32768
    // would be 0x38000000.
    const float scale = PcmSampleToFloat<PcmFormat::kPcm16Little>(one);
    uint32_t bits;
    std::memcpy(&bits, &scale, 4);
    EXPECT_EQ(bits, 0x38000100u);
}

// Every member skips the same way: a stereo request with skip 10 starts 10 frames in and decodes 10 fewer; pieces of
// a call land one behind the other.
TEST_F(CodecsFramework, EveryPcmMemberHonoursTheSkipAndPiecesFollowEachOther) {
    for (const char* id : {"P6B0", "P6L0", "P2B0", "P2L0", "P8S0", "P8U0", "F3B0", "F3L0", "PFN0"}) {
        SCOPED_TRACE(id);
        const uint32_t v = IdOf(id);
        Decoder* d = DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(v), 2, 4, system);
        ASSERT_NE(d, nullptr);
        // The second character gives the width in bytes: '6' is 2, '2' is 3 and '8' is 1. The
        // others, F3B0, F3L0 and PFN0, are 4-byte floats.
        const unsigned width = id[1] == '6' ? 2 : id[1] == '2' ? 3 : id[1] == '8' ? 1 : 4;
        // Frame k holds a distinct value in each channel: the encoded k for channel 0, k + 100 for channel 1.
        auto encode = [&](int value, unsigned char* p) {
            const float f = float(value) / 256.0f;
            if (width == 4) {
                uint32_t b;
                std::memcpy(&b, &f, 4);
                // PFN0 has 'N' in this place and so is written low byte first, which is the native
                // order on a little-endian host.
                const bool big = id[2] == 'B';
                for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(b >> (big ? 24 - 8 * i : 8 * i));
            } else if (width == 1) {
                // The values are even, so halving loses nothing. The largest is 2 x 49 + 100 =
                // 198, which becomes 99 signed or 227 unsigned and fits a byte.
                p[0] = static_cast<unsigned char>(id[2] == 'U' ? value / 2 + 128 : value / 2);
            } else {
                // The shift makes every width stand for value / 256: shifted by 7 it is value x
                // 128 / 32768, and shifted by 15 it is value x 32768 / 2^23.
                const uint32_t w = static_cast<uint32_t>(value) << (width == 2 ? 7 : 15);
                for (unsigned i = 0; i < width; ++i)
                    p[i] = static_cast<unsigned char>(id[2] == 'B' ? w >> (8 * (width - 1 - i)) : w >> (8 * i));
            }
        };
        std::vector<unsigned char> a(30 * 2 * width), b(20 * 2 * width);
        for (int k = 0; k < 30; ++k) {
            encode(2 * k, &a[(2 * k) * width]);
            encode(2 * k + 100, &a[(2 * k + 1) * width]);
        }
        // The second request counts on from frame 30, so the two form one ramp. After the skip of
        // 10, output sample i is frame i + 10 on both sides of the join at i = 20.
        for (int k = 0; k < 20; ++k) {
            encode(2 * (k + 30), &b[(2 * k) * width]);
            encode(2 * (k + 30) + 100, &b[(2 * k + 1) * width]);
        }
        d->Feed(a.data(), 30, 0, 10, nullptr, 0, static_cast<uint32_t>(a.size()));
        d->Feed(b.data(), 20, 1, 0, nullptr, 0, static_cast<uint32_t>(b.size()));
        EXPECT_EQ(d->GetSamplesRemaining(0), 20u);
        ASSERT_EQ(d->Decode(out, 40), 40);
        for (int i = 0; i < 40; ++i) {
            // The expected value goes through the same bytes and conversion instead of value /
            // 256, because P6L0 scales by 1/32767.
            unsigned char e0[4], e1[4];
            encode(2 * (i + 10), e0);
            encode(2 * (i + 10) + 100, e1);
            auto decode = [&](const unsigned char* p) { return SampleOf(id, p); };
            ASSERT_EQ(out->LockChannel(0)[i], decode(e0)) << i;
            ASSERT_EQ(out->LockChannel(1)[i], decode(e1)) << i;
            // Channel 1 is 100 ahead, so reading one channel twice would be noticed.
            ASSERT_NE(out->LockChannel(0)[i], out->LockChannel(1)[i]);
        }
        EXPECT_FALSE(d->HasQueuedData());
        d->Release();
    }
}

TEST_F(CodecsFramework, PcmNeverReadsPastTheRequestsBytesAndCountZeroStillTakesTheRequest) {
    Decoder* d = Make("P6B0", 1, 2);
    const unsigned char bytes[4] = {0x40, 0x00, 0x40, 0x00};
    // Ten samples claimed, two present: the rest is silence.
    d->Feed(bytes, 10, 0, 0, nullptr, 0, sizeof bytes);
    ASSERT_EQ(d->Decode(out, 10), 10);
    // 0x4000 is 16384, and 16384 / 32768 = 0.5.
    EXPECT_EQ(Channel(0, 10), (std::vector<float>{0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The codec's event with a count of 0 takes the request and writes nothing.
    auto* pcm = static_cast<Pcm16BigDec*>(d);
    d->Feed(bytes, 2, 0, 0, nullptr, 0, sizeof bytes);
    // A marker that the conversion of these bytes cannot give, to show that nothing was written.
    out->LockChannel(0)[0] = 7.0f;
    EXPECT_EQ(Pcm16BigDec::DecodeEvent(d, out, 0), 0);
    // Nothing was delivered, yet the codec now holds the request's two samples as still to be
    // decoded.
    EXPECT_EQ(pcm->mSamplesLeft, 2);
    EXPECT_EQ(out->LockChannel(0)[0], 7.0f);
    d->Release();
}

// One QAS channel block with the given headers (4 per sub-block) and rows (15 x 4).
std::vector<unsigned char> QasBlock(const unsigned char (&headers)[16], unsigned char rowByte) {
    // 76 bytes are 16 of headers and 60 of rows. Each row has one byte per sub-block, so a
    // sub-block gets 2 header samples and 15 x 2 nibbles: 32 samples, 128 for the block.
    std::vector<unsigned char> b(76, rowByte);
    std::memcpy(b.data(), headers, 16);
    return b;
}

TEST_F(CodecsFramework, QasBlocksDecodeAsTheirHeadersAndNibblesSay) {
    Decoder* d = Make("Qas1", 1, 4);
    ASSERT_NE(d, nullptr);
    // All zero: 128 zeros.
    std::vector<unsigned char> zero(76, 0);
    d->Feed(zero.data(), 128, 0, 0, nullptr, 0, 76);
    ASSERT_EQ(d->Decode(out, 128), 128);
    EXPECT_EQ(Channel(0, 128), std::vector<float>(128, 0.0f));

    // Header 0x12 0x34: filter 2, first sample 0x3410 / 32768; row byte 0x8F with filter 0 and shift 0 in
    // sub-block 1: -1.0 then -0.125.
    const unsigned char h[16] = {0x12, 0x34, 0, 0, 0x00, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<unsigned char> b = QasBlock(h, 0);
    // Only column 1 is filled, so the change reaches sub-block 1 alone. Its samples begin at 32,
    // and 34 is the first after its two header samples. The high nibble comes first: 8 is -8 / 8
    // and F is -1 / 8.
    for (int r = 0; r < 15; ++r) b[16 + 4 * r + 1] = 0x8F;
    d->Feed(b.data(), 128, 0, 0, nullptr, 0, 76);
    ASSERT_EQ(d->Decode(out, 128), 128);
    EXPECT_FLOAT_EQ(out->LockChannel(0)[0], 0.4067383f);
    EXPECT_EQ(out->LockChannel(0)[0], float(0x3410) / 32768.0f);
    EXPECT_EQ(out->LockChannel(0)[34], -1.0f);
    EXPECT_EQ(out->LockChannel(0)[35], -0.125f);

    // Filter 1, shift 0, header samples 0, every data byte 0x11: 1 x 2^-3, then 0.9375 x 0.125 + 0.125. Header
    // bytes 0x52 0x80: filter 2 and -0.99755859375.
    const unsigned char f1[16] = {0x01, 0, 0x00, 0, 0x01, 0, 0x00, 0, 0x01, 0, 0x00, 0, 0x52, 0x80, 0x00, 0};
    std::vector<unsigned char> e = QasBlock(f1, 0x11);
    d->Feed(e.data(), 128, 0, 0, nullptr, 0, 76);
    ASSERT_EQ(d->Decode(out, 128), 128);
    EXPECT_EQ(out->LockChannel(0)[2], 0.125f);
    EXPECT_EQ(out->LockChannel(0)[3], 0.2421875f);
    // Sub-block 1 also uses filter 1 with zero header samples, so its first nibble gives the plain
    // 0.125 with nothing predicted.
    EXPECT_EQ(out->LockChannel(0)[34], 0.125f);
    // Sample 96 is the first of sub-block 3. Its header bytes 0x52 0x80 form 0x8050 without the
    // filter nibble, and -32688 / 32768 is the value expected.
    EXPECT_EQ(out->LockChannel(0)[96], -0.99755859375f);

    // Filter index 5 or shift 13 lie outside the tables: that sub-block is silent, the others decode.
    unsigned char bad[16] = {0x05, 0x10, 0x00, 0x10, 0x00, 0x10, 0x0D, 0x10, 0x01, 0x10, 0x00, 0x00, 0, 0, 0, 0};
    std::vector<unsigned char> c = QasBlock(bad, 0x11);
    d->Feed(c.data(), 128, 0, 0, nullptr, 0, 76);
    ASSERT_EQ(d->Decode(out, 128), 128);
    const std::vector<float> s = Channel(0, 128);
    // Both bad sub-blocks are silent throughout, header samples included, though those are not
    // zero in the data. Sub-block 2 follows with 0x1000 / 32768 = 0.125 at sample 64.
    EXPECT_EQ(std::vector<float>(s.begin(), s.begin() + 64), std::vector<float>(64, 0.0f));
    EXPECT_NE(s[64], 0.0f);
    EXPECT_NE(s[70], 0.0f);
    d->Release();
}

TEST_F(CodecsFramework, QasSkipCutsWholeBlocksThenInsideTheFirst) {
    // Stereo, skip 300: two whole blocks (2 x 76 x 2 = 304 bytes) skipped, then samples 44 to 127 of the third.
    Decoder* d = Make("Qas1", 2, 4);
    std::vector<unsigned char> data(4 * 2 * 76);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 37 + 11);
    // Arbitrary bytes could name a filter or shift outside the tables and silence a sub-block. The
    // low nibbles are therefore forced to filters 0 to 3 and shifts 0 to 12, while the high
    // nibbles keep their sample bits.
    for (int blk = 0; blk < 4; ++blk)
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < 4; ++j) {
                unsigned char* hd = &data[(blk * 2 + ch) * 76 + 4 * j];
                hd[0] = static_cast<unsigned char>((hd[0] & 0xF0) | (j & 3));
                hd[2] = static_cast<unsigned char>((hd[2] & 0xF0) | ((blk + j) % 13));
            }
    d->Feed(data.data(), 512, 0, 300, nullptr, 0, static_cast<uint32_t>(data.size()));
    std::vector<float> expected0(128), expected1(128);
    // Blocks alternate by channel, so channel 1's part of the third block lies 76 bytes behind
    // channel 0's. The skip of 300 is 2 x 128 + 44, which leaves 84 samples of this block.
    Qas1Dec::DecodeChannel(&data[304], expected0.data());
    Qas1Dec::DecodeChannel(&data[304 + 76], expected1.data());
    ASSERT_EQ(d->Decode(out, 84), 84);
    EXPECT_EQ(Channel(0, 84), std::vector<float>(expected0.begin() + 44, expected0.end()));
    EXPECT_EQ(Channel(1, 84), std::vector<float>(expected1.begin() + 44, expected1.end()));
    d->Release();
}

TEST_F(CodecsFramework, BufferedModeHoldsWhatWasNotAskedFor) {
    // 100 of a 128-sample block: 100 given, 28 held; the next 100 are those 28, then 72 of a new block, 56 held.
    Decoder* d = Make("Qas1", 1, 4);
    std::vector<unsigned char> data(3 * 76);
    // The mask clears bits 2 and 3 of every byte, so each low nibble is 0 to 3, valid both as a
    // filter and as a shift.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>((i * 91 + 3) & 0xF3);
    std::vector<float> all(384);
    // The reference is decoded block by block without the framework, so the pieces that Decode
    // hands out can be compared with one continuous run.
    for (int blk = 0; blk < 3; ++blk) Qas1Dec::DecodeChannel(&data[blk * 76], all.data() + 128 * blk);
    d->Feed(data.data(), 384, 0, 0, nullptr, 0, static_cast<uint32_t>(data.size()));
    ASSERT_EQ(d->Decode(out, 100), 100);
    EXPECT_EQ(d->GetHeldSamples(), 28u);
    EXPECT_EQ(Channel(0, 100), std::vector<float>(all.begin(), all.begin() + 100));
    ASSERT_EQ(d->Decode(out, 100), 100);
    EXPECT_EQ(d->GetHeldSamples(), 56u);
    EXPECT_EQ(Channel(0, 100), std::vector<float>(all.begin() + 100, all.begin() + 200));
    // The block's count has no effect on the codec: a request of 100 samples still decodes a whole block, of which
    // only the request's samples are kept.
    ASSERT_EQ(d->Decode(out, 500), 184);
    // 384 - 200 = 184 samples were left: the 56 held ones, then the whole third block.
    EXPECT_EQ(Channel(0, 184), std::vector<float>(all.begin() + 200, all.end()));
    EXPECT_FALSE(d->HasQueuedData());
    d->Feed(data.data(), 100, 0, 0, nullptr, 0, 76);
    EXPECT_EQ(d->Decode(out, 128), 100);
    // The block's other 28 samples lie past the request's end and are thrown away. Holding them
    // would put them in front of the next request.
    EXPECT_EQ(d->GetHeldSamples(), 0u);
    // A block the bytes do not hold whole is silence.
    d->Feed(data.data(), 128, 0, 0, nullptr, 0, 75);
    // 75 bytes are one short of a block. The request still delivers its full count, so timing is
    // kept and only the sound is missing.
    EXPECT_EQ(d->Decode(out, 128), 128);
    EXPECT_EQ(Channel(0, 128), std::vector<float>(128, 0.0f));
    d->Release();
}

TEST_F(CodecsFramework, ExtendedDecoderConvertsToSixteenBits) {
    EXPECT_EQ(DecoderExtended::TranslateF32ToS16(1.0f), 32767);
    EXPECT_EQ(DecoderExtended::TranslateF32ToS16(-1.5f), -32768);
    // -0.00005 x 32768 is about -1.64, and the expected -1 shows that the conversion cuts towards
    // zero; rounding would give -2. The first two checks show the clamp at both ends.
    EXPECT_EQ(DecoderExtended::TranslateF32ToS16(-0.00005f), -1);
    EXPECT_EQ(DecoderExtended::TranslateF32ToS16(0.99999f), 32767);
    DecoderExtended* e =
        DecoderExtended::DecoderExtendedFactory(registry->GetDecoderHandle(MakeId("P6B0")), 2, 4, system);
    ASSERT_NE(e, nullptr);
    std::vector<unsigned char> data(2 * 2 * 1500);
    // Writes big-endian words that count 0, 2, 4 and so on up to 5998, so each sample of the 1500
    // stereo frames differs from its neighbours.
    for (size_t i = 0; i < data.size(); i += 2) {
        data[i] = static_cast<unsigned char>(i >> 8);
        data[i + 1] = static_cast<unsigned char>(i);
    }
    e->Feed(data.data(), 1500, 0, static_cast<uint32_t>(data.size()));
    std::vector<int16_t> inter(2 * 1600, 99);
    EXPECT_EQ(e->DecodeInterleaved16(inter.data(), 1600), 1500);
    // Exact equality holds because P6B0 divides by 32768 and the way back multiplies by it, which
    // returns the same integer.
    for (size_t i = 0; i < 3000; ++i) ASSERT_EQ(inter[i], int16_t((data[2 * i] << 8) | data[2 * i + 1])) << i;
    // 1500 frames of two channels fill entries 0 to 2999. The first one behind them keeps its
    // filler, although 1600 frames were asked for.
    EXPECT_EQ(inter[3000], 99);
    e->Release();
    // A decoder that cannot be made leaves no extended record behind.
    allocator.RefuseName("Qel::Audio::Core::Decoder");
    // The null result alone would not reveal a record left behind; the live-block count in
    // TearDown does.
    EXPECT_EQ(DecoderExtended::DecoderExtendedFactory(registry->GetDecoderHandle(MakeId("P6B0")), 2, 4, system),
              nullptr);
    allocator.RefuseName(nullptr);
}

}  // namespace
}  // namespace QvTest
