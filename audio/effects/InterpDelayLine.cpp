/*
 * Runs a delay line with up to eight modulated, interpolated taps over one ring buffer per
 * channel. Init comes first, then AllocDelayLine, then ConfigDelayLine, which fits the taps to the
 * ring's length, and then Process once per frame. Process adds feedback to the source buffer,
 * mixes dry signal and taps into the destination, and only then stores the source in the ring and
 * swaps the mixer's buffers. The channels share one write position and each tap's phase.
 */
#include "audio/effects/InterpDelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"

namespace Qel::Audio::Core {

namespace {
constexpr unsigned kFrame = Mixer::kFrameSamples;
constexpr float kTwoPi = 6.2831855f;
// GetDelayBuffer copies one sample more than asked, here 516 floats or 2064 bytes, exactly the
// 2048 + 16 that Process allocates; a larger window needs more scratch.
constexpr unsigned kWetWindow = 515;
}  // namespace

void InterpDelayLine::Init(unsigned channels, float sampleRate) {
    mChannels = channels > 8 ? 8 : channels;
    mSampleRate = sampleRate;
    // The pointer is cleared without freeing, so a line that holds a ring needs Release before
    // Init.
    mpDelayBuffer = nullptr;
    mRingLength = 0;
    mAllocatedSize = 0;
    mWritePosition = 0;
    mTapCount = 0;
    mWindowScratchSize = AlignUp(2048u, 16u);
}

unsigned InterpDelayLine::AllocDelayLine(float maxDelay, System* system) {
    Release(system);
    // The negated comparison also refuses NaN, and the upper bound keeps the cast to unsigned in
    // range. Release has already run, so a failure leaves the line empty.
    if (!(maxDelay >= 0.0f) || maxDelay > 16.0e6f || mChannels == 0) return 0;
    const unsigned length = AlignUp(static_cast<unsigned>(maxDelay + float(kExtraDelay)), 256u);
    const size_t bytes = size_t(mChannels) * length * sizeof(float);
    void* p = system->GetAllocator()->Alloc(bytes, kTag, 0, 16, 0);
    if (!p) return 0;
    std::memset(p, 0, bytes);
    mpDelayBuffer = static_cast<float*>(p);
    mRingLength = length;
    mAllocatedSize = static_cast<unsigned>(bytes);
    mWritePosition = 0;
    return length;
}

void InterpDelayLine::Release(System* system) {
    if (mpDelayBuffer && system) system->GetAllocator()->Free(mpDelayBuffer, 0);
    mpDelayBuffer = nullptr;
    mRingLength = 0;
    mAllocatedSize = 0;
    mWritePosition = 0;
}

void InterpDelayLine::ConfigDelayLine(unsigned count, const TapInfo* taps, float dryGain, System*) {
    if (count > kMaxTaps) count = kMaxTaps;  // Eight tap slots: a longer list would write past them.
    float largest = 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        TapInfo& t = mTaps[i];
        t = taps[i];
        t.mCurrentPhase = t.mStartPhase;
        // At a feedback of 1 the normalisation would be infinite.
        if (!(std::fabs(t.mFeedback) <= 0.99f)) t.mFeedback = t.mFeedback > 0.0f ? 0.99f : -0.99f;
        // Keeps a positive increment from changing the delay by a full sample per sample, so the
        // read position keeps moving forward. An increment of 0.125 with depth 10 gives 1.25, so
        // the depth becomes 7.
        if (t.mPhaseIncrement * float(t.mDepth) > 0.99f) t.mDepth = static_cast<uint32_t>(0.99f / t.mPhaseIncrement);
        // The deepest read, delay + 2 x depth + 513 samples back, stays inside the ring.
        const uint64_t room = mRingLength > kExtraDelay + 1 ? mRingLength - kExtraDelay - 1 : 0;
        // Depth is limited before delay, so the subtraction below can't go negative. With a room
        // of 1000, depth 100 and delay 900, the delay becomes 800; without a ring both become 0.
        if (uint64_t(t.mDepth) * 2 > room) t.mDepth = static_cast<uint32_t>(room / 2);
        if (uint64_t(t.mDelay) + 2ull * t.mDepth > room) t.mDelay = static_cast<uint32_t>(room - 2ull * t.mDepth);
        const float f = std::fabs(t.mFeedback);
        if (f > largest) largest = f;
    }
    mDryGain = dryGain;
    mTapCount = count;
    mWritePosition = 0;
    // The scale grows with the strongest feedback: 0.6 gives 1 / sqrt(0.64) = 1.25, and no taps
    // give 1.
    mOutputNormalisation = 1.0f / std::sqrt(1.0f - largest * largest);
}

float InterpDelayLine::GetModulatedDelay(uint32_t delay, float phase, uint32_t depth) {
    return float(delay) + float(depth) * (std::sin(phase) + 1.0f) + float(kExtraDelay);
}

