// "FSS0": moves every frequency of a mono signal up or down by a fixed number of hertz (harmonic ratios change).
// Two all-pass paths about 90 degrees apart across the band form an analytic pair; their outputs times the cosine
// and the sine of an oscillator at the shift, subtracted, keep one sideband. An optional 65-tap FIR band-pass in
// front removes what the shift would push below 0 Hz or past the Nyquist frequency.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/effects/EffectParams.h"
#include "audio/effects/FilterEngines.h"
#include "audio/plugins/Iir2.h"

namespace Qel::Audio::Core {

class FrequencyShiftSsb : public PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    Fir64* PreFilter() {
        return mPreFilterOffset ? reinterpret_cast<Fir64*>(reinterpret_cast<char*>(this) + mPreFilterOffset) : nullptr;
    }

    static const Iir2::FilterCoefficients sPath1PhaseShiftCoefficients0;
    static const Iir2::FilterCoefficients sPath1PhaseShiftCoefficients1;
    static const Iir2::FilterCoefficients sPath2PhaseShiftCoefficients0;
    static const Iir2::FilterCoefficients sPath2PhaseShiftCoefficients1;

    Param mAttributes[1];
    Iir2 mSections[4];
    float mCoefficients[Fir64::kCoefficients] = {};
    float mPhase = 0.0f;
    int32_t mPreFilterOn = 0;
    float mLastShift = -100000.0f;
    float mSampleRate = 0.0f;
    uint16_t mPreFilterOffset = 0;
    AttributeGuard mGuard;
};

}  // namespace Qel::Audio::Core
