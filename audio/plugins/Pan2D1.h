// "Pn21": places a sound's channels as emitters on a plane around the listener and spreads each over a ring of 2,
// 4, 6 or 8 speakers (Pan2DKernel). Level changes ramp over 64 samples; the first frame never ramps.
#pragma once

#include "audio/core/PlugIn.h"
#include "audio/plugins/Pan2DKernel.h"

namespace Qel::Audio::Core {

class Pan2D1 : public PlugIn {
public:
    enum NormalizationMode : int32_t { kNormNone = 0, kNormLinear = 1, kNormPower = 2 };
    static constexpr int kAttributes = 11;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static const ChannelMapPair sChannelMaps[];
    static ParameterDescRunTime sParameterDescRunTime[];
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    void PanOutput(Mixer* mixer);
    void RampPanOutput(Mixer* mixer, const Pan2DKernel::LevelMatrix previous);

    static void SetDefaultFrontSpeakerAngle(float degrees);
    static void SetDefaultRearSpeakerAngle(float degrees);
    static void SetDefaultFarRearSpeakerAngle(float degrees);
    static void SetDefaultNormalizationMode(NormalizationMode mode);

    static float sDefaultConstructorFrontAngle;
    static float sDefaultConstructorRearAngle;
    static float sDefaultConstructorFarRearAngle;
    static int32_t sDefaultConstructorNormMode;

    Param mAttributes[kAttributes];
    Pan2DKernel mKernel;
    Pan2DKernel::Emitter mEmitters[8];
    Pan2DKernel::LevelMatrix mLevels = {};
    float mLastSeen[kAttributes] = {};
    float mNormalisation = 1.0f;
    int mInputs = 0;
    int mOutputs = 0;

private:
    void Configure();
};

}  // namespace Qel::Audio::Core
