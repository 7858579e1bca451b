// "RIR1": a convolution reverb on the fast FIR engine. The impulse responses come from the application by event,
// as a byte offset into a shared audio buffer holding a prepared impulse asset, into one of two slots, so that a
// second response can start while the first plays and then take over. Each slot has a gain attribute and an
// optional fade envelope over its partitions. The events become commands; their handlers check the asset and
// prepare memory, and the next frame configures the engine.
//
// Impulse asset: eight big-endian int32 (h2 impulse channels, h3 length in samples, h5 partition size P, h6 bin
// count for the load model, h7 floats per partition spectrum S), 16 unread bytes, then per partition (and impulse
// channel) S + 8 native int16: a divisor, seven unread values, S/2 complex bins. The buffer's owner records the
// buffer's size in bytes in word 0 of its BufferDesc; an asset that does not fit it is refused.
#pragma once

#include <cstdint>

#include "audio/core/BufferReference.h"
#include "audio/core/PlugIn.h"
#include "audio/effects/EffectParams.h"
#include "audio/effects/FastFirEngine.h"

namespace Qel::Audio::Core {

class ReverbIR1 : public PlugIn {
public:
    enum SlotState : int32_t { kIdle = 0, kApplied = 1, kStopping = 2, kRunning = 3 };
    static constexpr int kHeaderBytes = 48;

    struct FilterInfo {
        void Set(const FilterInfo& other);
        // Lowers the reference count it holds, if any, and empties itself.
        void Release();
        WeakBufferHandle mHandle;
        uint32_t mBlockOffset = 0;
        uint32_t mHeaderEnd = 0;
        int32_t mHeader[8] = {};
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    static uint32_t ApplyReverbHandler(void* command);
    static uint32_t StopReverb1Handler(void* command);
    void EventEvent(unsigned event, Param* params) override;
    ~ReverbIR1() override;

    void Reset();
    void ClearReferences(int slot);
    bool AllocateMemory(int slot);
    bool ReAllocateMemory(int slot);
    bool AllocateEnvelope(int slot);
    // Why the asset at the offset cannot be played in the slot, or null when it can.
    const char* CheckAsset(BufferReference* ref, uintptr_t offset, int slot, int32_t header[8]) const;

    float mReserve = 0.0f;
    int32_t mSlotState[2] = {kIdle, kIdle};
    int32_t mLastEnvelopeType[2] = {0, 0};
    float mLastEnvelopeLevel[2] = {0.0f, 0.0f};
    float mLastEnvelopeLength[2] = {0.0f, 0.0f};
    bool mbRelayout = true;
    bool mbUseEnvelopes = false;
    FilterInfo mCurrent[2];
    FilterInfo mPending[2];
    FastFirEngine mEngine;
    Param mAttributes[8];
    int32_t mActive = 0;
    AttributeGuard mGuard;
};

}  // namespace Qel::Audio::Core
