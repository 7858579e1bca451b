/*
 * Runs a reverb from up to two impulse responses, with a state per slot carrying control from the
 * event handlers to the audio pass. An apply event checks the asset, stores it in mPending, gets
 * engine memory and marks the slot kApplied; the next Process moves it to mCurrent, configures the
 * engine and marks it kRunning. Stopping one slot while the other plays leaves it kStopping until
 * a pass clears it. Both slots share one engine, so their partition size, spectrum size and
 * channel count must agree. The buffer's reference travels with the asset and must be dropped
 * exactly once.
 */
#include "audio/effects/ReverbIR1.h"

#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/core/Voice.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

// Samples per channel in one pass. It is also the smallest partition accepted, which keeps the
// latency P - 256 from going negative.
constexpr int kFrame = 256;

const PlugInModule kModule = {0, nullptr, &ReverbIR1::Process};
const ChannelMapPair kMaps[] = {
    {kChannelMapStandard, kChannelMapSameAsInput}, {1, 2}, {1, 4}, {1, 6}, {1, 8}, {kChannelMapEnd, 0}};
const EventDescRunTime kEvents[] = {{3, 0}, {1, 0}};
// The order is fixed by the readers: two constructor parameters, then eight attributes that
// Process reads as 0 to 7, then three parameters for event 0 and one for event 1, matching the
// counts in kEvents.
ParameterDescRunTime sParams[] = {
    FloatParam(5, 0, 0, 100),                       // reserve, seconds
    TypedParam(kParameterTypeInt, 0, 0, 0, 1),      // use envelopes
    FloatParam(1, 1, -100000, 100000),              // gain of slot 0
    FloatParam(1, 0, -100000, 100000),              // gain of slot 1
    TypedParam(kParameterTypeInt, 0, 0, 0, 2),      // envelope type of slot 0
    FloatParam(1, 1, 0, 10),                        // envelope level of slot 0
    FloatParam(5, 1, 0, 100),                       // envelope length of slot 0
    TypedParam(kParameterTypeInt, 0, 0, 0, 2),      // envelope type of slot 1
    FloatParam(1, 1, 0, 100),                       // envelope level of slot 1
    FloatParam(5, 1, 0, 100),                       // envelope length of slot 1
    TypedParam(kParameterTypePointer, 0, 0, 0, 0),  // event 0: byte offset of the asset
    TypedParam(kParameterTypeInt32, 0, 0, 0, 1),    // event 0: slot
    TypedParam(kParameterTypePointer, 0, 0, 0, 0),  // event 0: the buffer's reference
    TypedParam(kParameterTypeInt, 0, -1, -1, 1),    // event 1: slot to stop, -1 all
};
PlugInDescRunTime sDesc = [] {
    PlugInDescRunTime d = EffectDesc("ReverbIR1", &ReverbIR1::GetSize, &ReverbIR1::CreateInstance, &kModule, kMaps,
                                     sParams, nullptr, MakeId("RIR1"), 2, 8, 0);
    d.mpEvents = kEvents;
    d.mNumEvents = 2;
    return d;
}();

bool IsPowerOfTwo(int32_t v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// Rounds up without forming a + b - 1, which could overflow for a large a. 1000 samples in
// partitions of 256 give 3 + 1 = 4.
int32_t CeilDiv(int32_t a, int32_t b) {
    return a / b + (a % b ? 1 : 0);
}

}  // namespace

void ReverbIR1::FilterInfo::Set(const FilterInfo& other) {
    mHandle.Copy(other.mHandle);
    mBlockOffset = other.mBlockOffset;
    mHeaderEnd = other.mHeaderEnd;
    std::memcpy(mHeader, other.mHeader, sizeof(mHeader));
}

// The reference is dropped before Clear forgets it. An empty handle is skipped, so a repeated call
// does no harm. mHeader keeps its old values, so the slot's state, not the header, tells whether
// they count.
void ReverbIR1::FilterInfo::Release() {
    if (mHandle.GetReference()) mHandle.GetReference()->RemoveRef();
    mHandle.Clear();
    mBlockOffset = mHeaderEnd = 0;
}

