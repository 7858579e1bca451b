// The file-format registry, the encoder registry and the stream pools.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/core/System.h"
#include "audio/decoders/EncoderRegistry.h"
#include "audio/decoders/FormatRegistry.h"
#include "audio/decoders/StreamPool.h"
#include "tests/audio/support/TestAllocator.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;

class Registries : public ::testing::Test {
protected:
    void SetUp() override {
        EncoderRegistry::Install();
        system = System::CreateInstance(&allocator, 0x4000);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override {
        system->Release();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }
    TestAllocator allocator;
    System* system = nullptr;
};

int ClaimsMp3(const void* data, uint32_t bytes) {
    if (bytes < 2) return -1;
    const auto* p = static_cast<const unsigned char*>(data);
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 ? 0 : -2;
}

TEST_F(Registries, FormatsRegisterOnceInOrderAndIdentifyTheirFiles) {
    GenericFormatRegistry* r = GenericFormatRegistry::GetInstance(system);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GenericFormatRegistry::GetInstance(system), r);
    EXPECT_EQ(r->GetMaxIdentifySize(), 0u);
    EXPECT_EQ(r->RegisterFormat(AiffFormat::GetFormatDesc()), 0);
    EXPECT_EQ(r->RegisterFormat(AiffFormat::GetFormatDesc()), 0);
    EXPECT_EQ(r->GetCount(), 1);
    const GenericFormatDesc mp3 = {nullptr, &ClaimsMp3, nullptr, nullptr, 0x4D503300u, 4096, 4};
    EXPECT_EQ(r->RegisterFormat(&mp3), 0);
    EXPECT_EQ(r->GetCount(), 2);
    EXPECT_EQ(r->GetMaxIdentifySize(), 4096u);
    EXPECT_EQ(r->GetMaxParserContextSize(), 8u);

    const unsigned char aiff[12] = {'F', 'O', 'R', 'M', 0, 0, 0, 40, 'A', 'I', 'F', 'F'};
    const unsigned char aifc[12] = {'F', 'O', 'R', 'M', 0, 0, 0, 40, 'A', 'I', 'F', 'C'};
    const unsigned char frame[4] = {0xFF, 0xFB, 0x90, 0x64};
    struct Case {
        const unsigned char* data;
        uint32_t bytes;
        int aiffAnswer;
        uint32_t identified;
    } cases[] = {{aiff, 12, 0, 0x41494646u}, {aiff, 11, -1, 0}, {aifc, 12, -2, 0}, {frame, 4, -1, 0x4D503300u}};
    for (const Case& c : cases) {
        EXPECT_EQ(AiffFormat::IdentifyFn(c.data, c.bytes), c.aiffAnswer);
        const GenericFormatDesc* d = r->IdentifyFormat(c.data, c.bytes);
        EXPECT_EQ(d ? d->mFormatId : 0u, c.identified);
    }
    // The copies belong to the registry; the System's object table frees them with it (TearDown counts).
}

TEST_F(Registries, AFullObjectTableRefusesTheFormatRegistry) {
    static int dummy[System::kObjectSlots];
    for (int i = 0; i < System::kObjectSlots; ++i) ASSERT_EQ(system->AddObject(0x100u + i, &dummy[i], nullptr), 0);
    EXPECT_EQ(GenericFormatRegistry::GetInstance(system), nullptr);
}

TEST_F(Registries, TheEncoderRegistryIsMadeOnFirstUseAndStaysEmpty) {
    auto* r = static_cast<EncoderRegistry*>(system->GetEncoderRegistry());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(system->GetEncoderRegistry(), r);
    EXPECT_EQ(r->GetCount(), 0);
    EXPECT_EQ(r->GetSystem(), system);
}

struct LostLog {
    std::vector<int> lost;
};
LostLog* gLostLog = nullptr;
void OnLost(void* context) {
    gLostLog->lost.push_back(*static_cast<int*>(context));
}

TEST_F(Registries, StreamPoolsLendByPriorityAndHoldTheSystem) {
    LostLog log;
    gLostLog = &log;
    const int32_t refs = system->GetRefCount();
    EXPECT_EQ(StreamPool::CreateInstance(7, 0, system), nullptr);
    StreamPool* pool = StreamPool::CreateInstance(7, 2, system);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(StreamPool::CreateInstance(7, 2, system), nullptr);  // the id is taken
    EXPECT_EQ(StreamPool::GetInstance(7), pool);
    EXPECT_EQ(StreamPool::GetInstance(8), nullptr);
    EXPECT_EQ(system->GetRefCount(), refs + 1);

    int a = 1, b = 2, c = 3, d = 4;
    StreamPool::StreamHandle ha = pool->AcquireStream(5, &OnLost, &a);
    StreamPool::StreamHandle hb = pool->AcquireStream(9, &OnLost, &b);
    ASSERT_NE(ha, nullptr);
    ASSERT_NE(hb, nullptr);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
    EXPECT_EQ(pool->AcquireStream(5, &OnLost, &c), nullptr);  // not above the lowest holder
    EXPECT_TRUE(log.lost.empty());
    StreamPool::StreamHandle hc = pool->AcquireStream(6, &OnLost, &c);  // takes a's stream
    EXPECT_EQ(hc, ha);
    EXPECT_EQ(log.lost, std::vector<int>{1});
    pool->SetStreamPriority(hb, 1);
    EXPECT_EQ(pool->AcquireStream(2, &OnLost, &d), hb);  // b is now the least important
    EXPECT_EQ(log.lost, (std::vector<int>{1, 2}));
    EXPECT_EQ(pool->GetRwCoreStream(hc), nullptr);  // no file streams in this program
    pool->ReleaseStream(hc);
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    pool->ReleaseStream(hc);  // twice is once
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    pool->Release();  // d still holds a stream: it is told
    EXPECT_EQ(log.lost, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(StreamPool::GetInstance(7), nullptr);
    EXPECT_EQ(system->GetRefCount(), refs);
    gLostLog = nullptr;
}

}  // namespace
}  // namespace QvTest
