/*
 * Two plug-ins that produce a different number of samples than they take in: an interpolating
 * resampler and a splice-based time stretcher. In both, the pre-process turns the requested output
 * count into an input count and stores the plan in the instance, and the process call that follows
 * relies on it, so the two must run in that order. The resampler carries a short per-channel
 * history and a fractional phase from pass to pass. The stretcher gathers two input windows per
 * channel, looks for the lag at which the signal best repeats, and repeats or drops that many
 * samples under a cross-fade. It queues the result per channel and hands the same number of
 * samples to every channel.
 */
#include "audio/effects/RatePlugIns.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/plugins/MixPrimitives.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

// These two defaults apply only to instances created without a parameter block; with one, the
// constructor parameters decide.
int32_t ResampleHQ::sDefaultResampleMethod = 0;
int32_t ResampleHQ::sDefaultResampleLPF = 0;

namespace {

// One mapping: whatever the input channel count is, the output has the same. The second pair ends
// the list.
const ChannelMapPair kAnySameMap[] = {{kChannelMapAny, kChannelMapSameAsInput}, {kChannelMapEnd, 0}};

// ResampleHQ.

const PlugInModule kRshModule = {0, &ResampleHQ::PreProcess, &ResampleHQ::Process};
// The order is fixed: the first two entries are the constructor parameters read in CreateInstance,
// the last two are read back as attributes 0 and 1. Moving an entry means changing those indices
// too.
ParameterDescRunTime sRshParams[] = {
    TypedParam(kParameterTypeInt, 0, 0, 0, 1),  // interpolation method
    TypedParam(kParameterTypeInt, 0, 0, 0, 1),  // anti-alias filter mode
    FloatParam(2, 1.0, 0.0, 32.0),              // playback-rate ratio
    FloatParam(7, 96000.0, 0.0, 96000.0),       // upper limit of the anti-alias cut-off, Hz
};
// The shared helper builds the descriptor, and the type is set afterwards to mark a rate converter
// instead of whatever the helper put there.
PlugInDescRunTime sRshDesc = [] {
    PlugInDescRunTime d = EffectDesc("ResampleHQ", &ResampleHQ::GetSize, &ResampleHQ::CreateInstance, &kRshModule,
                                     kAnySameMap, sRshParams, nullptr, MakeId("Rsh0"), 2, 2, 0);
    d.mType = kPlugInTypeRateConverter;
    return d;
}();

// Offset of the data that trails the object. GetSize and CreateInstance both start from it, so the
// reserved memory and the history pointer agree.
uint32_t RshFixedPart() {
    return static_cast<uint32_t>(AlignUp<size_t>(sizeof(ResampleHQ), 8));
}

// TimeStretch.

constexpr const char* kStretchTag = "Qel::Audio::Core::TimeStretch - Samples Buffers";
const PlugInModule kTstModule = {0, &TimeStretch::PreProcess, &TimeStretch::Process};
// Three constructor parameters come first, then the stretch ratio, which is attribute 0. Only the
// ratio can follow changes while playing; the window length and linking size the buffers at
// creation.
ParameterDescRunTime sTstParams[] = {
    FloatParam(6, 9.0, 1.0, 15.0),                // window length, milliseconds
    TypedParam(kParameterTypeInt, 0, 0, 0, 1),    // linked channels
    TypedParam(kParameterTypeInt, 0, 16, 1, 32),  // coarse search step, samples
    FloatParam(3, 1.0, 0.5, 2.0),                 // stretch ratio
};
PlugInDescRunTime sTstDesc = [] {
    PlugInDescRunTime d = EffectDesc("TimeStretch", &TimeStretch::GetSize, &TimeStretch::CreateInstance, &kTstModule,
                                     kAnySameMap, sTstParams, nullptr, MakeId("TSt0"), 3, 1, 0);
    d.mType = kPlugInTypeTimeBase;
    return d;
}();

uint32_t TstFixedPart() {
    return static_cast<uint32_t>(AlignUp<size_t>(sizeof(TimeStretch), 8));
}

}  // namespace

// ResampleHQ.

PlugInDescRunTime* ResampleHQ::GetPlugInDescRunTime() {
    return &sRshDesc;
}

// Reserves the longest history for each channel, because the size is computed from the channel
// count alone, before the interpolation method is read.
uint32_t ResampleHQ::GetSize(const PlugInConfig1* config) {
    size_t size = RshFixedPart();
    LinearAllocAddSize(size, kMaxHistory * config->mOutputChannels * sizeof(float), 8);
    return static_cast<uint32_t>(size);
}