PlugInDescRunTime* ReverbIR1::GetPlugInDescRunTime() {
    return &sDesc;
}

uint32_t ReverbIR1::GetSize(const PlugInConfig1*) {
    return sizeof(ReverbIR1);
}

bool ReverbIR1::CreateInstance(PlugIn* memory, const Param* params) {
    auto* r = PlugIn::InitializeWith(PlugInMemory<ReverbIR1>(memory), &ReverbIR1::mAttributes, nullptr, nullptr);
    r->mGuard.Init(r);
    Param ctor[2];
    ReadConstructorParams(r, params, ctor, 2);
    r->mReserve = ctor[0].GetFloat();
    r->mbUseEnvelopes = ctor[1].GetInt() != 0;
    for (int s = 0; s < 2; ++s) {
        r->mSlotState[s] = kIdle;
        r->mCurrent[s].mHandle.Clear();
        r->mPending[s].mHandle.Clear();
    }
    r->mEngine.SetChannels(r->GetInputChannels(), r->GetOutputChannels());
    r->mActive = 0;
    // Makes the first Configure lay out the engine anew; Process then turns it off until the next
    // fresh start.
    r->mbRelayout = true;
    return true;
}

ReverbIR1::~ReverbIR1() {
    ClearReferences(0);
    ClearReferences(1);
}

void ReverbIR1::EventEvent(unsigned event, Param* params) {
    if (event == 0) {
        auto* ref = static_cast<BufferReference*>(params[2].GetPointer());
        // The command holds the buffer alive until its handler takes the reference over.
        if (ref) ref->AddRef();
        // If the command could not be queued, its handler will not run, so the reference taken
        // above is given back here.
        if (!GetSystem()->SetParamHandler(&ApplyReverbHandler, this, 3, params) && ref) ref->RemoveRef();
    } else if (event == 1) {
        GetSystem()->SetParamHandler(&StopReverb1Handler, this, 1, params);
    }
}

// Leaves mPending alone on purpose: ApplyReverbHandler calls this after storing the new asset
// there, and releasing it would lose that asset. Callers that want both slots empty call
// ClearReferences as well.
void ReverbIR1::Reset() {
    mEngine.Reset();
    mActive = 0;
    for (int s = 0; s < 2; ++s) {
        mSlotState[s] = kIdle;
        mCurrent[s].Release();
    }
}

void ReverbIR1::ClearReferences(int slot) {
    mCurrent[slot].Release();
    mPending[slot].Release();
}

// Takes its sizes from the pending header, so that must be filled in first.
bool ReverbIR1::AllocateMemory(int slot) {
    const int32_t* h = mPending[slot].mHeader;
    const float rate = GetSystem()->GetMixerSampleRate();
    const double reserve = double(mReserve) * double(rate);
    // Rounds the reserve up to whole samples: 0.125 s at 44100 Hz is 5512.5 and becomes 5513.
    const int samples = int(reserve) + (double(int(reserve)) < reserve ? 1 : 0);
    return mEngine.AllocateMemory(kFrame, h[5], h[7], h[3], samples) != 0;
}

bool ReverbIR1::ReAllocateMemory(int slot) {
    const int32_t* h = mPending[slot].mHeader;
    return mEngine.ReAllocateMemory(h[5], h[7], h[3]);
}

bool ReverbIR1::AllocateEnvelope(int slot) {
    const int32_t* h = mPending[slot].mHeader;
    return mEngine.AllocateEnvelope(slot, h[5], h[3]);
}

