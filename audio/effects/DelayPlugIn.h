// "Del0": a feedback echo on every channel: the output is the input delayed by the delay attribute, and the line
// stores the input plus feedback times the delayed signal. One DelayFilter in one DelayLine, a three-state machine
// (off, running, waiting for the line to hold the delay) and a stage-1 timer that grows the line when the delay
// asks for more than it holds. Latency and decay go to the voice in samples.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"
#include "audio/effects/DelayLine.h"
#include "audio/effects/EffectParams.h"

namespace Qel::Audio::Core {

class Delay : public PlugIn {
public:
    enum State : int32_t { kOff = 0, kRunning = 1, kWaiting = 2 };
    static constexpr int kLocalBufferSamples = 704;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    static void TimerCallback(void* user, float elapsed);
    void UpdateLatencyAndDecay();
    void ReleaseEvent() override;
    uint32_t GetSystemCpuTicksEvent() const override { return mTimer.GetCpuTicks(); }
    ~Delay() override = default;

    Param mAttributes[2];
    int32_t mState = kOff;
    float mSampleRate = 0.0f;
    float mMaxDelay = 0.0f;
    DelayFilter mFilter;
    DelayLine mLine;
    TimerHandle mTimer;
    bool mbTimerRegistered = false;
    AttributeGuard mGuard;
};

}  // namespace Qel::Audio::Core
