/*
 * Turns the attributes into a matrix of levels, one for each input and output channel, and mixes
 * every frame through it. CreateInstance fixes the channel counts, the normalisation factor and
 * the speaker ring. Process then compares the attributes with the copy in mLastSeen and has
 * Configure rebuild the matrix only on a difference or on the first run. PanOutput applies steady
 * levels, while RampPanOutput moves from the previous matrix to the new one. Configure reads
 * mLastSeen and not mAttributes, so the copy must be refreshed before the call.
 */
#include "audio/plugins/Pan2D1.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

// CreateInstance reads these when it gets no parameters, so a setter call affects instances
// created that way afterwards and none that already exist.
float Pan2D1::sDefaultConstructorFrontAngle = 30.0f;
float Pan2D1::sDefaultConstructorRearAngle = 110.0f;
float Pan2D1::sDefaultConstructorFarRearAngle = 150.0f;
int32_t Pan2D1::sDefaultConstructorNormMode = Pan2D1::kNormPower;

const PlugInModule Pan2D1::sPlugInModule = {0, nullptr, &Pan2D1::Process};
// The channel counts are the ring sizes that Pan2DKernel::SpeakerConfig can lay out.
const ChannelMapPair Pan2D1::sChannelMaps[] = {{kChannelMapStandard, 2},
                                               {kChannelMapStandard, 4},
                                               {kChannelMapStandard, 6},
                                               {kChannelMapStandard, 8},
                                               {kChannelMapEnd, 0}};
constexpr double kBig = FLT_MAX;
// The order is a contract: CreateInstance reads the constructor values by position, and Configure
// picks the attributes out of mLastSeen by index.
ParameterDescRunTime Pan2D1::sParameterDescRunTime[] = {
    // constructor: front, rear, normalisation mode, far rear
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(30.0), 1.0, 90.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(110.0), 90.0, 180.0, 0},
    {kParameterDirectionInput, kParameterTypeInt, 0, Param(2.0), 0.0, 2.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(150.0), 90.0, 180.0, 0},
    // attributes 0 to 10
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), -kBig, kBig, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), -kBig, kBig, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), 0.0, kBig, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), -kBig, kBig, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), 0.0, 1.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), 0.0, 1.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 1.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(30.0), 1.0, 90.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(110.0), 90.0, 180.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(150.0), 90.0, 180.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), 0.0, 1.0, 0},
};
PlugInDescRunTime Pan2D1::sPlugInDescRunTime = {"Pan2D1",
                                                &Pan2D1::GetSize,
                                                &Pan2D1::CreateInstance,
                                                &sPlugInModule,
                                                sChannelMaps,
                                                sParameterDescRunTime,
                                                nullptr,
                                                nullptr,
                                                0,
                                                nullptr,
                                                {},
                                                MakeId("Pn21"),
                                                kPlugInTypeEffect,
                                                4,
                                                Pan2D1::kAttributes,
                                                0,
                                                0,
                                                0,
                                                1,
                                                0};

PlugInDescRunTime* Pan2D1::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

uint32_t Pan2D1::GetSize(const PlugInConfig1*) {
    return sizeof(Pan2D1);
}

void Pan2D1::SetDefaultFrontSpeakerAngle(float d) {
    sDefaultConstructorFrontAngle = d;
}
void Pan2D1::SetDefaultRearSpeakerAngle(float d) {
    sDefaultConstructorRearAngle = d;
}
void Pan2D1::SetDefaultFarRearSpeakerAngle(float d) {
    sDefaultConstructorFarRearAngle = d;
}
void Pan2D1::SetDefaultNormalizationMode(NormalizationMode m) {
    sDefaultConstructorNormMode = m;
}

// Parameters and attributes are ordered differently: the angles arrive at 0, 1 and 3, with the
// mode at 2 between them, and are stored as attributes 7, 8 and 9.
bool Pan2D1::CreateInstance(PlugIn* memory, const Param* params) {
    Pan2D1* p = InitializeWith(PlugInMemory<Pan2D1>(memory), &Pan2D1::mAttributes, nullptr, nullptr);
    p->mInputs = p->GetInputChannels();
    p->mOutputs = p->GetOutputChannels();
    float front, rear, farRear;
    int mode;
    if (params) {
        front = params[0].GetFloat();
        rear = params[1].GetFloat();
        mode = params[2].GetInt();
        farRear = params[3].GetFloat();
    } else {
        front = sDefaultConstructorFrontAngle;
        rear = sDefaultConstructorRearAngle;
        mode = sDefaultConstructorNormMode;
        farRear = sDefaultConstructorFarRearAngle;
    }
    // The LFE channel of a 6- or 8-channel sound is not panned and does not count. Six inputs give
    // n = 5, so the factor is 1/5 = 0.2 in linear mode and 1/sqrt(5) = 0.447 in power mode. The
    // floor of 1 keeps the division finite when there are no inputs.
    const int n = p->mInputs > 5 ? p->mInputs - 1 : (p->mInputs > 0 ? p->mInputs : 1);
    p->mNormalisation = mode == kNormNone ? 1.0f : mode == kNormLinear ? 1.0f / n : 1.0f / std::sqrt(float(n));
    p->mAttributes[7].SetFloat(front);
    p->mAttributes[8].SetFloat(rear);
    p->mAttributes[9].SetFloat(farRear);
    // With the copy equal to the attributes, the first Process sees a change only if an attribute
    // is set in between.
    for (int i = 0; i < kAttributes; ++i) p->mLastSeen[i] = p->mAttributes[i].GetFloat();
    // The speakers are placed here once; Configure later hands attributes 7 to 9 to the emitters
    // alone.
    p->mKernel.SpeakerConfig(p->mOutputs, front, rear, farRear);
    return true;
}

