// "HI20" and "LI20": a biquad high-pass or low-pass per channel, cut-off in Hz in attribute 0. Each turns itself
// off (no samples touched, no swap) when its cut-off is past its end of the range.
#pragma once

#include "audio/core/PlugIn.h"
#include "audio/plugins/Iir2.h"

namespace Qel::Audio::Core {

class IirPlugInBase : public PlugIn {
public:
    static uint32_t GetSize(const PlugInConfig1* config);
    // Both filters take any standard layout to the same count.
    static const ChannelMapPair sChannelMaps[];

    Param mAttributes[1];
    Iir2 mFilters[8];
    Iir2::FilterCoefficients mCoefficients = {};
    float mLast = 0.0f;
    float mSampleRate = 0.0f;
    int mCoefficientUpdates = 0;  // how often the coefficients were computed
};

class HighPassIir2 : public IirPlugInBase {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static ParameterDescRunTime sParameterDescRunTime[];
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

class LowPassIir2 : public IirPlugInBase {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static ParameterDescRunTime sParameterDescRunTime[];
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

}  // namespace Qel::Audio::Core
