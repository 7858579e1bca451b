#include "audio/effects/ChannelPlugIns.h"

#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

namespace {

constexpr int kFrame = 256;
constexpr float kRampStep = 0.015625f;  // 1 / 64

const PlugInModule kMatrixModule = {0, nullptr, &MatrixPanner::Process};
const ChannelMapPair kMatrixMaps[] = {{1, 2}, {1, 4}, {1, 6}, {1, 8}, {kChannelMapEnd, 0}};
ParameterDescRunTime sMatrixParams[] = {FloatParam(1, 1, -2, 2), FloatParam(1, 1, -2, 2), FloatParam(1, 1, -2, 2),
                                        FloatParam(1, 1, -2, 2), FloatParam(1, 1, -2, 2), FloatParam(1, 1, -2, 2),
                                        FloatParam(1, 1, -2, 2), FloatParam(1, 1, -2, 2)};
PlugInDescRunTime sMatrixDesc =
    EffectDesc("MatrixPanner", &MatrixPanner::GetSize, &MatrixPanner::CreateInstance, &kMatrixModule, kMatrixMaps,
               sMatrixParams, nullptr, MakeId("MtP0"), 0, 8, 0);

const PlugInModule kGainModule = {0, nullptr, &MultiChannelGain::Process};
const ChannelMapPair kGainMaps[] = {{2, 2}, {4, 4}, {6, 6}, {8, 8}, {kChannelMapEnd, 0}};
ParameterDescRunTime sGainParams[] = {FloatParam(1, 1, -100000, 100000), FloatParam(1, 1, -100000, 100000),
                                      FloatParam(1, 1, -100000, 100000), FloatParam(1, 1, -100000, 100000),
                                      FloatParam(1, 1, -100000, 100000), FloatParam(1, 1, -100000, 100000),
                                      FloatParam(1, 1, -100000, 100000), FloatParam(1, 1, -100000, 100000)};
PlugInDescRunTime sGainDesc =
    EffectDesc("MultiChannelGain", &MultiChannelGain::GetSize, &MultiChannelGain::CreateInstance, &kGainModule,
               kGainMaps, sGainParams, nullptr, MakeId("MCG0"), 0, 8, 0);

const PlugInModule kMapModule = {0, &MapChannels::PreProcess, &MapChannels::Process};
const ChannelMapPair kMapMaps[] = {{kChannelMapAny, kChannelMapAny}, {kChannelMapEnd, 0}};
ParameterDescRunTime sMapParams[MapChannels::kMaxChannels] = {};
PlugInDescRunTime sMapDesc = [] {
    for (unsigned j = 0; j < MapChannels::kMaxChannels; ++j)
        sMapParams[j] = TypedParam(kParameterTypeInt32, 0, double(j), -1, 63);
    PlugInDescRunTime d = EffectDesc("MapChannels", &MapChannels::GetSize, &MapChannels::CreateInstance, &kMapModule,
                                     kMapMaps, sMapParams, nullptr, MakeId("MCh0"), MapChannels::kMaxChannels, 0, 0);
    d.mType = kPlugInTypeChannelMapper;
    d.mbVariableInputChannels = 1;
    return d;
}();

const PlugInModule kRouteModule = {0, nullptr, &Route::Process};
const ChannelMapPair kRouteMaps[] = {{kChannelMapAny, kChannelMapSameAsInput}, {kChannelMapEnd, 0}};
const SignalDescRunTime kRouteSignals[] = {{0, kSignalTypeOutput}};
ParameterDescRunTime sRouteParams[] = {
    FloatParam(1, 1, -100000, 100000),
    TypedParam(kParameterTypeInt32, 0, 0, 0, 63),
    TypedParam(kParameterTypeInt32, 0, 0, 0, 7),
    TypedParam(kParameterTypeInt32, 0, 0, 0, 8),
};
PlugInDescRunTime sRouteDesc = EffectDesc("Route", &Route::GetSize, &Route::CreateInstance, &kRouteModule, kRouteMaps,
                                          sRouteParams, kRouteSignals, MakeId("Rou0"), 0, 4, 1);

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

const uint8_t MatrixPanner::sConfigChannelMap[4][8] = {{0, 2, 255, 255, 255, 255, 255, 255},
                                                       {0, 2, 3, 4, 255, 255, 255, 255},
                                                       {0, 1, 2, 3, 4, 5, 255, 255},
                                                       {0, 1, 2, 3, 4, 6, 7, 5}};

PlugInDescRunTime* MatrixPanner::GetPlugInDescRunTime() {
    return &sMatrixDesc;
}

uint32_t MatrixPanner::GetSize(const PlugInConfig1*) {
    return sizeof(MatrixPanner);
}

bool MatrixPanner::CreateInstance(PlugIn* memory, const Param*) {
    auto* m = PlugIn::InitializeWith(PlugInMemory<MatrixPanner>(memory), &MatrixPanner::mAttributes, nullptr, nullptr);
    m->mGuard.Init(m);
    m->mLayout = uint8_t(LayoutIndex(m->GetOutputChannels()));
    for (float& g : m->mCurrentGain) g = 1.0f;
    return true;
}

int MatrixPanner::Process(PlugIn* plugIn, Mixer* mixer, bool reset) {
    auto* m = static_cast<MatrixPanner*>(plugIn);
    m->mGuard.Hold(m);
    const unsigned outputs = m->GetOutputChannels() < 8 ? m->GetOutputChannels() : 8;
    const uint8_t* slots = sConfigChannelMap[m->mLayout];
    const float* in = mixer->GetSrcSampleBuffer()->LockChannel(0);
    SampleBuffer* out = mixer->GetDstSampleBuffer();
    for (unsigned i = 0; i < outputs; ++i) {
        const float target = slots[i] < 8 ? m->GetAttributeFloat(slots[i]) : 0.0f;
        if (reset) m->mCurrentGain[i] = target;
        CopyWithGainRamp(out->LockChannel(i), in, m->mCurrentGain[i], (target - m->mCurrentGain[i]) * kRampStep,
                         kFrame);
        m->mCurrentGain[i] = target;
    }
    mixer->SwapBuffers();
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------

int MultiChannelGain::GetChannelGain(unsigned channel, unsigned channels) {
    if (channel >= 8 || (channels != 2 && channels != 4 && channels != 6 && channels != 8)) return 0;
    const uint8_t slot = MatrixPanner::sConfigChannelMap[MatrixPanner::LayoutIndex(channels)][channel];
    return slot < 8 ? slot : 0;
}

PlugInDescRunTime* MultiChannelGain::GetPlugInDescRunTime() {
    return &sGainDesc;
}

uint32_t MultiChannelGain::GetSize(const PlugInConfig1*) {
    return sizeof(MultiChannelGain);
}

bool MultiChannelGain::CreateInstance(PlugIn* memory, const Param*) {
    auto* m = PlugIn::InitializeWith(PlugInMemory<MultiChannelGain>(memory), &MultiChannelGain::mAttributes, nullptr,
                                     nullptr);
    m->mGuard.Init(m);
    const unsigned channels = m->GetOutputChannels();
    for (unsigned i = 0; i < channels && i < 8; ++i) {
        const int s = GetChannelGain(i, channels);
        m->mCurrentGain[s] = m->GetAttributeFloat(s);
    }
    return true;
}

int MultiChannelGain::Process(PlugIn* plugIn, Mixer* mixer, bool reset) {
    auto* m = static_cast<MultiChannelGain*>(plugIn);
    m->mGuard.Hold(m);
    const unsigned channels = m->GetOutputChannels() < 8 ? m->GetOutputChannels() : 8;
    SampleBuffer* in = mixer->GetSrcSampleBuffer();
    SampleBuffer* out = mixer->GetDstSampleBuffer();
    for (unsigned i = 0; i < channels; ++i) {
        const int s = GetChannelGain(i, channels);
        const float target = m->GetAttributeFloat(s);
        if (reset) m->mCurrentGain[s] = target;
        CopyWithGainRamp(out->LockChannel(i), in->LockChannel(i), m->mCurrentGain[s],
                         (target - m->mCurrentGain[s]) * kRampStep, kFrame);
    }
    // Each slot moves once per frame, however many channels it feeds.
    for (unsigned i = 0; i < channels; ++i) {
        const int s = GetChannelGain(i, channels);
        m->mCurrentGain[s] = m->GetAttributeFloat(s);
    }
    mixer->SwapBuffers();
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------

PlugInDescRunTime* MapChannels::GetPlugInDescRunTime() {
    return &sMapDesc;
}

uint32_t MapChannels::GetSize(const PlugInConfig1* config) {
    const uint32_t outputs = config ? config->mOutputChannels : kMaxChannels;
    return uint32_t((sizeof(MapChannels) + 7u) & ~size_t(7)) + ((outputs + 7u) & ~7u);
}

bool MapChannels::CreateInstance(PlugIn* memory, const Param* params) {
    auto* m = PlugIn::InitializeWith(PlugInMemory<MapChannels>(memory), nullptr, nullptr, nullptr);
    m->mMapOffset = uint16_t((sizeof(MapChannels) + 7u) & ~size_t(7));
    Param ctor[kMaxChannels];
    ReadConstructorParams(m, params, ctor, kMaxChannels);
    auto* map = reinterpret_cast<int8_t*>(m) + m->mMapOffset;
    const unsigned outputs = m->GetOutputChannels() < kMaxChannels ? m->GetOutputChannels() : kMaxChannels;
    for (unsigned j = 0; j < outputs; ++j) map[j] = int8_t(ctor[j].GetInt());
    return true;
}

int MapChannels::PreProcess(PlugIn*, Mixer*, bool, int count) {
    return count;
}

int MapChannels::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* m = static_cast<MapChannels*>(plugIn);
    const int n = mixer->GetSrcNumSamples();
    const unsigned c = unsigned(mixer->GetSrcNumChannels());
    const unsigned o = m->GetOutputChannels();
    if (n == 0) m->SetInputChannels(uint8_t(c));
    const int8_t* map = m->GetMap();
    bool identity = true;
    for (unsigned i = 0; i < c && i < o; ++i) identity &= map[i] == int8_t(i);
    SampleBuffer* src = mixer->GetSrcSampleBuffer();
    if (identity) {
        for (unsigned ch = c; ch < o; ++ch) std::memset(src->LockChannel(ch), 0, size_t(n) * sizeof(float));
    } else {
        if (n > 0) {
            SampleBuffer* dst = mixer->GetDstSampleBuffer();
            for (unsigned j = 0; j < o; ++j) {
                const unsigned from = uint8_t(map[j]);
                if (from < c)
                    CopyWithGain(dst->LockChannel(j), src->LockChannel(from), 1.0f, n);
                else
                    std::memset(dst->LockChannel(j), 0, size_t(n) * sizeof(float));
            }
        }
        mixer->SwapBuffers();
    }
    mixer->SetSrcNumChannels(int(o));
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------

PlugInDescRunTime* Route::GetPlugInDescRunTime() {
    return &sRouteDesc;
}

uint32_t Route::GetSize(const PlugInConfig1*) {
    return sizeof(Route);
}

bool Route::CreateInstance(PlugIn* memory, const Param*) {
    auto* r =
        PlugIn::InitializeWith(PlugInMemory<Route>(memory), &Route::mAttributes, &Route::mSignals, &OnSignalDisconnect);
    r->mGuard.Init(r);
    r->SetAttributeEvent(static_cast<PlugIn::AttributeCallback>(&Route::AttributeCallback));
    r->mLastGain = 1.0f;
    r->mbResetPending = false;
    r->mbSilenced = false;
    std::memset(r->mDeclick, 0, sizeof(r->mDeclick));
    return true;
}

void Route::OnSignalDisconnect(PlugIn* p, Signal* signal) {
    auto* r = static_cast<Route*>(p);
    MixBuffer* b = signal->GetMixBuffer();
    if (b->IsInitialized()) {
        b->LockUnshared();
        b->Load();
        b->AddDeclick(r->mDeclick);
        b->Unload();
        b->UnlockUnshared();
    }
    std::memset(r->mDeclick, 0, sizeof(r->mDeclick));
}

void Route::AttributeCallback(int index, Param*) {
    // A new routing hands the old one's last samples to the target, so that the channels it leaves do not click.
    if (index != 0 && mSignals[0].HasTargeted()) OnSignalDisconnect(this, &mSignals[0]);
}

void Route::ClipChannelRouting(unsigned* source, unsigned* target, unsigned* count) {
    const unsigned in = GetInputChannels();
    const unsigned t = mSignals[0].GetMixBuffer()->GetNumChannels();
    if (*source > in) *source = in;
    if (*target > t) *target = t;
    if (*count > in - *source) *count = in - *source;
    if (*count > t - *target) *count = t - *target;
}

int Route::GetSilencedState() {
    if (GetVoice()->IsVoiceSilenced()) {
        if (mbSilenced) return kStillSilenced;
        mbSilenced = true;
        return kJustSilenced;
    }
    if (!mbSilenced) return kStillAudible;
    mbSilenced = false;
    return kJustAudible;
}

int Route::Process(PlugIn* plugIn, Mixer* mixer, bool reset) {
    auto* r = static_cast<Route*>(plugIn);
    r->mGuard.Hold(r);
    const float gain = r->GetAttributeFloat(0);
    if (reset || r->mbResetPending) {
        r->mLastGain = gain;
        r->mbResetPending = false;
    }
    Signal& signal = r->mSignals[0];
    if (!signal.HasTargeted() || !signal.GetMixBuffer()->IsInitialized()) {
        r->mbResetPending = true;
        return 1;
    }
    unsigned source = unsigned(r->GetAttributeInt(1)), target = unsigned(r->GetAttributeInt(2)),
             count = unsigned(r->GetAttributeInt(3));
    r->ClipChannelRouting(&source, &target, &count);
    if (count == 0) {
        r->mbResetPending = true;
        r->mLastGain = gain;
        return 1;
    }
    const PauseState pause = r->GetVoice()->GetPauseState();
    const int silenced = r->GetSilencedState();
    float g = r->mLastGain, step = 0.0f;
    bool mix = false;
    if (pause == kPauseStatePausing || silenced == kJustSilenced) {
        step = r->mLastGain / -64.0f;
        mix = !reset;
    } else if ((pause == kPauseStateResuming && silenced != kStillSilenced) ||
               (pause != kPauseStatePaused && silenced == kJustAudible)) {
        g = 0.0f;
        step = gain / 64.0f;
        mix = true;
    } else if (silenced == kStillAudible) {
        mix = true;
        if (gain != r->mLastGain) step = (gain - r->mLastGain) * kRampStep;
    }
    if (mix) {
        MixBuffer* b = signal.GetMixBuffer();
        b->Lock();
        b->BeginLoad();
        SampleBuffer* in = mixer->GetSrcSampleBuffer();
        b->WaitOnLoad();
        float* data = b->GetSampleData();
        for (unsigned i = 0; i < count; ++i) {
            const float* x = in->LockChannel(source + i);
            float* y = data + size_t(target + i) * MixBuffer::kFrameSamples;
            if (step != 0.0f)
                MixWithGainRamp(y, x, g, step, kFrame);
            else
                MixWithGain(y, x, g, kFrame);
            r->mDeclick[target + i] = x[kFrame - 1] * g;
        }
        b->IncMixCount();
        b->BeginUnload();
        b->WaitOnUnload();
        b->Unlock();
    }
    r->mLastGain = gain;
    return 1;
}

}  // namespace Qel::Audio::Core
