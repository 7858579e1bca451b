// Analysis plug-ins that leave the signal as it is (or only delay it) and publish what they measure as output
// attributes. "Bea0" finds the tempo, the time to the next beat, a confidence and the meter (two or three beats per
// bar) of the sum of all channels: onset values from a short-time spectrum, then every quarter analysis length an
// autocorrelation, a comb filterbank, a meter test, a two-state period tracker and a phase search, spread over
// consecutive mixer calls; in normal mode the audio leaves delayed by one analysis length so that the beats line up
// with what is heard. "VuM0" publishes per channel the RMS and peak over a sliding window and the peak held since
// the last reset, measuring one block in every E.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/effects/EffectParams.h"
#include "audio/effects/Fft.h"

namespace Qel::Audio::Core {

class SampleBuffer;

class BeatDetect : public PlugIn {
public:
    static constexpr int kFilterEntries = 25;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    void ReleaseEvent() override;

    void InitializeParameters(System* system);
    bool AllocateBuffers();
    void CreateHanningWindowArray();
    bool InitFFTs();
    void PopulateGenStateBeatPeriodWeightArray();
    void PopulateAutoCorrUnbiasingCoeffsArray();
    int SaveMonoToFFTBuffers(Mixer* mixer, int offset);
    void WindowStftBuffer(float* frame) const;
    float HFC(const float* spectrum) const;
    void CopyOdfSourceToOdfPreProcBuffer();
    void BeatAnalysisPreProcess(float* work, float* scratch) const;
    void DoAutoCorrelationFreqDomain(float* buffer);
    uint32_t ApplyBeatPeriodComb(const float* a, int elements, const float* weights) const;
    static float CombAutoCorrInnerProduct(const float* a, uint32_t tau, uint32_t multiple);
    bool DetermineMeter(const float* a, uint32_t tau) const;
    float FilterMeter(float raw, bool reset);
    float FilterConfidence(float raw, bool reset);
    int DetermineFilterNumTaps(float seconds) const;
    static void ReInitFilter(float* filter, int count, float value);
    bool ZeroDetect();
    void TransferFromToDelayBuffer(Mixer* mixer);
    // Beat tracking.
    bool GenToCdStateTransAllowed() const;
    static bool CdVsGenStateTauDeltaTooLarge(uint32_t a, uint32_t b);
    bool CdToGenStateTransRequired(uint32_t cd, uint32_t general) const;
    void PopulateCdStateBeatPeriodWeightArray();
    void PopulateCdStateBeatAlignWeights(uint32_t period);
    uint32_t DetermineAlpha(const float* x, uint32_t tau, int state) const;
    float DetermineBeats(uint32_t tau, uint32_t alpha);
    float DetermineConfidence(bool silent, uint32_t alpha, uint32_t generalPhase) const;
    void RunStages(bool silent);
    void WriteOutputs();
    float* GetWeightArrayPointer(uint32_t offset) {
        return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + offset);
    }
    const float* GetWeightArrayPointer(uint32_t offset) const {
        return reinterpret_cast<const float*>(reinterpret_cast<const char*>(this) + offset);
    }

