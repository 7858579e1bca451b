/*
 * Runs sound decoders behind one interface: callers feed blocks of encoded data into request slots
 * and pull float samples out. A slot is filled by Feed, handed to the codec through
 * GetCurrentRequestDesc, and freed by AdvanceDecodeState once its samples are delivered. The
 * registry finds a codec's descriptor by id, and the factory builds a decoder from it whose events
 * do the codec's work. DecodeImpl joins pieces across blocks and keeps surplus samples for the
 * next call. DecoderExtended wraps a decoder to deliver planar or interleaved output, as floats or
 * 16-bit integers.
 */
#include "audio/decoders/Decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

// ---------------------------------------------------------------------------------------------------------------
// Decoder

int Decoder::Feed(BufferHandle* dataHandle, uintptr_t dataOffset, BufferHandle* seekHandle, uintptr_t seekOffset,
                  uint32_t samples, uint8_t feedType, uint32_t skip, uint8_t seekDataVersion, uint32_t bytes) {
    const unsigned slot = mBase.mFeedIndex;
    DecoderRequestDesc* r = GetRequestDesc(slot);
    // A nonzero mSamples marks the slot as in use, so a block not yet fully delivered is not
    // overwritten. For the same reason samples must be above 0 in a feed.
    if (r->mSamples != 0) return 0;
    r->mpDataHandle = dataHandle;
    r->mpSeekDataHandle = seekHandle;
    r->mDataOffset = dataOffset;
    r->mSeekDataOffset = seekOffset;
    r->mBytes = bytes;
    r->mSkip = skip;
    r->mSamples = samples;
    r->mFeedType = feedType;
    r->mSeekDataVersion = seekDataVersion;
    // The slot is complete before the event runs, so the event can read it by its number.
    FeedEvent(static_cast<int>(slot));
    // If this block is the next to be decoded, its skip must be loaded now, as AdvanceDecodeState
    // moved to the slot before it was filled. For a block further back, AdvanceDecodeState loads
    // the skip on arrival. The test must come before mFeedIndex moves.
    if (mBase.mFeedIndex == mBase.mDecodeIndex) mBase.mDecodePosition = skip;
    AdvanceSlot(&mBase.mFeedIndex);
    return static_cast<int>(slot);
}

int Decoder::Feed(const void* data, uint32_t samples, uint8_t feedType, uint32_t skip, const void* seekData,
                  uint8_t seekDataVersion, uint32_t bytes) {
    // Without handles, the offsets carry the plain addresses.
    return Feed(nullptr, reinterpret_cast<uintptr_t>(data), nullptr, reinterpret_cast<uintptr_t>(seekData), samples,
                feedType, skip, seekDataVersion, bytes);
}

int Decoder::Decode(SampleBuffer* buffer, int samples) {
    return DecoderBaseModule::Decode(this, buffer, samples);
}

// The codec's release event runs first, while the decoder's memory and block storage still exist.
// The system pointer is kept in a local because the decoder is gone after Delete. DecoderFactory
// also calls this for a decoder that is only partly set up.
void Decoder::Release() {
    if (mBase.mpReleaseEvent) mBase.mpReleaseEvent(this);
    System* s = mBase.mpSystem;
    if (mBase.mpBlockStorage) s->GetAllocator()->Free(mBase.mpBlockStorage, 0);
    mBase.mpBlockStorage = nullptr;
    s->Delete(this);
}

// The position counts from the start of the block with the skip included: a block of 1000 samples
// with skip 100 starts at 100 and ends after 900 delivered samples. Clearing mSamples gives the
// slot back to Feed. An excess is not carried into the next block, so samples must not exceed what
// remains.
void Decoder::AdvanceDecodeState(uint32_t samples) {
    mBase.mDecodePosition += samples;
    DecoderRequestDesc* r = GetRequestDesc(mBase.mDecodeIndex);
    if (r->mSamples != 0 && mBase.mDecodePosition >= r->mSamples) {
        r->mSamples = 0;
        mBase.mDecodePosition = AdvanceSlot(&mBase.mDecodeIndex)->mSkip;
    }
}