// Returns null for a usable asset, otherwise the reason for the log. It changes nothing in the
// plug-in, and the header it fills counts only when null is returned.
const char* ReverbIR1::CheckAsset(BufferReference* ref, uintptr_t offset, int slot, int32_t header[8]) const {
    if (!ref) return "no buffer";
    const uint64_t size = ref->GetBufferDesc().mWords[0];
    if (offset & 1u) return "odd offset";
    // Summed in 64 bits, so that a large offset cannot wrap round and pass the test.
    if (uint64_t(offset) + kHeaderBytes > size) return "header past the buffer's end";
    WeakBufferHandle pin;
    pin.SetReference(ref);
    pin.Pin();
    if (!pin.GetBuffer()) {
        pin.Unpin();
        return "buffer without memory";
    }
    const char* at = pin.GetBuffer(static_cast<uint32_t>(offset));
    for (int i = 0; i < 8; ++i) {
        int32_t v;
        // Copied bytewise because the offset need only be even, not a multiple of 4.
        std::memcpy(&v, at + 4 * i, 4);
        ENDIAN::PutB(header[i], v);
    }
    pin.Unpin();

    const int32_t channels = header[2], length = header[3], p = header[5], bins = header[6], s = header[7];
    // These tests come first because later ones rely on them: P is a divisor in CeilDiv, and its
    // upper limit keeps 2 * P + 2 within an int.
    if (!IsPowerOfTwo(p) || p < kFrame) return "partition size not a power of two of at least 256";
    if (p > (1 << 20)) return "partition size too large";
    if (s < 2 || (s & 1) || s > 2 * p + 2) return "spectrum size not even and within 2P + 2";
    if (channels != 1 && channels != GetOutputChannels()) return "impulse channels neither 1 nor the output's";
    if (length < 1) return "empty response";
    if (bins < 0 || bins > p + 1) return "bin count outside 0 .. P + 1";
    // Each partition of each channel takes s + 8 shorts. A stereo response of 48000 samples with P
    // = 1024 and s = 2050 has 47 * 2 = 94 blocks of 4116 bytes, 386904 bytes in all.
    const uint64_t blocks = uint64_t(CeilDiv(length, p)) * uint64_t(channels);
    if (uint64_t(offset) + kHeaderBytes + blocks * uint64_t(s + 8) * 2u > size) return "blocks past the buffer's end";
    const int other = 1 - slot;
    if (mSlotState[other] == kApplied || mSlotState[other] == kRunning) {
        // A running slot's header is in mCurrent, while an applied one's is still in mPending
        // until Process moves it. The lengths of the two responses may differ.
        const int32_t* o = (mSlotState[other] == kRunning ? mCurrent[other] : mPending[other]).mHeader;
        if (o[5] != p || o[7] != s || o[2] != channels)
            return "partition, spectrum or channels differ from the playing slot's";
    }
    return nullptr;
}

