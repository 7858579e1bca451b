/*
 * Describes and runs a sine source for the tests. CreateInstance takes frequency and amplitude
 * from the parameters or their defaults, PreProcess notes how many samples are wanted, and Process
 * writes that many and reports their count, channels and rate to the mixer. The position in the
 * wave is kept in each instance, so tones play independently and run on smoothly from pass to
 * pass.
 */
#include "tests/audio/support/TonePlugIn.h"

#include "audio/core/Mixer.h"

namespace QvTest {

using namespace Qel::Audio::Core;

namespace {

class Tone : public PlugIn {
public:
    static uint32_t GetSize(const PlugInConfig1*) { return sizeof(Tone); }
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer*, bool, int requested) {
        static_cast<Tone*>(p)->mRequested = requested;
        return requested;
    }
    static int Process(PlugIn* p, Mixer* mixer, bool);

    double mFrequency = 1000.0;
    double mAmplitude = 0.5;
    int64_t mNext = 0;
    int mRequested = Mixer::kFrameSamples;
};

const PlugInModule kModule = {0, &Tone::PreProcess, &Tone::Process};
const ChannelMapPair kMaps[] = {{0, kChannelMapAny}, {kChannelMapEnd, 0}};
ParameterDescRunTime sParams[] = {
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1000.0), 0.0, 20000.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.5), 0.0, 1000.0, 0},
};
PlugInDescRunTime sDesc = {
    "TestTone", &Tone::GetSize, &Tone::CreateInstance, &kModule, kMaps, sParams, nullptr, nullptr, 0, nullptr,
    {},         MakeId("Ton0"), kPlugInTypeSource,     2,        0,     0,       0,       0,       0, 0};

bool Tone::CreateInstance(PlugIn* memory, const Param* params) {
    Tone* t = Initialize(PlugInMemory<Tone>(memory), 0, 0, nullptr);
    Param defaults[2];
    // The defaults come from the two rows of sParams, in the order the code below reads them.
    if (!params) {
        InitConstructorParams(t->GetSystem(), &sDesc, defaults);
        params = defaults;
    }
    t->mFrequency = params[0].GetFloat();
    t->mAmplitude = params[1].GetFloat();
    return true;
}

int Tone::Process(PlugIn* p, Mixer* mixer, bool) {
    Tone* t = static_cast<Tone*>(p);
    const int n = t->mRequested;
    const double rate = mixer->GetMixerSampleRate();
    // An output channel count of 0 still yields one channel.
    const unsigned channels = t->GetOutputChannels() ? t->GetOutputChannels() : 1;
    for (unsigned c = 0; c < channels; ++c) {
        float* x = mixer->GetSrcSampleBuffer()->LockChannel(c);
        for (int i = 0; i < n; ++i) x[i] = ToneSample(t->mFrequency, t->mAmplitude, rate, t->mNext + i);
    }
    // Advanced once, after the channel loop, so the channels get identical samples. After a pass
    // of 256 from the start, the next begins at n = 256.
    t->mNext += n;
    mixer->SetSrcNumSamples(n);
    mixer->SetSrcNumChannels(static_cast<int>(channels));
    mixer->SetSrcSampleRate(static_cast<float>(rate));
    return 1;
}

}  // namespace

PlugInDescRunTime* ToneDesc() {
    return &sDesc;
}

}  // namespace QvTest