// Indices into the copy: 0 azimuth, 1 distance, 2 spread, 3 rotation, 4 centre weight, 5 gain, 6
// LFE send, 7 to 9 the angles, 10 LFE level. Gain goes before centre weight in the ComputeLevels
// call, so 5 precedes 4 there.
void Pan2D1::Configure() {
    const float* a = mLastSeen;
    mKernel.EmitterConfig(mEmitters, mInputs, a[0], a[1], a[2], a[3], a[7], a[8], a[9]);
    // ComputeLevels does not write every row. With 2 or 4 speakers the LFE row of a 6- or
    // 8-channel sound keeps these zeros, which leaves that channel out of the mix.
    std::memset(mLevels, 0, sizeof(mLevels));
    mKernel.ComputeLevels(mEmitters, mInputs, a[5], a[4], a[6], a[10], mNormalisation, mLevels);
}

int Pan2D1::Process(PlugIn* plugIn, Mixer* mixer, bool bFirstRun) {
    auto* p = static_cast<Pan2D1*>(plugIn);
    bool changed = false;
    for (int i = 0; i < kAttributes; ++i)
        if (p->mAttributes[i].GetFloat() != p->mLastSeen[i]) changed = true;
    if (!changed) {
        // A new instance has all levels at zero, so without this call it would stay silent until
        // an attribute changed.
        if (bFirstRun) p->Configure();
        p->PanOutput(mixer);
    } else {
        Pan2DKernel::LevelMatrix previous;
        // Configure overwrites mLevels, so the start values of the ramp must be saved before it
        // runs.
        std::memcpy(previous, p->mLevels, sizeof(previous));
        for (int i = 0; i < kAttributes; ++i) p->mLastSeen[i] = p->mAttributes[i].GetFloat();
        p->Configure();
        // On a fresh instance the saved matrix is all zeros, and a ramp from it would fade the
        // sound in.
        if (bFirstRun)
            p->PanOutput(mixer);
        else
            p->RampPanOutput(mixer, previous);
    }
    // The panned channels were written to the destination; the swap makes them the source for what
    // follows, whose channel count is now mOutputs instead of mInputs.
    mixer->SwapBuffers();
    mixer->SetSrcNumChannels(p->mOutputs);
    return 1;
}

void Pan2D1::PanOutput(Mixer* mixer) {
    for (int j = 0; j < mOutputs; ++j) {
        float* out = mixer->GetDstSampleBuffer()->LockChannel(j);
        for (int i = 0; i < mInputs; ++i) {
            const float* in = mixer->GetSrcSampleBuffer()->LockChannel(i);
            // Input 0 overwrites the output channel and the others add to it, so the destination
            // needs no clearing first.
            if (i == 0)
                CopyWithGain(out, in, mLevels[i][j], Mixer::kFrameSamples);
            else
                MixWithGain(out, in, mLevels[i][j], Mixer::kFrameSamples);
        }
    }
}

void Pan2D1::RampPanOutput(Mixer* mixer, const Pan2DKernel::LevelMatrix previous) {
    for (int j = 0; j < mOutputs; ++j) {
        float* out = mixer->GetDstSampleBuffer()->LockChannel(j);
        for (int i = 0; i < mInputs; ++i) {
            const float* in = mixer->GetSrcSampleBuffer()->LockChannel(i);
            // The step spans kRampSamples, not the frame: a level going from 0.25 to 0.75 rises by
            // 0.5 / 64 = 0.0078125 per sample.
            const float step = (mLevels[i][j] - previous[i][j]) / kRampSamples;
            if (i == 0)
                CopyWithGainRamp(out, in, previous[i][j], step, Mixer::kFrameSamples);
            else
                MixWithGainRamp(out, in, previous[i][j], step, Mixer::kFrameSamples);
        }
    }
}

}  // namespace Qel::Audio::Core
