// A System at the game's mixer rate (22050 Hz) with a job scheduler that runs jobs on the caller (no workers), the
// real SubMix, Send, Dac and a test tone; a master voice (SubMix, Dac) and optionally a tone voice sending to it.
//
// Manual mode (the default): the Dac starts no thread; the test drives the audio and submit passes by hand against
// a scripted device, so every step is deterministic. Threaded mode: the real threads run against the device that
// the device setting names (null or WAV, paced by the clock).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/output/Dac.h"
#include "audio/plugins/MixPrimitives.h"
#include "audio/plugins/Send.h"
#include "audio/plugins/SubMix.h"
#include "compat/asound/Asound.h"
#include "compat/asound/ScriptedDevice.h"
#include "tests/audio/support/TestAllocator.h"
#include "tests/audio/support/TonePlugIn.h"

namespace QvTest {

using namespace Qel::Audio::Core;
using Qel::Asound::ScriptedDevice;

// The Dac's output for a tone (every channel the same): the 16.16 linear interpolation of the tone's samples at
// output frame k (position k x increment), clamped and converted as the Dac does.
inline int16_t ExpectedSample(double frequency, double amplitude, uint32_t increment, int64_t k) {
    const uint64_t position = static_cast<uint64_t>(k) * increment;
    const int64_t i = static_cast<int64_t>(position >> 16);
    const uint32_t f = static_cast<uint32_t>(position & 0xFFFF);
    const float a = ToneSample(frequency, amplitude, 22050.0, i);
    const float b = ToneSample(frequency, amplitude, 22050.0, i + 1);
    float y = a + (b - a) * (static_cast<float>(f) * kFractionWeight);
    y = y < -1.0f ? -1.0f : y > 1.0f ? 1.0f : y;
    return static_cast<int16_t>(static_cast<int32_t>(y * 32767.0f));
}

class DacFixture : public ::testing::Test {
protected:
    struct Options {
        bool manual = true;
        bool tone = true;
        float frequency = 1000.0f;
        float amplitude = 0.5f;
        float mixerRate = 22050.0f;
        const char* device = nullptr;  // threaded mode: the device spec
        int32_t maxFragment = 4096;    // manual mode: the scripted device's fragment size
        bool multipleMixJobs = false;
        uint32_t minVoicesForOwnJobs = 1;
        uint32_t maxMixJobs = 1;
        bool systemJobs = false;
        bool watchdog = true;
        bool build = true;  // false: the System only, no voices
    };

    void SetUp() override {}
    void TearDown() override {
        if (system) Shutdown();
        Dac::SetManualThreads(false);
        ScriptedDevice::Install(nullptr);
        Qel::Asound::SetDeviceSpec(nullptr);
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }

    void Build(const Options& o) {
        options = o;
        Dac::SetManualThreads(o.manual);
        if (o.manual) {
            device.SetMaxFragmentSize(o.maxFragment);
            ScriptedDevice::Install(&device);
        } else {
            Qel::Asound::SetDeviceSpec(o.device ? o.device : "null");
        }
        savedJobAllocator = Qel::Jobs::SetAllocatorPtr(&jobAllocator);
        scheduler = std::make_unique<Qel::Jobs::JobScheduler>();
        Qel::Jobs::JobScheduler::Parameters p;
        p.SetCallingThreadMayRunJobsImmediate(true);
        p.SetCallingThreadMayRunJobsDeferred(true);
        p.SetProfilingEnabled(false);
        ASSERT_TRUE(scheduler->Initialize(p));
        system = System::CreateInstance(&allocator, 0x20000);
        ASSERT_NE(system, nullptr);
        system->SetMixerJobScheduler(scheduler.get());
        system->SetSystemJobScheduler(scheduler.get());
        system->SetUseSystemJobs(o.systemJobs);
        system->SetUseWatchDogThread(o.watchdog);
        system->SetMixerSampleRate(o.mixerRate);
        system->SetUseMultipleMixJobs(o.multipleMixJobs);
        system->SetProcessingStageMinVoicesForOwnJobs(o.minVoicesForOwnJobs);
        system->SetProcessingStageMaxMixJobs(o.maxMixJobs);
        PlugInRegistry* r = system->GetPlugInRegistry();
        r->RegisterPlugInRunTime(SubMix::GetPlugInDescRunTime());
        r->RegisterPlugInRunTime(Send::GetPlugInDescRunTime());
        r->RegisterPlugInRunTime(Dac::GetPlugInDescRunTime());
        r->RegisterPlugInRunTime(ToneDesc());
        if (!o.build) return;
        master = MakeVoice({{nullptr, SubMix::GetPlugInDescRunTime(), 2}, {nullptr, Dac::GetPlugInDescRunTime(), 0}});
        ASSERT_NE(master, nullptr);
        dac = static_cast<Dac*>(master->GetPlugIn(1));
        if (o.tone) tone = MakeTone(o.frequency, o.amplitude, master);
        if (o.manual) Drain();
    }

