/*
 * Wraps the filters as nine effect plug-ins in three families, Butterworth, FIR and biquad, each
 * with a shared Create and GetSize. CreateInstance initialises the memory, then Create seeds the
 * remembered settings, sample rate, latency and decay. Each Process call compares the attributes
 * with the remembered ones, redesigns the coefficients only on a change and filters the frame.
 * Where the settings ask for no filtering it returns early without swapping the mixer's buffers,
 * so the source stays the current signal, and the filter history is cleared once on entering that
 * state.
 */
#include "audio/effects/FilterPlugIns.h"

#include <cmath>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"

namespace Qel::Audio::Core {

namespace {

constexpr float kPi = 3.1415927f;
// The biquad plug-ins design only for frequencies between kEpsilon and kTop, away from 0 and pi,
// where the sine of the frequency vanishes; at a rate of 48000 that is 24 Hz to 23976 Hz.
constexpr float kEpsilon = 0.003141593f;  // pi / 1000
constexpr float kTop = 3.138451f;         // pi x 0.999
constexpr uint8_t kHz = 7, kGain = 1, kPlain = 0;

const PlugInModule kLpbModule = {0, nullptr, &LowPassButterworth::Process};
const PlugInModule kHpbModule = {0, nullptr, &HighPassButterworth::Process};
const PlugInModule kLf6Module = {0, nullptr, &LowPassFir64::Process};
const PlugInModule kHf6Module = {0, nullptr, &HighPassFir64::Process};
const PlugInModule kBf6Module = {0, nullptr, &BandPassFir64::Process};
const PlugInModule kBi2Module = {0, nullptr, &BandPassIir2::Process};
const PlugInModule kLs2Module = {0, nullptr, &LowShelfIir2::Process};
const PlugInModule kHs2Module = {0, nullptr, &HighShelfIir2::Process};
const PlugInModule kPi2Module = {0, nullptr, &PeakingIir2::Process};

// The position of an entry is the attribute index used in Process: 0 the cut-off, 1 the order. A
// cut-off of 96000 lies above the low-pass limit of 23760 at a rate of 48000, so the signal passes
// through.
ParameterDescRunTime sLpbParams[] = {FloatParam(kHz, 96000, 0, 96000),
                                     TypedParam(kParameterTypeInt32, kPlain, 4, 1, 4)};
ParameterDescRunTime sHpbParams[] = {FloatParam(kHz, 0, 0, 96000), TypedParam(kParameterTypeInt32, kPlain, 4, 1, 4)};
ParameterDescRunTime sLf6Params[] = {FloatParam(kHz, 96000, 0, 96000)};
ParameterDescRunTime sHf6Params[] = {FloatParam(kHz, 0, 0, 96000)};
ParameterDescRunTime sBf6Params[] = {FloatParam(kHz, 0, 0, 96000), FloatParam(kHz, 192000, 0, 192000)};
ParameterDescRunTime sBi2Params[] = {FloatParam(kHz, 0, 0, 96000), FloatParam(kHz, 192000, 0, 192000)};
ParameterDescRunTime sLs2Params[] = {FloatParam(kHz, 0, 0, 96000), FloatParam(kGain, 1, 0.05, 20)};
ParameterDescRunTime sHs2Params[] = {FloatParam(kHz, 96000, 0, 96000), FloatParam(kGain, 1, 0.05, 20)};
ParameterDescRunTime sPi2Params[] = {FloatParam(kHz, 96000, 0, 96000), FloatParam(kGain, 1, 0.05, 20),
                                     FloatParam(kPlain, 3, 0.2, 20)};

// GetSize belongs to the family's base while CreateInstance and the module belong to the plug-in
// itself, so one size must serve every member of a family.
PlugInDescRunTime sLpbDesc =
    EffectDesc("LowPassButterworth", &ButterworthPlugIn::GetSize, &LowPassButterworth::CreateInstance, &kLpbModule,
               kSameChannelsMap, sLpbParams, nullptr, MakeId("LPB0"), 0, 2, 0);
PlugInDescRunTime sHpbDesc =
    EffectDesc("HighPassButterworth", &ButterworthPlugIn::GetSize, &HighPassButterworth::CreateInstance, &kHpbModule,
               kSameChannelsMap, sHpbParams, nullptr, MakeId("HPB0"), 0, 2, 0);
PlugInDescRunTime sLf6Desc = EffectDesc("LowPassFir64", &Fir64PlugIn::GetSize, &LowPassFir64::CreateInstance,
                                        &kLf6Module, kSameChannelsMap, sLf6Params, nullptr, MakeId("LF60"), 0, 1, 0);
PlugInDescRunTime sHf6Desc = EffectDesc("HighPassFir64", &Fir64PlugIn::GetSize, &HighPassFir64::CreateInstance,
                                        &kHf6Module, kSameChannelsMap, sHf6Params, nullptr, MakeId("HF60"), 0, 1, 0);
PlugInDescRunTime sBf6Desc = EffectDesc("BandPassFir64", &Fir64PlugIn::GetSize, &BandPassFir64::CreateInstance,
                                        &kBf6Module, kSameChannelsMap, sBf6Params, nullptr, MakeId("BF60"), 0, 2, 0);
PlugInDescRunTime sBi2Desc = EffectDesc("BandPassIir2", &BiquadPlugIn::GetSize, &BandPassIir2::CreateInstance,
                                        &kBi2Module, kSameChannelsMap, sBi2Params, nullptr, MakeId("BI20"), 0, 2, 0);
PlugInDescRunTime sLs2Desc = EffectDesc("LowShelfIir2", &BiquadPlugIn::GetSize, &LowShelfIir2::CreateInstance,
                                        &kLs2Module, kSameChannelsMap, sLs2Params, nullptr, MakeId("LS20"), 0, 2, 0);
PlugInDescRunTime sHs2Desc = EffectDesc("HighShelfIir2", &BiquadPlugIn::GetSize, &HighShelfIir2::CreateInstance,
                                        &kHs2Module, kSameChannelsMap, sHs2Params, nullptr, MakeId("HS20"), 0, 2, 0);
PlugInDescRunTime sPi2Desc = EffectDesc("PeakingIir2", &BiquadPlugIn::GetSize, &PeakingIir2::CreateInstance,
                                        &kPi2Module, kSameChannelsMap, sPi2Params, nullptr, MakeId("PI20"), 0, 3, 0);

uint32_t FixedPart(size_t size) {
    return static_cast<uint32_t>(AlignUp<size_t>(size, 8));
}

// The band-pass covers the whole spectrum: the plug-in is transparent.
bool CoversEverything(float w0, float b) {
    // The band reaches both ends when its half-width exceeds the distance to the farther one,
    // which is pi for a centre in the lower half and 0 for one in the upper. A centre of pi / 4
    // needs b above 1.5 pi.
    return (w0 <= kPi / 2.0f && b > 2.0f * (kPi - w0)) || (w0 > kPi / 2.0f && b > 2.0f * w0);
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

// Butterworth.

uint32_t ButterworthPlugIn::GetSize(const PlugInConfig1* config) {
    // Create places the engine at this same FixedPart offset, so both must name the same class.
    // Its size also stands for HighPassButterworth, which must not be larger.
    return FixedPart(sizeof(LowPassButterworth)) + Butterworth::GetSize(config->mOutputChannels);
}

bool ButterworthPlugIn::Create(ButterworthPlugIn* p, Butterworth::FilterType type) {
    p->mLastOrder = p->GetAttributeInt(1);
    p->mLastCutoff = 15000.0f;
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    p->SetLatency(0.0f);
    p->SetDecay(Iir2::GetLowHighPassFilterDecay());
    p->mEngineOffset = static_cast<uint16_t>(FixedPart(sizeof(LowPassButterworth)));
    Butterworth::CreateInstance(p->GetSystem(), p->GetOutputChannels(),
                                reinterpret_cast<uintptr_t>(p) + p->mEngineOffset);
    // The seeded cut-off is designed now, so the engine never filters with coefficients nobody designed when the
    // first frame asks for exactly the seed; it is used only where it lies inside the designable range.
    const float n = p->mSampleRate / 2.0f;
    if (p->mLastCutoff <= n - n / 100.0f) {
        p->Engine()->CalculateFilterCoefficients(p->mLastCutoff, p->mLastOrder, p->mSampleRate, type);
        ++p->mDesigns;
    }
    p->mGuard.Init(p);
    return true;
}

PlugInDescRunTime* LowPassButterworth::GetPlugInDescRunTime() {
    return &sLpbDesc;
}
bool LowPassButterworth::CreateInstance(PlugIn* memory, const Param*) {
    auto* p = PlugIn::InitializeWith(PlugInMemory<LowPassButterworth>(memory), &LowPassButterworth::mAttributes,
                                     nullptr, nullptr);
    return Create(p, Butterworth::kLowPass);
}
int LowPassButterworth::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<LowPassButterworth*>(plugIn);
    p->mGuard.Hold(p);
    const float cutoff = p->GetAttributeFloat(0);
    const int order = p->GetAttributeInt(1);
    const float n = p->mSampleRate / 2.0f, m = n / 100.0f;
    // The top hundredth below half the rate counts as fully open: returning without SwapBuffers
    // leaves the source as the frame's result.
    if (cutoff > n - m) {
        // mLastCutoff still holds the previous frame's value, so the history is cleared only on
        // the first open frame. Later filtering then starts from silence rather than from samples
        // heard before the gap.
        if (p->mLastCutoff <= n - m) p->Engine()->ClearBuffer();
        // Stored although nothing is designed: it lies above the limit, so the first cut-off back
        // inside differs from it and forces a design, which also picks up an order changed
        // meanwhile.
        p->mLastCutoff = cutoff;
        return 1;
    }
    if (cutoff != p->mLastCutoff || order != p->mLastOrder) {
        // The cut-off is held at m, 240 Hz at a rate of 48000, because 1 / t in the design grows
        // without bound towards 0. The history is kept, so a moving cut-off does not restart the
        // filter.
        p->Engine()->CalculateFilterCoefficients(cutoff < m ? m : cutoff, order, p->mSampleRate, Butterworth::kLowPass);
        ++p->mDesigns;
        p->mLastCutoff = cutoff;
        p->mLastOrder = order;
    }
    p->Engine()->Filter(mixer);
    return 1;
}

PlugInDescRunTime* HighPassButterworth::GetPlugInDescRunTime() {
    return &sHpbDesc;
}
bool HighPassButterworth::CreateInstance(PlugIn* memory, const Param*) {
    auto* p = PlugIn::InitializeWith(PlugInMemory<HighPassButterworth>(memory), &HighPassButterworth::mAttributes,
                                     nullptr, nullptr);
    return Create(p, Butterworth::kHighPass);
}
int HighPassButterworth::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<HighPassButterworth*>(plugIn);
    p->mGuard.Hold(p);
    const float cutoff = p->GetAttributeFloat(0);
    const int order = p->GetAttributeInt(1);
    const float n = p->mSampleRate / 2.0f, m = n / 100.0f;
    if (cutoff < m) {
        if (p->mLastCutoff >= m) p->Engine()->ClearBuffer();
        p->mLastCutoff = cutoff;
        return 1;
    }
    if (cutoff != p->mLastCutoff || order != p->mLastOrder) {
        // Held below half the rate, where the design's tangent has its pole.
        p->Engine()->CalculateFilterCoefficients(cutoff > n - m ? n - m : cutoff, order, p->mSampleRate,
                                                 Butterworth::kHighPass);
        ++p->mDesigns;
        p->mLastCutoff = cutoff;
        p->mLastOrder = order;
    }
    p->Engine()->Filter(mixer);
    return 1;
}

// FIR.

uint32_t Fir64PlugIn::GetSize(const PlugInConfig1* config) {
    // The 64 must be the tap count that Create gives to CreateInstance, as it sizes the history:
    // 512 bytes for two channels. sizeof(LowPassFir64) stands for all three FIR plug-ins.
    return FixedPart(sizeof(LowPassFir64)) + Fir64::GetSize(config->mOutputChannels, 64);
}

bool Fir64PlugIn::Create(Fir64PlugIn* p) {
    // Seeded with the attributes in Hz, which no normalised value equals by chance at the first frame.
    p->mLast[0] = p->GetAttributeFloat(0);
    p->mLast[1] = p->GetPlugInHandle()->mNumAttributes > 1 ? p->GetAttributeFloat(1) : 0.0f;
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    // The response is symmetric about tap 32, so the output lags by 32 samples, and the oldest
    // input still heard lies 64 back.
    p->SetLatency(Fir64::GetLatency());
    p->SetDecay(Fir64::GetDecay());
    p->mEngineOffset = static_cast<uint16_t>(FixedPart(sizeof(LowPassFir64)));
    Fir64::CreateInstance(p->GetSystem(), p->GetOutputChannels(), 64,
                          reinterpret_cast<uintptr_t>(p) + p->mEngineOffset);
    p->mGuard.Init(p);
    return true;
}

PlugInDescRunTime* LowPassFir64::GetPlugInDescRunTime() {
    return &sLf6Desc;
}
bool LowPassFir64::CreateInstance(PlugIn* memory, const Param*) {
    return Create(
        PlugIn::InitializeWith(PlugInMemory<LowPassFir64>(memory), &LowPassFir64::mAttributes, nullptr, nullptr));
}
int LowPassFir64::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<LowPassFir64*>(plugIn);
    p->mGuard.Hold(p);
    float w = Fir64::NormalizedFrequency(p->GetAttributeFloat(0), p->mSampleRate);
    // w is in radians per sample: 12000 Hz at 48000 gives about 1.571, and pi is half the rate.
    // From there on the low-pass would pass everything, so the frame is left alone.
    if (w >= kPi) {
        if (p->mLast[0] < kPi) p->Engine()->ClearBuffer();
        p->mLast[0] = w;
        return 1;
    }
    if (w < 0.0f) w = 0.0f;
    // An exact comparison suffices, as an unchanged attribute yields the same float each frame.
    // The design, with its 32 sines and 33 window cosines, therefore runs only after a change.
    if (w != p->mLast[0]) {
        Fir64::CalculateLowPassFilterCoefficients(w, 64, 65, p->mCoefficients);
        ++p->mDesigns;
        p->mLast[0] = w;
    }
    p->Engine()->Filter(mixer, p->mCoefficients);
    return 1;
}