// Hands out a block and steps mCurrentIndex, so a second call gives the following block. This
// index can run ahead of mDecodeIndex, which moves with delivered samples. On an empty slot it
// returns null and stays where it is.
DecoderRequestDesc* Decoder::GetCurrentRequestDesc() {
    DecoderRequestDesc* r = GetRequestDesc(mBase.mCurrentIndex);
    if (r->mSamples == 0) return nullptr;
    AdvanceSlot(&mBase.mCurrentIndex);
    return r;
}

DecoderRequestDesc* Decoder::GetDecodingRequestDesc() const {
    DecoderRequestDesc* r = GetRequestDesc(mBase.mDecodeIndex);
    return r->mSamples != 0 ? r : nullptr;
}

uint32_t Decoder::GetSamplesRemaining(unsigned slot) const {
    const DecoderRequestDesc* r = GetRequestDesc(slot);
    if (r->mSamples == 0) return 0;
    // A block not yet being decoded counts its skip as used: 1000 samples with skip 100 leave 900.
    // The comparison below keeps a skip larger than the block from wrapping round.
    const uint32_t used = slot == mBase.mDecodeIndex ? mBase.mDecodePosition : r->mSkip;
    return r->mSamples > used ? r->mSamples - used : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The decode loop

namespace {

// A view of buffer's channels starting at sample offset: codecs write from index 0 of the buffer they are given.
SampleBuffer MakeOffsetView(const SampleBuffer* buffer, unsigned offset) {
    SampleBuffer view;
    // The view borrows the buffer's samples and owns none. It states the full maximum although it
    // starts offset samples in, so the count passed to the decode event is what must keep writes
    // within bounds.
    SampleBuffer::CreateInstance(buffer->GetNumChannels(), 0, buffer->GetMaxSamples(), &view,
                                 buffer->GetData() + offset, nullptr);
    return view;
}

}  // namespace

int DecoderBaseModule::Decode(Decoder* d, SampleBuffer* out, int wanted) {
    return DecodeImpl(d, out, wanted);
}

// Returns the samples delivered per channel, which is less than wanted when the fed blocks run out
// or the codec gives nothing. Unbuffered decoders write straight into out; buffered ones go
// through the staging buffer, as they may produce more than was asked.
int DecoderBaseModule::DecodeImpl(Decoder* d, SampleBuffer* out, int wanted) {
    if (wanted <= 0) return 0;
    const unsigned n = static_cast<unsigned>(wanted);
    const unsigned channels = std::min<unsigned>(d->GetChannels(), out->GetNumChannels());
    unsigned done = 0;
    if (!d->mBase.mbBuffered) {
        while (done < n) {
            // Fetched anew for each piece, since AdvanceDecodeState may have finished the block. A
            // piece does not cross a block's end: with 256 wanted and 100 left, the first piece is
            // 100 and the next block supplies 156 at offset 100.
            const DecoderRequestDesc* r = d->GetDecodingRequestDesc();
            if (!r) break;
            const uint32_t left = r->mSamples > d->mBase.mDecodePosition ? r->mSamples - d->mBase.mDecodePosition : 0;
            const unsigned piece = std::min<unsigned>(left, n - done);
            // The players never feed a block whose skip covers it; such a block ends the call instead of spinning.
            if (piece == 0) break;
            // Each piece goes behind the last, not over it.
            SampleBuffer view = MakeOffsetView(out, done);
            const int got = d->mBase.mpDecodeEvent(d, &view, static_cast<int>(piece));
            if (got <= 0) break;
            const unsigned k = std::min<unsigned>(static_cast<unsigned>(got), piece);
            d->AdvanceDecodeState(k);
            done += k;
        }
        return static_cast<int>(done);
    }

    SampleBuffer* staging = d->GetSampleBuffer();
    // Copies only the channels both buffers have; further channels of out are left as they were.
    auto copyOut = [&](unsigned from, unsigned count, unsigned to) {
        for (unsigned c = 0; c < channels; ++c)
            std::memcpy(out->LockChannel(c) + to, staging->LockChannel(c) + from, size_t(count) * sizeof(float));
    };
    if (d->mBase.mHeldSamples) {
        const unsigned held = d->mBase.mHeldSamples;
        const unsigned k = std::min(n, held);
        // Held samples are the tail of the staging buffer. If 512 were staged and 200 delivered,
        // 312 are held and the copy starts at 200.
        const unsigned from = staging->GetNumSamples() >= held ? staging->GetNumSamples() - held : 0;
        copyOut(from, k, 0);
        d->mBase.mHeldSamples = static_cast<uint16_t>(held - k);
        // Held samples count towards the position when delivered, not when decoded, so the block
        // stays current until its last sample is out.
        d->AdvanceDecodeState(k);
        done = k;
    }
    const unsigned capacity = staging->GetMaxSamples();
    // If some samples are still held, done already equals n and the loop is not entered, so they
    // are not overwritten.
    while (done < n) {
        const DecoderRequestDesc* r = d->GetDecodingRequestDesc();
        if (!r) break;
        const int got = d->mBase.mpDecodeEvent(d, staging, static_cast<int>(std::min(n - done, capacity)));
        if (got <= 0) break;
        const DecoderRequestDesc* now = d->GetDecodingRequestDesc();
        const uint32_t left =
            now && now->mSamples > d->mBase.mDecodePosition ? now->mSamples - d->mBase.mDecodePosition : 0;
        // Trims what the codec produced to the buffer's capacity and to the rest of the block.
        // With 1024 produced, 300 left and 256 wanted, 300 are staged, 256 delivered and 44 held.
        // The held count is stored in 16 bits, which limits the staging length.
        const unsigned held = std::min<unsigned>(std::min<unsigned>(static_cast<unsigned>(got), capacity), left);
        staging->SetNumSamples(static_cast<uint16_t>(held));
        const unsigned k = std::min(n - done, held);
        copyOut(0, k, done);
        d->mBase.mHeldSamples = static_cast<uint16_t>(held - k);
        d->AdvanceDecodeState(k);
        done += k;
        // Without this, a codec that reports samples when nothing is left of the block would keep
        // the loop turning without progress.
        if (held == 0) break;
    }
    return static_cast<int>(done);
}

// ---------------------------------------------------------------------------------------------------------------
// The registry

DecoderRegistry* DecoderRegistry::CreateInstance(System* system) {
    DecoderRegistry* r;
    system->New2(r, "Qel::Audio::Core::DecoderRegistry", 0, 16);
    if (!r) {
        Log::Error("audio: no memory for the decoder registry");
        return nullptr;
    }
    r->mpSystem = system;
    return r;
}

void DecoderRegistry::Release() {
    mpSystem->Delete(this);
}

// The first descriptor with an id wins; a duplicate is not linked and the earlier one is returned,
// so callers should use the result. The list runs through the descriptor's own mLink, so a
// registered descriptor must outlive the registry and cannot sit in a second list.
const DecoderDesc* DecoderRegistry::RegisterDecoder(DecoderDesc* desc) {
    if (const DecoderDesc* present = GetDecoderHandle(desc->mId)) return present;
    mDescriptors.Push(&desc->mLink);
    return desc;
}

const DecoderDesc* DecoderRegistry::GetDecoderHandle(uint32_t id) const {
    for (const ListNode* n = mDescriptors.GetHead(); n; n = n->GetNext()) {
        const DecoderDesc* d = GetDecoderDescFromNode(n);
        if (d->mId == id) return d;
    }
    return nullptr;
}

const DecoderDesc* DecoderRegistry::GetDescriptor(int index) const {
    const ListNode* n = mDescriptors.GetHead();
    for (; n && index > 0; --index) n = n->GetNext();
    // A negative index skips the loop and fails this test, and one past the end leaves n null;
    // both give null.
    return n && index == 0 ? GetDecoderDescFromNode(n) : nullptr;
}

// Steps back from the embedded link to the descriptor around it, so link must be the mLink of a
// DecoderDesc.
const DecoderDesc* DecoderRegistry::GetDecoderDescFromNode(const ListNode* link) {
    return reinterpret_cast<const DecoderDesc*>(reinterpret_cast<const char*>(link) - offsetof(DecoderDesc, mLink));
}

Decoder* DecoderRegistry::DecoderFactory(const DecoderDesc* desc, unsigned channels, unsigned slots, System* system) {
    // The slot count is stored in 8 bits, hence the limit of 255.
    if (!desc || !system || channels == 0 || channels > 8 || slots == 0 || slots > 255) return nullptr;
    uint32_t alignment = 16;
    // One allocation holds the codec's instance, then the request slots, then the staging buffer's
    // record. LinearAllocAddSize raises size as parts are added, so all of them must be added
    // before Alloc.
    size_t size = desc->mpGetSize(channels, &alignment);
    if (alignment < alignof(Decoder)) alignment = alignof(Decoder);
    const size_t slotsOffset = LinearAllocAddSize(size, size_t(slots) * sizeof(DecoderRequestDesc), 8);
    const unsigned staging = desc->mStagingLength;
    size_t bufferOffset = 0;
    if (staging) {
        uint32_t bufferAlignment = 16;
        const uint32_t recordSize = SampleBuffer::GetSize(channels, 0, staging, &bufferAlignment, system);
        bufferOffset = LinearAllocAddSize(size, recordSize, bufferAlignment);
        alignment = std::max(alignment, bufferAlignment);
    }
    void* memory = system->GetAllocator()->Alloc(size, "Qel::Audio::Core::Decoder", 0, alignment, 0);
    if (!memory) {
        Log::Error("audio: no memory for a decoder of %u channels (%zu bytes)", channels, size);
        return nullptr;
    }
    // Constructs the Decoder part alone; further bytes requested by mpGetSize stay as the
    // allocator gave them until the codec sets them.
    Decoder* d = new (memory) Decoder();
    // Set before the create event, because Release uses these fields if creation fails. The null
    // block storage tells it there is nothing to free.
    d->mBase.mpReleaseEvent = desc->mpReleaseEvent;
    d->mBase.mpBlockStorage = nullptr;
    d->mBase.mChannels = static_cast<uint8_t>(channels);
    d->mBase.mpSystem = system;
    // The slots exist before the create event, so that a release after a failed creation finds them cleared.
    d->mBase.mpInstance = memory;
    d->mBase.mRequestDescOffset = static_cast<uint32_t>(slotsOffset);
    d->mBase.mSlotCount = static_cast<uint8_t>(slots);
    d->mBase.mId = desc->mId;
    std::memset(static_cast<char*>(memory) + slotsOffset, 0, size_t(slots) * sizeof(DecoderRequestDesc));
    if (!desc->mpCreateEvent(d)) {
        d->Release();
        return nullptr;
    }
    // The shared state is set again after the create event, so values the event left in these
    // fields do not survive.
    d->mBase.mpInstance = memory;
    d->mBase.mpOwner = nullptr;
    d->mBase.mpDecodeEvent = desc->mpDecodeEvent;
    d->mBase.mId = desc->mId;
    d->mBase.mInstanceSize = static_cast<uint32_t>(size);
    d->mBase.mHeldSamples = 0;
    d->mBase.mDecodePosition = 0;
    d->mBase.mFeedIndex = d->mBase.mCurrentIndex = d->mBase.mDecodeIndex = 0;
    d->mBase.mSlotCount = static_cast<uint8_t>(slots);
    d->mBase.mbBuffered = staging ? 1 : 0;
    d->mBase.mRequestDescOffset = static_cast<uint32_t>(slotsOffset);
    if (staging) {
        d->mBase.mSampleBufferOffset = static_cast<uint32_t>(bufferOffset);
        const uint32_t storageBytes = SampleBuffer::CalculateStorageSize(channels, staging);
        // The staging samples live in a block of their own, which Release frees through
        // mpBlockStorage; their record lies inside the instance.
        void* storage = system->GetAllocator()->Alloc(storageBytes, "Decoder block storage", 0, 32, 0);
        if (!storage) {
            Log::Error("audio: no memory for a decoder's block storage (%u bytes)", storageBytes);
            d->Release();
            return nullptr;
        }
        std::memset(storage, 0, storageBytes);
        d->mBase.mpBlockStorage = storage;
        SampleBuffer::CreateInstance(channels, 0, staging, static_cast<char*>(memory) + bufferOffset, storage, system);
    }
    // Clears the slots once more, so decoding starts with no block fed.
    std::memset(d->GetRequestDescArray(), 0, size_t(slots) * sizeof(DecoderRequestDesc));
    return d;
}

namespace {

void* CreateRegistryForSystem(System* system) {
    return DecoderRegistry::CreateInstance(system);
}

void ReleaseRegistryOfSystem(System*, void* registry) {
    static_cast<DecoderRegistry*>(registry)->Release();
}

void RegisterStandardSet(void* registry) {
    static_cast<DecoderRegistry*>(registry)->RegisterStandardRunTimeDecoders();
}

}  // namespace

// The system gets the registry as a bare pointer with three functions to handle it. They cast it
// back unchecked, so they must be given a pointer made by CreateRegistryForSystem.
void DecoderRegistry::Install() {
    RegistryFunctions f;
    f.mpCreate = &CreateRegistryForSystem;
    f.mpRelease = &ReleaseRegistryOfSystem;
    f.mpRegisterStandard = &RegisterStandardSet;
    System::InstallDecoderRegistry(f);
}

// ---------------------------------------------------------------------------------------------------------------
// The extended decoder

DecoderExtended* DecoderExtended::CreateInstance(System* system, unsigned channels) {
    if (channels == 0 || channels > 8) return nullptr;
    size_t size = sizeof(DecoderExtended);
    uint32_t recordAlignment = 16;
    const uint32_t recordSize = SampleBuffer::GetSize(channels, 0, kBufferSamples, &recordAlignment, system);
    const size_t recordOffset = LinearAllocAddSize(size, recordSize, recordAlignment);
    const size_t storageOffset =
        LinearAllocAddSize(size, SampleBuffer::CalculateStorageSize(channels, kBufferSamples), 32);
    // The offsets are aligned relative to the start of the block, so the block itself needs the
    // strictest alignment of its parts. Object, buffer record and samples share it, and one Delete
    // frees them all.
    const uint32_t alignment = std::max<uint32_t>(recordAlignment, 32);
    void* memory = system->GetAllocator()->Alloc(size, "Qel::Audio::Core::DecoderExtended", 0, alignment, 0);
    if (!memory) return nullptr;
    auto* e = new (memory) DecoderExtended();
    e->mpSystem = system;
    e->mChannels = channels;
    e->mpBuffer = SampleBuffer::CreateInstance(channels, 0, kBufferSamples, static_cast<char*>(memory) + recordOffset,
                                               static_cast<char*>(memory) + storageOffset, system);
    return e;
}

DecoderExtended* DecoderExtended::DecoderExtendedFactory(const DecoderDesc* desc, unsigned channels, unsigned slots,
                                                         System* system) {
    DecoderExtended* e = CreateInstance(system, channels);
    if (!e) return nullptr;
    e->SetDecoder(DecoderRegistry::DecoderFactory(desc, channels, slots, system));
    if (!e->GetDecoder()) {
        // No decoder exists to release here, so deleting the wrapper is enough.
        system->Delete(e);
        return nullptr;
    }
    return e;
}

void DecoderExtended::Release() {
    System* s = mpSystem;
    // The wrapper owns its decoder, so the decoder goes first.
    if (mpDecoder) mpDecoder->Release();
    mpDecoder = nullptr;
    s->Delete(this);
}

int DecoderExtended::Feed(const void* data, uint32_t samples, uint8_t feedType, uint32_t bytes) {
    return mpDecoder->Feed(data, samples, feedType, 0, nullptr, 0, bytes);
}

// Works in pieces of at most kBufferSamples, the size of the wrapper's own buffer. A piece shorter
// than asked ends the call, and the return value tells how many samples each destination received.
int DecoderExtended::DecodePlanar(float* const* destinations, int samples) {
    int done = 0;
    while (done < samples) {
        const int want = std::min<int>(samples - done, kBufferSamples);
        const int got = mpDecoder->Decode(mpBuffer, want);
        for (unsigned c = 0; c < mChannels && got > 0; ++c)
            std::memcpy(destinations[c] + done, mpBuffer->LockChannel(c), size_t(got) * sizeof(float));
        if (got > 0) done += got;
        if (got < want) break;
    }
    return done;
}

int DecoderExtended::DecodeInterleaved(float* destination, int samples) {
    int done = 0;
    while (done < samples) {
        const int want = std::min<int>(samples - done, kBufferSamples);
        const int got = mpDecoder->Decode(mpBuffer, want);
        // Sample i of channel c goes to c + mChannels * i: in stereo the left channel fills 0, 2,
        // 4 and the right 1, 3, 5. destination then moves past the piece, so the index starts from
        // 0 again.
        for (int i = 0; i < got; ++i)
            for (unsigned c = 0; c < mChannels; ++c) destination[c + mChannels * i] = mpBuffer->LockChannel(c)[i];
        if (got > 0) {
            destination += size_t(got) * mChannels;
            done += got;
        }
        if (got < want) break;
    }
    return done;
}

int DecoderExtended::DecodeInterleaved16(int16_t* destination, int samples) {
    int done = 0;
    while (done < samples) {
        const int want = std::min<int>(samples - done, kBufferSamples);
        const int got = mpDecoder->Decode(mpBuffer, want);
        if (got <= 0) break;
        for (int i = 0; i < got; ++i)
            for (unsigned c = 0; c < mChannels; ++c)
                destination[c + mChannels * i] = TranslateF32ToS16(mpBuffer->LockChannel(c)[i]);
        destination += size_t(got) * mChannels;
        done += got;
        if (got < want) break;
    }
    return done;
}

int DecoderExtended::DecodePlanar16(int16_t* const* destinations, int samples) {
    int done = 0;
    while (done < samples) {
        const int want = std::min<int>(samples - done, kBufferSamples);
        const int got = mpDecoder->Decode(mpBuffer, want);
        if (got <= 0) break;
        // The destination pointers stay fixed here, so done is added to the index instead.
        for (unsigned c = 0; c < mChannels; ++c)
            for (int i = 0; i < got; ++i) destinations[c][done + i] = TranslateF32ToS16(mpBuffer->LockChannel(c)[i]);
        done += got;
        if (got < want) break;
    }
    return done;
}

// Scales by 32768 and cuts towards zero: 0.5 gives 16384, while 1.0 would give 32768 and is held
// at 32767. A NaN passes both range tests, since comparisons with it are false, and needs its own
// test. The checks come before the cast because converting a NaN or an out-of-range float to an
// integer is undefined.
int16_t DecoderExtended::TranslateF32ToS16(float v) {
    const float x = v * 32768.0f;
    if (x >= 32767.0f) return 32767;
    if (x <= -32768.0f) return -32768;
    if (x != x) return 0;
    return static_cast<int16_t>(x);
}

}  // namespace Qel::Audio::Core
