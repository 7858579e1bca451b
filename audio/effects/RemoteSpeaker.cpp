/*
 * Builds a mono sink that makes no sound but still owns a registered timer. GetSize and
 * CreateInstance both decode the mask through MaskOf, because the size must leave room for the
 * list of remote indices that CreateInstance writes behind the object. Process and both timer
 * callbacks do nothing, so the timer's registration is what ReleaseEvent has to undo.
 */
#include "audio/effects/RemoteSpeaker.h"

#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/effects/EffectParams.h"

namespace Qel::Audio::Core {

namespace {

const PlugInModule kModule = {0, nullptr, &RemoteSpeaker::Process};
const ChannelMapPair kMaps[] = {{1, 0}, {kChannelMapEnd, 0}};
ParameterDescRunTime sParameters[] = {
    TypedParam(kParameterTypeInt, 0, 1, 1, 15),
    TypedParam(kParameterTypeInt, 0, 0, 0, 1),
};
PlugInDescRunTime sDesc = EffectDesc("RemoteSpeaker", &RemoteSpeaker::GetSize, &RemoteSpeaker::CreateInstance, &kModule,
                                     kMaps, sParameters, nullptr, MakeId("Wrs0"), 1, 1, 0);

size_t RemotesOffset() {
    return AlignUp<size_t>(sizeof(RemoteSpeaker), 8);
}

// The mask given (as an integer, a float or a double) held in its range, or the default 1; the size and the
// creation read it alike.
unsigned MaskOf(const Param* given) {
    if (!given) return 1;
    const Param& p = given[0];
    const uint32_t tag = p.GetTypeInfo();
    double v = tag == Param::TagOf(kParameterTypeFloat) ? double(p.GetFloat())
               : tag == Param::TagOf(kParameterTypeInt) || tag == Param::TagOf(kParameterTypeUInt) ? double(p.GetInt())
                                                                                                   : p.GetDouble();
    // The negated test also turns a NaN into 1, so the cast below sees only values from 1 to 15;
    // 2.7 becomes 2.
    if (!(v >= 1.0)) v = 1.0;
    return v > 15.0 ? 15u : unsigned(v);
}

unsigned Bits(unsigned mask) {
    unsigned n = 0;
    for (unsigned b = 0; b < 4; ++b) n += (mask >> b) & 1u;
    return n;
}

}  // namespace

PlugInDescRunTime* RemoteSpeaker::GetPlugInDescRunTime() {
    return &sDesc;
}

uint32_t RemoteSpeaker::GetSize(const PlugInConfig1* config) {
    const unsigned mask = MaskOf(config->mpParams);
    return uint32_t(AlignUp<size_t>(RemotesOffset() + Bits(mask), 8));
}

bool RemoteSpeaker::CreateInstance(PlugIn* memory, const Param* params) {
    auto* r =
        PlugIn::InitializeWith(PlugInMemory<RemoteSpeaker>(memory), &RemoteSpeaker::mAttributes, nullptr, nullptr);
    const unsigned mask = MaskOf(params);
    // The list lies in the plug-in's own block and is not freed separately. Mask 5 (binary 0101)
    // stores the indices 0 and 2 and leaves the count at 2, the bytes Bits(5) reserved in GetSize.
    r->mpRemotes = reinterpret_cast<uint8_t*>(r) + RemotesOffset();
    for (unsigned b = 0; b < 4; ++b)
        if (mask & (1u << b)) r->mpRemotes[r->mRemoteCount++] = uint8_t(b);
    r->mInputMargin = 2;
    if (r->GetSystem()->AddTimer(&r->mTimer, &RemoteSpeaker::TimerCallback, r, "RemoteSpeaker", kTimerStagePostCommands,
                                 kTimerHidden) < 0)
        return false;
    // Set only once AddTimer has succeeded, so that ReleaseEvent does not remove a timer that was
    // never added.
    r->mbTimerRegistered = 1;
    return true;
}

void RemoteSpeaker::ReleaseEvent() {
    if (mbTimerRegistered) GetSystem()->RemoveTimer(&mTimer);
    mbTimerRegistered = 0;
}

// Works in 16.16 fixed point, where a step of 65536 takes one input sample per output sample. With
// that step, margin 2 and position 0, 10 input samples give (9 * 65536 - 1) / 65536 = 8.
unsigned RemoteSpeaker::GetOutputSamples(unsigned inputSamples) const {
    if (mStep == 0) return 0;
    return (((inputSamples - mInputMargin + 1u) * 65536u) - mPosition - 1u) / mStep;
}

int RemoteSpeaker::Process(PlugIn*, Mixer*, bool) {
    // No remote speaker on this machine: the mixer's buffers are not touched.
    return 1;
}

void RemoteSpeaker::TimerCallback(void*, float) {
    // No speaker to feed on the timer's tick.
}

void RemoteSpeaker::HwTimerClient(void*, float) {
    // No hardware timer client on this machine.
}

}  // namespace Qel::Audio::Core
