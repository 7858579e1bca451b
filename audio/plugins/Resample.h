// "Rsp0": converts the source's sample rate into the mixer's and applies a pitch ratio (attribute 0), by linear
// interpolation in 16.16 fixed point, carrying the fraction and up to 6 history samples per channel from pass to
// pass so that consecutive passes join without a seam.
#pragma once

#include "audio/core/PlugIn.h"

namespace Qel::Audio::Core {

class Resample : public PlugIn {
public:
    static constexpr unsigned kHistory = 6;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static const ChannelMapPair sChannelMaps[];
    static ParameterDescRunTime sParameterDescRunTime[];
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer* mixer, bool bFirstRun, int requested);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);

    // Sets ratio, clamped ratio and increment as PreProcess does.
    void SetResampleIncrement(float ratio);
    float* GetHistoryBuffer() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + mHistoryOffset); }

    Param mAttributes[1];
    float mClampedRatio = 1.0f;
    float mLastRatio = -1.0f;
    float mInputRate = 0.0f;
    float mOutputRate = 0.0f;
    uint32_t mIncrement = 0;
    uint32_t mFraction = 0;
    uint16_t mHistoryOffset = 0;
    uint16_t mRequested = 0;
    uint8_t mHistoryCount = 0;
    uint8_t mExtra = 2;
};

}  // namespace Qel::Audio::Core
