/*
 * Builds plug-in objects in memory supplied by the caller, fills their attribute and signal arrays
 * with the descriptor's defaults, and carries attribute changes to the audio thread.
 * CreateInstance leaves the base fields in a per-thread record, the constructor takes them from
 * there, and InstallArrays then depends on the descriptor they name. An attribute setter only
 * writes a command into the System's buffer; the handler stored in that command later writes the
 * value and runs the plug-in's callback. The remaining methods act on the signals or pass the
 * request on to the voice.
 */
#include "audio/core/PlugIn.h"

#include <cstring>
#include <new>

#include "audio/core/Signal.h"
#include "audio/core/System.h"
#include "audio/core/Timers.h"
#include "audio/core/Voice.h"

namespace Qel::Audio::Core {

// The base fields that PlugIn::CreateInstance prepares and the PlugIn constructor takes over, so that they are
// set however the class's creation function constructs the object.
struct PlugIn::BaseSetUp {
    System* mpSystem;
    Voice* mpVoice;
    const PlugInDescRunTime* mpHandle;
    uint8_t mInputChannels;
    uint8_t mOutputChannels;
    // Tells CreateInstance, after a failure, whether the memory holds an object that has to be
    // destroyed.
    bool mbConstructed;
};

// Set only while CreateInstance runs the creation function, and per thread, so creations on two
// threads cannot take each other's record.
thread_local const PlugIn::BaseSetUp* PlugIn::tpPendingSetUp = nullptr;

PlugIn::PlugIn()
    : mpAttributeCallback(nullptr),
      mpSystem(nullptr),
      mpVoice(nullptr),
      mpAttributes(nullptr),
      mpSignals(nullptr),
      mpHandle(nullptr),
      mpPauseTimer(nullptr),
      mLatency(0.0f),
      mDecay(0.0f),
      mCycleCount(0),
      mbSkip(0),
      mInputChannels(0),
      mOutputChannels(0),
      mPauseTimerCount(0) {
    // The first PlugIn constructed takes the record and clears the pointer, so another one
    // constructed inside the same creation function keeps null base fields.
    if (const BaseSetUp* s = tpPendingSetUp) {
        mpSystem = s->mpSystem;
        mpVoice = s->mpVoice;
        mpHandle = s->mpHandle;
        mInputChannels = s->mInputChannels;
        mOutputChannels = s->mOutputChannels;
        const_cast<BaseSetUp*>(s)->mbConstructed = true;
        tpPendingSetUp = nullptr;
    }
}

PlugIn* PlugIn::CreateInstance(void* memory, Voice* voice, const PlugInDescRunTime* desc, const PlugInConfig1* config,
                               unsigned inputChannels) {
    // Channel counts are kept in 8 bits, so inputChannels must be below 256.
    BaseSetUp setUp{System::GetInstance(),   voice, desc, static_cast<uint8_t>(inputChannels),
                    config->mOutputChannels, false};
    tpPendingSetUp = &setUp;
    const bool ok = desc->mpCreateInstance(static_cast<PlugIn*>(memory), config->mpParams);
    // Needed when the creation function returns without constructing anything: the pointer would
    // otherwise still refer to this call's local record.
    tpPendingSetUp = nullptr;
    if (ok) return static_cast<PlugIn*>(memory);
    // A creation function may fail before or after construction. Only a constructed object has a
    // virtual table, so ReleaseEvent and the destructor run just in that case; ReleaseEvent must
    // therefore cope with a partly set-up plug-in. The memory itself is not freed here.
    if (setUp.mbConstructed) {
        PlugIn* p = static_cast<PlugIn*>(memory);
        p->ReleaseEvent();
        p->~PlugIn();
    }
    return nullptr;
}

// Offset 0 can mean "none" because the start of the block holds the object's own base fields. The
// constructor must have run with a pending record, since the defaults are read through mpHandle.
void PlugIn::InstallArrays(unsigned attributeOffset, unsigned signalOffset, SignalHandler handler) {
    char* base = reinterpret_cast<char*>(this);
    if (attributeOffset != 0) {
        mpAttributes = reinterpret_cast<Param*>(base + attributeOffset);
        DefaultAttributes(mpHandle, mpAttributes);
    }
    if (signalOffset != 0) {
        mpSignals = reinterpret_cast<Signal*>(base + signalOffset);
        DefaultSignals(mpHandle, this, mpSignals, handler);
    }
}

// Attributes follow the constructor parameters in the table: with 2 constructor parameters and 3
// attributes, entries 2, 3 and 4 go to out[0] to out[2]. Copying the whole Param brings the type
// tag along, which the attribute handlers never rewrite.
void PlugIn::DefaultAttributes(const PlugInDescRunTime* desc, Param* out) {
    const ParameterDescRunTime* p = desc->mpParameters + desc->mNumConstructorParameters;
    for (unsigned i = 0; i < desc->mNumAttributes; ++i) out[i] = p[i].mDefault;
}

// The array is raw storage until each Signal is constructed in place, and one handler serves all
// of the plug-in's signals.
void PlugIn::DefaultSignals(const PlugInDescRunTime* desc, PlugIn* plugIn, Signal* signals, SignalHandler handler) {
    for (unsigned i = 0; i < desc->mNumSignals; ++i) {
        new (&signals[i]) Signal();
        signals[i].Init(plugIn, static_cast<SignalType>(desc->mpSignals[i].mType), handler);
    }
}

void InitConstructorParams(System*, const PlugInDescRunTime* desc, Param* out) {
    for (unsigned i = 0; i < desc->mNumConstructorParameters; ++i) out[i] = desc->mpParameters[i].mDefault;
}

// With 1 constructor parameter, 2 attributes and 3 parameters for event 0, event 1 starts at entry
// 6. The out array needs room for that event's parameters only.
void InitEventParams(System*, const PlugInDescRunTime* desc, unsigned event, Param* out) {
    const unsigned start = EventParameterStart(desc, event);
    const unsigned n = desc->mpEvents[event].mNumParameters;
    for (unsigned i = 0; i < n; ++i) out[i] = desc->mpParameters[start + i].mDefault;
}

namespace {
enum AttributeKind { kKindBool, kKindInt, kKindUInt, kKindFloat, kKindDouble, kKindString, kKindPointer };
}

// The kind is fixed at compile time by the setter that posted the command. The branch taken must
// use the same record type as PostAttribute32 or PostAttribute64, because both the fields read and
// the returned size depend on it.
template <int Kind>
uint32_t PlugIn::SetAttributeHandler(void* record) {
    PlugIn* p;
    if constexpr (Kind == kKindDouble || Kind == kKindString || Kind == kKindPointer) {
        SetAttributeCommand64* c;
        System::HandlerGetThis(record, p, c);
        Param& a = p->mpAttributes[c->mIndex];
        if constexpr (Kind == kKindDouble) {
            double d;
            std::memcpy(&d, &c->mValue, 8);
            a.SetDouble(d);
        } else {
            a.SetPointer(reinterpret_cast<void*>(c->mValue));
        }
        // The callback runs after the store and receives the array element itself, so it sees the
        // new value and can still adjust it in place.
        p->CallAttributeEventFn(c->mIndex, &a);
        return CommandSize(sizeof(SetAttributeCommand64));
    } else {
        SetAttributeCommand* c;
        System::HandlerGetThis(record, p, c);
        Param& a = p->mpAttributes[c->mIndex];
        if constexpr (Kind == kKindBool)
            a.SetBool((c->mValue & 0xFFu) != 0);
        else
            a.SetUInt(c->mValue);  // the value word only: the tag written at creation stays
        p->CallAttributeEventFn(c->mIndex, &a);
        return CommandSize(sizeof(SetAttributeCommand));
    }
}

// The caller must hold the System lock. A null slot leaves the attribute as it was and is reported
// as false.
bool PlugIn::PostAttribute32(int index, uint32_t value, uint32_t (*handler)(void*)) {
    auto* r = static_cast<SetAttributeCommand*>(mpSystem->GetCommandSlot(sizeof(SetAttributeCommand)));
    if (!r) return false;
    r->mHeader.mpHandler = handler;
    r->mHeader.mpTarget = this;
    r->mIndex = index;
    r->mValue = value;
    return true;
}

bool PlugIn::PostAttribute64(int index, uint64_t value, uint32_t (*handler)(void*)) {
    auto* r = static_cast<SetAttributeCommand64*>(mpSystem->GetCommandSlot(sizeof(SetAttributeCommand64)));
    if (!r) return false;
    r->mHeader.mpHandler = handler;
    r->mHeader.mpTarget = this;
    r->mIndex = index;
    r->mReserved = 0;
    r->mValue = value;
    return true;
}

bool PlugIn::SetAttributeBool(int index, bool value) {
    return PostAttribute32(index, value ? 1u : 0u, &SetAttributeHandler<kKindBool>);
}
bool PlugIn::SetAttributeInt(int index, int32_t value) {
    return PostAttribute32(index, static_cast<uint32_t>(value), &SetAttributeHandler<kKindInt>);
}
bool PlugIn::SetAttributeUInt(int index, uint32_t value) {
    return PostAttribute32(index, value, &SetAttributeHandler<kKindUInt>);
}
// The bit pattern travels, not a converted number: 1.0f is queued as 0x3F800000, stored by
// SetUInt, and read back as 1.0f by GetFloat.
bool PlugIn::SetAttributeFloat(int index, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return PostAttribute32(index, bits, &SetAttributeHandler<kKindFloat>);
}
bool PlugIn::SetAttributeDouble(int index, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return PostAttribute64(index, bits, &SetAttributeHandler<kKindDouble>);
}
bool PlugIn::SetAttributePString(int index, const char* value) {
    return PostAttribute64(index, reinterpret_cast<uintptr_t>(value), &SetAttributeHandler<kKindString>);
}
bool PlugIn::SetAttributePointer(int index, void* value) {
    return PostAttribute64(index, reinterpret_cast<uintptr_t>(value), &SetAttributeHandler<kKindPointer>);
}

Signal* PlugIn::GetSignal(unsigned index) const {
    return index < mpHandle->mNumSignals ? &mpSignals[index] : nullptr;
}

// The index must be below the descriptor's number of signals; GetSignal is the accessor that tests
// it.
void PlugIn::SignalConnectImmediate(unsigned index, Signal* target) {
    mpSignals[index].ConnectImmediate(target);
}

void PlugIn::SignalDisconnectImmediate(unsigned index) {
    mpSignals[index].DisconnectImmediate();
}

void PlugIn::ReleaseSignalsImmediate() {
    if (!mpSignals) return;
    for (unsigned i = 0; i < mpHandle->mNumSignals; ++i) {
        mpSignals[i].DisconnectImmediate();
        mpSignals[i].GetMixBuffer()->Uninit(mpSystem);
    }
}

// The voice is sent the difference, so the old mDecay must be read before it is replaced: going
// from 100 to 250 adds 150 to the voice's sum.
void PlugIn::SetDecay(float samples) {
    if (mpVoice) mpVoice->AdjustDecaySamples(samples - mDecay);
    mDecay = samples;
}

// The count is 1 or 0 in step with the pointer; a second handle replaces the first and does not
// raise it to 2.
void PlugIn::SetPauseTimerHandle(TimerHandle* handle) {
    if (handle) {
        mpPauseTimer = handle;
        mPauseTimerCount = 1;
    } else {
        mpPauseTimer = nullptr;
        mPauseTimerCount = 0;
    }
}

// This and the next two methods need a plug-in that has a voice.
void PlugIn::ExpelAfterDecay() {
    mpVoice->ExpelAfterDecay();
}

void PlugIn::ExpelImmediate(ExpelReason reason) {
    mpVoice->ExpelImmediate(reason);
}

void PlugIn::SetVoicePauseState(PauseState state) {
    mpVoice->SetPauseState(state);
}

void PlugIn::SetHwContext(void* context) {
    if (mpVoice) mpVoice->SetHwContext(context);
}

}  // namespace Qel::Audio::Core
