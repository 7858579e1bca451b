/*
 * Computes the filter settings in two steps and runs the reverb frame by frame. Process compares
 * the three attributes with mLast; on a difference it sets kChanged, and in that frame
 * ConfigModelProcSide works out new delays and gains and moves on to kComputed. TimerCallback then
 * hands them to the filters through ConfigureModel and sets kApplied, after which the next Process
 * updates the decay and enters kRunning. CreateInstance has to size the lines and add the timer
 * before the first frame, and ReleaseEvent undoes both.
 */
#include "audio/effects/ReverbModel1.h"

#include <cmath>
#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

namespace {

constexpr int kFrame = 256;

const PlugInModule kModule = {0, nullptr, &ReverbModel1::Process};
const ChannelMapPair kMaps[] = {{1, kChannelMapStandard}, {kChannelMapEnd, 0}};
ParameterDescRunTime sParams[] = {
    FloatParam(8, 2, 2, 80),   // room size at creation, metres
    FloatParam(5, 0, 0, 100),  // reverb time, seconds
    FloatParam(8, 15, 2, 80),  // room size, metres
    FloatParam(0, 1, 0, 100),  // damping divisor
};
PlugInDescRunTime sDesc = EffectDesc("ReverbModel1", &ReverbModel1::GetSize, &ReverbModel1::CreateInstance, &kModule,
                                     kMaps, sParams, nullptr, MakeId("RM10"), 1, 3, 0);

constexpr std::array<float, ReverbModel1::kPrimes> SievePrimes() {
    std::array<bool, 14000> composite{};
    std::array<float, ReverbModel1::kPrimes> primes{};
    int n = 0;
    for (int i = 2; i < 14000 && n < ReverbModel1::kPrimes; ++i) {
        if (composite[size_t(i)]) continue;
        primes[size_t(n++)] = float(i);
        for (int j = i * i; j < 14000; j += i) composite[size_t(j)] = true;
    }
    return primes;
}

void ZeroChannels(SampleBuffer* b, unsigned channels) {
    for (unsigned c = 0; c < channels; ++c) std::memset(b->LockChannel(c), 0, kFrame * sizeof(float));
}

}  // namespace

// Each row holds nine distances in metres, then the nine gains for them; the rows belong to 10000,
// 25000 and 50000 Hz. CalculateG1Values reads the distances from row 0 alone and divides by its
// first gap, so the rows must share the same, evenly spaced distances.
const float ReverbModel1::mG1Values[3][18] = {
    {0, 12.5f, 25, 37.5f, 50, 62.5f, 75, 87.5f, 100, 0, 0.03f, 0.07f, 0.11f, 0.14f, 0.16f, 0.18f, 0.22f, 0.24f},
    {0, 12.5f, 25, 37.5f, 50, 62.5f, 75, 87.5f, 100, 0, 0.12f, 0.23f, 0.30f, 0.35f, 0.40f, 0.43f, 0.46f, 0.50f},
    {0, 12.5f, 25, 37.5f, 50, 62.5f, 75, 87.5f, 100, 0, 0.31f, 0.45f, 0.53f, 0.57f, 0.61f, 0.64f, 0.67f, 0.70f},
};

// Constant-initialised: the table is there before any static constructor could ask for it.
const std::array<float, ReverbModel1::kPrimes> ReverbModel1::mPrimesTo14000 = SievePrimes();
static_assert(SievePrimes()[ReverbModel1::kPrimes - 1] == 13999.0f, "1652 primes end at 13999");

PlugInDescRunTime* ReverbModel1::GetPlugInDescRunTime() {
    return &sDesc;
}

uint32_t ReverbModel1::GetSize(const PlugInConfig1*) {
    return sizeof(ReverbModel1);
}

int ReverbModel1::CalculateNumAllPasses(int outputChannels) {
    return outputChannels == 1 ? 1 : (outputChannels == 2 || outputChannels == 4 ? 2 : 3);
}

