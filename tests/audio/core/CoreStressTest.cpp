// The game thread against the audio thread: voices created, changed and released under the lock while another
// thread drains the command buffer as the output stage's thread does.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "tests/audio/support/CoreFixture.h"

using namespace Qel::Audio::Core;
using QvTest::AudioCoreFixture;

using AudioCoreStress = AudioCoreFixture;

TEST_F(AudioCoreStress, ThousandVoicesAgainstADrainingThread) {
    Voice* master = MakeMaster();
    std::atomic<bool> stop{false};
    std::atomic<int> drains{0};
    std::thread audio([&] {
        system->ExecuteCommandsLock();
        while (!stop.load()) {
            system->ExecuteCommands();
            system->Lock();
            if (system->GetActiveVoiceListChanged()) {
                system->SetVoiceProcessingStages();
                system->ClearActiveVoiceListChangedFlag();
            }
            system->Unlock();
            drains.fetch_add(1);
            std::this_thread::yield();
        }
        system->ExecuteCommandsUnlock();
    });
    std::mt19937 rng(85);
    std::vector<Voice*> live;
    int created = 0;
    while (created < 1000 || !live.empty()) {
        system->Lock();
        const unsigned op = rng() % 4;
        if (created < 1000 && (op == 0 || live.empty())) {
            std::vector<PlugInConfig1> configs = {{nullptr, QvTest::TypeDesc(0), 2},
                                                  {nullptr, QvTest::EffectDesc(), 2},
                                                  {nullptr, QvTest::SendDesc(), 2}};
            Voice* v = Voice::CreateInstance(system, 3, configs.data());
            if (v) {
                v->GetPlugIn(2)->GetSignal(0)->Connect(master->GetPlugIn(0)->GetSignal(0));
                live.push_back(v);
                ++created;
            }
        } else if (op == 1 && !live.empty()) {
            // A release that finds the buffer full is dropped: the voice stays and is released later.
            const size_t i = rng() % live.size();
            if (live[i]->Release()) live.erase(live.begin() + static_cast<long>(i));
        } else if (!live.empty()) {
            Voice* v = live[rng() % live.size()];
            v->GetPlugIn(1)->SetAttributeFloat(0, float(rng() % 100));
            v->SetPriority(float(rng() % 200));
            (void)v->GetPlugIn(1)->GetAttributeFloat(0);
            (void)v->GetRunState();
        }
        system->Unlock();
        if (rng() % 64 == 0) std::this_thread::yield();
    }
    // Wait until the audio thread has executed everything posted.
    system->Lock();
    const uint32_t stamp = system->GetCommandTimeStamp();
    system->Unlock();
    while (!system->IsCommandComplete(stamp)) std::this_thread::yield();
    stop.store(true);
    audio.join();
    EXPECT_EQ(system->GetNumActiveVoices(), 1);
    EXPECT_FALSE(master->GetPlugIn(0)->GetSignal(0)->HasSourceSignals());
    EXPECT_GT(drains.load(), 0);
}
