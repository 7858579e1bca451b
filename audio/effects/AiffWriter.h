// "AiW0": a pass-through plug-in that records its voice's signal into an AIFF file (16-bit big-endian PCM at the
// mixer's rate, as many channels as the voice). Start opens the file and reserves the header; each mixer frame is
// converted into a one-frame buffer that a stage-0 timer appends to the file (silence when no frame came); stop,
// or the plug-in's release, writes the header and closes the file. A file that cannot be opened or written gives
// one error line: the plug-in stays (or goes back to) idle and a partly written file is removed.
//
// Also the library's stand-alone layout conversions: float samples to 16-bit values, and eight mixer channels to
// the interleaved order of an eight-speaker console layout.
//
// Threads: start, stop, the timer and Process all run on the mixer's thread; nothing else touches the file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"

namespace Qel::Audio::Core {

class SampleBuffer;

class AiffWriter : public PlugIn {
public:
    static constexpr unsigned kHeaderBytes = 82;
    static constexpr size_t kMaxPathLength = 255;

    struct StartCommand {
        CommandHeader mHeader;
        uint32_t mSize;
        char mPath[1];
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    static uint32_t StartHandler(void* record);
    static uint32_t StopHandler(void* record);
    static void TimerCallback(void* instance, float elapsed);
    // The 80-bit extended form of an integer: 22050 gives 40 0D AC 44 00 00 00 00 00 00.
    static void IntToExtended(unsigned char* out, unsigned value);

    void ReleaseEvent() override;
    void EventEvent(unsigned event, Param* params) override;
    uint32_t GetSystemCpuTicksEvent() const override { return mTimer.GetCpuTicks(); }

    bool IsRecording() const { return mpFile != nullptr; }

    TimerHandle mTimer;
    std::FILE* mpFile = nullptr;
    unsigned char* mpBuf = nullptr;
    uint32_t mFramesWritten = 0;
    uint32_t mSampleRate = 0;
    uint8_t mbNewFrame = 0;
    uint8_t mbTimerRegistered = 0;
    char mPath[kMaxPathLength + 1] = {};

private:
    void Stop();
    void Abandon(const char* what);
    void RemovePartial() const;
};

// trunc(x x 32767) into 16-bit values, or into 16-bit values held in 32-bit integers.
void FloatsTo16(short* out, float* in, int count);
void FloatsTo16(int* out, float* in, int count);
// count samples of eight floats each, from the buffer's channels 0, 2, 1, 7, 3, 4, 5, 6.
void ConvertQelAudioCoreToConsoleFormat(float* out, SampleBuffer* in, unsigned count);

}  // namespace Qel::Audio::Core
