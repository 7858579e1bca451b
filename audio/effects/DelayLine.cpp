/*
 * Runs filter kernels over blocks of audio against a ring of past samples per channel. For each
 * channel, ApplyFilter copies the needed history into the scratch buffer, lets the kernel write
 * its new line input right behind it, and copies that line input back into the ring. Because the
 * newest history and the line input are contiguous in scratch, a delay shorter than the block
 * reads samples computed earlier in the same block. The channels share one write position and one
 * written count, which move after the last channel is done. Init, Reset, SetFilter and
 * SetLocalBuffer come before the first ApplyFilter.
 */
#include "audio/effects/DelayLine.h"

#include <cmath>
#include <cstring>

#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"

namespace Qel::Audio::Core {

namespace {

// Added to what enters a feedback loop, so a decaying tail settles at a tiny normal number instead
// of slow denormals.
constexpr float kDenormalGuard = 1.0e-18f;

// Weight k multiplies the previous delay's tap: (127 - k) / 128, from 0.9921875 down to 0.
struct FadeWeights {
    float w[DelayLine::kFadeSamples];
    constexpr FadeWeights() : w() {
        for (int k = 0; k < DelayLine::kFadeSamples; ++k) w[k] = float(127 - k) / 128.0f;
    }
};
// ApplyFilter passes this table on through a non-const pointer, so kernels must only read their
// weights.
constexpr FadeWeights kWeights;

int Min(int a, int b) {
    return a < b ? a : b;
}
int Max(int a, int b) {
    return a > b ? a : b;
}

void* AllocRing(System* system, size_t bytes) {
    if (!system || bytes == 0) return nullptr;
    return system->GetAllocator()->Alloc(bytes, DelayLine::kTag, 0, 128, 0);
}

}  // namespace

// The delay kernel.

void DelayFilter::SetFeedback(float f) {
    // The negated comparison is also true for a NaN, which f <= 0.99f alone would not catch.
    if (!(std::fabs(f) <= 0.99f)) f = f > 0.0f ? 0.99f : -0.99f;
    // Read only while a delay change is cross-faded; a feedback change on its own applies from the
    // next block without a ramp.
    mPreviousFeedback = mFeedback;
    mFeedback = f;
}

// Clears the gains, not the ring, so SetFeedback has to follow or the line gives a single echo.
void DelayFilter::DelayFilterResetFunc(IFilter* holder) {
    auto* f = static_cast<DelayFilter*>(holder);
    f->mFeedback = 0.0f;
    f->mPreviousFeedback = 0.0f;
}

void DelayFilter::DelayFilterApplyFunc(IFilter* holder, int count, FilterOutputMode, int, LocationParams* where) {
    auto* f = static_cast<DelayFilter*>(holder);
    if (where->mpSecondTap)
        DelayFilterCrossFadeFunc(count, f->mFeedback, f->mPreviousFeedback, where->mpInput, where->mpTap,
                                 where->mpSecondTap, where->mpWeights, where->mpLineInput, where->mpOutput);
    else
        DelayFilterFunc(count, f->mFeedback, where->mpInput, where->mpTap, where->mpLineInput, where->mpOutput);
}

// Samples must be computed in order: with a delay of 10, tap[10] is lineIn[0], written ten steps
// earlier in this same loop.
void DelayFilter::DelayFilterFunc(int count, float feedback, const float* input, const float* tap, float* lineIn,
                                  float* output) {
    for (int i = 0; i < count; ++i) {
        const float t = tap[i];
        lineIn[i] = input[i] + t * feedback + kDenormalGuard;
        output[i] = t;
    }
}

// Each tap is fed back with the feedback that belonged to it. The first sample takes 0.9921875 of
// the old tap and 0.0078125 of the new; the 128th takes the new tap alone, so the plain kernel
// carries on without a step.
void DelayFilter::DelayFilterCrossFadeFunc(int count, float feedback, float previousFeedback, const float* input,
                                           const float* tap, const float* previousTap, const float* weights,
                                           float* lineIn, float* output) {
    for (int i = 0; i < count; ++i) {
        const float w = weights[i];
        const float p = previousTap[i], t = tap[i];
        lineIn[i] = input[i] + (w * previousFeedback) * p + ((1.0f - w) * feedback) * t;
        output[i] = w * p + (1.0f - w) * t;
    }
}

// The line.

bool DelayLine::Init(System* system, int channels, int maxDelay, int readLength) {
    if (channels <= 0 || readLength < 1) return false;
    // Keeps the ring longer than a 256-sample block, which ApplyFilter would otherwise refuse: a
    // maximum of 100 with read length 1 becomes 256, and the stride 288.
    if (maxDelay < readLength + 255) maxDelay = readLength + 255;
    const int stride = AlignUp(maxDelay + 1, 32) + AlignUp(readLength - 1, 32);
    void* p = AllocRing(system, size_t(channels) * size_t(stride) * sizeof(float));
    if (!p) return false;
    // The old ring is freed only once the new one exists, so a failed allocation leaves the line
    // usable.
    if (mpDelayBuffer && mpSystem) mpSystem->GetAllocator()->Free(mpDelayBuffer, 0);
    mpSystem = system;
    mpDelayBuffer = static_cast<float*>(p);
    mMaxDelay = maxDelay;
    mReadLength = readLength;
    mStride = stride;
    mChannels = channels;
    // The written count and the delay keep their old values here; without a Reset, an old count
    // would let the new ring's contents pass as history.
    mWritePosition = 0;
    mValidDelay = stride;
    return true;
}

bool DelayLine::Resize(int newMax) {
    if (!mpDelayBuffer) return Init(mpSystem ? mpSystem : System::GetInstance(), mChannels, newMax, mReadLength);
    if (newMax < 1) newMax = 1;
    const int needed = AlignUp(newMax + 1, 32);
    if (mStride >= needed) {
        mMaxDelay = newMax;
        return true;
    }
    auto* fresh = static_cast<float*>(AllocRing(mpSystem, size_t(mChannels) * size_t(needed) * sizeof(float)));
    if (!fresh) return false;
    // The written count itself stays as it is. Being below the new stride, it makes
    // IncrementalClean silence the part of the new ring that is not filled here.
    const int keep = Min(mWrittenCount, mStride);
    for (int c = 0; c < mChannels; ++c) {
        ChannelPointers old;
        CalcChannelPointers(&old, c, 0);
        // History goes to the end of each new ring because the write position restarts at 0, and
        // delay 1 then wraps to the last sample. Growing from stride 288 to 512 with a full ring
        // fills indices 224 to 511.
        ReadData(&old, fresh + size_t(c) * size_t(needed) + (needed - keep), keep, keep);
    }
    mpSystem->GetAllocator()->Free(mpDelayBuffer, 0);
    mpDelayBuffer = fresh;
    mMaxDelay = newMax;
    mStride = needed;
    mWritePosition = 0;
    return true;
}

// Frees the ring only; the scratch buffer and the filter belong to the caller and are just
// forgotten.
void DelayLine::Release() {
    if (mpDelayBuffer && mpSystem) mpSystem->GetAllocator()->Free(mpDelayBuffer, 0);
    mpDelayBuffer = nullptr;
    mpLocalBuffer = nullptr;
    mpFilter = nullptr;
    mMaxDelay = 0;
}

// Delays are held inside 1 .. the maximum delay: a tap beyond the ring would address memory outside it.
int DelayLine::HoldDelay(int d) const {
    // A delay of 0 would read the very sample the kernel is about to write. With a maximum of 0,
    // as before Init, there is no upper limit.
    return d < 1 ? 1 : (d > mMaxDelay && mMaxDelay > 0 ? mMaxDelay : d);
}

// Only records the change; the next ApplyFilter fades from the previous delay to this one and
// clears the flag.
void DelayLine::SetDelay(int d) {
    d = HoldDelay(d);
    if (d == mDelay) return;
    mPreviousDelay = mDelay;
    mDelay = d;
    mbDelayChanged = true;
}

// Uses the same rounding as Resize: a stride of 288 serves a delay of 287, while 288 needs 320.
bool DelayLine::ResizeNeeded(int d) const {
    return mStride < AlignUp(d + 1, 32);
}

// Jumps to the delay without a fade. The filter is not touched, so a kernel with state of its own
// needs IFilter::Reset as well.
void DelayLine::Reset(int d) {
    mWrittenCount = 0;
    mValidDelay = mStride;
    mWritePosition = 0;
    mDelay = HoldDelay(d);
    mbDelayChanged = false;
}

void DelayLine::CalcChannelPointers(ChannelPointers* p, int channel, int offset) const {
    p->mpBegin = mpDelayBuffer + size_t(channel) * size_t(mStride);
    p->mpEnd = p->mpBegin + mStride;
    p->mpCurrent = p->mpBegin + (mWritePosition + offset) % mStride;
}

// Wraps once, which is enough for delays from 0 to the stride; 0 is the position the next sample
// is written to.
float* DelayLine::GetPointerToDelay(const ChannelPointers* p, int d) const {
    float* r = p->mpCurrent - d;
    if (r < p->mpBegin)
        r += mStride;
    else if (r >= p->mpEnd)
        r -= mStride;
    return r;
}

int DelayLine::ReadData(const ChannelPointers* p, float* destination, int d, int n) const {
    if (n <= 0) return 0;
    // Only d samples lie between delay d and the write position, so a longer request is cut there
    // and the caller gets the shorter count.
    n = Min(n, d);
    if (n <= 0) return 0;
    const float* s = GetPointerToDelay(p, d);
    const int first = Min(n, int(p->mpEnd - s));
    std::memcpy(destination, s, size_t(first) * sizeof(float));
    if (first < n) std::memcpy(destination + first, p->mpBegin, size_t(n - first) * sizeof(float));
    return n;
}

void DelayLine::WriteData(const ChannelPointers* p, const float* source, int d, int n) {
    if (n >= mStride || n <= 0) return;
    float* t = GetPointerToDelay(p, d);
    const int first = Min(n, int(p->mpEnd - t));
    std::memcpy(t, source, size_t(first) * sizeof(float));
    if (first < n) std::memcpy(p->mpBegin, source + first, size_t(n - first) * sizeof(float));
}

// Copies the longer delay first, so scratch runs from old to new and a stretch both taps need is
// loaded once. With delay 100, previous delay 300 and 256 samples, it loads 160 samples for the
// old tap, then 128 for the new one. The new tap starts at 188 and the line input at 288, exactly
// 100 later. Disjoint taps need at most 288 + 160 samples plus 256 of line input, which makes 704.
float* DelayLine::LoadTaps(const ChannelPointers* p, Tap* taps, int count) {
    Tap* order[2] = {&taps[0], count > 1 ? &taps[1] : nullptr};
    if (count > 1 && taps[1].mDelay > taps[0].mDelay) {
        order[0] = &taps[1];
        order[1] = &taps[0];
    }
    int next = AlignUp(order[0]->mDelay, 32);
    float* destination = mpLocalBuffer;
    for (int i = 0; i < count; ++i) {
        Tap* t = order[i];
        t->mOrder = i;
        const int start = AlignUp(t->mDelay, 32);
        const int pad = start - t->mDelay;
        const int span = AlignUp(t->mLength + pad, 32);
        const int stop = start - span;
        if (start <= next) {
            t->mpData = destination + pad;
            const int read = ReadData(p, destination, start, span);
            destination += read;
            next = start - read;
        } else {
            // This tap starts inside the stretch already loaded, so it points back into it and
            // only the newer remainder is read.
            t->mpData = destination - (start - next) + pad;
            destination += ReadData(p, destination, next, Max(0, next - stop));
        }
    }
    return destination;
}

int DelayLine::MarshalDelayData(int channel, int count, int offset, IFilter::LocationParams* where) {
    ChannelPointers p;
    CalcChannelPointers(&p, channel, offset);
    // A kernel reads mReadLength neighbouring samples per output, hence the extra mReadLength - 1;
    // the previous tap is needed only for the fade.
    Tap taps[2] = {{mDelay, count + mReadLength - 1, 0, nullptr},
                   {mPreviousDelay, Min(count, kFadeSamples) + mReadLength - 1, 0, nullptr}};
    where->mpLineInput = LoadTaps(&p, taps, mbDelayChanged ? 2 : 1);
    where->mpTap = taps[0].mpData;
    where->mpSecondTap = mbDelayChanged ? taps[1].mpData : nullptr;
    IncrementalClean(count, offset, where);
    return count;
}

void DelayLine::UnmarshalDelayData(int channel, int count, IFilter::LocationParams* where) {
    ChannelPointers p;
    CalcChannelPointers(&p, channel, 0);
    // The kernel calls have advanced mpLineInput by count in total, so its start lies count
    // samples back.
    WriteData(&p, where->mpLineInput - count, 0, count);
}

// Zeroes the leading tap samples that are older than the first one written, in scratch and before
// the kernel runs. With delay 1000, 768 samples written and a block of 256, the first 232 are
// silenced and the last 24 are real history.
void DelayLine::IncrementalClean(int count, int offset, IFilter::LocationParams* where) {
    if (mWrittenCount >= mStride) return;
    const int z = Max(0, Min(mDelay - mWrittenCount - offset, mReadLength + count - 1));
    if (z > 0) std::memset(where->mpTap, 0, size_t(z) * sizeof(float));
    if (where->mpSecondTap) {
        const int z2 = Max(0, Min(Min(mPreviousDelay - mWrittenCount - offset, mReadLength + kFadeSamples - 1),
                                  mReadLength + count - 1));
        if (z2 > 0) std::memset(where->mpSecondTap, 0, size_t(z2) * sizeof(float));
    }
}

void DelayLine::ApplyFilter(int count, SampleBuffer* input, SampleBuffer* output, IFilter::FilterOutputMode mode) {
    if (!mpDelayBuffer || !mpFilter || !mpLocalBuffer || count <= 0 || count >= mStride) return;
    for (int c = 0; c < mChannels; ++c) {
        IFilter::LocationParams where{};
        where.mpInput = input->LockChannel(unsigned(c));
        where.mpOutput = output->LockChannel(unsigned(c));
        const int fade = mbDelayChanged ? kFadeSamples : 0;
        MarshalDelayData(c, count, 0, &where);
        int rest = count;
        if (fade > 0) {
            const int k = Min(fade, count);
            where.mpWeights = const_cast<float*>(kWeights.w) + (kFadeSamples - fade);
            mpFilter->Apply(k, mode, c, &where);
            where.Advance(k);
            rest = count - k;
        }
        if (rest > 0) {
            where.mpSecondTap = nullptr;
            where.mpWeights = nullptr;
            mpFilter->Apply(rest, mode, c, &where);
            where.Advance(rest);
        }
        UnmarshalDelayData(c, count, &where);
        input->UnlockChannel(unsigned(c));
        output->UnlockChannel(unsigned(c));
    }
    // Moved after the channel loop because every channel must read and write at the same position.
    mWritePosition = (mWritePosition + count) % mStride;
    // Stops at the stride: from then on the whole ring is real history and IncrementalClean has
    // nothing to do.
    mWrittenCount = Min(mStride, mWrittenCount + count);
    mValidDelay = Min(mStride, mValidDelay + count);
    mbDelayChanged = false;
}

// The all-pass and comb kernels. While a delay change is cross-faded (a second tap present) both give silence;
// they store silence for those samples too, where the line-input samples would otherwise keep whatever the scratch
// held and carry it into the ring.

void AllPassFilter::AllPassFilterResetFunc(IFilter*) {
    // The kernel keeps no state of its own between calls: the ring holds it all.
}

void AllPassFilter::AllPassFilterApplyFunc(IFilter* holder, int count, FilterOutputMode mode, int,
                                           LocationParams* where) {
    auto* f = static_cast<AllPassFilter*>(holder);
    if (where->mpSecondTap) {
        std::memset(where->mpOutput, 0, size_t(count) * sizeof(float));
        std::memset(where->mpLineInput, 0, size_t(count) * sizeof(float));
        return;
    }
    AllPassFilterFunc(count, f->mFeedbackGain, f->mOutputGain, where->mpInput, where->mpTap, where->mpLineInput,
                      where->mpOutput, mode);
}

void AllPassFilter::AllPassFilterFunc(int count, float g, float outputGain, const float* input, const float* tap,
                                      float* lineIn, float* output, FilterOutputMode mode) {
    AllPassFilterUnOptimized(count, g, outputGain, input, tap, lineIn, output, mode);
}

// An impulse of 1 with g = 0.5 and output gain 1 gives 0.5 at once, 0.75 one delay later and
// -0.375 after two. The magnitude of g must stay below 1 for the loop to decay.
void AllPassFilter::AllPassFilterUnOptimized(int count, float g, float outputGain, const float* input, const float* tap,
                                             float* lineIn, float* output, FilterOutputMode mode) {
    for (int i = 0; i < count; ++i) {
        const float t = tap[i];
        const float w = input[i] - t * g + kDenormalGuard;
        lineIn[i] = w;
        const float y = (w * g + t) * outputGain;
        if (mode == kAdd)
            output[i] += y;
        else
            output[i] = y;
    }
}

void CombFilter::CombFilterResetFunc(IFilter* holder) {
    static_cast<CombFilter*>(holder)->mE = 0.0f;
}

void CombFilter::CombFilterApplyFunc(IFilter* holder, int count, FilterOutputMode mode, int, LocationParams* where) {
    auto* f = static_cast<CombFilter*>(holder);
    if (where->mpSecondTap) {
        std::memset(where->mpOutput, 0, size_t(count) * sizeof(float));
        std::memset(where->mpLineInput, 0, size_t(count) * sizeof(float));
        return;
    }
    // The last line-input sample is kept for the next block's one-pole term. There is one such
    // value per holder, so a comb serves a single channel.
    f->mE = CombFilterFunc(count, f->mA, f->mB, f->mC, f->mD, f->mE, where->mpInput, where->mpTap, where->mpLineInput,
                           where->mpOutput, mode);
}

float CombFilter::CombFilterFunc(int count, float a, float b, float c, float d, float e, const float* input,
                                 const float* tap, float* lineIn, float* output, FilterOutputMode mode) {
    return CombFilterUnoptimized(count, a, b, c, d, e, input, tap, lineIn, output, mode);
}

// The loop reads tap[i + 1], one sample newer than the delay, so the delay must be at least 2 for
// that sample to be written already. With a and b at 0 and a delay of 4, an impulse of 1 comes out
// as d at sample 3 and c * d at sample 4.
float CombFilter::CombFilterUnoptimized(int count, float a, float b, float c, float d, float e, const float* input,
                                        const float* tap, float* lineIn, float* output, FilterOutputMode mode) {
    for (int i = 0; i < count; ++i) {
        const float w = input[i] - a * e - tap[i + 1] * b + kDenormalGuard;
        lineIn[i] = w;
        const float y = (tap[i + 1] + tap[i] * c) * d;
        if (mode == kAdd)
            output[i] += y;
        else
            output[i] = y;
        e = w;
    }
    return e;
}

}  // namespace Qel::Audio::Core