    Param mAttributes[7];
    float mConfidenceFilter[kFilterEntries] = {};
    float mMeterFilter[kFilterEntries] = {};
    float mSampleRate = 0.0f;
    float mBlockDuration = 0.0f;
    float mTimeToNextBeat = 0.0f;
    float mBeatPeriod = 0.0f;
    float mTempo = 0.0f;
    float mHopDuration = 0.0f;
    float mHopsPerBlock = 0.0f;  // H / 256
    float mFilteredConfidence = 0.0f;
    float mFilteredMeter = 2.5f;
    float mRawConfidence = 0.0f;
    float mMeterReset = 2.5f;
    float mLastSmoothing = -1.0f;
    float mInvL = 0.0f;
    float mLastSilenceTime = -1.0f;
    float mSilenceThreshold = 3.0518509e-5f;
    float mSilenceEnergy = 0.0f;
    float mInvCdVariance = 1.0f / 16.0f;
    float mRayleigh = 1.0f / (43.0f * 43.0f);
    float mMeanFactor = 1.0f / 17.0f;
    void* mpExternal = nullptr;
    float* mpFrame[2] = {nullptr, nullptr};
    float* mpWindow = nullptr;
    float* mpRing = nullptr;
    float* mpWork = nullptr;
    float* mpAutoCorr = nullptr;
    float* mpDelay = nullptr;
    DataDescriptor mStftFft;
    DataDescriptor mAutoCorrFft;
    uint32_t mStage = 10;
    uint32_t mSilenceState = 2;
    uint32_t mHighestTempo = 400;
    uint32_t mMinLag = 0;
    uint32_t mFrameToggle = 0;
    uint32_t mGathered = 0;
    uint32_t mHop = 0;             // H
    uint32_t mFftLength = 0;       // N
    uint32_t mBins = 0;            // H + 1
    uint32_t mStepSize = 0;        // K
    uint32_t mAnalysisLength = 0;  // L
    uint32_t mQuarter = 0;         // L / 4
    uint32_t mRingLength = 0;      // L + 8
    uint32_t mWorkLength = 0;      // L + 16
    uint32_t mAutoCorrLength = 0;  // 2L + 2
    uint32_t mRingWrite = 0;
    uint32_t mMeanOffset = 8;
    uint32_t mDelayIndex = 0;
    uint32_t mDelay = 0;  // D, in 256-sample blocks
    uint32_t mRawMeter = 2;
    uint32_t mTau[3] = {0, 0, 0};
    uint32_t mReferencePeriod = 0;
    uint32_t mAlignPeriod = 0;
    uint32_t mCurrentPeriod = 0;
    uint32_t mAlpha = 0;
    uint32_t mGeneralPhase = 0;
    uint32_t mHopsInCycle = 0;
    uint32_t mGenWeightsOffset = 0;
    uint32_t mCdWeightsOffset = 0;
    uint32_t mAlignWeightsOffset = 0;
    uint32_t mUnbiasOffset = 0;
    int32_t mFilterTaps = 1;
    int32_t mConfidenceIndex = 0;
    int32_t mMeterIndex = 0;
    uint32_t mSilenceHold = 0;
    uint32_t mSilentCount = 0;
    uint32_t mRecoveryCountdown = 0;
    uint32_t mDecimation = 8;
    uint32_t mRecoveryLength = 0;
    uint32_t mExtraDelay = 4;
    int32_t mLastBeat = -1;
    uint8_t mMultiHop = 0;
    uint8_t mSilent = 0;
    uint8_t mWorkDone = 0;
    uint8_t mPeriodState = 1;  // 1 general, 2 context-dependent, 3 re-seeding
    uint8_t mPredictive = 0;
    uint8_t mSubBlock = 0;
    AttributeGuard mGuard;
};

class VuMeter : public PlugIn {
public:
    static constexpr float EFFICIENCYDEFAULT = 1.0f;
    static constexpr float WINDOWSIZEDEFAULT = 30.0f;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    void EventEvent(unsigned event, Param* params) override;
    static uint32_t ResetHandler(void* record);
    void Reset();
    void UpdateRunningPeakandRMS(SampleBuffer* buffer);
    void UpdateAttributes();
    float* GetRmsHistoryBuffer() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + mMeanOffset); }
    float* GetMaxHistoryBuffer() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + mPeakOffset); }
    // Entries of one channel's history: enough for the window at 48000 Hz, and for B at the rate given.
    static uint32_t GetHistoryEntries(float ms, float rate);
    // Bytes of one history for the channels (at a mixer rate of at most 48000 Hz when no rate is given).
    static uint32_t GetBufferSize(float ms, int channels, float rate = 0.0f);
    static uint32_t WindowBlocks(float ms, float rate);

    Param mAttributes[24];
    float mAccumulator[8] = {};
    float mMean[8] = {};
    float mPeak[8] = {};
    float mHeld[8] = {};
    float mWindowMs = WINDOWSIZEDEFAULT;
    uint32_t mWindowBlocks = 1;  // B
    int32_t mInterval = 1;       // E
    uint32_t mEntries = 1;       // history entries per channel (at least B)
    uint16_t mMeanOffset = 0;
    uint16_t mPeakOffset = 0;
    uint16_t mWritePosition = 0;
    uint32_t mBlockCounter = 1;
};

}  // namespace Qel::Audio::Core