bool ResampleHQ::CreateInstance(PlugIn* memory, const Param* params) {
    auto* r = InitializeWith(PlugInMemory<ResampleHQ>(memory), &ResampleHQ::mAttributes, nullptr, nullptr);
    if (params) {
        Param ctor[2];
        ReadConstructorParams(r, params, ctor, 2);
        r->mMethod = ctor[0].GetInt();
        r->mFilterMode = ctor[1].GetInt();
    } else {
        r->mMethod = sDefaultResampleMethod;
        r->mFilterMode = sDefaultResampleLPF;
    }
    const bool cubic = r->mMethod == RESAMPLE_CUBIC;
    // Cubic interpolation needs one sample before the read position and more after it, so it keeps
    // a longer history than the other method. Look-ahead and look-behind feed both the input
    // request and the resampling, and must be changed together with the length.
    r->mHistoryLength = cubic ? 8 : 6;
    r->mLookAhead = cubic ? 4 : 2;
    r->mLookBehind = cubic ? 1 : 0;
    r->mHistoryOffset = static_cast<uint16_t>(AlignUp<size_t>(RshFixedPart(), 8));
    MemSet(r->GetHistoryBuffer(), 0, size_t(r->GetOutputChannels()) * r->mHistoryLength * sizeof(float));
    r->mStep = 0;
    r->mPhase = 0;
    // The history starts as if the look-behind samples had already arrived. They are the zeros
    // cleared above, so the first cubic output has a silent predecessor.
    r->mHistoryFill = r->mLookBehind;
    // Both rates start at the mixer's own; a source with another rate is noticed in Process.
    r->mInputRate = r->mOutputRate = r->GetSystem()->GetMixerSampleRate();
    // A ratio of -1 cannot come from the attribute's range of 0 to 32, so the first pre-process is
    // certain to compute the increment.
    r->mLastRatio = -1.0f;
    r->mLastCutoff = 0.0f;
    r->SetDecay(float(r->mHistoryLength) + (r->mFilterMode != 0 ? Iir2::GetLowHighPassFilterDecay() : 0.0f));
    r->SetLatency(float(r->mHistoryLength));
    r->mGuard.Init(r);
    return true;
}

void ResampleHQ::SetResampleIncrement(float ratio) {
    mStep = GetResampleIncrement(ratio, &mEffectiveRatio);
    mLastRatio = ratio;
}

// Works out how much input the request needs. The step is 16.16 fixed point, so the shift leaves
// whole input samples; from these the samples already in the history are subtracted and the
// look-ahead is added. With a step of 65536, phase 0, cubic mode and a fill of 1, a request of 256
// needs 256 - 1 + 4 = 259 samples.
int ResampleHQ::PreProcess(PlugIn* p, Mixer* mixer, bool, int requested) {
    auto* r = static_cast<ResampleHQ*>(p);
    r->mGuard.Hold(r);
    // The attribute is scaled by the rate conversion: a 24000 Hz source into a 48000 Hz output at
    // attribute 1 gives 0.5, so half a source sample per output sample.
    const float ratio = r->GetAttributeFloat(0) * r->mInputRate / r->mOutputRate;
    if (ratio != r->mLastRatio) r->SetResampleIncrement(ratio);
    r->mRequested = static_cast<uint16_t>(requested < 0 ? 0 : requested);
    mixer->ScalePitch(r->mEffectiveRatio);
    const uint32_t steps = (static_cast<uint32_t>(r->mRequested) * r->mStep + r->mPhase) >> 16;
    // The sum is unsigned and wraps when the history already covers the request; the cast turns
    // that into a negative number, which becomes a request for 0.
    const int needed = static_cast<int>(steps - r->mHistoryFill + r->mLookAhead);
    r->mRequestedInput = needed < 0 ? 0 : needed;
    return r->mRequestedInput;
}

