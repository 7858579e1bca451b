// What every codec shares: its descriptor, the registry that finds descriptors by four-character id and creates
// decoders, the Decoder base with its feed request slots, and the decode loop that drives a codec.
//
// A decoder takes encoded blocks through a small ring of feed requests and turns them into float channels on
// demand. A codec with a staging length of 0 writes straight into the caller's buffer (direct mode); any other codec
// produces whole blocks of up to that many samples into the decoder's own staging buffer, from which the loop copies
// what was asked and keeps the rest for the next call (buffered mode).
//
// Threads: a decoder is fed and decoded by its owner on one thread (the audio thread); nothing here locks.
#pragma once

#include <cstdint>
#include <new>

#include "audio/core/Lists.h"

namespace Qel::Audio::Core {

class BufferHandle;
class Decoder;
class SampleBuffer;
class System;

struct DecoderDesc {
    // The codec's instance size (the Decoder base included) for a channel count, and its alignment.
    uint32_t (*mpGetSize)(unsigned channels, uint32_t* pAlignment);
    // Constructs the codec over the instance (keeping the base's fields); false fails the creation.
    bool (*mpCreateEvent)(Decoder* decoder);
    void (*mpReleaseEvent)(Decoder* decoder);
    // Samples produced into the buffer's channels from index 0.
    int (*mpDecodeEvent)(Decoder* decoder, SampleBuffer* buffer, int samples);
    ListNode mLink;
    uint32_t mId;
    // 0: direct mode; else the samples of one block in buffered mode.
    uint16_t mStagingLength;
};

// One feed request. samples 0 marks a free slot. Without a handle the offsets are the addresses themselves.
struct DecoderRequestDesc {
    BufferHandle* mpDataHandle;
    BufferHandle* mpSeekDataHandle;
    uintptr_t mDataOffset;
    uintptr_t mSeekDataOffset;
    uint32_t mSkip;
    uint32_t mSamples;
    uint32_t mBytes;
    uint8_t mFeedType;
    uint8_t mSeekDataVersion;
};

class Decoder {
public:
    enum FeedType : uint8_t { kFeedTypeNew = 0, kFeedTypeContinue = 1 };
    using RequestDesc = DecoderRequestDesc;  // one request slot

    // The fields every codec's instance begins with. A codec's create event constructs its class over the instance
    // and must keep them (ConstructCodec does).
    struct BaseFields {
        System* mpSystem = nullptr;
        void* mpInstance = nullptr;
        void (*mpReleaseEvent)(Decoder*) = nullptr;
        void* mpBlockStorage = nullptr;
        void* mpOwner = nullptr;
        int (*mpDecodeEvent)(Decoder*, SampleBuffer*, int) = nullptr;
        uint32_t mId = 0;
        uint32_t mDecodePosition = 0;
        uint32_t mInstanceSize = 0;
        uint32_t mRequestDescOffset = 0;
        uint32_t mSampleBufferOffset = 0;
        uint16_t mHeldSamples = 0;
        uint8_t mChannels = 0;
        uint8_t mFeedIndex = 0;
        uint8_t mCurrentIndex = 0;
        uint8_t mDecodeIndex = 0;
        uint8_t mSlotCount = 0;
        uint8_t mbBuffered = 0;
    };

    Decoder() = default;
    virtual int FeedEvent(int slot) { return slot; }
    virtual ~Decoder() = default;

    // Fills the slot at the feed index and answers its index; 0 (and nothing stored) when that slot is occupied.
    int Feed(BufferHandle* dataHandle, uintptr_t dataOffset, BufferHandle* seekHandle, uintptr_t seekOffset,
             uint32_t samples, uint8_t feedType, uint32_t skip, uint8_t seekDataVersion, uint32_t bytes);
    // The plain-memory form.
    int Feed(const void* data, uint32_t samples, uint8_t feedType, uint32_t skip, const void* seekData,
             uint8_t seekDataVersion, uint32_t bytes);
    int Decode(SampleBuffer* buffer, int samples);
    // The release event, the block storage, then the instance through its System.
    void Release();
    void AdvanceDecodeState(uint32_t samples);

