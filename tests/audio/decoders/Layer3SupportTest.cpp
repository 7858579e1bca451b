// The layer-3 support routines: the hybrid filter bank's four-lane kernels against a double-precision IMDCT, the
// bit registers, the version-2 block header, and block walking that meets a size below the block's head.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Layer3Core.h"
#include "audio/decoders/Layer3Tables.h"
#include "audio/decoders/QelLayer3Dec.h"
#include "audio/decoders/RegisterDecoders.h"
#include "tests/audio/support/TestAllocator.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;

TEST(CodecsLayer3, Imdct36X4MatchesADoubleIsoImdctWithEveryWindow) {
    CMpegLayer3Base::SharedPreProcessing();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int type = 0; type < 4; ++type) {
        double worst = 0.0;
        for (int trial = 0; trial < 50; ++trial) {
            // Inputs of 1/18 at most keep every output within full scale.
            alignas(16) float in[18][4];
            alignas(16) float out[36][4];
            double x[18][4];
            for (int k = 0; k < 18; ++k)
                for (int l = 0; l < 4; ++l) in[k][l] = static_cast<float>(x[k][l] = u(rng) / 18.0);
            for (int k = 0; k < 18; ++k)
                for (int l = 0; l < 4; ++l) x[k][l] = in[k][l];
            Imdct36X4Implementation(in, out, Layer3::win[type]);
            for (int l = 0; l < 4; ++l)
                for (int i = 0; i < 36; ++i) {
                    // ISO/IEC 11172-3: x_i = sum_k X_k cos(pi / 72 (2i + 1 + 18)(2k + 1)), then the window.
                    double sum = 0.0;
                    for (int k = 0; k < 18; ++k)
                        sum += x[k][l] * std::cos(M_PI / 72.0 * (2 * i + 1 + 18) * (2 * k + 1));
                    worst = std::max(worst, std::fabs(sum * double(Layer3::win[type][i]) - double(out[i][l])));
                }
        }
        EXPECT_LT(worst, 1e-5) << "block type " << type;
    }
}

TEST(CodecsLayer3, TheSynthesisDctMatchesADoubleDct) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    double worst = 0.0;
    for (int trial = 0; trial < 200; ++trial) {
        float x[32], y[32];
        for (float& v : x) v = static_cast<float>(u(rng));
        Dct32(x, y);
        for (int k = 0; k < 32; ++k) {
            double sum = 0.0;
            for (int n = 0; n < 32; ++n) sum += double(x[n]) * std::cos(M_PI * (2 * n + 1) * k / 64.0);
            worst = std::max(worst, std::fabs(sum - double(y[k])));
        }
    }
    // Sums of 32 values of at most 1: an error of a few float steps of their magnitude.
    EXPECT_LT(worst, 2e-5);
}

TEST(CodecsLayer3, OverlapAddKeepsTheSecondHalfAsTheNextStore) {
    alignas(16) float imdct[36][4], result[18][4], overlap[18][4] = {};
    for (int k = 0; k < 36; ++k)
        for (int l = 0; l < 4; ++l) imdct[k][l] = float(100 * k + l);
    OverlapAddX4Implementation(result, imdct, overlap);
    for (int k = 0; k < 18; ++k)
        for (int l = 0; l < 4; ++l) {
            EXPECT_EQ(result[k][l], imdct[k][l]);
            EXPECT_EQ(overlap[k][l], imdct[18 + k][l]);
        }
    OverlapAddX4Implementation(result, imdct, overlap);
    EXPECT_EQ(result[3][2], imdct[3][2] + imdct[21][2]);
}