// Converts one block in the order optional low-pass, resample, optional low-pass, only one of the
// two filter places being used. Each stage reads the source buffer, writes the destination buffer
// and swaps them, so the result always ends up in the source buffer for the next stage.
int ResampleHQ::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* r = static_cast<ResampleHQ*>(p);
    const unsigned channels = r->GetOutputChannels();
    if (mixer->GetSrcSampleRate() != r->mInputRate) {
        // This pass goes on unconverted, labelled with the output rate; the next pre-process takes the new rate.
        r->mInputRate = mixer->GetSrcSampleRate();
        mixer->SetSrcSampleRate(r->mOutputRate);
        return 1;
    }
    int m = mixer->GetSrcNumSamples();
    // The history keeps only what the pre-process planned for: input beyond the request is not taken.
    if (m > r->mRequestedInput) m = r->mRequestedInput;
    if (m < 0) m = 0;
    const int fill = r->mHistoryFill;
    // The available input, stored and new, limits the output count, and so does the request, since
    // a larger delivery must not overfill the caller's block.
    int k = GetOutputSamples(fill + m, r->mLookAhead, r->mPhase, r->mStep);
    if (k > r->mRequested) k = r->mRequested;
    if (k <= 0) {
        mixer->SetSrcSampleRate(r->mOutputRate);
        mixer->SetSrcNumSamples(0);
        return 1;
    }
    bool after = false;
    if (r->mFilterMode != 0) {
        float cutoff;
        GetFilterParams(mixer->GetSrcSampleRate(), r->mOutputRate, r->GetAttributeFloat(0), &cutoff, &after,
                        r->GetAttributeFloat(1));
        // Coefficients are designed again only when the cut-off moves. This happens in every
        // non-zero filter mode, while the filter itself runs in one mode only.
        if (cutoff != r->mLastCutoff) {
            Iir2::CalculateLowPassFilterCoefficients(&r->mCoefficients, cutoff);
            r->mLastCutoff = cutoff;
            ++r->mDesigns;
        }
    }
    const bool filter = r->mFilterMode == RESAMPLE_LPF_ON;
    auto lowPass = [&](int count) {
        for (unsigned c = 0; c < channels; ++c) {
            float* out = mixer->GetDstSampleBuffer()->LockChannel(c);
            const float* in = mixer->GetSrcSampleBuffer()->LockChannel(c);
            // Filter states exist for the first channels only; a channel past them passes unfiltered rather
            // than write past the states.
            if (c < kFilteredChannels)
                r->mFilters[c].Filter(out, in, r->mCoefficients, count);
            else
                std::memcpy(out, in, size_t(count) * sizeof(float));
        }
        mixer->SwapBuffers();
    };
    // Filtering before the resampler works on the m input samples, filtering after it on the k
    // output samples, hence the two different counts.
    if (filter && !after) lowPass(m);

    // One scratch block, with room for the history followed by the new input, serves all channels
    // in turn. If it cannot be had, the pass delivers no samples.
    StackMemoryHandle scratch;
    if (!mixer->GetStackAllocator()->Alloc(&scratch, int((r->mHistoryLength + m) * sizeof(float)))) {
        mixer->SetSrcNumSamples(0);
        return 1;
    }
    auto* s = static_cast<float*>(scratch.Get());
    // Every channel starts from the stored fill and phase; the helper stores the last channel's end state.
    for (unsigned c = 0; c < channels; ++c)
        ResampleChannel(mixer->GetSrcSampleBuffer()->LockChannel(c), mixer->GetDstSampleBuffer()->LockChannel(c), s,
                        r->GetHistoryBuffer(), c, channels, m, k, r->mHistoryLength, r->mHistoryFill, r->mLookBehind,
                        r->mStep, r->mPhase, r->mMethod != RESAMPLE_CUBIC);
    mixer->SwapBuffers();
    if (filter && after) lowPass(k);
    mixer->SetSrcNumSamples(k);
    mixer->SetSrcSampleRate(r->mOutputRate);
    mixer->GetStackAllocator()->Free(&scratch);
    return 1;
}

// TimeStretch.

PlugInDescRunTime* TimeStretch::GetPlugInDescRunTime() {
    return &sTstDesc;
}

uint32_t TimeStretch::GetSize(const PlugInConfig1* config) {
    size_t size = TstFixedPart();
    LinearAllocAddSize(size, config->mOutputChannels * sizeof(TSChanData), 8);
    return static_cast<uint32_t>(size);
}

// Rounds the window to a multiple of 8, a remainder of 4 going down: 9 ms at 44100 Hz is 396
// samples after truncation, remainder 4, so 392; 397 would give 400. The result is at least 8, so
// half a window is a whole number and never zero.
int TimeStretch::CalcWindowSizeInSamples(float ms, float rate) {
    int w = static_cast<int>(ms * rate / 1000.0f);
    const int rest = w % 8;
    if (rest != 0) w = rest <= 4 ? w - rest : w - rest + 8;
    return w < 8 ? 8 : w;
}