PlugInDescRunTime* HighPassFir64::GetPlugInDescRunTime() {
    return &sHf6Desc;
}
bool HighPassFir64::CreateInstance(PlugIn* memory, const Param*) {
    return Create(
        PlugIn::InitializeWith(PlugInMemory<HighPassFir64>(memory), &HighPassFir64::mAttributes, nullptr, nullptr));
}
int HighPassFir64::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<HighPassFir64*>(plugIn);
    p->mGuard.Hold(p);
    float w = Fir64::NormalizedFrequency(p->GetAttributeFloat(0), p->mSampleRate);
    if (w <= 0.0f) {
        if (p->mLast[0] > 0.0f) p->Engine()->ClearBuffer();
        p->mLast[0] = w;
        return 1;
    }
    // Capped before the comparison, so all cut-offs above half the rate count as one setting and
    // are designed once.
    if (w > kPi) w = kPi;
    if (w != p->mLast[0]) {
        Fir64::CalculateHighPassFilterCoefficients(w, 64, 65, p->mCoefficients);
        ++p->mDesigns;
        p->mLast[0] = w;
    }
    p->Engine()->Filter(mixer, p->mCoefficients);
    return 1;
}

PlugInDescRunTime* BandPassFir64::GetPlugInDescRunTime() {
    return &sBf6Desc;
}
bool BandPassFir64::CreateInstance(PlugIn* memory, const Param*) {
    return Create(
        PlugIn::InitializeWith(PlugInMemory<BandPassFir64>(memory), &BandPassFir64::mAttributes, nullptr, nullptr));
}
int BandPassFir64::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<BandPassFir64*>(plugIn);
    p->mGuard.Hold(p);
    const float w0 = Clamp(Fir64::NormalizedFrequency(p->GetAttributeFloat(0), p->mSampleRate), 0.0f, kPi);
    float b = Fir64::NormalizedFrequency(p->GetAttributeFloat(1), p->mSampleRate);
    if (b < 0.0f) b = 0.0f;
    // A centre of 0 and a width of 192000 at a rate of 48000 give w0 = 0 and b of about 25.1, more
    // than 2 pi, so the frame passes untouched.
    if (CoversEverything(w0, b)) {
        // Tests the previous pair before it is replaced, so the history is cleared only on
        // entering the bypass. The stored pair covers everything, hence any later pair that
        // filters differs from it and is designed.
        if (!CoversEverything(p->mLast[0], p->mLast[1])) p->Engine()->ClearBuffer();
        p->mLast[0] = w0;
        p->mLast[1] = b;
        return 1;
    }
    if (w0 != p->mLast[0] || b != p->mLast[1]) {
        Fir64::CalculateBandPassFilterCoefficients(w0, b, 64, 65, p->mCoefficients);
        ++p->mDesigns;
        p->mLast[0] = w0;
        p->mLast[1] = b;
    }
    p->Engine()->Filter(mixer, p->mCoefficients);
    return 1;
}

