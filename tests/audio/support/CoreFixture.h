// A System over the counting test allocator, with the test plug-ins registered; released at the end of each test,
// which must leave no block behind.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/Signal.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "tests/audio/support/TestAllocator.h"
#include "tests/audio/support/TestPlugIns.h"

namespace QvTest {

class AudioCoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCounters();
        system = System::CreateInstance(&allocator, kCommandBufferSize);
        ASSERT_NE(system, nullptr);
        PlugInRegistry* r = system->GetPlugInRegistry();
        for (int t = 0; t <= 6; ++t) r->RegisterPlugInRunTime(TypeDesc(t));
        r->RegisterPlugInRunTime(EffectDesc());
        r->RegisterPlugInRunTime(SendDesc());
        r->RegisterPlugInRunTime(SubMixDesc());
        r->RegisterPlugInRunTime(DacDesc());
        r->RegisterPlugInRunTime(FailingDesc());
        r->RegisterPlugInRunTime(SourceDesc());
        r->RegisterPlugInRunTime(RecorderDesc());
    }
    void TearDown() override {
        if (system) system->Release();
        EXPECT_EQ(System::GetInstance(), nullptr);
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }

    // A voice of the given descriptors, every plug-in configured for 2 channels; created under the lock.
    Voice* MakeVoice(std::vector<PlugInDescRunTime*> descs) {
        std::vector<PlugInConfig1> configs;
        for (PlugInDescRunTime* d : descs) configs.push_back({nullptr, d, 2});
        system->Lock();
        Voice* v = Voice::CreateInstance(system, static_cast<unsigned>(configs.size()), configs.data());
        system->Unlock();
        return v;
    }
    // The master voice (sub-mix, output) and sound voices (a source, then the send).
    Voice* MakeMaster() { return MakeVoice({SubMixDesc(), DacDesc()}); }
    Voice* MakeSound() { return MakeVoice({TypeDesc(0), SendDesc()}); }
    void Connect(Voice* from, Voice* to) {
        system->Lock();
        from->GetPlugIn(from->GetPlugInCount() - 1)->GetSignal(0)->Connect(to->GetPlugIn(0)->GetSignal(0));
        system->Unlock();
    }
    void Drain() {
        system->ExecuteCommandsLock();
        system->ExecuteCommands();
        system->ExecuteCommandsUnlock();
    }

    static constexpr uint32_t kCommandBufferSize = 0x20000;
    TestAllocator allocator;
    System* system = nullptr;
};

}  // namespace QvTest