    Voice* MakeVoice(std::vector<PlugInConfig1> configs) {
        system->Lock();
        Voice* v = Voice::CreateInstance(system, static_cast<unsigned>(configs.size()), configs.data());
        system->Unlock();
        return v;
    }
    // A tone voice (tone, Send) connected to the target voice's SubMix (or to nothing).
    Voice* MakeTone(float frequency, float amplitude, Voice* target) {
        toneParams[0].SetFloat(frequency);
        toneParams[0].SetTypeInfo(kParameterTypeFloat);
        toneParams[1].SetFloat(amplitude);
        toneParams[1].SetTypeInfo(kParameterTypeFloat);
        Voice* v = MakeVoice({{toneParams, ToneDesc(), 2}, {nullptr, Send::GetPlugInDescRunTime(), 2}});
        if (v && target) {
            system->Lock();
            v->GetPlugIn(1)->GetSignal(0)->Connect(target->GetPlugIn(0)->GetSignal(0));
            system->Unlock();
        }
        return v;
    }
    void Drain() {
        system->ExecuteCommandsLock();
        system->ExecuteCommands();
        system->ExecuteCommandsUnlock();
    }
    void Event(unsigned event, int value) {
        Param p[3];
        InitEventParams(system, Dac::GetPlugInDescRunTime(), event, p);
        p[0].SetInt(value);
        system->Lock();
        dac->Event1(event, p);
        system->Unlock();
    }
    // Manual mode: the start command and the passes that fill the ring.
    void StartManual(int startMode = 0) {
        Event(Dac::kEventStart, startMode);
        dac->RunAudioPass();
    }
    // Manual mode: one mixer frame as the audio thread mixes it; the frames it produced.
    uint32_t MixFrame() {
        system->ExecuteCommandsLock();
        dac->Mix();
        dac->MixCompletionWaitAndAggregation();
        Dac::sJobOutstanding.store(false);
        system->ExecuteCommandsUnlock();
        return dac->GetDacProcessFrames();
    }

    // The fixture again with other options.
    void Rebuild(const Options& o) {
        if (system) Shutdown();
        ScriptedDevice::Install(nullptr);
        device.~ScriptedDevice();
        new (&device) ScriptedDevice();
        tone = nullptr;
        master = nullptr;
        dac = nullptr;
        Build(o);
    }

    // Releases the voices through the engine's own path (the audio thread runs the release), then the System.
    void Shutdown() {
        const auto start = std::chrono::steady_clock::now();
        // Offline, nothing runs the commands but the caller: stop first, as the facade does before a release.
        if (dac && options.manual && Dac::sProcessingMode.load() == Dac::kModeOffline) dac->Stop();
        system->Lock();
        if (dac && options.manual) {
            if (tone) tone->Release();
            master->Release();
        } else if (dac) {
            dac->ResumeSubmitThread();
        }
        system->Unlock();
        if (options.manual && dac) {
            for (int i = 0; i < 1000 && system->GetDac(); ++i) {
                dac->RunSubmitPass();
                if (system->GetDac()) dac->RunAudioPass();
            }
            ASSERT_EQ(system->GetDac(), nullptr) << "the release never ran";
        }
        system->Release();
        shutdownSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        system = nullptr;
        scheduler->Destroy();
        scheduler.reset();
        Qel::Jobs::SetAllocatorPtr(savedJobAllocator);
        EXPECT_EQ(jobAllocator.LiveBlocks(), 0);
    }

    // Waits, with a deadline, until the condition holds; false at the deadline.
    template <typename F>
    static bool WaitFor(F condition, double seconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Options options;
    TestAllocator allocator;
    TestAllocator jobAllocator;
    Qel::Allocator::ICoreAllocator* savedJobAllocator = nullptr;
    std::unique_ptr<Qel::Jobs::JobScheduler> scheduler;
    ScriptedDevice device;
    System* system = nullptr;
    Voice* master = nullptr;
    Voice* tone = nullptr;
    Dac* dac = nullptr;
    Param toneParams[2];
    double shutdownSeconds = 0.0;
};

}  // namespace QvTest
