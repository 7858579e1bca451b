// Plug-ins named for hardware-voice processing: "HFx0" (an effects return), "HGa0" (a gain) and "HP20" (2-D
// panning onto four speakers). Each has its descriptor, attributes and creation-time set-up; this platform has no
// such hardware, so their frames leave the mixer's buffers as they are and the signal passes on unchanged.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/plugins/Pan2DKernel.h"

namespace Qel::Audio::Core {

class HwFxReturn : public PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);

    uint8_t mReturnIndex = 0;
};

class HwGain : public PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);

    Param mAttributes[1];
};

class HwPan2D : public PlugIn {
public:
    enum NormalizationMode : int32_t { kNormalizationNone = 0, kNormalizationAmplitude = 1, kNormalizationPower = 2 };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    // The class defaults that instances created without constructor parameters take (the descriptor's table
    // keeps the values it started with).
    static void SetDefaultFrontSpeakerAngle(float degrees);
    static void SetDefaultRearSpeakerAngle(float degrees);
    static void SetDefaultNormalizationMode(NormalizationMode mode);
    static float sDefaultConstructorFrontAngle;
    static float sDefaultConstructorRearAngle;
    static NormalizationMode sDefaultConstructorNormMode;

    Param mAttributes[6];
    Pan2DKernel mKernel;
    float mLastValues[4] = {};
    float mFrontAngle = 0.0f;
    float mRearAngle = 0.0f;
    int32_t mNormalizationMode = 0;
    int32_t mUpdate = 0;
};

}  // namespace Qel::Audio::Core
