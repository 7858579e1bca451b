/*
 * Shifts a mono signal by single-sideband modulation: each frame passes an optional FIR
 * pre-filter, then two chains of two all-pass sections, whose outputs are multiplied by a running
 * cosine and sine and subtracted. The size query and creation both settle the pre-filter from the
 * same constructor parameter, because its engine lives in memory behind the plug-in's record.
 * Oscillator phase, section histories and the last shift carry over from frame to frame.
 */
#include "audio/effects/FrequencyShift.h"

#include <cmath>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"

namespace Qel::Audio::Core {

namespace {

constexpr int kFrame = Mixer::kFrameSamples;
const PlugInModule kModule = {0, nullptr, &FrequencyShiftSsb::Process};
const ChannelMapPair kMonoMap[] = {{1, 1}, {kChannelMapEnd, 0}};
ParameterDescRunTime sParams[] = {TypedParam(kParameterTypeInt, 0, 1, 0, 1), FloatParam(7, 0, -96000, 96000)};
PlugInDescRunTime sDesc =
    EffectDesc("FrequencyShiftSsb", &FrequencyShiftSsb::GetSize, &FrequencyShiftSsb::CreateInstance, &kModule, kMonoMap,
               sParams, nullptr, MakeId("FSS0"), 1, 1, 0);

// A second-order all-pass: b0 = a2, b1 = a1, b2 = 1.
constexpr Iir2::FilterCoefficients AllPass(float a1, float a2) {
    // The numerator mirrors the denominator's coefficients, so the gain is 1 at every frequency
    // and only the phase turns.
    return {a1, a2, a2, a1, 1.0f};
}

// Given parameters (held to 0 or 1) or the default, on.
bool PreFilterWanted(const Param* params) {
    // GetSize and CreateInstance both rely on this answer; with different parameters the engine
    // would be built in memory that was never reserved.
    return params ? params[0].GetInt() >= 1 : true;
}

uint32_t RecordSize() {
    return static_cast<uint32_t>(AlignUp<size_t>(sizeof(FrequencyShiftSsb), 8));
}

}  // namespace

const Iir2::FilterCoefficients FrequencyShiftSsb::sPath1PhaseShiftCoefficients0 = AllPass(-1.9228750f, 0.92365128f);
const Iir2::FilterCoefficients FrequencyShiftSsb::sPath1PhaseShiftCoefficients1 = AllPass(-0.40179494f, -0.21314885f);
const Iir2::FilterCoefficients FrequencyShiftSsb::sPath2PhaseShiftCoefficients0 = AllPass(-1.9677674f, 0.96786267f);
const Iir2::FilterCoefficients FrequencyShiftSsb::sPath2PhaseShiftCoefficients1 = AllPass(-1.2627572f, 0.34741214f);

PlugInDescRunTime* FrequencyShiftSsb::GetPlugInDescRunTime() {
    return &sDesc;
}

uint32_t FrequencyShiftSsb::GetSize(const PlugInConfig1* config) {
    size_t size = sizeof(FrequencyShiftSsb);
    if (PreFilterWanted(config->mpParams)) LinearAllocAddSize(size, Fir64::GetSize(config->mOutputChannels, 64), 8);
    return static_cast<uint32_t>(size);
}

bool FrequencyShiftSsb::CreateInstance(PlugIn* memory, const Param* params) {
    auto* p = PlugIn::InitializeWith(PlugInMemory<FrequencyShiftSsb>(memory), &FrequencyShiftSsb::mAttributes, nullptr,
                                     nullptr);
    p->mGuard.Init(p);
    p->mPreFilterOn = PreFilterWanted(params) ? 1 : 0;
    p->mPhase = 0.0f;
    // Lies outside the attribute's range of -96000 to 96000, so the first frame with a pre-filter
    // sees a changed shift and designs its coefficients.
    p->mLastShift = -100000.0f;
    p->mSampleRate = p->GetSystem()->GetMixerSampleRate();
    float latency = 0.0f, decay = 690.0f;
    if (p->mPreFilterOn) {
        p->mPreFilterOffset = static_cast<uint16_t>(RecordSize());
        Fir64::CreateInstance(p->GetSystem(), p->GetOutputChannels(), 64,
                              reinterpret_cast<uintptr_t>(p) + p->mPreFilterOffset);
        latency += Fir64::GetLatency();
        decay += Fir64::GetDecay();
    } else {
        p->mPreFilterOffset = 0;
    }
    p->SetLatency(latency);
    p->SetDecay(decay);
    return true;
}

int FrequencyShiftSsb::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<FrequencyShiftSsb*>(plugIn);
    p->mGuard.Hold(p);
    const float fs = p->mSampleRate, s = p->GetAttributeFloat(0);
    if (Fir64* f = p->PreFilter()) {
        if (p->mLastShift != s) {
            // At 48000 Hz a shift of 1000 gives a centre of 11000 and a width of 24000, so -1000
            // to 23000 Hz passes and lands on 0 to 24000 after the shift.
            Fir64::CalculateBandPassFilterCoefficients(Fir64::NormalizedFrequency(fs * 0.5f * 0.5f - s, fs),
                                                       Fir64::NormalizedFrequency(fs * 0.5f, fs), 64, 65,
                                                       p->mCoefficients);
            p->mLastShift = s;
        }
        f->Filter(mixer, p->mCoefficients);
    }
    StackAllocator* stack = mixer->GetStackAllocator();
    StackMemoryHandle scratch;
    if (!stack->Alloc(&scratch, 3 * kFrame * int(sizeof(float)))) return 1;
    float* a = static_cast<float*>(scratch.Get());
    float* b = a + kFrame;
    float* c = b + kFrame;
    const float* in = mixer->GetSrcSampleBuffer()->LockChannel(0);
    p->mSections[0].Filter(a, in, sPath1PhaseShiftCoefficients0, kFrame);
    p->mSections[1].Filter(b, a, sPath1PhaseShiftCoefficients1, kFrame);
    // Path 1 already rests in b, so a can be reused here. Each section keeps its own history, so
    // its index must stay with its place in the chain.
    p->mSections[2].Filter(a, in, sPath2PhaseShiftCoefficients0, kFrame);
    p->mSections[3].Filter(c, a, sPath2PhaseShiftCoefficients1, kFrame);
    const float step = (s + s) * 3.1415927f / fs;
    float phase = p->mPhase;
    float* out = mixer->GetDstSampleBuffer()->LockChannel(0);
    for (int i = 0; i < kFrame; ++i) {
        out[i] = b[i] * std::cos(phase) - c[i] * std::sin(phase);
        phase += step;
    }
    // The cast truncates towards zero, so whole turns come off in either direction: 7.0 becomes
    // about 0.717 and -7.0 about -0.717. Without this a growing phase would lose float precision.
    phase += float(static_cast<int>(phase / 6.2831855f)) * -6.2831855f;
    p->mPhase = phase;
    stack->Free(&scratch);
    mixer->SwapBuffers();
    p->mLastShift = s;
    return 1;
}

}  // namespace Qel::Audio::Core
