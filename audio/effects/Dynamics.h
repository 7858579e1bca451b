// Dynamics: the gain engine CompressorLimiter1 (a peak detector per channel, a power-law gain above a threshold,
// attack and release smoothing, optionally one gain for all channels and a side-chain level), the compressor
// ("Co10"), expander ("Exp0") and limiter ("Li10") plug-ins on it, and the hard clipper "DCl0".
//
// The side-chain's mix buffer is shared with the voices that feed it: the engine holds its lock while it reads it.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Signal.h"
#include "audio/effects/EffectParams.h"

namespace Qel::Audio::Core {

class CompressorLimiter1 {
public:
    CompressorLimiter1();

    void Configure(float threshold, float exponent, int attackSamples, int releaseSamples, bool linked,
                   float sampleRate);
    void ClearBuffer();
    // linkMode 0 combines linked channels' gains by their minimum, otherwise by their maximum.
    void Process(Mixer* mixer, int channels, Signal* sideChain, System* system, int linkMode);

    void CalcGainsUnVectorized(const float* level, float* gains, float* linkedGains, float* detector, int channel,
                               int linkMode) const;
    void FilterAttackRelease(float* gains, float attackA, float attackB, float releaseA, float releaseB,
                             unsigned channel);
    float FilterAbsSignal(float x, float previous) const {
        return (1.0f - mDetectorCoefficient) * (x < 0 ? -x : x) + mDetectorCoefficient * previous + 1.0e-18f;
    }
    // The gain exponent for a level, or 0 where the level does not pass the threshold.
    float CalcExponent(float level) const { return level > mThreshold ? mExponent : 0.0f; }

    float mDetectorCoefficient;
    float mDetector[8];
    float mGain[8];
    float mThreshold;
    float mExponent;
    int32_t mAttackSamples;
    int32_t mReleaseSamples;
    bool mbLinked;
};

class Compressor1 : public PlugIn {
public:
    static constexpr float MAX_ATTACKTIME = 10.0f;
    static constexpr float MAX_RELEASETIME = 30.0f;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    void Configure(float sampleRate);

    Param mAttributes[6];
    Signal mSignals[1];
    CompressorLimiter1 mEngine;
    float mLastThreshold = 0, mLastRatio = 0, mLastAttack = 0, mLastRelease = 0;
    int32_t mLastLink = 0;
    float mSampleRate = 0;
    int32_t mActive = 0;
    AttributeGuard mGuard;
};

class Expander : public PlugIn {
public:
    static constexpr float MAX_ATTACKTIME = 10.0f;
    static constexpr float MAX_RELEASETIME = 30.0f;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    void Configure(float sampleRate);

    Param mAttributes[6];
    Signal mSignals[1];
    CompressorLimiter1 mEngine;
    float mLastThreshold = 0, mLastRatio = 0, mLastAttack = 0, mLastRelease = 0;
    int32_t mLastLink = 0;
    float mSampleRate = 0;
    int32_t mActive = 0;
    AttributeGuard mGuard;
};

class Limiter1 : public PlugIn {
public:
    static constexpr float ATTACKTIME = 0.05f;
    static constexpr float MAX_RELEASETIME = 10.0f;
    static constexpr float LIMITER_RATIO = 10.0f;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    void Configure(float sampleRate);

    Param mAttributes[4];
    Signal mSignals[1];
    CompressorLimiter1 mEngine;
    float mLastThreshold = 0, mLastRelease = 0;
    int32_t mLastLink = 0;
    float mSampleRate = 0;
    int32_t mActive = 0;
    AttributeGuard mGuard;
};

class DistortionClip : public PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);

    Param mAttributes[1];
    AttributeGuard mGuard;
};

}  // namespace Qel::Audio::Core