bool TimeStretch::CreateInstance(PlugIn* memory, const Param* params) {
    auto* t = InitializeWith(PlugInMemory<TimeStretch>(memory), &TimeStretch::mAttributes, nullptr, nullptr);
    Param ctor[3];
    ReadConstructorParams(t, params, ctor, 3);
    t->mWindowMs = ctor[0].GetFloat();
    t->mLinked = ctor[1].GetInt();
    t->mSearchStep = ctor[2].GetInt();
    t->mWindow = CalcWindowSizeInSamples(t->mWindowMs, t->GetSystem()->GetMixerSampleRate());
    // One stretching step appends up to two windows; the third leaves room for samples still
    // queued from earlier passes.
    t->mOutputCapacity = 3 * t->mWindow;
    t->mChannels = t->GetOutputChannels();
    t->mChanDataOffset = static_cast<uint16_t>(AlignUp<size_t>(TstFixedPart(), 8));
    t->mInputBytes = static_cast<uint32_t>(AlignUp<size_t>(size_t(t->mWindow) * sizeof(float), 16));
    t->mOutputBytes = static_cast<uint32_t>(AlignUp<size_t>(size_t(t->mOutputCapacity) * sizeof(float), 16));
    // This sizing pass must request the same pieces, in the same order and alignment, as the
    // carving pass below, or the last buffers would run past the block. The two mix windows exist
    // only for linked channels.
    size_t bytes = 0;
    for (int c = 0; c < t->mChannels; ++c) {
        LinearAllocAddSize(bytes, t->mInputBytes, 16);
        LinearAllocAddSize(bytes, t->mInputBytes, 16);
        LinearAllocAddSize(bytes, t->mOutputBytes, 16);
    }
    if (t->mLinked) {
        LinearAllocAddSize(bytes, t->mInputBytes, 16);
        LinearAllocAddSize(bytes, t->mInputBytes, 16);
    }
    t->mpSamples = t->GetSystem()->GetAllocator()->Alloc(bytes, kStretchTag, 0, 16, 0);
    // On failure the pointer stays null, which ReleaseEvent checks before freeing.
    if (!t->mpSamples) {
        Log::Error("TimeStretch: no memory for %lu bytes of sample buffers", static_cast<unsigned long>(bytes));
        return false;
    }
    MemSet(t->mpSamples, 0, bytes);
    char* cursor = static_cast<char*>(t->mpSamples);
    TSChanData* chans = t->GetTSChanData();
    for (int c = 0; c < t->mChannels; ++c) {
        LinearAlloc(chans[c].mInput[0], cursor, t->mInputBytes, 16);
        LinearAlloc(chans[c].mInput[1], cursor, t->mInputBytes, 16);
        LinearAlloc(chans[c].mOutput, cursor, t->mOutputBytes, 16);
        chans[c].mLastLag = 0;
    }
    if (t->mLinked) {
        LinearAlloc(t->mMix[0], cursor, t->mInputBytes, 16);
        LinearAlloc(t->mMix[1], cursor, t->mInputBytes, 16);
    }
    t->mAppliedRatio = t->mLastRatio = 1.0f;
    t->mState = kBypass;
    t->Reset();
    t->mGuard.Init(t);
    return true;
}

void TimeStretch::ReleaseEvent() {
    if (mpSamples) {
        GetSystem()->GetAllocator()->Free(mpSamples, 0);
        mpSamples = nullptr;
    }
}

// Empties the queues by their counters only; the old samples stay in memory but are unreachable
// with a fill of zero. The last lag is left alone because stretching searches anew before using
// it.
void TimeStretch::Reset() {
    mInputFill = 0;
    mToggle = 0;
    TSChanData* chans = GetTSChanData();
    for (int c = 0; c < mChannels; ++c) {
        chans[c].mTimingError = 0.0f;
        chans[c].mOutputFill = 0;
        chans[c].mReadOffset = 0;
    }
}

float TimeStretch::Correlate(const float* a, const float* b, int count) {
    float s = 0.0f;
    for (int i = 0; i < count; ++i) s += a[i] * b[i];
    return s;
}

