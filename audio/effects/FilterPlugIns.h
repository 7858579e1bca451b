// The filter plug-ins: Butterworth low-pass and high-pass ("LPB0", "HPB0", order 1 to 4), 65-tap FIR low-pass,
// high-pass and band-pass ("LF60", "HF60", "BF60") and the biquad band-pass, shelves and peaking equaliser ("BI20",
// "LS20", "HS20", "PI20"). Attributes in Hz (and gain or Q) become coefficients only when they change; a setting
// that makes the filter transparent lets the frame through untouched and clears the history once, so that a later
// restart begins from silence.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/effects/EffectParams.h"
#include "audio/effects/FilterEngines.h"
#include "audio/plugins/Iir2.h"

namespace Qel::Audio::Core {

class ButterworthPlugIn : public PlugIn {
public:
    static uint32_t GetSize(const PlugInConfig1* config);
    Butterworth* Engine() { return reinterpret_cast<Butterworth*>(reinterpret_cast<char*>(this) + mEngineOffset); }

    Param mAttributes[2];
    float mLastCutoff = 0.0f;
    int32_t mLastOrder = 0;
    float mSampleRate = 0.0f;
    uint16_t mEngineOffset = 0;
    uint32_t mDesigns = 0;  // how often coefficients were designed
    AttributeGuard mGuard;

protected:
    static bool Create(ButterworthPlugIn* p, Butterworth::FilterType type);
};

class LowPassButterworth : public ButterworthPlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

class HighPassButterworth : public ButterworthPlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

class Fir64PlugIn : public PlugIn {
public:
    static uint32_t GetSize(const PlugInConfig1* config);
    Fir64* Engine() { return reinterpret_cast<Fir64*>(reinterpret_cast<char*>(this) + mEngineOffset); }

    float mCoefficients[Fir64::kCoefficients] = {};
    Param mAttributes[2];
    float mLast[2] = {};  // normalised cut-off (or centre and bandwidth) last applied
    float mSampleRate = 0.0f;
    uint16_t mEngineOffset = 0;
    uint32_t mDesigns = 0;
    AttributeGuard mGuard;

protected:
    static bool Create(Fir64PlugIn* p);
};

class LowPassFir64 : public Fir64PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

class HighPassFir64 : public Fir64PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

class BandPassFir64 : public Fir64PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

class BiquadPlugIn : public PlugIn {
public:
    static uint32_t GetSize(const PlugInConfig1* config);
    void FilterAll(Mixer* mixer);
    void ClearAll();

    Param mAttributes[3];
    Iir2 mFilters[8];
    int32_t mActive = 0;
    Iir2::FilterCoefficients mCoefficients = {};
    float mLast[3] = {};
    float mSampleRate = 0.0f;
    uint32_t mDesigns = 0;
    AttributeGuard mGuard;

protected:
    static bool Create(BiquadPlugIn* p, float decay);
};

class BandPassIir2 : public BiquadPlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

class LowShelfIir2 : public BiquadPlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

class HighShelfIir2 : public BiquadPlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
};

class PeakingIir2 : public BiquadPlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    static void CalculateFilterCoefficients(Iir2::FilterCoefficients* c, float omega, float gain, float q);
};

}  // namespace Qel::Audio::Core
