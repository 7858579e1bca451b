// Rate and duration: "Rsh0" plays a voice at another rate (the source's rate into the mixer's, times a playback
// ratio) by two-point linear or four-point cubic interpolation, with a biquad low-pass against aliasing before or
// after; "TSt0" changes the duration of a voice without changing its pitch, splicing fixed windows of input at the
// lag of best normalised correlation whenever a running timing error says the ratio is not met. Both sit in a
// voice's input stage: their pre-process tells the mixer how much input the next pass needs.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/effects/EffectParams.h"
#include "audio/plugins/Iir2.h"

namespace Qel::Audio::Core {

class ResampleHQ : public PlugIn {
public:
    enum ResampleMethod : int32_t { RESAMPLE_LINEAR = 0, RESAMPLE_CUBIC = 1 };
    enum ResampleLPF : int32_t { RESAMPLE_LPF_OFF = 0, RESAMPLE_LPF_ON = 1 };
    // The anti-alias filter keeps this many channel states; further channels pass unfiltered.
    static constexpr unsigned kFilteredChannels = 8;
    static constexpr unsigned kMaxHistory = 8;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static void SetDefaultResampleMethod(ResampleMethod m) { sDefaultResampleMethod = m; }
    static void SetDefaultResampleLPF(ResampleLPF m) { sDefaultResampleLPF = m; }
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer* mixer, bool bFirstRun, int requested);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);

    void SetResampleIncrement(float ratio);
    float* GetHistoryBuffer() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + mHistoryOffset); }

    static int32_t sDefaultResampleMethod;
    static int32_t sDefaultResampleLPF;

    Iir2 mFilters[kFilteredChannels];
    Param mAttributes[2];
    Iir2::FilterCoefficients mCoefficients = {};
    float mInputRate = 0.0f;
    float mOutputRate = 0.0f;
    float mLastRatio = -1.0f;
    float mEffectiveRatio = 1.0f;
    float mLastCutoff = 0.0f;
    uint32_t mStep = 0;
    uint32_t mPhase = 0;
    int32_t mMethod = RESAMPLE_LINEAR;
    int32_t mFilterMode = RESAMPLE_LPF_OFF;
    int32_t mRequestedInput = 0;  // what the last pre-process asked for: a larger delivery is cut to it
    uint32_t mDesigns = 0;        // how often the anti-alias filter was designed
    uint16_t mHistoryOffset = 0;
    uint16_t mRequested = 0;
    uint8_t mHistoryFill = 0;
    uint8_t mHistoryLength = 6;
    uint8_t mLookAhead = 2;
    uint8_t mLookBehind = 0;
    AttributeGuard mGuard;
};

class TimeStretch : public PlugIn {
public:
    static constexpr float WINDOWSIZEDEFAULT = 9.0f;
    static constexpr float STRETCHRATIODEFAULT = 1.0f;
    enum State : int32_t { kBypass = 0, kStretching = 1, kLeaving = 2, kDraining = 3 };

    struct TSChanData {
        float mTimingError;
        float* mInput[2];
        float* mOutput;
        int32_t mLastLag;
        int32_t mOutputFill;
        int32_t mReadOffset;
    };
    struct AutoCorrData {
        float mEnergy;
        int32_t mLag;
        bool mValid;
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer* mixer, bool bFirstRun, int requested);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    void ReleaseEvent() override;

    void Reset();
    static int CalcWindowSizeInSamples(float ms, float rate);
    int FindCorrPeak(const float* a, const float* b) const;
    float CalcNormdCorr(const float* a, const float* b, int lag, AutoCorrData* data) const;
    void CalcAutocorr(const float* a, const float* b, int lag, AutoCorrData* data) const;
    static float Correlate(const float* a, const float* b, int count);
    int DetermineAction(TSChanData* c) const;
    void ApplyAction(const float* a, const float* b, TSChanData* c, int action) const;
    void CrossFade(const float* a, const float* b, float* destination, int lag) const;
    static int TransferData(const float* source, TSChanData* c, int count, float* destination);
    // A block of one channel into its current window (first samples, from the input fill) and its next window (the
    // second samples); with mix buffers, the same samples are copied (first channel) or added into them.
    void MoveInputDataToBuffers(float* current, float* next, float* mixCurrent, float* mixNext, int first, int second,
                                int fill, const float* source, bool firstChannel) const;
    void UpdateLatencyAndDecay();
    TSChanData* GetTSChanData() {
        return reinterpret_cast<TSChanData*>(reinterpret_cast<char*>(this) + mChanDataOffset);
    }

    float* mMix[2] = {nullptr, nullptr};
    void* mpSamples = nullptr;
    Param mAttributes[1];
    float mAppliedRatio = 1.0f;
    float mLastRatio = 1.0f;
    float mWindowMs = WINDOWSIZEDEFAULT;
    int32_t mChannels = 1;
    int32_t mLinked = 0;
    int32_t mWindow = 0;
    int32_t mOutputCapacity = 0;
    int32_t mSearchStep = 16;
    int32_t mInputFill = 0;
    int32_t mRequested = 0;
    int32_t mMinOutputFill = 0;
    int32_t mState = kBypass;
    uint32_t mInputBytes = 0;
    uint32_t mOutputBytes = 0;
    uint16_t mChanDataOffset = 0;
    uint8_t mToggle = 0;
    AttributeGuard mGuard;

private:
    void Append(TSChanData* c, const float* from, int count) const;
    void Compact(TSChanData* c) const;
};

}  // namespace Qel::Audio::Core
