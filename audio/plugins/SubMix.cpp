/*
 * Passes the contents of a mix buffer on as the samples of its own voice and empties the buffer
 * for the next frame. Instances also form a list that is searched by name; joining it is queued as
 * a command, while leaving it happens on release. The walk through that list uses one static
 * cursor, which release keeps valid. The last function builds a mastering voice from a SubMix and
 * the output plug-in.
 */
#include "audio/plugins/SubMix.h"

#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/PlugInRegistry.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

ListDStack SubMix::sSubMixList;
// Shared by all callers, so only one walk can be under way at a time.
ListDNode* SubMix::spSubMixNextNode = nullptr;

const PlugInModule SubMix::sPlugInModule = {0, nullptr, &SubMix::Process};
const ChannelMapPair SubMix::sChannelMaps[] = {{0, kChannelMapStandard}, {kChannelMapEnd, 0}};
ParameterDescRunTime SubMix::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeString, 0, Param(0.0), 0.0, 0.0, 0}};
const SignalDescRunTime kSignals[] = {{0, kSignalTypeInput}};
PlugInDescRunTime SubMix::sPlugInDescRunTime = {"SubMix",
                                                &SubMix::GetSize,
                                                &SubMix::CreateInstance,
                                                &sPlugInModule,
                                                sChannelMaps,
                                                sParameterDescRunTime,
                                                nullptr,
                                                kSignals,
                                                0,
                                                nullptr,
                                                {},
                                                MakeId("Sub0"),
                                                kPlugInTypeMixInput,
                                                1,
                                                0,
                                                0,
                                                1,
                                                0,
                                                0,
                                                0};

PlugInDescRunTime* SubMix::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

uint32_t SubMix::GetSize(const PlugInConfig1*) {
    return sizeof(SubMix);
}

// Until the queued handler has run, the SubMix cannot be found by name. The flag starts at 0 so
// that a release before then leaves the list alone.
bool SubMix::CreateInstance(PlugIn* memory, const Param* params) {
    SubMix* m = InitializeWith(PlugInMemory<SubMix>(memory), nullptr, &SubMix::mSignals, nullptr);
    m->mbListed = 0;
    m->mNode.mpSubMix = m;
    const char* name = params ? params[0].GetPString() : nullptr;
    // The name field holds 63 characters and the terminating zero; a longer name is cut there.
    if (name) {
        // strncpy writes no terminating zero when the name fills the space: of 70 characters 63
        // are copied, and the next line ends the string at index 63.
        std::strncpy(m->mName, name, kNameSize - 1);
        m->mName[kNameSize - 1] = 0;
    } else {
        m->mName[0] = 0;
    }
    if (!m->mSignals[0].GetMixBuffer()->Init(m->GetSystem())) return false;
    return m->GetSystem()->SetHandler(&CreateInstanceHandler, m);
}

uint32_t SubMix::CreateInstanceHandler(void* record) {
    auto* m = static_cast<SubMix*>(static_cast<CommandHeader*>(record)->mpTarget);
    sSubMixList.Push(&m->mNode.mLink);
    m->mbListed = 1;
    return CommandSize(sizeof(CommandHeader));
}

void SubMix::ReleaseEvent() {
    if (!mbListed) return;
    // If a walk would visit this node next, the cursor moves past it. This must come before the
    // removal, while the link to the next node still holds.
    if (spSubMixNextNode == &mNode.mLink) spSubMixNextNode = mNode.mLink.GetNext();
    sSubMixList.Remove(&mNode.mLink);
    mbListed = 0;
}

void SubMix::EnumerateSubMixReset() {
    spSubMixNextNode = sSubMixList.GetHead();
}

SubMix* SubMix::EnumerateSubMix() {
    if (!spSubMixNextNode) return nullptr;
    // The cast from link to Node works because mLink is the first member of Node; it has to stay
    // there.
    SubMix* m = reinterpret_cast<Node*>(spSubMixNextNode)->mpSubMix;
    // The cursor moves on before the SubMix is returned, so the walk does not depend on that node
    // afterwards.
    spSubMixNextNode = spSubMixNextNode->GetNext();
    return m;
}

int SubMix::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* m = static_cast<SubMix*>(p);
    MixBuffer* b = m->mSignals[0].GetMixBuffer();
    b->Lock();
    b->Load();
    const bool data = b->HasSampleData();
    // With neither samples nor offsets the pass ends here and returns 0. A master voice goes on
    // regardless and delivers a frame of silence.
    if (!data && !b->IsDeclickNeeded() && !m->GetVoice()->IsMasterVoice()) {
        b->Discard();
        b->Unlock();
        return 0;
    }
    // Swapped first, so the frame is written straight into the buffer that the next plug-in reads.
    mixer->SwapBuffers();
    SampleBuffer* out = mixer->GetSrcSampleBuffer();
    const unsigned channels = b->GetNumChannels();
    for (unsigned c = 0; c < channels; ++c) {
        float* o = out->LockChannel(c);
        if (data)
            std::memcpy(o, b->GetSampleData() + MixBuffer::kFrameSamples * c, MixBuffer::kFrameSamples * sizeof(float));
        else
            std::memset(o, 0, MixBuffer::kFrameSamples * sizeof(float));
    }
    // Comes after the copy or the zero fill, because the offsets are worked into samples already
    // in place. They are then cleared, so each set is applied once.
    if (b->IsDeclickNeeded()) {
        DeClick(out, b->GetDeclickData(), channels, Mixer::kFrameSamples);
        b->ClearDeclick();
    }
    mixer->SetSrcNumChannels(static_cast<int>(channels));
    mixer->SetSrcNumSamples(Mixer::kFrameSamples);
    // Without this, the next frame's Sends would add to samples that have already been passed on.
    b->ClearSampleData();
    b->Unload();
    b->Unlock();
    return 1;
}

namespace Util {

// Returns null without a System, a registry, a registered output plug-in or a created voice. The
// SubMix descriptor is registered here, so the caller need not do it.
PlugIn* CreateBasicMasteringVoice() {
    System* system = System::GetInstance();
    PlugInRegistry* registry = system ? system->GetPlugInRegistry() : nullptr;
    if (!registry) return nullptr;
    PlugInDescRunTime* dac = registry->GetPlugInHandle(MakeId("Dac0"));
    if (!dac) return nullptr;
    registry->RegisterPlugInRunTime(SubMix::GetPlugInDescRunTime());
    const PlugInConfig1 configs[] = {{nullptr, SubMix::GetPlugInDescRunTime(), 2}, {nullptr, dac, 0}};
    // Held until both events are sent, so creation, choice of mastering submix and start-up form
    // one step under the lock.
    system->Lock();
    Voice* v = Voice::CreateInstance(system, 2, configs);
    PlugIn* result = nullptr;
    if (v) {
        v->SetName("Basic Master");
        system->SetMasteringSubMix(v->GetPlugIn(0));
        result = v->GetPlugIn(1);
        Param params[4];
        InitEventParams(system, dac, 1, params);
        params[0].SetInt(3);
        result->Event1(1, params);
        // The array is used again, so it is set up afresh for event 2; otherwise the value 3 from
        // event 1 could remain in it.
        InitEventParams(system, dac, 2, params);
        result->Event1(2, params);
    }
    system->Unlock();
    return result;
}

}  // namespace Util

}  // namespace Qel::Audio::Core
