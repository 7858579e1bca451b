// "Wrs0": the sink that ends a mono voice at the speakers of up to four handheld controllers, chosen by the bits
// of its remote mask. This platform has no such remotes: the plug-in is made, registers its timer and takes its
// input frame by frame, and every hardware hook is empty, so it makes no sound.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"

namespace Qel::Audio::Core {

class RemoteSpeaker : public PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    static void TimerCallback(void* instance, float elapsed);
    static void HwTimerClient(void* instance, float elapsed);

    void ReleaseEvent() override;
    uint32_t GetSystemCpuTicksEvent() const override { return mTimer.GetCpuTicks() + mHwCpuTicks; }

    // The resampler's output for inputSamples of input: 0 while the step is 0.
    unsigned GetOutputSamples(unsigned inputSamples) const;
    void CheckControl() {}                        // No speaker control to poll here.
    bool DetectSilence() const { return false; }  // Silence is not detected: output always counts as sound.

    Param mAttributes[1];
    TimerHandle mTimer;
    uint32_t mStep = 0;
    uint32_t mPosition = 0;
    uint32_t mSpare = 0;
    uint32_t mHwCpuTicks = 0;
    uint16_t mCounters[2] = {};
    uint8_t mState = 0;
    uint8_t mbTimerRegistered = 0;
    uint8_t mRemoteCount = 0;
    uint8_t mReserved[2] = {};
    uint8_t mInputMargin = 2;
    uint8_t mReserved2 = 0;
    uint8_t* mpRemotes = nullptr;
};

}  // namespace Qel::Audio::Core
