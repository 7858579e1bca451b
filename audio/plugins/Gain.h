// "Gai0": scales all channels by attribute 0, ramping over 64 samples when it changes.
#pragma once

#include "audio/core/PlugIn.h"

namespace Qel::Audio::Core {

class Gain : public PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static const ChannelMapPair sChannelMaps[];
    static ParameterDescRunTime sParameterDescRunTime[];
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);

    Param mAttributes[1];
    float mPreviousGain = 1.0f;
};

}  // namespace Qel::Audio::Core