// Biquads.

uint32_t BiquadPlugIn::GetSize(const PlugInConfig1*) {
    // Coefficients and filter states are members, so nothing follows the object and the channel
    // count does not matter. PeakingIir2 stands for the whole family and must be its largest
    // class.
    return sizeof(PeakingIir2);
}

bool BiquadPlugIn::Create(BiquadPlugIn* p, float decay) {
    const unsigned n = p->GetPlugInHandle()->mNumAttributes;
    // Remembered frequencies start in Hz while Process compares radians per sample, so the first
    // filtered frame finds a difference and designs its coefficients.
    for (unsigned i = 0; i < n && i < 3; ++i) p->mLast[i] = p->GetAttributeFloat(int(i));
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    p->SetLatency(0.0f);
    p->SetDecay(decay);
    p->mGuard.Init(p);
    return true;
}

void BiquadPlugIn::FilterAll(Mixer* mixer) {
    // At most eight channels are filtered, so mFilters is indexed with 0 to 7. Each channel needs
    // its own state, while the coefficients are shared.
    const unsigned channels = GetOutputChannels() < 8 ? GetOutputChannels() : 8;
    for (unsigned c = 0; c < channels; ++c)
        mFilters[c].Filter(mixer->GetDstSampleBuffer()->LockChannel(c), mixer->GetSrcSampleBuffer()->LockChannel(c),
                           mCoefficients, Mixer::kFrameSamples);
    mixer->SwapBuffers();
}

