// "Sub0": the first plug-in of a mixing voice. Each frame it takes what every Send added into its input signal's
// mix buffer and hands it on down its own voice, applying the declick offsets that disconnected Sends left behind.
// SubMixes are listed by name (newest first) once their creation command has run.
#pragma once

#include "audio/core/Lists.h"
#include "audio/core/PlugIn.h"
#include "audio/core/Signal.h"

namespace Qel::Audio::Core {

class SubMix : public PlugIn {
public:
    static constexpr unsigned kNameSize = 64;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static const ChannelMapPair sChannelMaps[];
    static ParameterDescRunTime sParameterDescRunTime[];
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static uint32_t CreateInstanceHandler(void* record);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    void ReleaseEvent() override;
    const char* GetName() const { return mName; }

    // The listed submixes, newest first; only while the System executes commands (audio thread).
    static void EnumerateSubMixReset();
    static SubMix* EnumerateSubMix();

    Signal mSignals[1];
    struct Node {
        ListDNode mLink;
        SubMix* mpSubMix = nullptr;
    } mNode;
    char mName[kNameSize] = {};
    uint8_t mbListed = 0;

    static ListDStack sSubMixList;
    static ListDNode* spSubMixNextNode;
};

namespace Util {
// A voice of a SubMix (2 channels) and the output stage, made the System's mastering submix; the Dac plug-in,
// or null. Needs the output stage's descriptor installed (StandardPlugIn::kDac).
PlugIn* CreateBasicMasteringVoice();
}  // namespace Util

}  // namespace Qel::Audio::Core