// Clamps the size in place, so the caller gets the value really used, then spreads six distances
// evenly from size / 1.25 to 1.5 times that. Size 15 gives 12, 13.2, 14.4, 15.6, 16.8 and 18
// metres. The limit of 83.3 keeps the last one at 99.96, inside the 100 metres of the gain table.
int ReverbModel1::CalculateCombDistances(float* size, float* d) const {
    *size = *size < 2.0f ? 2.0f : (*size > 83.3f ? 83.3f : *size);
    const float lo = *size / 1.25f, hi = lo * 1.5f, step = (hi - lo) / 5.0f;
    d[0] = lo;
    for (int i = 1; i < 5; ++i) d[i] = d[i - 1] + step;
    d[5] = hi;
    return 1;
}

int ReverbModel1::CalculateCombDelays(const float* distances, int* delays, float rate, Mixer*) const {
    delays[5] = 0;
    // The search works at 48000 Hz at most, because the prime table ends at 13999 and the longest
    // distance already needs about 13916 samples there. At higher rates the prime found is scaled
    // by f, so 1693 becomes 3386 at 96000 Hz.
    const float r = rate < 48000.0f ? rate : 48000.0f;
    const float f = rate > 48000.0f ? rate / 48000.0f : 1.0f;
    int at = 0;
    for (int i = 0; i < 6; ++i) {
        // At 48000 Hz a distance of 12 metres asks for about 1670.5 samples and gets 1693. As the
        // distances ascend, the search goes on from the last hit, and the step past it keeps two
        // close distances from getting the same prime.
        const float wanted = distances[i] / SPEED_OF_SOUND * r;
        while (at < kPrimes && !(mpPrimes[at] > wanted)) ++at;
        if (at >= kPrimes) continue;
        delays[i] = int(mpPrimes[at++]);
        if (f > 1.0f) delays[i] = int(float(delays[i]) * f);
    }
    return 1;
}

int ReverbModel1::CalculateG1Values(float* g1, float rate, const float* distances) {
    rate = rate < 10000.0f ? 10000.0f : (rate > 50000.0f ? 50000.0f : rate);
    const float* lower = mG1Values[rate <= 25000.0f ? 0 : 1];
    const float* upper = mG1Values[rate <= 25000.0f ? 1 : 2];
    // w is the share of the lower row: 1 at 10000 Hz, 0 at 25000, and 2000 / 25000 = 0.08 at
    // 48000, where 92 percent comes from the last row.
    const float w = rate <= 25000.0f ? (25000.0f - rate) / 15000.0f : (50000.0f - rate) / 25000.0f;
    float gains[9];
    for (int k = 0; k < 9; ++k) gains[k] = w * lower[9 + k] + (1.0f - w) * upper[9 + k];
    const float* x = mG1Values[0];
    for (int i = 0; i < 6; ++i) {
        int k = 1;
        while (k < 8 && x[k] < distances[i]) ++k;
        // x[k] is the first table distance not below the wanted one, and u is the share of the
        // entry before it. For 18 metres k is 2 and u = (25 - 18) / 12.5 = 0.56; at 48000 Hz that
        // gives 0.56 * 0.2948 + 0.44 * 0.4324, about 0.355.
        const float u = (x[k] - distances[i]) / (x[1] - x[0]);
        g1[i] = gains[k - 1] * u + gains[k] * (1.0f - u);
    }
    const float divisor = GetAttributeFloat(2);
    if (divisor != mLast[2]) {
        float v = divisor;
        // g1[5] is the largest gain, as distances and table gains both rise, so a divisor just
        // above it keeps all six quotients below 1. A divisor of 0 turns 0.355 into 0.355 / 0.356,
        // about 0.997.
        if (v <= g1[5] + 0.001f) v = g1[5] + 0.001f;
        for (int i = 0; i < 6; ++i) {
            mComb[i].mE = 0.0f;
            g1[i] /= v;
            if (!mCombLine[i].ResizeNeeded(mCombDelays[i] + 3)) mCombLine[i].Reset(mCombDelays[i] + 1);
        }
    }
    return 1;
}

int ReverbModel1::CalculateG2Values(float* g2, const float* g1) const {
    float t = GetAttributeFloat(0);
    if (t < 0.366f) t = 0.366f;
    // With g1 below 1, g1 + g2 stays below 1 for any time. A g1 of 0.355 and 3.66 seconds give
    // 0.645 * 0.9, about 0.58; at 0.366 seconds or less g2 is 0.
    for (int i = 0; i < 6; ++i) g2[i] = (1.0f - g1[i]) * (1.0f - 0.366f / t);
    return 1;
}

