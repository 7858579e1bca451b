// What the streaming tests share: a System over the counting allocator (its commands drained and its stage-1
// timers run by hand, as the audio thread would), and, for the tests that read files, the core file system.
#pragma once

#include <gtest/gtest.h>

#include "audio/core/System.h"
#include "audio/filesys/Manager.h"
#include "tests/audio/support/TestAllocator.h"

namespace QvTest {

class StreamingSystem : public ::testing::Test {
protected:
    void SetUp() override {
        system = Qel::Audio::Core::System::CreateInstance(&allocator, 0x4000);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override {
        if (system) system->Release();
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }
    // One audio-thread pass: the commands, then the timers after them.
    void Pass() {
        system->ExecuteCommandsLock();
        system->ExecuteCommands();
        system->GetTimerManager().ExecuteTimers(Qel::Audio::Core::kTimerStagePostCommands);
        system->AdvanceTime();
        system->ExecuteCommandsUnlock();
    }

    TestAllocator allocator;
    Qel::Audio::Core::System* system = nullptr;
};

class StreamingFiles : public StreamingSystem {
protected:
    void SetUp() override {
        StreamingSystem::SetUp();
        manager = vx::core::filesys::Manager::CreateInstance(vx::core::filesys::Manager::Options(&fsAllocator));
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        vx::core::filesys::Manager::DestroyInstance();
        EXPECT_EQ(fsAllocator.LiveBlocks(), 0);
        StreamingSystem::TearDown();
    }

    TestAllocator fsAllocator;
    vx::core::filesys::Manager* manager = nullptr;
};

}  // namespace QvTest
