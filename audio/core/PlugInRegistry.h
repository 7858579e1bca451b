// The System's catalogue of plug-in types: descriptors by four-character id, with their defaults converted to
// typed values once at registration, and the queries and rules a voice builder can use (parameter types and
// ranges, channel maps, which types may follow which, platforms). Game thread, System lock held.
#pragma once

#include <cstdint>

#include "audio/core/Lists.h"
#include "audio/core/PlugInDesc.h"

namespace Qel::Audio::Core {

// The standard run-time set, in registration order. A library that defines one of these plug-ins installs its
// descriptor getter once (InstallStandardPlugIn); RegisterStandardRunTimePlugIns registers those installed, in
// this order whatever the order of installation.
enum class StandardPlugIn : int {
    kDac,
    kGain,
    kHighPassIir2,
    kLowPassIir2,
    kPan2D1,
    kRechannel,
    kResample,
    kSamplePlayer,
    kSend,
    kSndPlayer1,
    kSubMix,
    kCount,
};
using PlugInDescGetter = PlugInDescRunTime* (*)();
void InstallStandardPlugIn(StandardPlugIn which, PlugInDescGetter getter);

enum PlatformValue : uint8_t { kPlatformEnd = 11 };

class PlugInRegistry {
public:
    static PlugInRegistry* CreateInstance(System* system);
    void Release();

    // The registered descriptor: d, or the one already registered under d's id (d is then left untouched).
    PlugInDescRunTime* RegisterPlugInRunTime(PlugInDescRunTime* d);
    void RegisterStandardRunTimePlugIns();
    PlugInDescRunTime* GetPlugInHandle(uint32_t id) const;
    static PlugInDescRunTime* GetPlugInDescRunTimeFromNode(ListNode* node);

    static uint32_t GetPlugInGuid(const PlugInDescRunTime* d) { return d->mId; }
    static unsigned GetNumConstructorParameters(const PlugInDescRunTime* d) { return d->mNumConstructorParameters; }
    static unsigned GetNumAttributes(const PlugInDescRunTime* d) { return d->mNumAttributes; }
    static unsigned GetNumSignals(const PlugInDescRunTime* d) { return d->mNumSignals; }
    static SignalType GetSignalType(const PlugInDescRunTime* d, unsigned i) {
        return static_cast<SignalType>(d->mpSignals[i].mType);
    }
    static unsigned GetNumEvents(const PlugInDescRunTime* d) { return d->mNumEvents; }
    static unsigned GetNumParameters(const PlugInDescRunTime* d, unsigned event) {
        return d->mpEvents[event].mNumParameters;
    }
    static bool IsVariableInputChannelsSupported(const PlugInDescRunTime* d) { return d->mbVariableInputChannels; }
    static bool IsVariableOutputChannelsSupported(const PlugInDescRunTime* d) { return d->mbVariableOutputChannels; }

    static ParameterType GetParameterType(const ParameterDescRunTime* p) { return ParameterType(p->mType); }
    static double GetParameterMinExtremeValue(const ParameterDescRunTime* p) { return p->mMin; }
    static double GetParameterMaxExtremeValue(const ParameterDescRunTime* p) { return p->mMax; }
    static double GetParameterDefaultValue(const ParameterDescRunTime* p);
    static const ParameterDescRunTime* GetEventParameter(const PlugInDescRunTime* d, unsigned event, unsigned i);
    // 0 valid, -1 wrong type, -2 out of range.
    static int ValidateParam(const ParameterDescRunTime* p, const Param& value);
    static void OptimizeDefaultValues(PlugInDescRunTime* d);
    static void OptimizeDefaultValue(ParameterDescRunTime* p);

    static bool AreMultiplePlugInsOfThisTypeLegal(PlugInType type);
    static bool IsPlugInOrderingValid(PlugInType earlier, PlugInType later);
    static bool IsPlatformSupported(const PlugInDescRunTime* d, uint8_t platform);
    static bool AreAllPlatformsSupported(const PlugInDescRunTime* d);
    bool IsChannelMapSupported(const ChannelMapPair* list, int inputs, int outputs) const;

    int GetCount() const { return mDescriptors.GetCount(); }
    ListNode* GetHead() const { return mDescriptors.GetHead(); }

    PlugInRegistry() = default;
    ~PlugInRegistry() = default;

private:
    bool CodeAccepts(int code, int count, int input) const;

    ListQueue mDescriptors;
    [[maybe_unused]] uint32_t mReserved = 0;
    System* mpSystem = nullptr;
};

}  // namespace Qel::Audio::Core
