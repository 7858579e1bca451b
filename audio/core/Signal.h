// Signals and mix buffers: how voices exchange sound.
//
// A plug-in declares signals in its descriptor: an output signal feeds one target, an input signal collects any
// number of sources. An input signal owns a MixBuffer block (one frame of 256 floats per channel, a mix count,
// declick values and a lock) allocated outside the plug-in's memory; a connected output signal's MixBuffer is a
// proxy of its target's, so a writer mixes straight into the reader's block.
//
// Connections change only while the System executes commands or releases voices (the Immediate operations, audio
// thread); during a mix the block's futex orders the writers and the reader of one input signal.
#pragma once

#include <cstdint>

#include "audio/core/Command.h"
#include "audio/core/PlugInDesc.h"

namespace Qel::Thread {
class Futex;
}

namespace Qel::Audio::Core {

class PlugIn;
class Signal;
using SignalHandler = void (*)(PlugIn* plugIn, Signal* signal);

class MixBuffer {
public:
    static constexpr uint32_t kFrameSamples = 256;

    MixBuffer() : mpBuffer(nullptr), mChannels(0), mLocked(0), mMixed(0), mOutputSide(0) {}
    MixBuffer(unsigned channels, bool bOutputSide)
        : mpBuffer(nullptr),
          mChannels(static_cast<uint8_t>(bOutputSide ? 0 : channels)),
          mLocked(0),
          mMixed(0),
          mOutputSide(bOutputSide ? 1 : 0) {}

    // Allocates and prepares the block; false (buffer left null) when the allocation failed.
    bool Init(System* system);
    void Uninit(System* system);
    bool IsInitialized() const { return mpBuffer != nullptr; }

    void Lock();
    void Unlock();
    // For callers that already exclude every other user (command handlers on the audio thread).
    void LockUnshared() { mLocked = 1; }
    void UnlockUnshared() { mLocked = 0; }

    char* GetBuffer() const { return mpBuffer; }
    float* GetSampleData() const { return reinterpret_cast<float*>(mpBuffer); }
    float* GetDeclickData() const { return reinterpret_cast<float*>(mpBuffer + GetDeclickBufferOffset()); }
    Qel::Thread::Futex* GetMutextBuffer() const;
    uint8_t GetNumChannels() const { return mChannels; }
    uint32_t GetMixCountOffset() const { return uint32_t(mChannels) * kFrameSamples * 4; }
    uint32_t GetDeclickBufferOffset() const { return GetMixCountOffset() + 4; }
    uint32_t GetMutextBufferOffset() const { return MutexOffset(mChannels); }
    static uint32_t MutexOffset(unsigned channels) { return ((257u * channels + 1u) * 4u + 15u) & ~15u; }
    static uint32_t BlockSize(unsigned channels);

    void IncMixCount();
    uint32_t GetMixCount() const { return MixWord() & 0x7FFFFFFFu; }
    bool HasSampleData() const { return GetMixCount() != 0; }
    void ClearMixCount() { MixWord() &= 0x80000000u; }
    void ClearSampleData();
    bool IsDeclickNeeded() const { return (MixWord() & 0x80000000u) != 0; }
    void SetIsDeclickNeeded() { MixWord() |= 0x80000000u; }
    void ClearIsDeclickNeeded() { MixWord() &= 0x7FFFFFFFu; }
    // Adds one value per channel; nothing for a null pointer or a buffer never mixed into through this object.
    void AddDeclick(const float* values);
    void ClearDeclick();
    bool WasMixed() const { return mMixed != 0; }
    bool IsLocked() const { return mLocked != 0; }

    void SetProxyTarget(const MixBuffer& target) {
        mpBuffer = target.mpBuffer;
        mChannels = target.mChannels;
    }
    void ClearProxyTarget() {
        mpBuffer = nullptr;
        mChannels = 0;
        mMixed = 0;
    }

    // Where a platform with local memory would fetch and write back the block; nothing here.
    void BeginLoad() {}
    void WaitOnLoad() {}
    void Load() {}
    void BeginUnload() {}
    void WaitOnUnload() {}
    void Unload() {}
    void Discard() {}

private:
    uint32_t& MixWord() const { return *reinterpret_cast<uint32_t*>(mpBuffer + GetMixCountOffset()); }

    char* mpBuffer;
    uint8_t mChannels;
    uint8_t mLocked;
    uint8_t mMixed;
    uint8_t mOutputSide;
};

class Signal {
public:
    Signal();
    ~Signal() = default;

    void Init(PlugIn* plugIn, SignalType type, SignalHandler disconnectHandler);

    // Queued as commands (game thread, System lock held); false when the command buffer had no room. Connecting
    // two signals of one type does nothing.
    bool Connect(Signal* target);
    bool Disconnect();
    // Non-zero when connected; 0 when the target's block could not be allocated (the signal stays unconnected).
    int ConnectImmediate(Signal* target);
    void DisconnectImmediate();

    System* GetSystem() const;
    PlugIn* GetPlugIn() const {
        return reinterpret_cast<PlugIn*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + mPlugInOffset);
    }
    Signal* GetSourceList() { return this; }
    Signal* GetHead() const { return mpNext; }
    Signal* GetNext() const { return mpNext; }
    SignalType GetSignalType() const { return static_cast<SignalType>(mType); }
    bool HasSourceSignals() const { return mpNext != nullptr; }
    Signal* GetTargetedSignal() const;
    // A misuse report (location, message); reports go nowhere in this program.
    static void PrintWarning(const char* location, const char* message);
    bool HasTargeted() const { return mpTarget != nullptr; }
    MixBuffer* GetMixBuffer() { return &mMixBuffer; }
    void SetSignalIsInCycle(bool b) { mbInCycle = b; }
    bool GetSignalIsInCycle() const { return mbInCycle; }

    struct ConnectCommand {
        CommandHeader mHeader;  // target: the output signal
        Signal* mpInput;
    };
    static uint32_t ConnectHandler(void* record);
    static uint32_t DisconnectHandler(void* record);

private:
    Signal* mpNext;  // output signal: next source of its target; input signal: head of its sources
    Signal* mpPrev;
    Signal* mpTarget;
    SignalHandler mpDisconnectHandler;
    MixBuffer mMixBuffer;
    int64_t mPlugInOffset;
    uint32_t mType;
    bool mbInCycle;
};

}  // namespace Qel::Audio::Core