int ReverbModel1::CalculateAllpass() {
    const float r = mSampleRate;
    const int outputs = GetOutputChannels();
    const float inner = ALLPASSGAIN_BASE * ALLPASS_SPREAD_FACTOR, outer = ALLPASSGAIN_BASE / ALLPASS_SPREAD_FACTOR;
    // The longer delay goes with the smaller gain: at 48000 Hz two sections get 320 samples with
    // 0.63 and 259 samples with about 0.78. With three, the middle one has 288 samples and 0.7.
    const float shortDelay = ALLPASSDELAY_BASE * ALLPASS_SPREAD_FACTOR,
                longDelay = ALLPASSDELAY_BASE / ALLPASS_SPREAD_FACTOR;
    if (outputs == 1) {
        mAllPassCount = 1;
        mAllPassGain[0] = ALLPASSGAIN_BASE;
        mAllPassDelay[0] = FToI::Round(r * ALLPASSDELAY_BASE);
    } else if (outputs == 2 || outputs == 4) {
        mAllPassCount = 2;
        mAllPassGain[0] = inner;
        mAllPassGain[1] = outer;
        mAllPassDelay[0] = FToI::Round(r * longDelay);
        mAllPassDelay[1] = FToI::Round(r * shortDelay);
    } else {
        mAllPassCount = 3;
        mAllPassGain[0] = inner;
        mAllPassGain[1] = ALLPASSGAIN_BASE;
        mAllPassGain[2] = outer;
        mAllPassDelay[0] = FToI::Round(r * longDelay);
        mAllPassDelay[1] = FToI::Round(r * ALLPASSDELAY_BASE);
        mAllPassDelay[2] = FToI::Round(r * shortDelay);
    }
    return 1;
}

bool ReverbModel1::CreateInstance(PlugIn* memory, const Param* params) {
    auto* m = PlugIn::InitializeWith(PlugInMemory<ReverbModel1>(memory), &ReverbModel1::mAttributes, nullptr, nullptr);
    m->mGuard.Init(m);
    m->mpPrimes = Primes();
    m->mState = kOff;
    m->mSampleRate = m->GetSystem()->GetMixerSampleRate();
    m->mbTimerAdded = false;
    m->mAllPassCount = uint8_t(CalculateNumAllPasses(m->GetOutputChannels()));
    Param ctor[1];
    ReadConstructorParams(m, params, ctor, 1);
    float size = ctor[0].GetFloat();
    float distances[6];
    // These delays only size the lines. mCombDelays and mLast[1] stay 0, so the first frame with a
    // reverb time computes the whole model from the attributes.
    int delays[6] = {};
    m->CalculateCombDistances(&size, distances);
    m->CalculateCombDelays(distances, delays, m->mSampleRate, nullptr);
    // Every line must hold its storage: a comb or all-pass without one would fail at the first frame.
    for (int i = 0; i < 6; ++i) {
        if (!m->mCombLine[i].Init(m->GetSystem(), 1, delays[i] + 3, m->mComb[i].GetReadLength())) return false;
        m->mCombLine[i].Reset(delays[i] + 1);
    }
    const int outputs = m->GetOutputChannels();
    // Above four channels the low-frequency one is silent and does not count: the gain is 0.5 for
    // 4 channels, 0.4 for 6 and 2 / 7 for 8.
    m->mAllPassOutputGain = outputs > 4 ? 2.0f / float(outputs - 1) : 2.0f / float(outputs);
    m->CalculateAllpass();
    for (int i = 0; i < m->mAllPassCount; ++i) {
        m->mAllPass[i].SetGains(m->mAllPassGain[i], m->mAllPassOutputGain);
        if (!m->mAllPassLine[i].Init(m->GetSystem(), 1, m->mAllPassDelay[i] + 2, m->mAllPass[i].GetReadLength()))
            return false;
        m->mAllPassLine[i].Reset(m->mAllPassDelay[i]);
    }
    m->mbAllPassesConfigured = true;
    if (m->GetSystem()->AddTimer(&m->mTimer, &ReverbModel1::TimerCallback, m, "ReverbModel1", kTimerStagePostCommands,
                                 kTimerHidden) < 0)
        return false;
    m->mbTimerAdded = true;
    m->SetPauseTimerHandle(&m->mTimer);
    return true;
}

