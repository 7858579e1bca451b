// The constant descriptions of the plug-in types: parameters, events, signals, channel maps, processing functions.
// Each type publishes one PlugInDescRunTime through its class's static GetPlugInDescRunTime. The tables are
// constant-initialised; registration later converts the parameter defaults in place (once) and links the
// descriptor into the registry through its registry link, so they are not const.
#pragma once

#include <cstdint>

#include "audio/core/Lists.h"
#include "audio/core/Param.h"

namespace Qel::Audio::Core {

class Mixer;
class PlugIn;
class System;
class Voice;

// Four ASCII characters packed big-endian: "SnP1" is 0x536E5031.
constexpr uint32_t MakeId(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

struct ParameterDescRunTime {
    uint8_t mDirection;  // ParameterDirection
    uint8_t mType;       // ParameterType
    uint8_t mUnit;       // carried, read by nothing
    Param mDefault;      // a double in the tables until registration converts it
    double mMin;
    double mMax;
    uint64_t mReserved;
};

// Pairs (input channels, output channels), ended by an input of -1. Codes: n >= 0 exactly n; -2 any count from 1
// to the System's maximum; -3 a standard layout (1, 2, 4, 6, 8); -4 (output only) the same as the input.
struct ChannelMapPair {
    int8_t mInput;
    int8_t mOutput;
};
inline constexpr int8_t kChannelMapEnd = -1;
inline constexpr int8_t kChannelMapAny = -2;
inline constexpr int8_t kChannelMapStandard = -3;
inline constexpr int8_t kChannelMapSameAsInput = -4;

struct EventDescRunTime {
    uint32_t mNumParameters;
    uint32_t mReserved;
};

enum SignalType : uint32_t { kSignalTypeOutput = 0, kSignalTypeInput = 1 };

struct SignalDescRunTime {
    uint32_t mReserved;
    uint32_t mType;  // SignalType
};

// Types 0 to 3 form a voice's input stage, which the mixer drives with PreProcess.
enum PlugInType : uint8_t {
    kPlugInTypeSource = 0,
    kPlugInTypeChannelMapper = 1,
    kPlugInTypeRateConverter = 2,
    kPlugInTypeTimeBase = 3,
    kPlugInTypeEffect = 4,
    kPlugInTypeMixInput = 5,
    kPlugInTypeOutput = 6,
};

struct PlugInModule {
    using PreProcessFunction = int (*)(PlugIn* plugIn, Mixer* mixer, bool bFirstRun, int requestedSamples);
    using ProcessFunction = int (*)(PlugIn* plugIn, Mixer* mixer, bool bFirstRun);

    uint32_t mReserved;
    // The input samples the plug-in needs from the one before it; null for types 4 and up.
    PreProcessFunction mpPreProcess;
    // 1 when the plug-in handled the frame, 0 when it is inactive.
    ProcessFunction mpProcess;

    static int PreProcess(const PlugInModule* module, PlugIn* plugIn, Mixer* mixer, bool bFirstRun, int requested) {
        return module->mpPreProcess(plugIn, mixer, bFirstRun, requested);
    }
    static int Process(const PlugInModule* module, PlugIn* plugIn, Mixer* mixer, bool bFirstRun) {
        return module->mpProcess(plugIn, mixer, bFirstRun);
    }
};

struct PlugInDescRunTime;

// One per plug-in when a voice is created.
struct PlugInConfig1 {
    const Param* mpParams;  // constructor parameters; null takes the descriptor's defaults
    const PlugInDescRunTime* mpHandle;
    uint8_t mOutputChannels;
};

struct PlugInDescRunTime {
    using GetSizeFunction = uint32_t (*)(const PlugInConfig1* config);
    using CreateInstanceFunction = bool (*)(PlugIn* memory, const Param* params);

    const char* mpName;
    GetSizeFunction mpGetSize;
    CreateInstanceFunction mpCreateInstance;
    const PlugInModule* mpModule;
    const ChannelMapPair* mpChannelMaps;
    ParameterDescRunTime* mpParameters;  // constructor parameters, attributes, then each event's
    const EventDescRunTime* mpEvents;
    const SignalDescRunTime* mpSignals;
    uint32_t mReserved;
    const uint8_t* mpPlatforms;  // codes ended by 11; null: every platform
    ListNode mRegistryLink;
    uint32_t mId;
    uint8_t mType;  // PlugInType
    uint8_t mNumConstructorParameters;
    uint8_t mNumAttributes;
    uint8_t mNumEvents;
    uint8_t mNumSignals;
    uint8_t mbVariableInputChannels;
    uint8_t mbVariableOutputChannels;
    uint8_t mbDefaultsConverted;
};

// The parameters of event e start after the constructor parameters, the attributes and events 0 to e-1.
inline unsigned EventParameterStart(const PlugInDescRunTime* d, unsigned event) {
    unsigned start = unsigned(d->mNumConstructorParameters) + d->mNumAttributes;
    for (unsigned e = 0; e < event; ++e) start += d->mpEvents[e].mNumParameters;
    return start;
}

}  // namespace Qel::Audio::Core
