// Uniformly partitioned overlap-add convolution in the frequency domain, with up to two impulse responses at once.
// Each response is a sequence of 16-bit frequency-domain partitions (a divisor, seven unused values, then S/2
// complex bins); the input is transformed a partition of P samples at a time into a ring of spectra, every ring
// entry is multiplied with its impulse partition and the sum transformed back. The work of one partition period
// (forward transforms, multiply-accumulate steps, inverse transforms) is spread over its R = P / F frames by a
// precomputed schedule, so every Filter call costs about the same. The first partition's direct response leaves
// the engine 2P - F samples after it entered.
//
// Memory comes from the audio System's allocator outside Filter; the allocating operations report failure (the
// engine is then left as it was, or, for AllocateMemory, empty) instead of running on without their blocks.
#pragma once

#include <cstdint>

#include "audio/effects/Fft.h"

namespace Qel::Audio::Core {

class Mixer;
class SampleBuffer;
class System;

class FastFirEngine {
public:
    static constexpr float K_FFT = 2.04f;
    static constexpr float K_MAC = 4.69f;
    static constexpr float K_OADD = 1.9f;
    static constexpr float K_MACRATIO = 0.97f;

    FastFirEngine();
    ~FastFirEngine();
    FastFirEngine(const FastFirEngine&) = delete;
    FastFirEngine& operator=(const FastFirEngine&) = delete;

    bool SetChannels(int inputChannels, int outputChannels);
    float EstimateLoad(const int lengths[2], int partitionSize, int binCount, int frameSize) const;
    // The ring for max(ceil(length / P), ceil(reserve / P)) partitions, the work block and the FFT tables. 1, or
    // 0 when an allocation failed (nothing is left allocated then).
    int AllocateMemory(int frameSize, int partitionSize, int spectrumFloats, int length, int reserve);
    // Grows the ring, keeping the history's order relative to the write position. False when the allocation
    // failed (the old ring stays).
    bool ReAllocateMemory(int partitionSize, int spectrumFloats, int length);
    void Configure(int frameSize, int partitionSize, int binCount, int spectrumFloats, int impulseChannels, int length,
                   int slot, bool relayout);
    // False when the allocation failed (the old envelope, if any, stays).
    bool AllocateEnvelope(int slot, int partitionSize, int length);
    void InitializeEnvelope(Mixer* mixer, int slot, int type, float level, float length);
    void LoadDistributionCalc(Mixer* mixer);
    void Filter(Mixer* mixer, SampleBuffer* input, SampleBuffer* output, System* system, const short* impulse0,
                const short* impulse1, int* unused0, int* unused1, float gain0, float gain1, const bool useEnvelope[2]);
    void MultiplyAccumulateComplex(const float* spectrum, const short* block0, const short* block1, float* accumulator,
                                   float gain0, float gain1) const;
    void Reset();
    void ResetReverb(int slot);
    void ClearBlocksProcessed(int slot);

    // Bytes of the work block for these sizes (what AllocateMemory asks for).
    static uint32_t WorkBlockBytes(int frameSize, int partitionSize, int inputChannels, int outputChannels);
    static int InputStride(int partitionSize) { return (2 * (partitionSize + 1) + 15) & ~15; }

    float* mWorkBlock = nullptr;
    float* mInputBuffer[2] = {nullptr, nullptr};
    float* mSpectrumRing = nullptr;
    float* mAccumulator = nullptr;
    float* mOverlapBuffer[2] = {nullptr, nullptr};
    int mAccumulatorBytes = 0;
    int mAccumulatorStride = 0;
    int mImpulseChannels = 1;
    int mImpulsePartitions[2] = {0, 0};
    int mRingPartitions = 0;
    int mRingPosition = 0;
    int mFrameSize = 0;
    int mPartitionSize = 0;
    int mTransformFloats = 0;
    int mSpectrumFloats = 0;
    int mInputStride = 0;
    int mRingStride = 0;
    int mOverlapSize = 0;
    int mFramesPerPartition = 0;
    int mImpulseBlockShorts = 0;
    int mFrameIndex = 0;
    int mOutputSelect = 0;
    int mInputSelect = 0;
    int mBlocksProcessed[2] = {0, 0};
    int mForwardDone = 0;
    int mMacDone = 0;
    int mInverseDone = 0;
    int mInputChannels = 0;
    int mOutputChannels = 0;
    float mBinReductionPercent = 0.0f;
    float* mEnvelope[2] = {nullptr, nullptr};
    int mEnvelopeSize[2] = {0, 0};
    DataDescriptor mFFT;
    int* mSchedule = nullptr;
    bool mStarted = false;

private:
    void FreeAll();
};

}  // namespace Qel::Audio::Core