// Keeps the energy of the window that starts lag samples into the pair a, b, that is a[lag..W)
// followed by b[0..lag). From a known lag it only subtracts the samples that left and adds those
// that entered: going from 216 to 232 costs two sums of 16 samples instead of one over the whole
// window. An unchanged lag gives empty sums and the same energy.
void TimeStretch::CalcAutocorr(const float* a, const float* b, int lag, AutoCorrData* d) const {
    const int w = mWindow;
    float e;
    if (!d->mValid) {
        e = Correlate(a + lag, a + lag, w - lag) + Correlate(b, b, lag);
    } else if (lag > d->mLag) {
        const int l = d->mLag;
        e = d->mEnergy - Correlate(a + l, a + l, lag - l) + Correlate(b + l, b + l, lag - l);
    } else {
        const int l = d->mLag;
        e = d->mEnergy - Correlate(b + lag, b + lag, l - lag) + Correlate(a + lag, a + lag, l - lag);
    }
    d->mEnergy = e;
    d->mLag = lag;
    d->mValid = true;
}

// Compares window a with the same signal lag samples later, running on into b. The product is
// divided by the later stretch's energy alone, so the result is not bounded by 1: a perfect repeat
// at half amplitude gives 0.5 / 0.25 = 2. Silence gives 0 instead of a division by zero.
float TimeStretch::CalcNormdCorr(const float* a, const float* b, int lag, AutoCorrData* d) const {
    const int w = mWindow;
    const float num = Correlate(a, a + lag, w - lag) + Correlate(a + w - lag, b, lag);
    CalcAutocorr(a, b, lag, d);
    return d->mEnergy == 0.0f ? 0.0f : num / d->mEnergy;
}

// Searches lags from half a window up to below a full one, first on a coarse grid, then by single
// samples around the best grid point. With W = 432 and a step of 16, the grid has 14 points, 216
// to 424, and the walk from the last one may go 7 further, to 431. In silence every value is 0, so
// the first point wins and the lag is half a window.
int TimeStretch::FindCorrPeak(const float* a, const float* b) const {
    const int h = mWindow / 2, s = mSearchStep < 1 ? 1 : mSearchStep;
    const int points = h / s + (h % s > 0 ? 1 : 0);
    float best = -1.0f;
    int bestIndex = 0;
    AutoCorrData data = {0.0f, 0, false};
    AutoCorrData bestData = data;
    for (int i = 0; i < points; ++i) {
        const float v = CalcNormdCorr(a, b, h + s * i, &data);
        // The first point's energy is kept even if its value does not beat -1, so the walks below
        // always start from a valid state.
        if (i == 0) bestData = data;
        if (v > best) {
            best = v;
            bestIndex = i;
            bestData = data;
        }
    }
    int bestLag = h + s * bestIndex;
    float bestValue = best;
    const int right = bestIndex == points - 1 ? h % s - 1 : s - 1;
    // Each walk continues from the energy saved at the best grid point, not from the last one
    // tried, which lies elsewhere.
    AutoCorrData walk = bestData;
    bool movedRight = false;
    for (int k = 1; k <= right; ++k) {
        const int lag = bestLag + 1;
        if (lag >= mWindow) break;
        const float v = CalcNormdCorr(a, b, lag, &walk);
        if (!(v > bestValue)) break;
        bestValue = v;
        bestLag = lag;
        movedRight = true;
    }
    // The climb stops at the first sample that does not improve. Success to the right means the
    // peak lies there, so the left is not tried.
    if (movedRight) return bestLag;
    // The first grid point may not walk left, which keeps the lag from falling below half a
    // window.
    const int left = bestIndex == 0 ? 0 : s - 1;
    walk = bestData;
    for (int k = 1; k <= left; ++k) {
        const int lag = bestLag - 1;
        const float v = CalcNormdCorr(a, b, lag, &walk);
        if (!(v > bestValue)) break;
        bestValue = v;
        bestLag = lag;
    }
    return bestLag;
}

// Chooses between plain copying (0) and splicing by the last lag, whichever leaves the smaller
// timing error, meaning output produced minus output due. With ratio 1.5, W = 400 and lag 300,
// copying leaves -200 and splicing +100, so it splices; the next step compares -100 with +200 and
// copies. A positive result adds samples, a negative one removes them; a tie splices.
int TimeStretch::DetermineAction(TSChanData* c) const {
    const float r = mAppliedRatio, w = float(mWindow), p = float(c->mLastLag);
    if (r >= 1.0f) {
        const float a = c->mTimingError + w * (1.0f - r), b = a + p;
        if (std::fabs(a) < std::fabs(b)) {
            c->mTimingError = a;
            return 0;
        }
        c->mTimingError = b;
        return c->mLastLag;
    }
    // Shortening consumes two windows per step, so the error grows from 2W: with ratio 0.75 and W
    // = 400 copying leaves +200, and dropping 300 samples leaves -100.
    const float a = c->mTimingError + 2.0f * w * (1.0f - r), b = a - p;
    if (std::fabs(a) < std::fabs(b)) {
        c->mTimingError = a;
        return 0;
    }
    c->mTimingError = b;
    return -c->mLastLag;
}

