// The modulation effects on one InterpDelayLine: "Cho0" (up to eight swept copies with spread delays and rates
// over the dry signal), "Fla0" (one swept tap with feedback, mixed with the dry signal) and "Vib0" (one swept tap
// alone). Each turns its attributes into taps, reconfigures the line at the next frame when they change, and lets
// a stage-1 timer reallocate a larger ring when the new setting needs more history than the ring holds; while no
// ring could be had the frames pass through untouched and the timer tries again at its next tick.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"
#include "audio/effects/EffectParams.h"
#include "audio/effects/InterpDelayLine.h"

namespace Qel::Audio::Core {

// What the three share; each derived class names its attributes and its tap design.
class ModulatedDelay : public PlugIn {
public:
    enum State : int32_t { kWaitingForRing = 0, kConfigure = 1, kConfigured = 2 };

    unsigned ConvertSecondsToSamples(float seconds) const;
    unsigned GetRequiredSamples(float delay, float depth) const {
        return ConvertSecondsToSamples(delay) + 2 * ConvertSecondsToSamples(depth) + 1;
    }
    static float GetChangeMultiplier(int i, float x);
    static float GetMaxDelayMultiplier(float x);
    void ReleaseEvent() override;
    ~ModulatedDelay() override = default;

    InterpDelayLine mLine;
    int32_t mState = kConfigure;
    TimerHandle mTimer;
    InterpDelayLine::TapInfo mTaps[8] = {};
    float mDryGain = 0.0f;
    float mSampleRate = 0.0f;
    float mConfiguredDelay = 0.0f;
    float mConfiguredDepth = 0.0f;
    float mConfiguredRate = 0.0f;
    float mMaxChangeMultiplier = 1.0f;
    float mChangeSpread = 0.0f;
    uint32_t mRequiredSamples = 0;
    uint32_t mRingLength = 0;
    uint32_t mConfiguredVoices = 0;
    uint32_t mOutputChannels = 0;
    bool mbTimerRegistered = false;
    uint32_t mReallocations = 0;  // rings the timer allocated
    AttributeGuard mGuard;
};

class Chorus : public ModulatedDelay {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    static void TimerCallback(void* user, float elapsed);
    void Chorus1Config(unsigned voices, float delay, float rate, float depth);
    void ConfigDelayLine();

    Param mAttributes[4];
};

class Flanger : public ModulatedDelay {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    static void TimerCallback(void* user, float elapsed);
    void Flanger1Config(float delay, float rate, float depth);
    void ConfigDelayLine();

    Param mAttributes[3];
};

class Vibrato : public ModulatedDelay {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    static void TimerCallback(void* user, float elapsed);
    void Vibrato1Config(float rate, float depth);
    void ConfigDelayLine();

    Param mAttributes[2];
};

}  // namespace Qel::Audio::Core