void BiquadPlugIn::ClearAll() {
    for (Iir2& f : mFilters) f.ClearBuffer();
}

PlugInDescRunTime* BandPassIir2::GetPlugInDescRunTime() {
    return &sBi2Desc;
}
bool BandPassIir2::CreateInstance(PlugIn* memory, const Param*) {
    return Create(
        PlugIn::InitializeWith(PlugInMemory<BandPassIir2>(memory), &BandPassIir2::mAttributes, nullptr, nullptr),
        Iir2::GetBandPassFilterDecay());
}
int BandPassIir2::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<BandPassIir2*>(plugIn);
    p->mGuard.Hold(p);
    const float w0 = Clamp(Iir2::NormalizedFrequency(p->GetAttributeFloat(0), p->mSampleRate), kEpsilon, kTop);
    float b = Iir2::NormalizedFrequency(p->GetAttributeFloat(1), p->mSampleRate);
    if (b < kEpsilon) b = kEpsilon;
    if (CoversEverything(w0, b)) {
        if (!CoversEverything(p->mLast[0], p->mLast[1])) p->ClearAll();
        p->mLast[0] = w0;
        p->mLast[1] = b;
        return 1;
    }
    if (w0 != p->mLast[0] || b != p->mLast[1]) {
        Iir2::CalculateBandPassFilterCoefficients(&p->mCoefficients, w0, b);
        ++p->mDesigns;
        p->mLast[0] = w0;
        p->mLast[1] = b;
    }
    p->FilterAll(mixer);
    return 1;
}