// Blends a with the signal n samples later, over one window. A positive lag fades from the later
// signal back to a, so the output ends where a ends and b can follow. A negative lag fades from a
// to the later signal, so the output ends at b[n - 1].
void TimeStretch::CrossFade(const float* a, const float* b, float* destination, int lag) const {
    const int w = mWindow, n = lag < 0 ? -lag : lag;
    const float step = 1.0f / float(w);
    float g = lag > 0 ? 1.0f : 0.0f;
    const float dg = lag > 0 ? -step : step;
    for (int k = 0; k < w; ++k) {
        const int j = k + n;
        const float s = j < w ? a[j] : b[j - w];
        destination[k] = s * g + (1.0f - g) * a[k];
        g += dg;
    }
}

// Moves the unread samples to the buffer's start. Writers place new data at the fill count from
// the start, so this has to come before any of them. The ranges may overlap, hence memmove.
void TimeStretch::Compact(TSChanData* c) const {
    if (c->mReadOffset == 0) return;
    if (c->mOutputFill > 0)
        std::memmove(c->mOutput, c->mOutput + c->mReadOffset, size_t(c->mOutputFill) * sizeof(float));
    c->mReadOffset = 0;
}

// Appends at the output fill; what would pass the 3W buffer's end is dropped.
void TimeStretch::Append(TSChanData* c, const float* from, int count) const {
    Compact(c);
    const int room = mOutputCapacity - c->mOutputFill;
    if (count > room) count = room;
    if (count <= 0) return;
    std::memcpy(c->mOutput + c->mOutputFill, from, size_t(count) * sizeof(float));
    c->mOutputFill += count;
}

// Writes one step's output to the queue. With W = 432 and a lag of 300, lengthening turns 432
// samples into 732, and shortening turns 864 into 564.
void TimeStretch::ApplyAction(const float* a, const float* b, TSChanData* c, int action) const {
    const int w = mWindow;
    Compact(c);
    if (mAppliedRatio >= 1.0f) {
        if (action == 0) {
            Append(c, a, w);
            return;
        }
        // The first samples of a go out as they are, and the fade then opens at full weight on the
        // sample right after them, so the join is continuous.
        Append(c, a, action);
        if (c->mOutputFill + w <= mOutputCapacity) {
            CrossFade(a, b, c->mOutput + c->mOutputFill, action);
            c->mOutputFill += w;
        }
        return;
    }
    if (action == 0) {
        Append(c, a, w);
        Append(c, b, w);
        return;
    }
    const int n = -action;
    if (c->mOutputFill + w <= mOutputCapacity) {
        CrossFade(a, b, c->mOutput + c->mOutputFill, action);
        c->mOutputFill += w;
    }
    // The fade ended at b[n - 1], so the rest of b goes on from n.
    Append(c, b + n, w - n);
}

void TimeStretch::MoveInputDataToBuffers(float* current, float* next, float* mixCurrent, float* mixNext, int first,
                                         int second, int fill, const float* source, bool firstChannel) const {
    // The first samples complete the current window from the fill on; the rest start the next window at the
    // position they have past the current window's end.
    const int at = fill + first - mWindow;
    if (first > 0) std::memcpy(current + fill, source, size_t(first) * sizeof(float));
    if (second > 0) std::memcpy(next + at, source + first, size_t(second) * sizeof(float));
    if (!mixCurrent) return;
    // Linked channels search on their sum: the first channel sets it, the others add to it.
    for (int i = 0; i < first; ++i) mixCurrent[fill + i] = firstChannel ? source[i] : mixCurrent[fill + i] + source[i];
    for (int i = 0; i < second; ++i)
        mixNext[at + i] = firstChannel ? source[first + i] : mixNext[at + i] + source[first + i];
}

