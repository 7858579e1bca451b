// The engine of the chorus, flanger and vibrato: a multichannel ring of past input with up to eight taps, each
// reading the ring at a delay a sine oscillator sweeps, interpolated linearly, weighted and added to a dry copy of
// the input; a tap may also feed its unmodulated delayed signal back into the input. Every delay carries a fixed
// extra 512 samples, so that all the interpolation reads lies in frames already stored. One mix frame of 256
// samples per call, from the mixer's source buffer into its destination.
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

class Mixer;
class System;

class InterpDelayLine {
public:
    static constexpr unsigned kMaxTaps = 8;
    static constexpr unsigned kExtraDelay = 512;
    static constexpr const char* kTag = "Qel::Audio::Core::InterpDelayLine::mpDelayLine";

    struct TapInfo {
        float mGain;
        float mFeedback;  // only values above 0 feed back
        uint32_t mDelay;
        float mPhaseIncrement;
        uint32_t mDepth;  // the sweep adds depth x (1 + sin phase)
        float mStartPhase;
        float mCurrentPhase;
    };

    void Init(unsigned channels, float sampleRate);
    // The ring length (a multiple of 256), or 0 when the ring cannot be allocated: the former ring is gone then.
    unsigned AllocDelayLine(float maxDelay, System* system);
    void Release(System* system);
    // At most 8 taps are taken; each is held so that its sweep stays inside the ring and changes the delay by at
    // most 0.99 samples per sample.
    void ConfigDelayLine(unsigned count, const TapInfo* taps, float dryGain, System* system);
    static float GetDelay(uint32_t delay) { return float(delay) + float(kExtraDelay); }
    static float GetModulatedDelay(uint32_t delay, float phase, uint32_t depth);
    unsigned GetDelayBuffer(const TapInfo* tap, unsigned channel, unsigned count, float* window, unsigned* offset,
                            bool modulated) const;
    static void DelayInterpolate(const TapInfo* tap, const float* window, unsigned windowDelay, float* output,
                                 unsigned count);
    // False (the frame left untouched, no swap) without a ring or without scratch.
    bool Process(Mixer* mixer, System* system);

    bool HasRing() const { return mpDelayBuffer != nullptr; }
    unsigned GetRingLength() const { return mRingLength; }
    unsigned GetTapCount() const { return mTapCount; }
    const TapInfo& GetTap(unsigned i) const { return mTaps[i]; }
    float GetDryGain() const { return mDryGain; }
    float GetOutputNormalisation() const { return mOutputNormalisation; }

private:
    TapInfo mTaps[kMaxTaps] = {};
    float* mpDelayBuffer = nullptr;
    float mDryGain = 0.0f;
    float mSampleRate = 0.0f;
    float mOutputNormalisation = 1.0f;
    unsigned mTapCount = 0;
    unsigned mRingLength = 0;
    unsigned mAllocatedSize = 0;
    unsigned mWritePosition = 0;
    unsigned mChannels = 0;
    unsigned mWindowScratchSize = 2048;
};

}  // namespace Qel::Audio::Core
