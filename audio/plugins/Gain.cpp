/*
 * Multiplies a voice's samples by one attribute, turning a change of value into a short ramp.
 * Process handles one mixer frame at a time: it reads the attribute, ramps from the gain the
 * previous frame was heading for, and then remembers the new one. That remembered gain is the
 * state carried between frames, so it is updated after the last channel is written.
 */
#include "audio/plugins/Gain.h"

#include "audio/core/Mixer.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

const PlugInModule Gain::sPlugInModule = {0, nullptr, &Gain::Process};
const ChannelMapPair Gain::sChannelMaps[] = {{kChannelMapStandard, kChannelMapSameAsInput}, {kChannelMapEnd, 0}};
ParameterDescRunTime Gain::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), -100000.0, 100000.0, 0}};
PlugInDescRunTime Gain::sPlugInDescRunTime = {"Gain",
                                              &Gain::GetSize,
                                              &Gain::CreateInstance,
                                              &sPlugInModule,
                                              sChannelMaps,
                                              sParameterDescRunTime,
                                              nullptr,
                                              nullptr,
                                              0,
                                              nullptr,
                                              {},
                                              MakeId("Gai0"),
                                              kPlugInTypeEffect,
                                              0,
                                              1,
                                              0,
                                              0,
                                              0,
                                              0,
                                              0};

PlugInDescRunTime* Gain::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

uint32_t Gain::GetSize(const PlugInConfig1*) {
    return sizeof(Gain);
}

bool Gain::CreateInstance(PlugIn* memory, const Param*) {
    Gain* g = InitializeWith(PlugInMemory<Gain>(memory), &Gain::mAttributes, nullptr, nullptr);
    g->mPreviousGain = g->GetAttributeFloat(0);
    return true;
}

int Gain::Process(PlugIn* p, Mixer* mixer, bool bFirstRun) {
    auto* g = static_cast<Gain*>(p);
    const float gain = g->GetAttributeFloat(0);
    // On the first run the step becomes 0, so the voice starts at its set level instead of sliding
    // to it.
    if (bFirstRun) g->mPreviousGain = gain;
    // Going from 1.0 to 0.5 gives -0.5 / 64 = -0.0078125 per sample. The same start and step serve
    // each channel, which keeps their balance during the ramp.
    const float step = (gain - g->mPreviousGain) / kRampSamples;
    for (unsigned c = 0; c < g->GetOutputChannels(); ++c)
        CopyWithGainRamp(mixer->GetDstSampleBuffer()->LockChannel(c), mixer->GetSrcSampleBuffer()->LockChannel(c),
                         g->mPreviousGain, step, Mixer::kFrameSamples);
    // The scaled samples were written to the destination buffer, so the swap makes them the source
    // for the next stage.
    mixer->SwapBuffers();
    g->mPreviousGain = gain;
    return 1;
}

}  // namespace Qel::Audio::Core
