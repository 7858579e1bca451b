// The building blocks of the delay, comb, all-pass and reverb effects:
// - IFilter, a kernel holder: two plain function pointers (apply, reset) and the numbers a delay line needs to
//   feed the kernel; a kernel type derives from it and installs its functions.
// - DelayLine, a multichannel ring of history that runs one IFilter over a block: per channel it copies the
//   stretch of history each tap needs (one tap, two while a delay change is cross-faded over 128 samples) into the
//   caller's scratch, lets the kernel compute, and stores what the kernel wrote back into the ring. It allows
//   delays shorter than the block, resizes with the history kept, and resets without clearing memory (history
//   older than what was written since is read as silence).
// - DelayFilter, the feedback-delay kernel.
// Everything runs on the audio mix thread; only Init and Resize allocate (from the System's allocator).
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

class SampleBuffer;
class System;

class IFilter {
public:
    enum FilterOutputMode : int { kStore = 0, kAdd = 1 };

    struct LocationParams {
        float* mpInput;
        float* mpTap;
        float* mpSecondTap;
        float* mpWeights;
        float* mpLineInput;
        float* mpOutput;
        void Advance(int n) {
            mpInput += n;
            mpTap += n;
            if (mpSecondTap) mpSecondTap += n;
            if (mpWeights) mpWeights += n;
            mpLineInput += n;
            mpOutput += n;
        }
    };

    using ApplyFunc = void (*)(IFilter* holder, int count, FilterOutputMode mode, int channel, LocationParams* where);
    using ResetFunc = void (*)(IFilter* holder);

    IFilter() = default;
    ~IFilter() = default;

    void Apply(int count, FilterOutputMode mode, int channel, LocationParams* where) {
        if (mpApply) mpApply(this, count, mode, channel, where);
    }
    void Reset() {
        if (mpReset) mpReset(this);
    }
    int GetReadLength() const { return mReadLength; }
    void SetReadLength(int n) { mReadLength = n; }
    void SetChannels(int n) { mChannels = n; }
    void SetApplyFunc(ApplyFunc f) { mpApply = f; }
    void SetResetFunc(ResetFunc f) { mpReset = f; }

    ApplyFunc mpApply = nullptr;
    ResetFunc mpReset = nullptr;
    int mReadLength = 0;
    int mChannels = 0;
};

class DelayFilter : public IFilter {
public:
    DelayFilter() {
        SetChannels(0);
        SetReadLength(1);
    }

    void InitFuncs() {
        SetApplyFunc(&DelayFilterApplyFunc);
        SetResetFunc(&DelayFilterResetFunc);
    }
    // Held inside +-0.99 (a NaN gives -0.99), the value before it kept for the next cross-fade.
    void SetFeedback(float f);
    float GetFeedback() const { return mFeedback; }

    static void DelayFilterResetFunc(IFilter* holder);
    static void DelayFilterApplyFunc(IFilter* holder, int count, FilterOutputMode mode, int channel,
                                     LocationParams* where);
    static void DelayFilterFunc(int count, float feedback, const float* input, const float* tap, float* lineIn,
                                float* output);
    static void DelayFilterCrossFadeFunc(int count, float feedback, float previousFeedback, const float* input,
                                         const float* tap, const float* previousTap, const float* weights,
                                         float* lineIn, float* output);

    float mFeedback = 0.0f;
    float mPreviousFeedback = 0.0f;
};

class DelayLine {
public:
    static constexpr int kFadeSamples = 128;
    static constexpr const char* kTag = "Qel::Audio::Core::DelayLine::DelayBuffer";

    struct ChannelPointers {
        float* mpBegin;
        float* mpEnd;
        float* mpCurrent;
    };
    struct Tap {
        int mDelay;
        int mLength;
        int mOrder;
        float* mpData;
    };

    DelayLine() = default;
    ~DelayLine() { Release(); }
    DelayLine(const DelayLine&) = delete;
    DelayLine& operator=(const DelayLine&) = delete;

    // False (the line unchanged) when the ring cannot be allocated. Follow it with Reset.
    bool Init(System* system, int channels, int maxDelay, int readLength);
    bool Resize(int newMax);
    void Release();