// Owns the reference that EventEvent took: each early exit for a bad slot or asset drops it, and
// otherwise it passes to mPending. The command's size is returned on failure too.
uint32_t ReverbIR1::ApplyReverbHandler(void* command) {
    ReverbIR1* r;
    Param* params;
    const uint32_t size = System::GetParamHandler(command, r, 3, params);
    const auto offset = reinterpret_cast<uintptr_t>(params[0].GetPointer());
    const int32_t s = params[1].GetInt();
    auto* ref = static_cast<BufferReference*>(params[2].GetPointer());
    if (s != 0 && s != 1) {
        Log::Error("ReverbIR1: impulse response for slot %d ignored", int(s));
        if (ref) ref->RemoveRef();
        return size;
    }
    // Read into a local array, so a refused asset leaves the slot's state and its present response
    // as they were.
    int32_t header[8];
    if (const char* why = r->CheckAsset(ref, offset, s, header)) {
        Log::Error("ReverbIR1: impulse asset at offset %lu ignored: %s", static_cast<unsigned long>(offset), why);
        if (ref) ref->RemoveRef();
        return size;
    }

    FilterInfo& pending = r->mPending[s];
    // Drops an asset that was applied earlier but not yet picked up by Process.
    pending.Release();
    pending.mHandle.SetReference(ref);
    pending.mBlockOffset = static_cast<uint32_t>(offset + kHeaderBytes);
    pending.mHeaderEnd = static_cast<uint32_t>(offset + 32);
    std::memcpy(pending.mHeader, header, sizeof(header));
    pending.mHandle.Pin();
    pending.mHandle.SetReadOnly();
    pending.mHandle.Unpin();
    r->mCurrent[s].Release();

    const int t = 1 - s;
    // Fresh means the other slot has nothing to keep playing, so the whole engine may be reset and
    // sized anew, even with another partition size. Replacing the response of the only running
    // slot is such a case and cuts it off.
    const bool fresh = r->mSlotState[t] == kIdle || r->mSlotState[t] == kStopping;
    bool ok;
    if (fresh) {
        if (r->mSlotState[0] != kIdle || r->mSlotState[1] != kIdle) r->Reset();
        ok = r->AllocateMemory(s);
        r->mbRelayout = true;
    } else {
        ok = r->ReAllocateMemory(s);
        if (ok) r->mEngine.ClearBlocksProcessed(s);
    }
    if (ok && r->mbUseEnvelopes) ok = r->AllocateEnvelope(s);
    if (!ok) {
        Log::Error("ReverbIR1: no memory for the impulse response of slot %d", int(s));
        // After a failed fresh start nothing is left to play, so everything is cleared; otherwise
        // only this slot is given up and the other keeps playing.
        if (fresh) {
            r->Reset();
            r->ClearReferences(0);
            r->ClearReferences(1);
        } else {
            r->mEngine.ResetReverb(s);
            r->mSlotState[s] = kIdle;
            r->ClearReferences(s);
        }
        return size;
    }
    r->mSlotState[s] = kApplied;

    // The new slot is already kApplied here, so its length comes from mPending; a slot that is
    // idle or stopping counts as 0.
    int lengths[2];
    for (int i = 0; i < 2; ++i)
        lengths[i] = r->mSlotState[i] == kRunning ? r->mCurrent[i].mHeader[3]
                                                  : (r->mSlotState[i] == kApplied ? r->mPending[i].mHeader[3] : 0);
    const int p = header[5];
    if (Voice* v = r->GetVoice()) v->ProvideCpuEstimate(r->mEngine.EstimateLoad(lengths, p, header[6], kFrame));
    // A partition of 1024 gives a latency of 768 samples, and one of 256 gives none. The decay
    // adds this to the longer response: 48000 samples become 48768.
    r->SetLatency(float(p - kFrame));
    const int otherLength = lengths[t];
    const int longest = header[3] > otherLength ? header[3] : otherLength;
    r->SetDecay(float(longest + (p - kFrame)));
    return size;
}

uint32_t ReverbIR1::StopReverb1Handler(void* command) {
    ReverbIR1* r;
    Param* params;
    const uint32_t size = System::GetParamHandler(command, r, 1, params);
    const int32_t s = params[0].GetInt();
    if (s > 1) {
        Log::Error("ReverbIR1: stop of slot %d ignored", int(s));
        return size;
    }
    // Testing s < 0 first keeps 1 - s from indexing past the array when s is -1. If the other slot
    // is not playing either, the stop becomes a full reset.
    if (s < 0 || r->mSlotState[1 - s] == kIdle || r->mSlotState[1 - s] == kStopping) {
        r->Reset();
        r->ClearReferences(0);
        r->ClearReferences(1);
    } else if (r->mSlotState[s] != kIdle) {
        // Only marked here; Process resets the engine's side of the slot on a later pass. Dropping
        // the pending reference also cancels a response that was applied but never configured.
        r->mSlotState[s] = kStopping;
        r->ClearReferences(s);
    }
    return size;
}