unsigned InterpDelayLine::GetDelayBuffer(const TapInfo* tap, unsigned channel, unsigned count, float* window,
                                         unsigned* offset, bool modulated) const {
    // For a write position of 1000 and c of 600.25, a is 601 and the copy starts at 399, so
    // window[0] lies a samples back, as DelayInterpolate assumes.
    const float c = modulated ? GetModulatedDelay(tap->mDelay, tap->mCurrentPhase, tap->mDepth) : GetDelay(tap->mDelay);
    const unsigned a = static_cast<unsigned>(std::ceil(c));
    const float* ring = mpDelayBuffer + size_t(channel) * mRingLength;
    const int length = int(mRingLength);
    // count + 1 samples from the ring position start on, wrapping at the ring's end wherever the window crosses it
    // (a short delay reads ahead of the write position, past the end as well as before the start).
    int start = static_cast<int>(std::floor(float(mWritePosition) - c)) % length;
    if (start < 0) start += length;
    size_t done = 0;
    const size_t wanted = size_t(count) + 1;
    while (done < wanted) {
        const size_t n = std::min(wanted - done, size_t(length - start));
        std::memcpy(window + done, ring + start, n * sizeof(float));
        done += n;
        start = 0;
    }
    if (offset) *offset = 0;
    return a;
}

void InterpDelayLine::DelayInterpolate(const TapInfo* tap, const float* window, unsigned windowDelay, float* output,
                                       unsigned count) {
    float phase = tap->mCurrentPhase;
    for (unsigned i = 0; i < count; ++i) {
        const float d = GetModulatedDelay(tap->mDelay, phase, tap->mDepth);
        // With a delay of 600.25 and a window delay of 601 the first x is 1.75: a quarter of
        // window[1] plus three quarters of window[2]. The limits keep n + 1 within the window's
        // 516 samples.
        float x = float(i + 1) - (d - float(windowDelay));
        if (x < 0.0f) x = 0.0f;
        unsigned n = static_cast<unsigned>(x);
        if (n > kWetWindow - 1) n = kWetWindow - 1;
        const float t = x - float(n);
        output[i] = window[n] * (1.0f - t) + window[n + 1] * t;
        phase += tap->mPhaseIncrement;
    }
}

bool InterpDelayLine::Process(Mixer* mixer, System*) {
    if (!mpDelayBuffer) return false;
    StackAllocator* stack = mixer->GetStackAllocator();
    StackMemoryHandle windowMemory, tapMemory;
    // Both scratch blocks are taken before any sample buffer is written, so a false return leaves
    // the frame unchanged and unswapped.
    if (!stack->Alloc(&windowMemory, int(mWindowScratchSize + 16))) return false;
    if (!stack->Alloc(&tapMemory, int(kFrame * sizeof(float)))) {
        stack->Free(&windowMemory);
        return false;
    }
    auto* window = static_cast<float*>(windowMemory.Get());
    auto* tapBuffer = static_cast<float*>(tapMemory.Get());
    SampleBuffer* srcBuffer = mixer->GetSrcSampleBuffer();
    SampleBuffer* dstBuffer = mixer->GetDstSampleBuffer();

    // The sum goes into the source buffer itself, so the dry mix and the ring both receive it.
    // These reads use the tap's delay without modulation.
    for (unsigned i = 0; i < mTapCount; ++i) {
        const TapInfo& t = mTaps[i];
        if (!(t.mFeedback > 0.0f)) continue;
        for (unsigned c = 0; c < mChannels; ++c) {
            GetDelayBuffer(&t, c, kFrame, window, nullptr, false);
            float* src = srcBuffer->LockChannel(c);
            for (unsigned k = 0; k < kFrame; ++k) src[k] += t.mFeedback * window[k];
        }
    }
    for (unsigned c = 0; c < mChannels; ++c) {
        const float* src = srcBuffer->LockChannel(c);
        float* dst = dstBuffer->LockChannel(c);
        for (unsigned k = 0; k < kFrame; ++k) dst[k] = mDryGain * src[k];
    }
    for (unsigned i = 0; i < mTapCount; ++i) {
        TapInfo& t = mTaps[i];
        const bool last = i + 1 == mTapCount;
        for (unsigned c = 0; c < mChannels; ++c) {
            const unsigned a = GetDelayBuffer(&t, c, kWetWindow, window, nullptr, true);
            DelayInterpolate(&t, window, a, tapBuffer, kFrame);
            float* dst = dstBuffer->LockChannel(c);
            if (last)
                for (unsigned k = 0; k < kFrame; ++k) dst[k] = mOutputNormalisation * (dst[k] + t.mGain * tapBuffer[k]);
            else
                for (unsigned k = 0; k < kFrame; ++k) dst[k] += t.mGain * tapBuffer[k];
        }
        // Advanced only after the last channel, so that the channels get the same modulation.
        t.mCurrentPhase += float(kFrame) * t.mPhaseIncrement;
        if (t.mCurrentPhase / kTwoPi > 1.0f)
            t.mCurrentPhase -= float(static_cast<unsigned>(t.mCurrentPhase / kTwoPi)) * kTwoPi;
    }
    stack->Free(&tapMemory);
    stack->Free(&windowMemory);

    // Stored after this frame's ring reads. The copy doesn't wrap, so the ring length must be a
    // whole number of frames.
    for (unsigned c = 0; c < mChannels; ++c)
        std::memcpy(mpDelayBuffer + size_t(c) * mRingLength + mWritePosition, srcBuffer->LockChannel(c),
                    kFrame * sizeof(float));
    mWritePosition = IncrementCircularIndex(mWritePosition, mRingLength, unsigned(kFrame));
    mixer->SwapBuffers();
    return true;
}

}  // namespace Qel::Audio::Core
