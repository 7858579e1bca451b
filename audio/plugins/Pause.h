// "Pau0": drives its voice's pause state through a System timer, one step per tick (pausing 2 -> 1 -> 0,
// resuming 0 -> 3 -> 2), when attribute 0 changes (1 paused, 0 playing). It does not touch samples; the Send turns
// the transitional states into fades.
#pragma once

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"

namespace Qel::Audio::Core {

class Pause : public PlugIn {
public:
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
    static void TimerCallback(void* context, float period);
    void AttributeCallback(int index, Param* value);

    void ReleaseEvent() override;
    uint32_t GetSystemCpuTicksEvent() const override { return mTimer.GetCpuTicks(); }

    Param mAttributes[1];
    TimerHandle mTimer;
    uint8_t mLastState = kPauseStatePlaying;
    uint8_t mbTimerAdded = 0;
};

}  // namespace Qel::Audio::Core
