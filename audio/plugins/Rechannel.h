// "Rch0": converts whatever channel count the source delivers into the voice's channel count.
#pragma once

#include "audio/core/PlugIn.h"

namespace Qel::Audio::Core {

class Rechannel : public PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static const ChannelMapPair sChannelMaps[];
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer* mixer, bool bFirstRun, int requested);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

}  // namespace Qel::Audio::Core