    uint32_t GetInstanceSize() const { return mBase.mInstanceSize; }
    void SetOwner(void* owner) { mBase.mpOwner = owner; }
    void* GetOwner() const { return mBase.mpOwner; }
    System* GetSystem() const { return mBase.mpSystem; }
    void SetSystem(System* s) { mBase.mpSystem = s; }
    unsigned GetChannels() const { return mBase.mChannels; }
    void SetChannels(unsigned c) { mBase.mChannels = static_cast<uint8_t>(c); }
    uint32_t GetId() const { return mBase.mId; }
    unsigned GetSlotCount() const { return mBase.mSlotCount; }
    uint32_t GetDecodePosition() const { return mBase.mDecodePosition; }
    unsigned GetHeldSamples() const { return mBase.mHeldSamples; }
    bool IsBuffered() const { return mBase.mbBuffered != 0; }
    DecoderRequestDesc* GetRequestDescArray() const {
        return reinterpret_cast<DecoderRequestDesc*>(reinterpret_cast<char*>(mBase.mpInstance) +
                                                     mBase.mRequestDescOffset);
    }
    DecoderRequestDesc* GetRequestDesc(unsigned i) const { return GetRequestDescArray() + i; }
    SampleBuffer* GetSampleBuffer() const {
        return mBase.mbBuffered ? reinterpret_cast<SampleBuffer*>(reinterpret_cast<char*>(mBase.mpInstance) +
                                                                  mBase.mSampleBufferOffset)
                                : nullptr;
    }
    // The slot the codec takes next, when occupied (the current index then moves on); else null.
    DecoderRequestDesc* GetCurrentRequestDesc();
    DecoderRequestDesc* GetDecodingRequestDesc() const;
    uint32_t GetSamplesRemaining(unsigned slot) const;
    bool HasQueuedData() const { return GetDecodingRequestDesc() != nullptr; }
    // Moves one of the three ring indices on by one, wrapping at the slot count; the slot it now names.
    DecoderRequestDesc* AdvanceSlot(uint8_t* index) {
        *index = static_cast<uint8_t>(*index + 1u >= mBase.mSlotCount ? 0 : *index + 1u);
        return GetRequestDesc(*index);
    }

    // The decoder to work with for one pass and the end of that pass. A decoder is used where it lies: the scratch
    // memory its caller offers is not touched and the instance itself is the result.
    static Decoder* LoadDecoder(Decoder* instance, void* /*scratch*/, int /*scratchSize*/, System*) { return instance; }
    static Decoder* LoadDecoder(Decoder* instance, System* system) { return LoadDecoder(instance, nullptr, 0, system); }
    Decoder* SaveDecoder() { return this; }

    // Constructs codec class T over a decoder the factory made, keeping the base's fields.
    template <typename T>
    static T* ConstructCodec(Decoder* d) {
        const BaseFields saved = d->mBase;
        T* t = new (d) T();
        t->mBase = saved;
        return t;
    }

protected:
    friend class DecoderRegistry;
    friend struct DecoderBaseModule;
    BaseFields mBase;
};

struct DecoderBaseModule {
    // The entry Decoder::Decode goes through; it forwards to DecodeImpl.
    static int Decode(Decoder* decoder, SampleBuffer* buffer, int samples);
    static int DecodeImpl(Decoder* decoder, SampleBuffer* buffer, int samples);
};

class DecoderRegistry {
public:
    static DecoderRegistry* CreateInstance(System* system);
    void Release();
    // The descriptor already registered under the same id, or this one, now linked in front of the list.
    const DecoderDesc* RegisterDecoder(DecoderDesc* desc);
    const DecoderDesc* GetDecoderHandle(uint32_t id) const;
    // All fifteen codecs, registered in this order (each in front of the list, so the list runs the other way):
    // EL31, L32P, L32S, MP30, F3B0, F3L0, P6B0, P6L0, P2B0, P2L0, P8S0, P8U0, Qas1, PFN0, Esp0. The result of the last
    // registration.
    const DecoderDesc* RegisterAllDecoders();
    // The standard run-time set: the QAS decoder.
    const DecoderDesc* RegisterStandardRunTimeDecoders();
    // Decoders are built in: no module to load.
    static uintptr_t GetDecoderModuleHandle(const DecoderDesc*) { return 0; }
    static const DecoderDesc* GetDecoderDescFromNode(const ListNode* link);
    // A new decoder of channels channels with slots feed slots, or null (what was made is released).
    static Decoder* DecoderFactory(const DecoderDesc* desc, unsigned channels, unsigned slots, System* system);
    int GetCount() const { return mDescriptors.GetCount(); }
    // The index-th descriptor from the head of the list (the last registered first), or null.
    const DecoderDesc* GetDescriptor(int index) const;
    System* GetSystem() const { return mpSystem; }

    // Puts the registry's create, release and standard-set functions into the System's slot.
    static void Install();

private:
    ListQueue mDescriptors;
    System* mpSystem = nullptr;
};

// A decoder wrapped for interleaved or 16-bit output through a 1024-sample buffer of its own.
class DecoderExtended {
public:
    static constexpr unsigned kBufferSamples = 1024;
    static DecoderExtended* CreateInstance(System* system, unsigned channels);
    static DecoderExtended* DecoderExtendedFactory(const DecoderDesc* desc, unsigned channels, unsigned slots,
                                                   System* system);
    void Release();
    int Feed(const void* data, uint32_t samples, uint8_t feedType, uint32_t bytes);
    int DecodePlanar(float* const* destinations, int samples);
    int DecodeInterleaved(float* destination, int samples);
    int DecodeInterleaved16(int16_t* destination, int samples);
    int DecodePlanar16(int16_t* const* destinations, int samples);
    static int16_t TranslateF32ToS16(float v);
    Decoder* GetDecoder() const { return mpDecoder; }
    void SetDecoder(Decoder* decoder) { mpDecoder = decoder; }

private:
    System* mpSystem = nullptr;
    Decoder* mpDecoder = nullptr;
    SampleBuffer* mpBuffer = nullptr;
    unsigned mChannels = 0;
};

}  // namespace Qel::Audio::Core
