/*
 * Wraps the biquad filter as a high-pass and a low-pass voice effect, each with its cut-off in Hz
 * as attribute 0. Process converts the cut-off to radians per sample, and either bypasses the
 * frame, when the filter would have next to nothing to remove, or refreshes the coefficients and
 * filters each channel. The last cut-off seen decides both whether coefficients must be recomputed
 * and whether the effect was bypassed before. Filter histories are cleared on moving into or out
 * of bypass, so stale samples never leak into the sound.
 */
#include "audio/plugins/IirPlugIns.h"

#include "audio/core/Mixer.h"
#include "audio/core/System.h"

namespace Qel::Audio::Core {

namespace {
// At 48000 Hz these limits are 24 Hz and 23976 Hz. They are also the bypass thresholds, the low
// one for the high-pass and the high one for the low-pass.
constexpr float kLowLimit = 0.003141593f;  // 0.001 pi
constexpr float kHighLimit = 3.138451f;    // 0.999 pi
}  // namespace

const PlugInModule HighPassIir2::sPlugInModule = {0, nullptr, &HighPassIir2::Process};
const PlugInModule LowPassIir2::sPlugInModule = {0, nullptr, &LowPassIir2::Process};
const ChannelMapPair IirPlugInBase::sChannelMaps[] = {{kChannelMapStandard, kChannelMapSameAsInput},
                                                      {kChannelMapEnd, 0}};
// The default of 0 Hz lies in the high-pass bypass range, so an untouched instance changes
// nothing.
ParameterDescRunTime HighPassIir2::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 96000.0, 0}};
// The default of 96000 Hz gives about 12.57 at a 48000 Hz mixer rate, well above the high limit,
// so an untouched low-pass is bypassed.
ParameterDescRunTime LowPassIir2::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(96000.0), 0.0, 96000.0, 0}};
PlugInDescRunTime HighPassIir2::sPlugInDescRunTime = {"HighPassIir2",
                                                      &IirPlugInBase::GetSize,
                                                      &HighPassIir2::CreateInstance,
                                                      &sPlugInModule,
                                                      sChannelMaps,
                                                      sParameterDescRunTime,
                                                      nullptr,
                                                      nullptr,
                                                      0,
                                                      nullptr,
                                                      {},
                                                      MakeId("HI20"),
                                                      kPlugInTypeEffect,
                                                      0,
                                                      1,
                                                      0,
                                                      0,
                                                      0,
                                                      0,
                                                      0};
PlugInDescRunTime LowPassIir2::sPlugInDescRunTime = {"LowPassIir2",
                                                     &IirPlugInBase::GetSize,
                                                     &LowPassIir2::CreateInstance,
                                                     &sPlugInModule,
                                                     sChannelMaps,
                                                     sParameterDescRunTime,
                                                     nullptr,
                                                     nullptr,
                                                     0,
                                                     nullptr,
                                                     {},
                                                     MakeId("LI20"),
                                                     kPlugInTypeEffect,
                                                     0,
                                                     1,
                                                     0,
                                                     0,
                                                     0,
                                                     0,
                                                     0};

namespace {

template <typename T>
bool CreateIir(PlugIn* memory) {
    T* f = PlugIn::InitializeWith(PlugInMemory<T>(memory), &T::mAttributes, nullptr, nullptr);
    // The raw attribute (in Hz) is not a normalised cut-off, so the first Process never takes it for one.
    f->mLast = f->GetAttributeFloat(0);
    // The rate is read once here, and each later cut-off conversion relies on it.
    f->mSampleRate = f->GetSystem()->GetMixerSampleRate();
    f->SetDecay(Iir2::GetLowHighPassFilterDecay());
    return true;
}

// The channels share one set of coefficients, but each needs its own filter object because the
// history belongs to one signal. Output goes to the destination buffer, hence the swap.
void FilterAll(IirPlugInBase* f, Mixer* mixer) {
    for (unsigned c = 0; c < f->GetOutputChannels() && c < 8; ++c)
        f->mFilters[c].Filter(mixer->GetDstSampleBuffer()->LockChannel(c), mixer->GetSrcSampleBuffer()->LockChannel(c),
                              f->mCoefficients, Mixer::kFrameSamples);
    mixer->SwapBuffers();
}

void ClearAll(IirPlugInBase* f) {
    for (Iir2& s : f->mFilters) s.ClearBuffer();
}

}  // namespace

// Both descriptors report this size, so HighPassIir2 and LowPassIir2 must not add data fields of
// their own; such fields would lie beyond the reported size.
uint32_t IirPlugInBase::GetSize(const PlugInConfig1*) {
    return sizeof(IirPlugInBase);
}

PlugInDescRunTime* HighPassIir2::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}
PlugInDescRunTime* LowPassIir2::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}
bool HighPassIir2::CreateInstance(PlugIn* memory, const Param*) {
    return CreateIir<HighPassIir2>(memory);
}
bool LowPassIir2::CreateInstance(PlugIn* memory, const Param*) {
    return CreateIir<LowPassIir2>(memory);
}

int HighPassIir2::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* f = static_cast<HighPassIir2*>(p);
    float w = f->GetAttributeFloat(0) * 6.2831855f / f->mSampleRate;
    // Bypass returns without filtering or swapping, so the source samples go on as they are. The
    // histories are cleared only on the first bypassed frame.
    if (w <= kLowLimit) {
        if (f->mLast > kLowLimit) ClearAll(f);
        f->mLast = w;
        return 1;
    }
    // Clamping comes before the comparison, so a cut-off held out of range matches the stored
    // value and is not recomputed each frame: 30000 Hz at 48000 Hz gives 3.927, stored as
    // 3.138451.
    if (w > kHighLimit) w = kHighLimit;
    if (w != f->mLast) {
        // Only leaving bypass clears the histories here. An ordinary cut-off change keeps them, so
        // the output carries on from its recent samples.
        if (f->mLast <= kLowLimit) ClearAll(f);
        Iir2::CalculateHighPassFilterCoefficients(&f->mCoefficients, w);
        ++f->mCoefficientUpdates;
        f->mLast = w;
    }
    FilterAll(f, mixer);
    return 1;
}

int LowPassIir2::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* f = static_cast<LowPassIir2*>(p);
    float w = f->GetAttributeFloat(0) * 6.2831855f / f->mSampleRate;
    // The mirror of the high-pass: a cut-off close to half the sample rate or above is bypassed.
    // 24000 Hz at 48000 Hz gives 3.1416, which is over the limit.
    if (w >= kHighLimit) {
        if (f->mLast < kHighLimit) ClearAll(f);
        f->mLast = w;
        return 1;
    }
    // A cut-off of 0 would make b0, b1 and b2 all zero, so the lowest one used is the low limit.
    if (w < kLowLimit) w = kLowLimit;
    if (w != f->mLast) {
        if (f->mLast >= kHighLimit) ClearAll(f);
        Iir2::CalculateLowPassFilterCoefficients(&f->mCoefficients, w);
        // Counts actual recalculations; frames with an unchanged cut-off reuse the stored
        // coefficients.
        ++f->mCoefficientUpdates;
        f->mLast = w;
    }
    FilterAll(f, mixer);
    return 1;
}

}  // namespace Qel::Audio::Core