// The source pointer must be the channel's current read position, since the counters are advanced
// here to match. An emptied queue rewinds to offset 0, which spares a later move.
int TimeStretch::TransferData(const float* source, TSChanData* c, int count, float* destination) {
    const int n = std::min(c->mOutputFill, count);
    if (n <= 0) return 0;
    std::memcpy(destination, source, size_t(n) * sizeof(float));
    c->mOutputFill -= n;
    c->mReadOffset = c->mOutputFill > 0 ? c->mReadOffset + n : 0;
    return n;
}

void TimeStretch::UpdateLatencyAndDecay() {
    SetLatency(2.0f * float(mInputFill));
    SetDecay(2.0f * float(mInputFill));
}

// Follows ratio changes and decides the input request. Moving away from 1 starts stretching with
// empty queues, returning to 1 begins a hand-over to the raw signal, and a change between two
// other ratios only alters the target.
int TimeStretch::PreProcess(PlugIn* p, Mixer*, bool, int requested) {
    auto* t = static_cast<TimeStretch*>(p);
    t->mGuard.Hold(t);
    const float r = t->GetAttributeFloat(0);
    if (r != t->mLastRatio) {
        if (r == 1.0f) {
            t->mState = kLeaving;
        } else if (t->mAppliedRatio == 1.0f) {
            t->Reset();
            t->mState = kStretching;
        }
        float applied = r;
        // Unlinked channels splice independently; outside these bounds they drift apart audibly.
        if (t->mChannels > 1 && t->mLinked == 0) applied = std::clamp(applied, 0.75f, 1.5f);
        // The unclamped ratio is remembered separately; comparing against the clamped one would
        // see a change on every pass for an attribute outside the bounds.
        t->mAppliedRatio = applied;
        t->mLastRatio = r;
    }
    if (t->mState == kBypass) return requested;
    TSChanData* chans = t->GetTSChanData();
    int least = chans[0].mOutputFill;
    for (int c = 1; c < t->mChannels; ++c) least = std::min(least, chans[c].mOutputFill);
    t->mMinOutputFill = least;
    t->mRequested = requested;
    // Stretching always tops up both windows, whatever was requested, because a search needs all
    // 2W samples. After lengthening, one window is left over and W are asked for; after
    // shortening, 2W.
    if (t->mState == kStretching) return 2 * t->mWindow - t->mInputFill;
    // Outside stretching only the shortfall is fetched: a request of 256 with 100 queued and 60 in
    // the windows asks for 96.
    const int wanted = requested - (least + t->mInputFill);
    return wanted > 0 ? wanted : 0;
}