    void SetFilter(IFilter* filter) { mpFilter = filter; }
    void SetLocalBuffer(float* buffer, int length) {
        mpLocalBuffer = buffer;
        mLocalBufferLength = length;
    }
    void SetDelay(int d);
    int GetDelay() const { return mDelay; }
    int GetMaxDelaySamples() const { return mMaxDelay; }
    int GetValidDelaySamples() const { return mValidDelay < mMaxDelay ? mValidDelay : mMaxDelay; }
    bool ResizeNeeded(int d) const;
    void Reset(int d);
    // Runs the filter over count samples of every channel. The delay must lie in 1 .. the maximum delay and count
    // below the stride; the local buffer must hold what the taps need (704 samples for frames of 256).
    void ApplyFilter(int count, SampleBuffer* input, SampleBuffer* output, IFilter::FilterOutputMode mode);

    int GetStride() const { return mStride; }
    int GetWrittenCount() const { return mWrittenCount; }
    int GetChannels() const { return mChannels; }
    bool HasBuffer() const { return mpDelayBuffer != nullptr; }

    void CalcChannelPointers(ChannelPointers* p, int channel, int offset) const;
    float* GetPointerToDelay(const ChannelPointers* p, int d) const;
    int ReadData(const ChannelPointers* p, float* destination, int d, int n) const;
    void WriteData(const ChannelPointers* p, const float* source, int d, int n);
    float* LoadTaps(const ChannelPointers* p, Tap* taps, int count);
    int MarshalDelayData(int channel, int count, int offset, IFilter::LocationParams* where);
    void UnmarshalDelayData(int channel, int count, IFilter::LocationParams* where);
    void IncrementalClean(int count, int offset, IFilter::LocationParams* where);

private:
    int HoldDelay(int d) const;

    float* mpDelayBuffer = nullptr;
    IFilter* mpFilter = nullptr;
    float* mpLocalBuffer = nullptr;
    int mMaxDelay = 0;
    int mReadLength = 0;
    int mStride = 0;
    int mLocalBufferLength = 0;
    int mValidDelay = 0;
    int mWrittenCount = 0;
    int mDelay = 0;
    int mPreviousDelay = 0;
    int mChannels = 0;
    int mWritePosition = 0;
    bool mbDelayChanged = false;
    System* mpSystem = nullptr;
};

// A Schroeder all-pass section for a DelayLine: v[n] = x[n] - g v[n-D], y[n] = gain (g v[n] + v[n-D]).
class AllPassFilter : public IFilter {
public:
    AllPassFilter() {
        SetChannels(1);
        SetReadLength(1);
    }
    void InitFuncs() {
        SetApplyFunc(&AllPassFilterApplyFunc);
        SetResetFunc(&AllPassFilterResetFunc);
    }
    void SetGains(float g, float outputGain) {
        mFeedbackGain = g;
        mOutputGain = outputGain;
    }

    static void AllPassFilterResetFunc(IFilter* holder);
    static void AllPassFilterApplyFunc(IFilter* holder, int count, FilterOutputMode mode, int channel,
                                       LocationParams* where);
    static void AllPassFilterFunc(int count, float g, float outputGain, const float* input, const float* tap,
                                  float* lineIn, float* output, FilterOutputMode mode);
    static void AllPassFilterUnOptimized(int count, float g, float outputGain, const float* input, const float* tap,
                                         float* lineIn, float* output, FilterOutputMode mode);

    float mFeedbackGain = 0.0f;
    float mOutputGain = 0.0f;
};

// A feedback comb with a one-pole filter in its loop and a two-tap output.
class CombFilter : public IFilter {
public:
    CombFilter() {
        SetChannels(1);
        SetReadLength(2);
    }
    void InitFuncs() {
        SetApplyFunc(&CombFilterApplyFunc);
        SetResetFunc(&CombFilterResetFunc);
    }
    void SetGains(float a, float b, float c, float d) {
        mA = a;
        mB = b;
        mC = c;
        mD = d;
    }

    static void CombFilterResetFunc(IFilter* holder);
    static void CombFilterApplyFunc(IFilter* holder, int count, FilterOutputMode mode, int channel,
                                    LocationParams* where);
    // The last line-input sample written.
    static float CombFilterFunc(int count, float a, float b, float c, float d, float e, const float* input,
                                const float* tap, float* lineIn, float* output, FilterOutputMode mode);
    static float CombFilterUnoptimized(int count, float a, float b, float c, float d, float e, const float* input,
                                       const float* tap, float* lineIn, float* output, FilterOutputMode mode);

    float mA = 0.0f;
    float mB = 0.0f;
    float mC = 0.0f;
    float mD = 0.0f;
    float mE = 0.0f;
};

}  // namespace Qel::Audio::Core