TEST(CodecsLayer3, BitRegistersAndTheVersion2BlockHeader) {
    const uint8_t bytes[] = {0xA5, 0x0F, 0x33, 0x44, 0x55};
    QelLayer3Core core;
    core.FeedEncodedData(bytes);
    EXPECT_EQ(core.GetBits(0), 0u);
    EXPECT_EQ(core.mBitCount, 0u);
    EXPECT_EQ(core.GetBits(4), 0xAu);
    EXPECT_EQ(core.GetBits(8), 0x50u);
    EXPECT_EQ(core.GetBits(4), 0xFu);
    // 24 valid bits take one byte more; 25 take none.
    core.FeedEncodedData(bytes);
    core.GetBits(8);
    core.GetBits(16);  // three bytes loaded, none left in the register
    core.mBitCount = 24;
    core.LoadBitRegister();
    EXPECT_EQ(core.mBitCount, 32u);
    EXPECT_EQ(core.mpByte, bytes + 4);
    core.mBitCount = 25;
    core.LoadBitRegister();
    EXPECT_EQ(core.mpByte, bytes + 4);

    const uint8_t size[] = {0xC1, 0x23};
    EXPECT_EQ(QelLayer32Block::ReadBlockSize(size), 0x123u);
    const uint8_t extended[] = {0x80, 0x11, 0x40, 0x30, 0x0C, 0x05, 1, 2, 3, 4, 5, 0, 1, 0, 2, 0, 3};
    QelLayer32Block b;
    EXPECT_EQ(b.Read(extended, sizeof extended), 0x11u);
    EXPECT_EQ(b.GetBlockOffsetMode(), 1u);
    EXPECT_EQ(b.GetOffsetSamples(), 3u);
    EXPECT_EQ(b.GetPcmSamples(), 3u);
    EXPECT_EQ(b.mGranuleSize, 5u);
    EXPECT_EQ(b.GetGranuleOffset(), 6u);
    EXPECT_EQ(b.GetPcmDataOffset(), 11u);
    EXPECT_EQ(b.mChannels, 1u);
}

TEST(CodecsLayer3, SkippingStopsAtABlockSizeBelowItsHead) {
    // Version 2 blocks walked by their sizes to reach the skip: a size of 0 or 1 ends the data, so the request
    // is silence until its samples are done, and it ends.
    TestAllocator allocator;
    DecoderRegistry::Install();
    System* system = System::CreateInstance(&allocator, 0x4000);
    ASSERT_NE(system, nullptr);
    auto* registry = static_cast<DecoderRegistry*>(system->GetDecoderRegistry());
    RegisterAllDecoders(registry);
    std::vector<float> storage(2 * 1024);
    SampleBuffer record;
    SampleBuffer* out = SampleBuffer::CreateInstance(2, 0, 1024, &record, storage.data(), system);
    for (uint32_t id : {MakeId("L32P"), MakeId("L32S")})
        for (uint8_t sizeLow : {0, 1}) {
            std::vector<uint8_t> data(64, 0);
            data[1] = sizeLow;
            Decoder* d = DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(id), 2, 4, system);
            ASSERT_NE(d, nullptr);
            d->Feed(data.data(), 20000, Decoder::kFeedTypeNew, 7000, nullptr, 0, uint32_t(data.size()));
            size_t total = 0;
            for (int calls = 0; calls < 200; ++calls) {
                if (calls == 1) {  // the walk gave up every byte at once, none read as a block
                    EXPECT_EQ(static_cast<QelLayer3DecBase*>(d)->mReadPosition,
                              reinterpret_cast<uintptr_t>(data.data() + data.size()));
                }
                const int n = d->Decode(out, 1024);
                for (int i = 0; i < n; ++i) ASSERT_EQ(out->LockChannel(0)[i], 0.0f);
                total += size_t(n);
                if (n < 1024) break;
            }
            EXPECT_EQ(total, 13000u) << std::hex << id << std::dec << " size " << int(sizeLow);
            EXPECT_EQ(d->GetDecodingRequestDesc(), nullptr);
            d->Release();
        }
    system->Release();
    EXPECT_EQ(allocator.LiveBlocks(), 0);
}

}  // namespace
}  // namespace QvTest