int ReverbIR1::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* r = static_cast<ReverbIR1*>(plugIn);
    r->mGuard.Hold(r);
    if (r->mActive) {
        for (int s = 0; s < 2; ++s)
            if (r->mSlotState[s] == kStopping) {
                r->mSlotState[s] = kIdle;
                r->mEngine.ResetReverb(s);
                break;
            }
    }
    bool configured = false;
    for (int s = 0; s < 2; ++s) {
        if (r->mSlotState[s] != kApplied) continue;
        r->mCurrent[s].Set(r->mPending[s]);
        // Cleared rather than released: the reference now belongs to mCurrent, and a RemoveRef
        // here would drop it too early.
        r->mPending[s].mHandle.Clear();
        r->mPending[s].mBlockOffset = r->mPending[s].mHeaderEnd = 0;
        const int32_t* h = r->mCurrent[s].mHeader;
        r->mEngine.Configure(kFrame, h[5], h[6], h[7], h[2], h[3], s, r->mbRelayout);
        r->mSlotState[s] = kRunning;
        // No envelope type is -1, so the first pass that uses an envelope after a new response
        // sets it up again.
        r->mLastEnvelopeType[s] = -1;
        // When both slots are configured in one pass, only the first may lay out the engine; a
        // second layout is not asked for.
        r->mbRelayout = false;
        configured = true;
    }
    if (configured) {
        r->mEngine.LoadDistributionCalc(mixer);
        r->mActive = 1;
    }
    SampleBuffer* source = mixer->GetSrcSampleBuffer();
    if (!r->mActive) {
        // With no response configured the output is silence, not the dry input. It is written into
        // the source buffer, as this path does not swap.
        for (unsigned c = 0; c < r->GetOutputChannels(); ++c)
            std::memset(source->LockChannel(c), 0, kFrame * sizeof(float));
        return 1;
    }
    bool use[2] = {false, false};
    if (r->mbUseEnvelopes) {
        for (int s = 0; s < 2; ++s) {
            if (r->mSlotState[s] != kApplied && r->mSlotState[s] != kRunning) continue;
            // Slot 0 reads attributes 2, 3 and 4, and slot 1 reads 5, 6 and 7.
            const int type = r->GetAttributeInt(2 + 3 * s);
            if (type == 0) continue;
            const float level = r->GetAttributeFloat(3 + 3 * s), length = r->GetAttributeFloat(4 + 3 * s);
            // The envelope is set up again only when a value has changed, not on every pass.
            if (type != r->mLastEnvelopeType[s] || level != r->mLastEnvelopeLevel[s] ||
                length != r->mLastEnvelopeLength[s]) {
                r->mLastEnvelopeType[s] = type;
                r->mLastEnvelopeLevel[s] = level;
                r->mLastEnvelopeLength[s] = length;
                r->mEngine.InitializeEnvelope(mixer, s, type, level, length);
            }
            use[s] = true;
        }
    }
    const short* blocks[2] = {nullptr, nullptr};
    for (int s = 0; s < 2; ++s) {
        FilterInfo& info = r->mCurrent[s];
        if (!info.mHandle.GetReference()) continue;
        // The pin is held until Filter has returned, because the block pointer is taken from the
        // pinned buffer. A slot without a reference keeps a null pointer.
        info.mHandle.Pin();
        blocks[s] = reinterpret_cast<const short*>(info.mHandle.GetBuffer(info.mBlockOffset));
    }
    r->mEngine.Filter(mixer, source, mixer->GetDstSampleBuffer(), r->GetSystem(), blocks[0], blocks[1], nullptr,
                      nullptr, r->GetAttributeFloat(0), r->GetAttributeFloat(1), use);
    // Uses the same test as the pinning loop, so pins and unpins stay paired.
    for (int s = 0; s < 2; ++s)
        if (r->mCurrent[s].mHandle.GetReference()) r->mCurrent[s].mHandle.Unpin();
    // Filter is given the destination buffer for its output, and the swap makes that the source
    // for what follows.
    mixer->SwapBuffers();
    return 1;
}

}  // namespace Qel::Audio::Core