void ReverbModel1::ReleaseEvent() {
    for (DelayLine& l : mCombLine) l.Release();
    for (DelayLine& l : mAllPassLine) l.Release();
    if (mbTimerAdded) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerAdded = false;
    }
}

void ReverbModel1::UpdateLastParameters() {
    for (int i = 0; i < 3; ++i) mLast[i] = GetAttributeFloat(i);
}

void ReverbModel1::ConfigModelProcSide(Mixer* mixer) {
    if (mState != kChanged) return;
    const bool sizeChanged = GetAttributeFloat(1) != mLast[1];
    if (sizeChanged) {
        float size = GetAttributeFloat(1);
        CalculateCombDistances(&size, mCombDistances);
        // The clamped size goes back into the attribute before UpdateLastParameters copies it;
        // written later, it would look like a new change in the next frame.
        mAttributes[1].SetFloat(size);
        CalculateCombDelays(mCombDistances, mCombDelays, mSampleRate, mixer);
        CalculateG1Values(mG1, mSampleRate, mCombDistances);
    } else if (GetAttributeFloat(2) != mLast[2]) {
        CalculateG1Values(mG1, mSampleRate, mCombDistances);
    }
    CalculateG2Values(mG2, mG1);
    if (!mbAllPassesConfigured) {
        CalculateAllpass();
    } else if (sizeChanged) {
        for (int i = 0; i < mAllPassCount; ++i) mAllPassLine[i].Reset(mAllPassDelay[i]);
    }
    mState = kComputed;
    UpdateLastParameters();
}

int ReverbModel1::ConfigureModel() {
    for (int i = 0; i < 6; ++i) {
        mComb[i].SetGains(-mG1[i], -mG2[i], -mG1[i], 1.0f / 6.0f);
        // A change of reverb time alone leaves the delays equal, so the lines are not reset and
        // the tail goes on under the new gains.
        if (mCombLine[i].GetDelay() != mCombDelays[i] + 1) {
            if (!mCombLine[i].Resize(mCombDelays[i] + 3)) return 0;
            mCombLine[i].Reset(mCombDelays[i] + 1);
        }
    }
    if (!mbAllPassesConfigured) {
        for (int i = 0; i < mAllPassCount; ++i) {
            mAllPass[i].SetGains(mAllPassGain[i], mAllPassOutputGain);
            if (!mAllPassLine[i].Resize(mAllPassDelay[i] + 2)) return 0;
            mAllPassLine[i].Reset(mAllPassDelay[i]);
        }
        mbAllPassesConfigured = true;
    }
    return 1;
}

void ReverbModel1::TimerCallback(void* user, float) {
    auto* m = static_cast<ReverbModel1*>(user);
    // With the time at 0 Process returns before mLast is updated, so this branch resets the lines
    // on every call until the time rises again.
    if (m->GetAttributeFloat(0) <= 0.0f && m->mLast[0] > 0.0f) {
        for (int i = 0; i < 6; ++i) {
            m->mCombLine[i].Reset(m->mCombDelays[i] + 1);
            m->mComb[i].mE = 0.0f;
        }
        for (int i = 0; i < m->mAllPassCount; ++i) m->mAllPassLine[i].Reset(m->mAllPassDelay[i]);
    } else if (m->mState == kComputed) {
        m->ConfigureModel();
        m->mState = kApplied;
    }
}

void ReverbModel1::UpdateLatencyAndDecay() {
    const float d = float(mCombDelays[5]);
    int largest = 0;
    float gain = 0.0f;
    for (int i = 0; i < mAllPassCount; ++i) {
        if (mAllPassDelay[i] > largest) largest = mAllPassDelay[i];
        if (mAllPassGain[i] > gain) gain = mAllPassGain[i];
    }
    const float a = float(largest);
    // -10 / log10(g) is the number of passes until a gain g has fallen to 10^-10, or -200 dB.
    // mG2[0] is the largest of the six, since g1 rises with distance, and it is paired with the
    // longest delay, so the estimate is on the long side. If g2 is 0, the logarithm is minus
    // infinity and its term becomes 0.
    const float tail = d * (-10.0f / std::log10(mG2[0])) + d + a * (-10.0f / std::log10(gain)) + a;
    const float byTime = 2.0f * GetAttributeFloat(0) * mSampleRate;
    SetDecay(tail > byTime ? tail : byTime);
}

