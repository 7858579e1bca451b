// "GaF0": multiplies the voice's samples by a gain that fades over time along one of three curves (0 linear
// amplitude, 1 linear power, 2 sine), started by event 0 (start time on the System clock) or event 1 (delay from
// now), each with start time, duration, target and curve. Attribute 0 reports the current gain.
#pragma once

#include "audio/core/Command.h"
#include "audio/core/PlugIn.h"

namespace Qel::Audio::Core {

class GainFader : public PlugIn {
public:
    enum FadeType : int32_t { kFadeLinearAmplitude = 0, kFadeLinearPower = 1, kFadeSine = 2 };
    enum FadeState : uint8_t { kIdle = 0, kWaiting = 1, kRunning = 2 };

    struct StartFadeCommand {
        CommandHeader mHeader;
        double mStartTime;
        float mDuration;
        float mTarget;
        int32_t mCurve;
        int32_t mRelative;
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static const ChannelMapPair sChannelMaps[];
    static ParameterDescRunTime sParameterDescRunTime[];
    static const EventDescRunTime sEventDescRunTime[];
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    static uint32_t StartFadeHandler(void* record);
    void EventEvent(unsigned event, Param* params) override;

    Param mAttributes[1];
    // Commanded fade, written by the command handler.
    double mCommandStart = 0.0;
    float mCommandDuration = 0.0f;
    float mCommandTarget = 0.0f;
    int32_t mCommandCurve = 0;
    int32_t mCommandRelative = 0;
    // Active fade.
    double mStartTime = 0.0;
    float mDuration = 0.0f;
    int32_t mLength = 1;
    int32_t mPosition = 0;
    float mStartGain = 1.0f;
    float mTargetGain = 1.0f;
    float mCurrentGain = 1.0f;
    float mRangeLow = 1.0f;
    float mRangeHigh = 1.0f;
    float mSampleRate = 0.0f;
    uint8_t mbPending = 0;
    uint8_t mState = kIdle;
    uint8_t mCurve = 0;
    uint8_t mbRelative = 0;
};

}  // namespace Qel::Audio::Core