int TimeStretch::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* t = static_cast<TimeStretch*>(p);
    if (t->mState == kBypass) return 1;
    const int w = t->mWindow;
    TSChanData* chans = t->GetTSChanData();
    int m = mixer->GetSrcNumSamples();
    const int F = t->mInputFill;
    // The two input windows hold 2W samples; a delivery beyond that is not taken.
    if (m > 2 * w - F) m = 2 * w - F;
    if (m < 0) m = 0;
    // The toggle names the older window; the other one holds what follows it in time.
    const int cur = t->mToggle, other = t->mToggle ^ 1;
    // New output is made only if the shortest queue cannot meet the request, and while stretching
    // only once both windows are full. Otherwise the pass just stores input and serves from the
    // queues.
    const bool work = t->mMinOutputFill < t->mRequested && (t->mState != kStretching || F + m >= 2 * w);
    // Splits the delivery at the window boundary: with W = 432, 400 samples held and 100 arriving,
    // 32 complete the current window and 68 open the next.
    const int first = F < w ? std::min(w - F, m) : 0;
    const int second = m - first;
    auto move = [&](int c) {
        TSChanData& d = chans[c];
        t->MoveInputDataToBuffers(d.mInput[cur], d.mInput[other], t->mLinked ? t->mMix[cur] : nullptr,
                                  t->mLinked ? t->mMix[other] : nullptr, first, second, F,
                                  mixer->GetSrcSampleBuffer()->LockChannel(unsigned(c)), c == 0);
    };
    if (m > 0) {
        t->mInputFill = F + m;
        // Linked channels are all moved before the search, which needs the complete sum. Unlinked
        // ones are moved inside the loop below, each just before its own search.
        if (t->mLinked)
            for (int c = 0; c < t->mChannels; ++c) move(c);
    }
    int action = 0;
    if (t->mLinked && work && t->mState == kStretching) {
        chans[0].mLastLag = t->FindCorrPeak(t->mMix[cur], t->mMix[other]);
        // One decision, tracked in the first channel's timing error, serves all linked channels,
        // so they are spliced alike and stay aligned.
        action = t->DetermineAction(&chans[0]);
    }
    int consumed = 0, written = 0;
    const int least = t->mMinOutputFill;
    for (int c = 0; c < t->mChannels; ++c) {
        if (m > 0 && !t->mLinked) move(c);
        if (!work) continue;
        TSChanData& d = chans[c];
        const float* a = d.mInput[cur];
        const float* b = d.mInput[other];
        float* dst = mixer->GetDstSampleBuffer()->LockChannel(unsigned(c));
        if (t->mState == kStretching) {
            consumed = t->mAppliedRatio >= 1.0f ? w : 2 * w;
            int act = action;
            if (!t->mLinked) {
                d.mLastLag = t->FindCorrPeak(a, b);
                act = t->DetermineAction(&d);
            }
            // Each channel first hands out the same number of samples, the shortest queue's fill.
            // That also frees queue space before the new block is appended.
            written = TransferData(d.mOutput + d.mReadOffset, &d, std::min(d.mOutputFill, least), dst);
            t->Compact(&d);
            t->ApplyAction(a, b, &d, act);
        } else if (t->mState == kLeaving) {
            t->Compact(&d);
            consumed = t->mInputFill;
            const int firstPart = std::min(t->mInputFill, w), secondPart = t->mInputFill - firstPart;
            if (d.mOutputFill == least) {
                t->Append(&d, a, firstPart);
            } else {
                // A longer channel fades its surplus into the raw input, so that all channels end equally long.
                const int k = std::min({d.mOutputFill - least, 16, firstPart});
                float g = 1.0f;
                const float dg = k > 0 ? 1.0f / float(k) : 0.0f;
                for (int i = 0; i < k; ++i) {
                    d.mOutput[least + i] = d.mOutput[least + i] * g + (1.0f - g) * a[i];
                    g -= dg;
                }
                // Every channel ends at the same length: with 100 as the shortest fill, 130 here
                // and 50 new samples, 16 are blended, the fill becomes 116 and the remaining 34
                // bring it to 150, the same as 100 + 50.
                d.mOutputFill = least + k;
                t->Append(&d, a + k, firstPart - k);
            }
            t->Append(&d, b, secondPart);
            written = 0;
        } else {
            written = TransferData(d.mOutput + d.mReadOffset, &d, std::min(d.mOutputFill, least), dst);
            t->Compact(&d);
            consumed = t->mInputFill;
            const int firstPart = std::min(t->mInputFill, w), secondPart = t->mInputFill - firstPart;
            t->Append(&d, a, firstPart);
            t->Append(&d, b, secondPart);
        }
    }
    // Changed only after the loop, so that every channel goes through the same branch in this
    // pass.
    if (work && t->mState == kLeaving) t->mState = kDraining;
    int smallest = chans[0].mOutputFill;
    for (int c = 1; c < t->mChannels; ++c) smallest = std::min(smallest, chans[c].mOutputFill);
    // Tops up the block from the fresh queues, limited by the shortest one so that all channels
    // deliver equally; the result can still be less than requested.
    int copy = std::min(t->mRequested - written, smallest);
    if (copy < 0) copy = 0;
    for (int c = 0; c < t->mChannels; ++c) {
        TSChanData& d = chans[c];
        float* dst = mixer->GetDstSampleBuffer()->LockChannel(unsigned(c));
        if (copy > 0) std::memcpy(dst + written, d.mOutput + d.mReadOffset, size_t(copy) * sizeof(float));
        d.mOutputFill -= copy;
        d.mReadOffset = d.mOutputFill > 0 ? d.mReadOffset + copy : 0;
    }
    t->mInputFill -= consumed;
    // Using up one window makes the other the current one. After two windows both are empty and
    // the roles can stay.
    if (consumed == w) t->mToggle ^= 1;
    // Bypass waits until windows and queue are empty, since samples still held would otherwise be
    // lost. The first channel can speak for all because the hand-over made their queues equally
    // long.
    if (t->mState == kDraining && t->mInputFill <= 0 && chans[0].mOutputFill <= 0) t->mState = kBypass;
    mixer->SwapBuffers();
    mixer->SetSrcNumSamples(written + copy);
    t->UpdateLatencyAndDecay();
    return 1;
}

}  // namespace Qel::Audio::Core
