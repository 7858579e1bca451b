// "RM10": an algorithmic reverb from a mono input onto 1, 2, 4, 6 or 8 channels. Six parallel feedback combs with a
// one-pole loop filter build the tail from a room size, a reverb time and a damping divisor; their delays are the
// smallest primes above the travel times of six distances spread over the room, so no two share a period. One to
// three all-pass sections diffuse the comb sum, and their outputs are copied to decorrelate the channels. A change
// is computed in the frame (cheap arithmetic) and applied by a stage-1 timer (which may resize the lines), tied
// together by a five-value state.
#pragma once

#include <array>
#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"
#include "audio/effects/DelayLine.h"
#include "audio/effects/EffectParams.h"

namespace Qel::Audio::Core {

class ReverbModel1 : public PlugIn {
public:
    static constexpr float SPEED_OF_SOUND = 344.8f;
    static constexpr float ALLPASSGAIN_BASE = 0.7f;
    static constexpr float ALLPASSDELAY_BASE = 0.006f;
    static constexpr float ALLPASS_SPREAD_FACTOR = 0.9f;
    static constexpr float G1_SAMPLERATES[3] = {10000.0f, 25000.0f, 50000.0f};
    static constexpr int kPrimes = 1652;
    static constexpr int kScratchSamples = 768;
    enum State : int32_t { kOff = 0, kChanged = 1, kComputed = 2, kApplied = 3, kRunning = 4 };

    // The 1652 primes from 2 to 13999, ascending, made when the program is compiled.
    static const std::array<float, kPrimes> mPrimesTo14000;
    static const float* Primes() { return mPrimesTo14000.data(); }
    static const float mG1Values[3][18];

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    static void TimerCallback(void* user, float elapsed);
    void ReleaseEvent() override;
    uint32_t GetSystemCpuTicksEvent() const override { return mTimer.GetCpuTicks(); }
    ~ReverbModel1() override = default;

    static int CalculateNumAllPasses(int outputChannels);
    int CalculateCombDistances(float* size, float* distances) const;
    int CalculateCombDelays(const float* distances, int* delays, float sampleRate, Mixer* mixer) const;
    int CalculateG1Values(float* g1, float sampleRate, const float* distances);
    int CalculateG2Values(float* g2, const float* g1) const;
    int CalculateAllpass();
    void ConfigModelProcSide(Mixer* mixer);
    int ConfigureModel();
    void UpdateLatencyAndDecay();
    void UpdateLastParameters();

    Param mAttributes[3];
    AllPassFilter mAllPass[3];
    DelayLine mAllPassLine[3];
    TimerHandle mTimer;
    float mLast[3] = {0.0f, 0.0f, 1.0f};
    float mCombDistances[6] = {};
    int32_t mCombDelays[6] = {};
    float mG1[6] = {};
    float mG2[6] = {};
    CombFilter mComb[6];
    DelayLine mCombLine[6];
    float mAllPassGain[3] = {};
    int32_t mAllPassDelay[3] = {};
    float mAllPassOutputGain = 0.0f;
    bool mbAllPassesConfigured = false;
    uint8_t mAllPassCount = 0;
    bool mbTimerAdded = false;
    int32_t mState = kOff;
    const float* mpPrimes = nullptr;
    float mSampleRate = 0.0f;
    AttributeGuard mGuard;
};

}  // namespace Qel::Audio::Core
