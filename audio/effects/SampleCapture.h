// "Scp0": a pass-through plug-in that hands the signal of its voice to the application. While capturing, each
// mixer frame is remixed to the requested channel count, resampled (linearly) to the requested rate, converted to
// interleaved 16-bit little-endian samples and kept in a capture buffer; a System timer then calls the
// application's callback with the buffer (a full buffer of silence when no frame came since the last call). The
// signal itself goes on down the chain unchanged.
//
// Threads: start and stop become commands on the mixer's thread, where Process, the timer and so the callback run.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"

namespace Qel::Audio::Core {

class SampleCapture : public PlugIn {
public:
    using Callback = void (*)(void* buffer, unsigned bytes, void* user);
    static constexpr unsigned kHistoryLength = 6;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    static uint32_t StartHandler(void* record);
    static uint32_t StopHandler(void* record);
    static void TimerCallback(void* instance, float elapsed);

    void ReleaseEvent() override;
    void EventEvent(unsigned event, Param* params) override;
    uint32_t GetSystemCpuTicksEvent() const override { return mTimer.GetCpuTicks(); }

    float* GetHistoryBuffer() const;
    void SetResampleIncrement(float ratio);

    TimerHandle mTimer;
    Param mAttributes[1];
    float mRate = 0.0f;
    int32_t mChannels = 0;
    int32_t mFormat = 0;
    Callback mpCallback = nullptr;
    void* mpUser = nullptr;
    float mLastRatio = -1.0f;
    float mMixerRate = 0.0f;
    unsigned mSamplesPerFrame = 0;
    uint32_t mStep = 0;
    uint32_t mPosition = 0;
    unsigned mBytesPerFrame = 0;
    unsigned mCaptured = 0;
    unsigned mCapacity = 0;
    uint16_t mHistoryOffset = 0;
    uint16_t mBytesPerSample = 2;
    unsigned char* mpBuffer = nullptr;
    uint8_t mHistoryFill = 0;
    uint8_t mInputMargin = 2;
    uint8_t mbTimerRegistered = 0;
    uint8_t mStartOffset = 0;
    uint8_t mHistoryLength = kHistoryLength;

private:
    void Stop();
};

}  // namespace Qel::Audio::Core
