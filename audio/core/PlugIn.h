// The base of every plug-in instance: the object at the start of the block its voice carves for it, with its
// attributes (typed values the game thread sets through the System's command buffer and reads back directly), its
// events (a number and a parameter array, dispatched virtually on the calling thread), its signals, latency and
// decay, channel counts and pause timer.
//
// Threads: the game thread calls the attribute setters and getters, Event1, GetSignal and the connection commands
// while it holds the System lock. The audio thread runs the attribute handlers and callbacks and calls PreProcess
// and Process from the mixer; operations whose names end in Immediate run only there.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "audio/core/Command.h"
#include "audio/core/Param.h"
#include "audio/core/PlugInDesc.h"

namespace Qel::Audio::Core {

class Signal;
class TimerHandle;

using SignalHandler = void (*)(PlugIn* plugIn, Signal* signal);

enum ExpelReason : uint32_t {
    kExpelReasonNone = 0,
    kExpelReasonNoMemory = 1,
    kExpelReasonCulled = 2,
    kExpelReasonDecayEnded = 3,
    kExpelReasonHardware = 4,
};

enum PauseState : uint8_t {
    kPauseStatePaused = 0,
    kPauseStatePausing = 1,
    kPauseStatePlaying = 2,
    kPauseStateResuming = 3,
};

// Copies the defaults of the constructor parameters / of one event's parameters (whole 16-byte values).
void InitConstructorParams(System* system, const PlugInDescRunTime* desc, Param* out);
void InitEventParams(System* system, const PlugInDescRunTime* desc, unsigned event, Param* out);

class PlugIn {
public:
    using AttributeCallback = void (PlugIn::*)(int index, Param* value);

    // The plug-in built in memory for the voice, or null when the type's creation failed (it is then released).
    static PlugIn* CreateInstance(void* memory, Voice* voice, const PlugInDescRunTime* desc,
                                  const PlugInConfig1* config, unsigned inputChannels);

    // Constructs T in place (keeping the base fields that CreateInstance prepared), then the attribute array at
    // attributeOffset and the signal array at signalOffset bytes into the block (0: none). Every plug-in class's
    // creation function calls it first.
    template <typename T>
    static T* Initialize(T* memory, unsigned attributeOffset, unsigned signalOffset, SignalHandler handler);
    // The same with the arrays named by members of T (or nullptr for none); the offsets are taken from the
    // constructed object.
    template <typename T, typename A, typename S>
    static T* InitializeWith(T* memory, A attributes, S signals, SignalHandler handler);

    virtual void ReleaseEvent() {}  // A plug-in with nothing of its own to release.
    virtual void EventEvent(unsigned event, Param* params) {
        // A plug-in without events ignores them.
        (void)event;
        (void)params;
    }
    virtual uint32_t GetSystemCpuTicksEvent() const { return 0; }  // No work outside the mixer, so no ticks.
    virtual ~PlugIn() = default;

    // Queued as a command; the attribute changes when the audio thread drains the buffer. False when the command
    // buffer had no room (the change is dropped). The index and type are the caller's to get right.
    bool SetAttributeBool(int index, bool value);
    bool SetAttributeInt(int index, int32_t value);
    bool SetAttributeUInt(int index, uint32_t value);
    bool SetAttributeFloat(int index, float value);
    bool SetAttributeDouble(int index, double value);
    bool SetAttributePString(int index, const char* value);
    bool SetAttributePointer(int index, void* value);
    // Direct reads of the attribute array: the last value the audio thread stored.
    bool GetAttributeBool(int index) const { return mpAttributes[index].GetBool(); }
    int32_t GetAttributeInt(int index) const { return mpAttributes[index].GetInt(); }
    uint32_t GetAttributeUInt(int index) const { return mpAttributes[index].GetUInt(); }
    float GetAttributeFloat(int index) const { return mpAttributes[index].GetFloat(); }
    double GetAttributeDouble(int index) const { return mpAttributes[index].GetDouble(); }
    const char* GetAttributePString(int index) const { return mpAttributes[index].GetPString(); }
    void* GetAttributePointer(int index) const { return mpAttributes[index].GetPointer(); }
    void GetAttribute(int index, float* out) const { *out = GetAttributeFloat(index); }
    void GetAttribute(int index, double* out) const { *out = GetAttributeDouble(index); }
    const Param* GetAttributes() const { return mpAttributes; }
    void SetAttributeEvent(AttributeCallback callback) { mpAttributeCallback = callback; }
    void CallAttributeEventFn(int index, Param* value) {
        if (mpAttributeCallback) (this->*mpAttributeCallback)(index, value);
    }
    // A checking hook: attributes are not checked.
    void VerifyAttribute(int, ParameterDirection, ParameterType, double) const {}