int ReverbModel1::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* m = static_cast<ReverbModel1*>(plugIn);
    m->mGuard.Hold(m);
    const unsigned outputs = m->GetOutputChannels();
    if (m->mState == kApplied) {
        m->UpdateLatencyAndDecay();
        m->mState = kRunning;
    }
    if (m->GetAttributeFloat(0) <= 0.0f) {
        // The normal path ends with a swap that makes its result the source buffer. This one does
        // not swap, so the silence is written to the source directly.
        ZeroChannels(mixer->GetSrcSampleBuffer(), outputs);
        m->mState = kOff;
        return 1;
    }
    bool changed = false;
    for (int i = 0; i < 3; ++i) changed |= m->GetAttributeFloat(i) != m->mLast[i];
    if (changed) {
        // From kOff the filters are not yet set for these attributes, so this frame is silent and
        // only computes. In the other states the frame still plays with the old settings, and the
        // new ones are computed at its end.
        if (m->mState == kOff) {
            ZeroChannels(mixer->GetSrcSampleBuffer(), outputs);
            m->mState = kChanged;
            m->ConfigModelProcSide(mixer);
            return 1;
        }
        m->mState = kChanged;
    }
    StackAllocator* stack = mixer->GetStackAllocator();
    StackMemoryHandle scratch;
    if (!stack->Alloc(&scratch, kScratchSamples * int(sizeof(float)))) return 1;
    auto* local = static_cast<float*>(scratch.Get());
    for (int i = 0; i < 6; ++i) {
        m->mComb[i].InitFuncs();
        m->mCombLine[i].SetFilter(&m->mComb[i]);
        // The lines can share one scratch block because they filter one after another. It is freed
        // at the end of the frame, so the pointer must be set again each time.
        m->mCombLine[i].SetLocalBuffer(local, kScratchSamples);
    }
    for (int i = 0; i < m->mAllPassCount; ++i) {
        m->mAllPass[i].InitFuncs();
        m->mAllPassLine[i].SetFilter(&m->mAllPass[i]);
        m->mAllPassLine[i].SetLocalBuffer(local, kScratchSamples);
    }
    for (int i = 0; i < 6; ++i)
        m->mCombLine[i].ApplyFilter(kFrame, mixer->GetSrcSampleBuffer(), mixer->GetDstSampleBuffer(),
                                    i == 0 ? IFilter::kStore : IFilter::kAdd);
    mixer->SwapBuffers();
    // Which all-pass feeds each channel; -1 silence (the low-frequency channel of 6 and 8).
    static const int8_t kLayouts[5][8] = {{0}, {0, 1}, {0, 1, 0, 1}, {0, 1, 2, 0, 2, -1}, {0, 1, 2, 0, 2, 0, 2, -1}};
    const int layout = outputs == 1 ? 0 : outputs == 2 ? 1 : outputs == 4 ? 2 : outputs == 6 ? 3 : 4;
    SampleBuffer* dst = mixer->GetDstSampleBuffer();
    // The last all-pass first, so that channel 0 ends with all-pass 0's output.
    for (int k = m->mAllPassCount - 1; k >= 0; --k) {
        // Each all-pass writes channel 0, so its copies must be taken before the next one
        // overwrites it. With 6 channels, all-pass 2 goes to channels 2 and 4, all-pass 1 to
        // channel 1, and all-pass 0 to channel 3 while staying in channel 0.
        m->mAllPassLine[k].ApplyFilter(kFrame, mixer->GetSrcSampleBuffer(), dst, IFilter::kStore);
        for (unsigned c = 1; c < outputs; ++c)
            if (kLayouts[layout][c] == k) std::memcpy(dst->LockChannel(c), dst->LockChannel(0), kFrame * sizeof(float));
    }
    for (unsigned c = 1; c < outputs; ++c)
        if (kLayouts[layout][c] < 0) std::memset(dst->LockChannel(c), 0, kFrame * sizeof(float));
    mixer->SwapBuffers();
    stack->Free(&scratch);
    m->ConfigModelProcSide(mixer);
    return 1;
}

}  // namespace Qel::Audio::Core
