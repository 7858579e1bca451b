// "Sin0", a test-tone source: once told to play, a sine of its frequency attribute on every output channel,
// silent until the play's start time on the mix clock. "Uma0", the user-music arbiter: the slot a voice can carry
// where music of the user's own would be weighed against the game's; there is nothing to weigh here, so the signal
// passes on unchanged.
//
// Threads: the events post commands; the handlers and the mixer pass run on the audio thread.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"

namespace Qel::Audio::Core {

class SinePlayer : public PlugIn {
public:
    static constexpr float kTwoPi = 6.2831855f;

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer* mixer, bool flag, int samples);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    static uint32_t PlayHandler(void* record);
    static uint32_t StopHandler(void* record);

    void EventEvent(unsigned event, Param* params) override;

    double mStartTime = 0.0;
    Param mAttributes[1];
    float mPhase = 0.0f;
    uint8_t mbPlaying = 0;
    int32_t mFrameSize = 0;
    float mSampleRate = 0.0f;
};

class UserMusicArbiter : public PlugIn {
public:
    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);

    void ReleaseEvent() override {}  // Holds nothing to release.
};

}  // namespace Qel::Audio::Core
