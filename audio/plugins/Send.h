// "Sen0": the last plug-in of a sound voice. It adds the voice's samples, scaled by attribute 0 (the volume),
// into the mix buffer its output signal targets (a SubMix's) and produces no output of its own. It fades the voice
// out and in over 64 samples when the voice pauses, resumes, is silenced or un-silenced, and leaves its last samples
// as declick offsets when it is disconnected.
#pragma once

#include "audio/core/Command.h"
#include "audio/core/PlugIn.h"
#include "audio/core/Signal.h"

namespace Qel::Audio::Core {

class Send : public PlugIn {
public:
    enum SilencedState : int { kStillSilenced = 0, kJustSilenced = 1, kNotSilenced = 2, kJustUnsilenced = 3 };

    struct ConnectByNameCommand {
        CommandHeader mHeader;
        uint32_t mSize;
        char mName[4];  // the name with its terminating zero runs on to the end of the record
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
    static uint32_t ConnectByNameHandler(void* record);
    static void OnSignalDisconnect(PlugIn* p, Signal* signal);
    void EventEvent(unsigned event, Param* params) override;
    void DisconnectImmediate();
    int GetSilencedState();

    Param mAttributes[1];
    Signal mSignals[1];
    float mLastSamples[8] = {};
    float mPreviousGain = 1.0f;
    uint8_t mbWasDisconnected = 0;
    uint8_t mbSilenced = 0;
};

}  // namespace Qel::Audio::Core
