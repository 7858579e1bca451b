// The encoder registry.
#include <gtest/gtest.h>

#include "audio/core/System.h"
#include "audio/decoders/EncoderRegistry.h"
#include "tests/audio/support/TestAllocator.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;

// A System is built on a counting allocator, and teardown requires that nothing is left live or
// wrongly freed; in between, the test fetches the encoder registry twice and expects one empty
// object that points back to its system.
class Registries : public ::testing::Test {
protected:
    void SetUp() override {
        EncoderRegistry::Install();
        system = System::CreateInstance(&allocator, 0x4000);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override {
        // The release comes first because the system's own blocks would still count as live.
        system->Release();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }
    TestAllocator allocator;
    System* system = nullptr;
};

TEST_F(Registries, TheEncoderRegistryIsMadeOnFirstUseAndStaysEmpty) {
    auto* r = static_cast<EncoderRegistry*>(system->GetEncoderRegistry());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(system->GetEncoderRegistry(), r);
    EXPECT_EQ(r->GetCount(), 0);
    EXPECT_EQ(r->GetSystem(), system);
}

}  // namespace
}  // namespace QvTest