PlugInDescRunTime* LowShelfIir2::GetPlugInDescRunTime() {
    return &sLs2Desc;
}
bool LowShelfIir2::CreateInstance(PlugIn* memory, const Param*) {
    return Create(
        PlugIn::InitializeWith(PlugInMemory<LowShelfIir2>(memory), &LowShelfIir2::mAttributes, nullptr, nullptr),
        Iir2::GetLowHighShelfFilterDecay());
}
int LowShelfIir2::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<LowShelfIir2*>(plugIn);
    p->mGuard.Hold(p);
    float w = Iir2::NormalizedFrequency(p->GetAttributeFloat(0), p->mSampleRate);
    const float gain = p->GetAttributeFloat(1);
    // Two separate conditions lead to the bypass, so mActive, rather than mLast, tells whether the
    // last frame was filtered and its state has to be cleared.
    if (w <= kEpsilon || gain == 1.0f) {
        if (p->mActive == 1) {
            p->ClearAll();
            p->mActive = 0;
        }
        // The raw values are stored, so leaving the bypass shows up as a change: either gain is no
        // longer 1 or w has risen above kEpsilon.
        p->mLast[0] = w;
        p->mLast[1] = gain;
        return 1;
    }
    p->mActive = 1;
    if (w > kTop) w = kTop;
    if (w != p->mLast[0] || gain != p->mLast[1]) {
        Iir2::CalculateLowShelfFilterCoefficients(&p->mCoefficients, w, gain);
        ++p->mDesigns;
        p->mLast[0] = w;
        p->mLast[1] = gain;
    }
    p->FilterAll(mixer);
    return 1;
}