    // Runs EventEvent at once on the calling thread.
    void Event1(unsigned event, Param* params) { EventEvent(event, params); }

    // Null when the index is not below the descriptor's number of signals.
    Signal* GetSignal(unsigned index) const;
    void SignalConnectImmediate(unsigned index, Signal* target);
    void SignalDisconnectImmediate(unsigned index);
    // Disconnects every signal and frees the mix buffer each one owns.
    void ReleaseSignalsImmediate();

    System* GetSystem() const { return mpSystem; }
    Voice* GetVoice() const { return mpVoice; }
    const PlugInDescRunTime* GetPlugInHandle() const { return mpHandle; }
    uint8_t GetInputChannels() const { return mInputChannels; }
    void SetInputChannels(uint8_t n) { mInputChannels = n; }
    uint8_t GetOutputChannels() const { return mOutputChannels; }
    void SetOutputChannels(uint8_t n) { mOutputChannels = n; }
    float GetLatency() const { return mLatency; }
    void SetLatency(float samples) { mLatency = samples; }
    float GetDecay() const { return mDecay; }
    // Keeps the voice's decay the sum of its plug-ins' decays.
    void SetDecay(float samples);
    void SetPauseTimerHandle(TimerHandle* handle);
    TimerHandle* GetPauseTimerHandle() const { return mpPauseTimer; }
    uint8_t GetPauseTimerCount() const { return mPauseTimerCount; }
    uint32_t GetCycleCount() const { return mCycleCount; }
    void SetCycleCount(uint32_t n) { mCycleCount = n; }
    bool GetSkip() const { return mbSkip != 0; }

    void ExpelAfterDecay();
    void ExpelImmediate(ExpelReason reason);
    void SetVoicePauseState(PauseState state);
    void SetHwContext(void* context);

    static void DefaultAttributes(const PlugInDescRunTime* desc, Param* out);
    static void DefaultSignals(const PlugInDescRunTime* desc, PlugIn* plugIn, Signal* signals, SignalHandler handler);

    // The attribute change records: handler, plug-in, index and the value. A 32-bit value (bool in its first
    // byte) follows the index; a double, a pointer or a string pointer takes 8 bytes after 4 reserved ones.
    struct SetAttributeCommand {
        CommandHeader mHeader;
        int32_t mIndex;
        uint32_t mValue;
    };
    struct SetAttributeCommand64 {
        CommandHeader mHeader;
        int32_t mIndex;
        uint32_t mReserved;
        uint64_t mValue;
    };

protected:
    // Sets only what C++ must (the virtual table); the base fields come from the pending set-up of CreateInstance.
    PlugIn();

private:
    struct BaseSetUp;
    static thread_local const BaseSetUp* tpPendingSetUp;

    template <int Kind>
    static uint32_t SetAttributeHandler(void* record);
    bool PostAttribute32(int index, uint32_t value, uint32_t (*handler)(void*));
    bool PostAttribute64(int index, uint64_t value, uint32_t (*handler)(void*));
    void InstallArrays(unsigned attributeOffset, unsigned signalOffset, SignalHandler handler);

    AttributeCallback mpAttributeCallback;
    System* mpSystem;
    Voice* mpVoice;
    Param* mpAttributes;
    Signal* mpSignals;
    const PlugInDescRunTime* mpHandle;
    TimerHandle* mpPauseTimer;
    float mLatency;
    float mDecay;
    uint32_t mCycleCount;
    uint8_t mbSkip;
    uint8_t mInputChannels;
    uint8_t mOutputChannels;
    uint8_t mPauseTimerCount;
};

// The block a plug-in class's creation function receives, as that class: the object is not constructed yet, so
// the pointer is converted through void.
template <typename T>
T* PlugInMemory(PlugIn* memory) {
    return static_cast<T*>(static_cast<void*>(memory));
}

template <typename T>
T* PlugIn::Initialize(T* memory, unsigned attributeOffset, unsigned signalOffset, SignalHandler handler) {
    T* p = new (static_cast<void*>(memory)) T();
    static_cast<PlugIn*>(p)->InstallArrays(attributeOffset, signalOffset, handler);
    return p;
}

template <typename T, typename A, typename S>
T* PlugIn::InitializeWith(T* memory, A attributes, S signals, SignalHandler handler) {
    T* p = new (static_cast<void*>(memory)) T();
    auto offset = [p](auto member) -> unsigned {
        if constexpr (std::is_member_object_pointer_v<decltype(member)>)
            return static_cast<unsigned>(reinterpret_cast<char*>(&(p->*member)) - reinterpret_cast<char*>(p));
        else
            return 0u;
    };
    static_cast<PlugIn*>(p)->InstallArrays(offset(attributes), offset(signals), handler);
    return p;
}

}  // namespace Qel::Audio::Core
