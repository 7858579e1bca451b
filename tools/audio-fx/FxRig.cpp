/*
 * Runs chains of effect plug-ins on samples supplied by the caller and collects what comes out. A
 * voice is built as source, effects, sink: the source copies in a block or a stretch of a longer
 * stream, and the sink appends the result to one vector per channel. Build or BuildWithSource has
 * to succeed before samples flow, and one main voice exists at a time until ReleaseVoice. Frame
 * then runs the pending system commands and mixes one block, while Drain and Mix do the two halves
 * separately. The source and sink hold plain pointers to the caller's data, which must stay valid
 * while mixing goes on.
 */
#include "tools/audio-fx/FxRig.h"

#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/PlugInRegistry.h"
#include "audio/effects/EffectParams.h"
#include "audio/effects/EffectPlugIns.h"
#include "tests/audio/support/MixHarness.h"

namespace QvFx {

namespace {

// Plays either a block (mpFrame) or a stream (mpStream); the stream wins when both are set, and
// with neither it delivers silence.
class RigSource : public PlugIn {
public:
    static uint32_t GetSize(const PlugInConfig1*) { return sizeof(RigSource); }
    static bool Create(PlugIn* memory, const Param*) {
        PlugIn::Initialize(PlugInMemory<RigSource>(memory), 0, 0, nullptr);
        return true;
    }
    // Keeps the requested sample count for PlayStream, since Process is not given it. Block
    // playback ignores the count and delivers kFrame samples.
    static int PreProcess(PlugIn* p, Mixer*, bool, int requested) {
        static_cast<RigSource*>(p)->mRequested = requested;
        return requested;
    }
    static int Process(PlugIn* p, Mixer* mixer, bool) {
        auto* s = static_cast<RigSource*>(p);
        const unsigned channels = s->GetOutputChannels();
        if (s->mpStream) return s->PlayStream(mixer, channels);
        for (unsigned c = 0; c < channels; ++c) {
            float* x = mixer->GetSrcSampleBuffer()->LockChannel(c);
            // The block is planar: channel c starts at c * kFrame, so the caller's array needs
            // kFrame floats for every output channel. The pointer is not cleared afterwards, and
            // the same block plays again until it is replaced.
            if (s->mpFrame)
                std::memcpy(x, s->mpFrame + c * FxRig::kFrame, FxRig::kFrame * sizeof(float));
            else
                std::memset(x, 0, FxRig::kFrame * sizeof(float));
        }
        mixer->SetSrcNumSamples(FxRig::kFrame);
        mixer->SetSrcNumChannels(int(channels));
        mixer->SetSrcSampleRate(mixer->GetMixerSampleRate());
        return 1;
    }
    // As many samples as the chain asked for, from the stream's position on (silence past its end).
    int PlayStream(Mixer* mixer, unsigned channels) {
        const std::vector<std::vector<float>>& in = *mpStream;
        // Limits the request to 0 to kFrame, the amount block playback writes per channel.
        const int n = mRequested < 0 ? 0 : (mRequested > FxRig::kFrame ? FxRig::kFrame : mRequested);
        for (unsigned c = 0; c < channels; ++c) {
            float* x = mixer->GetSrcSampleBuffer()->LockChannel(c);
            const std::vector<float>* from = c < in.size() ? &in[c] : nullptr;
            for (int i = 0; i < n; ++i) {
                const size_t at = mStreamPosition + size_t(i);
                // A channel the stream lacks plays silence, as does anything past the end of a
                // shorter channel.
                x[i] = from && at < from->size() ? (*from)[at] : 0.0f;
            }
        }
        // Advances past the end as well: 100 samples asked for with 30 left still move the
        // position by 100.
        mStreamPosition += size_t(n);
        mixer->SetSrcNumSamples(n);
        mixer->SetSrcNumChannels(int(channels));
        // A rate of 0 or below means the stream is already at the mixer's rate.
        mixer->SetSrcSampleRate(mStreamRate > 0.0f ? mStreamRate : mixer->GetMixerSampleRate());
        return 1;
    }
    const float* mpFrame = nullptr;
    const std::vector<std::vector<float>>* mpStream = nullptr;
    size_t mStreamPosition = 0;
    float mStreamRate = 0.0f;
    int mRequested = FxRig::kFrame;
};

// Appends kFrame samples per channel on every call, so the vectors grow by one block per mix.
// mpOutput has to point at an array with a vector for each input channel, up to 8; while it is
// null the samples are dropped.
class RigSink : public PlugIn {
public:
    static uint32_t GetSize(const PlugInConfig1*) { return sizeof(RigSink); }
    static bool Create(PlugIn* memory, const Param*) {
        PlugIn::Initialize(PlugInMemory<RigSink>(memory), 0, 0, nullptr);
        return true;
    }
    static int Process(PlugIn* p, Mixer* mixer, bool) {
        auto* s = static_cast<RigSink*>(p);
        if (!s->mpOutput) return 1;
        const unsigned channels = s->GetInputChannels() < 8 ? s->GetInputChannels() : 8;
        for (unsigned c = 0; c < channels; ++c) {
            const float* x = mixer->GetSrcSampleBuffer()->LockChannel(c);
            s->mpOutput[c].insert(s->mpOutput[c].end(), x, x + FxRig::kFrame);
        }
        return 1;
    }
    std::vector<float>* mpOutput = nullptr;
};

const PlugInModule kSourceModule = {0, &RigSource::PreProcess, &RigSource::Process};
const PlugInModule kSinkModule = {0, nullptr, &RigSink::Process};
// A single pair that accepts any input and output layout; kChannelMapEnd closes the list.
const ChannelMapPair kAnyMap[] = {{kChannelMapAny, kChannelMapAny}, {kChannelMapEnd, 0}};

// Shared by all rigs of the process, as is sSinkDesc; the samples and positions live in the
// plug-in instances.
PlugInDescRunTime sSourceDesc = {"FxRigSource",
                                 &RigSource::GetSize,
                                 &RigSource::Create,
                                 &kSourceModule,
                                 kAnyMap,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 0,
                                 nullptr,
                                 {},
                                 MakeId("FxS0"),
                                 kPlugInTypeSource,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};
PlugInDescRunTime sSinkDesc = {"FxRigSink",
                               &RigSink::GetSize,
                               &RigSink::Create,
                               &kSinkModule,
                               kAnyMap,
                               nullptr,
                               nullptr,
                               nullptr,
                               0,
                               nullptr,
                               {},
                               MakeId("FxK0"),
                               kPlugInTypeEffect,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0};

}  // namespace

// Completed in this file, so mHarness has to be created and deleted here, where the type is known.
struct FxRig::Harness {
    explicit Harness(System* s) : mix(s) {}
    QvTest::MixHarness mix;
};

PlugInDescRunTime* FxRig::SourceDesc() {
    return &sSourceDesc;
}
PlugInDescRunTime* FxRig::SinkDesc() {
    return &sSinkDesc;
}

// The channel count is brought into 1 to 8: 0 becomes 1 and 12 becomes 8. If no system can be made
// the constructor stops early, and building then returns false.
FxRig::FxRig(Qel::Allocator::ICoreAllocator* allocator, float rate, unsigned channels)
    : mChannels(channels < 1 ? 1 : (channels > 8 ? 8 : channels)) {
    mSystem = System::CreateInstance(allocator, 0x40000);
    if (!mSystem) return;
    mSystem->SetMixerSampleRate(rate);
    PlugInRegistry* r = mSystem->GetPlugInRegistry();
    RegisterEffectPlugIns(r);
    r->RegisterPlugInRunTime(&sSourceDesc);
    r->RegisterPlugInRunTime(&sSinkDesc);
    mHarness = new Harness(mSystem);
}

// Voices go first, then the harness made on the system, then the system itself.
FxRig::~FxRig() {
    ReleaseVoice();
    delete mHarness;
    if (mSystem) mSystem->Release();
}

bool FxRig::Build(const std::vector<FxSlot>& slots) {
    FxSlot source;
    return BuildWithSource(source, slots);
}

// Returns false while a voice is still held, for an id the registry does not know, or when the
// voice cannot be created. In each case mVoice is left as it was, so a build can be tried again
// after ReleaseVoice.
bool FxRig::BuildWithSource(const FxSlot& source, const std::vector<FxSlot>& slots) {
    if (!mSystem || mVoice) return false;
    PlugInRegistry* r = mSystem->GetPlugInRegistry();
    std::vector<PlugInConfig1> configs;
    unsigned channels = mChannels;
    // An id of 0 selects the rig's own source at the rig's channel count.
    if (source.id) {
        PlugInDescRunTime* d = r->GetPlugInHandle(source.id);
        if (!d) return false;
        if (source.outputChannels) channels = source.outputChannels;
        configs.push_back({source.ctor.empty() ? nullptr : source.ctor.data(), d, uint8_t(channels)});
    } else {
        configs.push_back({nullptr, &sSourceDesc, uint8_t(mChannels)});
    }
    for (const FxSlot& s : slots) {
        PlugInDescRunTime* d = r->GetPlugInHandle(s.id);
        if (!d) return false;
        // A slot without a channel count keeps the width before it, and the sink takes the last
        // one. From 2 channels, slots giving 0, 6, 0 get 2, 6, 6 and the sink gets 6.
        if (s.outputChannels) channels = s.outputChannels;
        configs.push_back({s.ctor.empty() ? nullptr : s.ctor.data(), d, uint8_t(channels)});
    }
    configs.push_back({nullptr, &sSinkDesc, uint8_t(channels)});
    mSystem->Lock();
    mVoice = Voice::CreateInstance(mSystem, unsigned(configs.size()), configs.data());
    mSystem->Unlock();
    if (!mVoice) return false;
    mFxCount = unsigned(slots.size());
    // Records that plug-in 0 is not a RigSource; Mix, SetStream and StreamPosition test it before
    // they cast.
    mOwnSource = source.id != 0;
    // The source is plug-in 0 and the effects follow from 1, so with 3 effects the sink is plug-in
    // 4.
    static_cast<RigSink*>(mVoice->GetPlugIn(mFxCount + 1))->mpOutput = mOutput;
    return true;
}

PlugIn* FxRig::Source() const {
    return mVoice ? mVoice->GetPlugIn(0) : nullptr;
}

// Counts effects from 0, leaving out the source. The bound also keeps the sink, which sits right
// after the last effect, out of reach.
PlugIn* FxRig::Fx(unsigned i) const {
    return mVoice && i < mFxCount ? mVoice->GetPlugIn(i + 1) : nullptr;
}

void FxRig::Drain() {
    mSystem->ExecuteCommandsLock();
    mSystem->ExecuteCommands();
    mSystem->ExecuteCommandsUnlock();
}

// Stores the pointer without copying; null gives silence. With a stream set the input is stored
// but not heard.
void FxRig::Mix(const float* input) {
    if (mVoice && !mOwnSource) static_cast<RigSource*>(mVoice->GetPlugIn(0))->mpFrame = input;
    mHarness->mix.Frame();
}

// Starts the stream from its first sample; null goes back to blocks. Has no effect without a voice
// or when the voice has a source of its own, so it is called after building.
void FxRig::SetStream(const std::vector<std::vector<float>>* channels, float sourceRate) {
    if (!mVoice || mOwnSource) return;
    auto* s = static_cast<RigSource*>(mVoice->GetPlugIn(0));
    s->mpStream = channels;
    s->mStreamPosition = 0;
    s->mStreamRate = sourceRate;
}

size_t FxRig::StreamPosition() const {
    return mVoice && !mOwnSource ? static_cast<RigSource*>(mVoice->GetPlugIn(0))->mStreamPosition : 0;
}

// Commands that are pending run before the block is mixed, so they can already affect it.
void FxRig::Frame(const float* input) {
    Drain();
    Mix(input);
}

bool FxRig::SetAttribute(unsigned fx, int index, double value) {
    PlugIn* p = Fx(fx);
    if (!p) return false;
    const PlugInDescRunTime* d = p->GetPlugInHandle();
    if (index < 0 || index >= d->mNumAttributes) return false;
    // The parameter table lists constructor parameters first: with 2 of them, attribute 1 is entry
    // 3.
    const uint8_t type = d->mpParameters[d->mNumConstructorParameters + index].mType;
    mSystem->Lock();
    bool ok;
    // Converts the double to the attribute's declared type. A negative value for an unsigned
    // attribute becomes 0. For the signed fallback NaN becomes 0 and large values stop at 2e9
    // either way, because casting a double outside the range of int32_t is undefined: 3e9 is set
    // as 2000000000.
    if (type == kParameterTypeFloat)
        ok = p->SetAttributeFloat(index, float(value));
    else if (type == kParameterTypeBool)
        ok = p->SetAttributeBool(index, value != 0.0);
    else if (type == kParameterTypeUInt)
        ok = p->SetAttributeUInt(index, value <= 0.0 ? 0u : uint32_t(value));
    else if (type == kParameterTypeDouble)
        ok = p->SetAttributeDouble(index, value);
    else
        ok = p->SetAttributeInt(index, value != value ? 0 : int32_t(value < -2e9 ? -2e9 : (value > 2e9 ? 2e9 : value)));
    mSystem->Unlock();
    return ok;
}

void FxRig::ReleaseVoice() {
    // Returning here also keeps the destructor from touching a system that was never created.
    if (!mVoice && mOthers.empty()) return;
    mSystem->Lock();
    if (mVoice) mVoice->Release();
    for (Voice* v : mOthers) v->Release();
    mSystem->Unlock();
    mVoice = nullptr;
    mOthers.clear();
    // Runs after Unlock and takes the command lock instead, so commands left pending by the
    // releases are carried out before returning. The collected output stays until ClearOutput.
    Drain();
}

// Adds a voice beside the main one from a complete chain, including its source and sink. The rig
// keeps it and releases it in ReleaseVoice, after which the returned pointer must not be used;
// null means creation failed.
Voice* FxRig::AddVoice(const std::vector<PlugInConfig1>& configs) {
    mSystem->Lock();
    Voice* v = Voice::CreateInstance(mSystem, unsigned(configs.size()), configs.data());
    mSystem->Unlock();
    if (v) mOthers.push_back(v);
    return v;
}

// Plug-in 0 of the voice has to be made from SourceDesc(), as the cast is not checked.
void FxRig::SetSourceFrame(Voice* voice, const float* frame) {
    static_cast<RigSource*>(voice->GetPlugIn(0))->mpFrame = frame;
}

// Here index counts the whole chain from the source at 0, unlike Fx, and has to name a plug-in
// made from SinkDesc().
void FxRig::SetSinkOutput(Voice* voice, unsigned index, std::vector<float>* outputs) {
    static_cast<RigSink*>(voice->GetPlugIn(index))->mpOutput = outputs;
}

// Empties the vectors in place, so the sink's pointer to them stays good and recording continues
// from length 0.
void FxRig::ClearOutput() {
    for (auto& o : mOutput) o.clear();
}

}  // namespace QvFx