PlugInDescRunTime* HighShelfIir2::GetPlugInDescRunTime() {
    return &sHs2Desc;
}
bool HighShelfIir2::CreateInstance(PlugIn* memory, const Param*) {
    return Create(
        PlugIn::InitializeWith(PlugInMemory<HighShelfIir2>(memory), &HighShelfIir2::mAttributes, nullptr, nullptr),
        Iir2::GetLowHighShelfFilterDecay());
}
int HighShelfIir2::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<HighShelfIir2*>(plugIn);
    p->mGuard.Hold(p);
    float w = Iir2::NormalizedFrequency(p->GetAttributeFloat(0), p->mSampleRate);
    const float gain = p->GetAttributeFloat(1);
    // A high shelf acts above its corner, so here the upper limit bypasses and the lower one
    // clamps, the reverse of the low shelf.
    if (w >= kTop || gain == 1.0f) {
        if (p->mActive == 1) {
            p->ClearAll();
            p->mActive = 0;
        }
        p->mLast[0] = w;
        p->mLast[1] = gain;
        return 1;
    }
    p->mActive = 1;
    if (w < kEpsilon) w = kEpsilon;
    if (w != p->mLast[0] || gain != p->mLast[1]) {
        Iir2::CalculateHighShelfFilterCoefficients(&p->mCoefficients, w, gain);
        ++p->mDesigns;
        p->mLast[0] = w;
        p->mLast[1] = gain;
    }
    p->FilterAll(mixer);
    return 1;
}

PlugInDescRunTime* PeakingIir2::GetPlugInDescRunTime() {
    return &sPi2Desc;
}
bool PeakingIir2::CreateInstance(PlugIn* memory, const Param*) {
    return Create(
        PlugIn::InitializeWith(PlugInMemory<PeakingIir2>(memory), &PeakingIir2::mAttributes, nullptr, nullptr),
        Iir2::GetPeakingFilterDecay());
}
void PeakingIir2::CalculateFilterCoefficients(Iir2::FilterCoefficients* c, float omega, float gain, float q) {
    // gain is linear and must be above 0, and q must not be 0, as both end up in a divisor. The
    // root splits the gain between numerator and denominator, whose quotient at omega is a * a =
    // gain.
    const float s = std::sin(omega), co = std::cos(omega), a = std::sqrt(gain);
    const float alpha = s / (2.0f * q), g = 1.0f + alpha / a;
    // For omega = pi / 2, gain 4 and q 1: a is 2, alpha 0.5 and g 1.25, so a2 = 0.6, b0 = 1.6, b2
    // = 0, and a1 and b1 vanish but for rounding. At omega the response is 1.6 / 0.4 = 4, at zero
    // frequency 1.6 / 1.6 = 1.
    c->a1 = -2.0f * co / g;
    c->a2 = (1.0f - alpha / a) / g;
    c->b0 = (1.0f + alpha * a) / g;
    c->b1 = -2.0f * co / g;
    c->b2 = (1.0f - alpha * a) / g;
}
int PeakingIir2::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<PeakingIir2*>(plugIn);
    p->mGuard.Hold(p);
    const float w = Clamp(Iir2::NormalizedFrequency(p->GetAttributeFloat(0), p->mSampleRate), kEpsilon, kTop);
    const float gain = p->GetAttributeFloat(1), q = p->GetAttributeFloat(2);
    // With gain 1 the root is 1 and the numerator equals the denominator, so the filter would be
    // the identity. The frequency is clamped and never causes a bypass here.
    if (gain == 1.0f) {
        if (p->mActive == 1) {
            p->ClearAll();
            p->mActive = 0;
        }
        p->mLast[0] = w;
        p->mLast[1] = gain;
        p->mLast[2] = q;
        return 1;
    }
    p->mActive = 1;
    if (w != p->mLast[0] || gain != p->mLast[1] || q != p->mLast[2]) {
        // q is clamped for the design only; mLast[2] keeps the raw value, so a q moving outside
        // 0.2 to 20 repeats the same design.
        CalculateFilterCoefficients(&p->mCoefficients, w, gain, Clamp(q, 0.2f, 20.0f));
        ++p->mDesigns;
        p->mLast[0] = w;
        p->mLast[1] = gain;
        p->mLast[2] = q;
    }
    p->FilterAll(mixer);
    return 1;
}

}  // namespace Qel::Audio::Core
