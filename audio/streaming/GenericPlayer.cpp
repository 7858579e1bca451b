/*
 * Plays a queue of requests, each a streamed file or a block of memory, one after another on a
 * voice. Events write command records, whose handlers fill a ring of request slots; the timer
 * callback submits encoded data to decoders, and the mixer pass decodes it. A second ring, of
 * feeds, has positions for writing, decoding and cleaning up, and holds each stream chunk until
 * its samples are played. The mixer pass only marks feeds played and requests finished; the timer
 * callback or RemoveAllRequests releases them.
 */
#include "audio/streaming/GenericPlayer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/core/Mixer.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/core/Voice.h"
#include "audio/decoders/Decoder.h"
#include "audio/streaming/PlayerParams.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

using vx::core::filesys::Stream;

constexpr double kMaxSeconds = 2251799813685248.0;  // 2^51
// Stored as a request's module handle as long as it has no decoder.
constexpr uint8_t kNoModule = 255;

const PlugInModule kModule = {0, &GenericPlayer::PreProcess, &GenericPlayer::Process};
const ChannelMapPair kMaps[] = {{0, kChannelMapAny}, {kChannelMapEnd, 0}};
// The first numbers, 8, 0, 2, 3 and 2, match the parameters listed per event in sParameters, so a
// parameter added there has to be counted here.
const EventDescRunTime kEvents[] = {{8, 0}, {0, 0}, {2, 0}, {3, 0}, {2, 0}};

// The order is positional: one creation parameter (the slot count), three attributes (current id,
// position, duration), then the parameters of each event in event order. EventEvent and
// UpdateAttributes index them by these places.
ParameterDescRunTime sParameters[] = {
    PlayerParam(kParameterDirectionInput, kParameterTypeInt32, 0, 1, 1, 255),
    PlayerParam(kParameterDirectionOutput, kParameterTypeFloat, 0, 0, 0, 4194304),
    PlayerParam(kParameterDirectionOutput, kParameterTypeDouble, 5, 0, -1, kMaxSeconds),
    PlayerParam(kParameterDirectionOutput, kParameterTypeDouble, 5, 0, -1, kMaxSeconds),
    // Event 0: play.
    PlayerParam(kParameterDirectionInput, kParameterTypeDouble, 5, 0, 0, kMaxSeconds),
    PlayerParam(kParameterDirectionInput, kParameterTypeString, 0, 0, 0, 0),
    PlayerParam(kParameterDirectionInput, kParameterTypePointer, 0, 0, 0, 0),
    PlayerParam(kParameterDirectionInput, kParameterTypeDouble, 10, 0, 0, 4294967295.0),
    PlayerParam(kParameterDirectionInput, kParameterTypeUInt, 0, 0, 0, 4294967295.0),
    PlayerParam(kParameterDirectionInput, kParameterTypeInt, 0, 0, 0, 1),
    PlayerParam(kParameterDirectionOutput, kParameterTypeFloat, 0, 0, 0, 4194304),
    PlayerParam(kParameterDirectionInput, kParameterTypeDouble, 10, 0, 0, kMaxSeconds),
    // Event 2: is-request-done.
    PlayerParam(kParameterDirectionInput, kParameterTypeFloat, 0, 0, 0, 4194304),
    PlayerParam(kParameterDirectionOutput, kParameterTypeBool, 0, 0, 0, 1),
    // Event 3: request status.
    PlayerParam(kParameterDirectionInput, kParameterTypeFloat, 0, 0, 0, 4194304),
    PlayerParam(kParameterDirectionOutput, kParameterTypeInt32, 10, 0, 0, 2147483647.0),
    PlayerParam(kParameterDirectionOutput, kParameterTypeBool, 0, 0, 0, 1),
    // Event 4: modify start time.
    PlayerParam(kParameterDirectionInput, kParameterTypeDouble, 5, 0, 0, kMaxSeconds),
    PlayerParam(kParameterDirectionInput, kParameterTypeFloat, 0, 0, 0, 4194304),
};

PlugInDescRunTime sDesc = SourceDesc("GenericPlayer", &GenericPlayer::GetSize, &GenericPlayer::CreateInstance, &kModule,
                                     kMaps, sParameters, kEvents, MakeId("GeP0"), 1, 3, 5, true);

// The instance is one block: the object, one declick float per channel, then the array of
// RequestInternal. These two offsets define that layout for GetSize and the buffer getters alike.
size_t DeclickOffset() {
    return AlignUp<size_t>(sizeof(GenericPlayer), 8);
}
size_t RequestOffset(unsigned channels) {
    return AlignUp<size_t>(DeclickOffset() + 4u * channels, 8);
}

// GetSize and CreateInstance both call this, so the block and the slot loops agree. The negated
// test turns NaN and anything below 1 into 1; 3.7 gives 3, and 256 or more gives 255, the most
// mSlotCount can hold.
unsigned SlotCountOf(const Param* params) {
    double v = params ? ParamNumber(params[0]) : 1.0;
    if (!(v >= 1.0)) v = 1.0;
    return v >= 256.0 ? 255u : unsigned(v);
}

// States in which a stream request brings no further chunks; those already cut may still be
// waiting to be taken.
bool Ended(int requestState) {
    return requestState == Stream::kRequestComplete || requestState == Stream::kRequestCancelled ||
           requestState == Stream::kRequestFree;
}

}  // namespace

PlugInDescRunTime* GenericPlayer::GetPlugInDescRunTime() {
    return &sDesc;
}

// A configuration with no output channels is sized for 8. The channel count used here must not be
// smaller than mOutputChannelsAtCreation, or the request array would run past the block.
uint32_t GenericPlayer::GetSize(const PlugInConfig1* config) {
    const unsigned channels = config->mOutputChannels ? config->mOutputChannels : 8;
    const unsigned slots = SlotCountOf(config->mpParams);
    return uint32_t(AlignUp<size_t>(RequestOffset(channels) + slots * sizeof(RequestInternal), 8));
}

float* GenericPlayer::GetDeclickBuffer() const {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(const_cast<GenericPlayer*>(this)) + DeclickOffset());
}

// Offsets by the channel count at creation, not the current one: Mix changes the output channels
// from file to file, and the array must not move with them.
GenericPlayer::RequestInternal* GenericPlayer::GetRequestInternalBuffer() const {
    return reinterpret_cast<RequestInternal*>(reinterpret_cast<char*>(const_cast<GenericPlayer*>(this)) +
                                              RequestOffset(mOutputChannelsAtCreation));
}

// Puts everything beyond the instance itself into one external block: the feed descriptors, the
// external requests, the format readers and the parser contexts. On failure it undoes its own
// steps and leaves mpExternal null, which ReleaseEvent takes as nothing to release.
bool GenericPlayer::CreateInstance(PlugIn* memory, const Param* params) {
    auto* g =
        PlugIn::InitializeWith(PlugInMemory<GenericPlayer>(memory), &GenericPlayer::mAttributes, nullptr, nullptr);
    System* system = g->GetSystem();
    g->mpRegistry = GenericFormatRegistry::GetInstance(system);
    const unsigned slots = SlotCountOf(params);
    g->mSlotCount = uint8_t(slots);
    g->mMixerRate = system->GetMixerSampleRate();
    // The size of one parser context, rounded up to 4 so that consecutive contexts stay aligned;
    // without a registry 4 bytes stand in.
    const uint32_t context = g->mpRegistry ? AlignUp<uint32_t>(g->mpRegistry->GetMaxParserContextSize(), 4) : 4;

    // This pass only adds up sizes. The LinearAlloc calls below must repeat the same sizes and
    // alignments in the same order, or the last array would overrun the block.
    size_t size = sizeof(ExternalImplemention);
    const size_t feedAt = LinearAllocAddSize(size, kFeedSlots * sizeof(DecoderFeedDescExternal), 8);
    const size_t requestsAt = LinearAllocAddSize(size, slots * sizeof(RequestExternal), 8);
    const size_t readersAt = LinearAllocAddSize(size, slots * sizeof(FormatReader), 8);
    const size_t contextsAt = LinearAllocAddSize(size, size_t(slots) * 2 * context, 4);
    (void)feedAt;
    (void)requestsAt;
    (void)readersAt;
    (void)contextsAt;
    void* block = System::New2Alloc("GenericPlayer::ExternalImplemention", size, 16, system->GetAllocator());
    if (!block) return false;
    // The feed descriptors and external requests are not constructed one by one; they start out as
    // these zero bytes.
    std::memset(block, 0, size);
    auto* x = new (block) ExternalImplemention();
    char* cursor = static_cast<char*>(block) + sizeof(ExternalImplemention);
    LinearAlloc(x->mpFeedDescs, cursor, kFeedSlots * sizeof(DecoderFeedDescExternal), 8);
    LinearAlloc(x->mpRequests, cursor, slots * sizeof(RequestExternal), 8);
    LinearAlloc(x->mpReaders, cursor, slots * sizeof(FormatReader), 8);
    LinearAlloc(x->mpContexts, cursor, size_t(slots) * 2 * context, 4);
    for (unsigned i = 0; i < slots; ++i) {
        // Readers are constructed in place, so both the failure path below and ReleaseEvent have
        // to call their destructors by hand.
        FormatReader* r = new (&x->mpReaders[i]) FormatReader();
        unsigned char* c = x->mpContexts + size_t(i) * 2 * context;
        // Each slot has two contexts side by side, the chunk parser's and then the data parser's.
        // They are apart because cutting runs ahead of reading; with 8-byte contexts a slot takes
        // 16 bytes.
        r->Init(g->mpRegistry, c, c + context, context);
    }
    x->mIdCounter = 0.0f;
    x->mFreeSlots = uint8_t(slots);
    g->mpExternal = x;

    // Has to be set before the loop below, since GetRequestInternal finds its array through this
    // count.
    g->mOutputChannelsAtCreation = g->GetOutputChannels();
    g->mCurrentRate = g->mMixerRate;
    g->mOutputRate = g->mMixerRate;
    for (unsigned i = 0; i < slots; ++i) {
        RequestInternal* r = g->GetRequestInternal(i);
        std::memset(r, 0, sizeof(*r));
        r->mModuleHandle = kNoModule;
    }
    // Registered only after the slots and readers are set up, because TimerCallback uses them.
    if (system->AddTimer(&x->mTimer, &GenericPlayer::TimerCallback, g, "GenericPlayer", kTimerStagePostCommands,
                         kTimerHidden) < 0) {
        for (unsigned i = 0; i < slots; ++i) x->mpReaders[i].~FormatReader();
        x->~ExternalImplemention();
        System::New2Free(block, system->GetAllocator());
        g->mpExternal = nullptr;
        return false;
    }
    x->mbTimerRegistered = 1;
    g->SetPauseTimerHandle(&x->mTimer);
    std::memset(g->GetDeclickBuffer(), 0, g->GetDeclickBufferSize());
    return true;
}

// The order matters: requests go first, while their streams, readers and feed descriptors still
// exist, and the timer is removed before the block it lives in is freed.
void GenericPlayer::ReleaseEvent() {
    if (!mpExternal) return;
    RemoveAllRequests();
    ExternalImplemention* x = mpExternal;
    if (x->mbTimerRegistered) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&x->mTimer);
        x->mbTimerRegistered = 0;
    }
    for (unsigned i = 0; i < mSlotCount; ++i) x->mpReaders[i].~FormatReader();
    x->~ExternalImplemention();
    System::New2Free(x, GetSystem()->GetAllocator());
    mpExternal = nullptr;
}

uint32_t GenericPlayer::GetSystemCpuTicksEvent() const {
    return mpExternal ? mpExternal->mTimer.GetCpuTicks() : 0;
}

// Keeps the frame length for the mixer pass that follows; a negative length counts as 0.
int GenericPlayer::PreProcess(PlugIn* p, Mixer*, bool, int samples) {
    static_cast<GenericPlayer*>(p)->mFrameSize = uint16_t(samples < 0 ? 0 : samples);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Events and commands

void GenericPlayer::EventEvent(unsigned event, Param* params) {
    ExternalImplemention* x = mpExternal;
    if (!x) return;
    switch (event) {
        case kEventPlay: {
            x->mIdCounter += 1.0f;
            // Ids are whole numbers from 1 that restart at 1 after kMaxId, so 0 is never given to
            // a request.
            if (x->mIdCounter > kMaxId) x->mIdCounter = 1.0f;
            params[6].SetFloat(x->mIdCounter);
            // A full player still hands out the id its caller waits on; no request stands behind it.
            if (x->mFreeSlots == 0) return;
            const char* name = params[1].GetPString();
            const size_t length = name ? std::strlen(name) : 0;
            if (length > kMaxNameLength) {
                Log::Error("GenericPlayer: a file name of %zu characters is longer than %zu; request %g is not played",
                           length, kMaxNameLength, double(x->mIdCounter));
                return;
            }
            // The record ends with the name and its terminating zero, rounded up to 4 bytes: a
            // 9-character name adds 10 bytes to the offset of mName before rounding.
            const uint32_t commandLength = AlignUp<uint32_t>(uint32_t(offsetof(PlayCommand, mName) + length + 1), 4);
            auto* c = static_cast<PlayCommand*>(GetSystem()->GetCommandSlot(commandLength));
            // Nothing has been counted yet, so a missing command slot costs no request slot; the
            // caller still has its id.
            if (!c) return;
            ++x->mPendingCommands;
            // The slot is reserved now, not when PlayHandler runs, so further play events before
            // then cannot overbook the ring. RemoveRequest gives it back.
            --x->mFreeSlots;
            c->mHeader.mpHandler = &GenericPlayer::PlayHandler;
            c->mHeader.mpTarget = this;
            c->mStartTime = params[0].GetDouble();
            c->mStartOffset = params[7].GetDouble();
            c->mpMemory = params[2].GetPointer();
            c->mId = x->mIdCounter;
            c->mPoolId = params[4].GetUInt();
            const double bytes = params[3].GetDouble();
            // NaN, zero and negative counts become 0, and large ones stop at the 32-bit maximum,
            // because converting an out-of-range double is undefined.
            c->mByteCount = !(bytes > 0.0) ? 0u : (bytes >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(bytes));
            // The record's length varies with the name, so it is stored for PlayHandler to return.
            c->mLength = uint16_t(commandLength);
            c->mExpel = uint8_t(params[5].GetInt() & 0xFF);
            if (length) std::memcpy(c->mName, name, length);
            c->mName[length] = 0;
            return;
        }
        case kEventStop:
            GetSystem()->SetHandler(&GenericPlayer::StopHandler, this);
            return;
        case kEventIsDone:
            params[1].SetBool(IsRequestDone(params[0].GetFloat()));
            return;
        case kEventStatus:
            Status(params);
            return;
        case kEventStartTime: {
            auto* c = static_cast<ModifyStartTimeCommand*>(GetSystem()->GetCommandSlot(sizeof(ModifyStartTimeCommand)));
            if (!c) return;
            c->mHeader.mpHandler = &GenericPlayer::ModifyStartTimeHandler;
            c->mHeader.mpTarget = this;
            c->mStartTime = params[0].GetDouble();
            c->mId = params[1].GetFloat();
            return;
        }
        default:
            return;
    }
}

// Ids below the current one are done, since requests play in id order. The current id is done once
// its duration reads 0, which UpdateAttributes sets when idle: while 3 plays, 2 is done and 4 is
// not; when idle after 5, 5 is done too.
bool GenericPlayer::IsRequestDone(float id) const {
    const float current = mAttributes[0].GetFloat();
    return id < current || (id == current && mAttributes[2].GetDouble() == 0.0);
}

void GenericPlayer::Status(Param* params) const {
    const float id = params[0].GetFloat();
    params[1].SetInt(0);
    if (IsRequestDone(id)) {
        params[2].SetBool(true);
        return;
    }
    params[2].SetBool(false);
    // If no decodable request has this id, the answer stays at 0 bytes and not complete, as for a
    // request whose header has not been read.
    int found = -1;
    for (unsigned i = 0; i < mSlotCount; ++i) {
        const RequestInternal* r = GetRequestInternal(i);
        if (IsRequestDecodable(r->mState) && r->mId == id) found = int(i);
    }
    if (found < 0) return;
    const RequestExternal* x = GetRequestExternal(unsigned(found));
    int ready = 0;
    if (x->mpStream) {
        ready = x->mpStream->Gettable(x->mStreamRequestId);
        const int state = x->mpStream->GetRequestState(x->mStreamRequestId);
        const int streamState = x->mpStream->GetState();
        params[2].SetBool(state == Stream::kRequestComplete || state == Stream::kRequestCancelled ||
                          streamState == Stream::kWaiting || streamState == Stream::kIdle);
    } else {
        // A request without a stream reads from memory, so all its data is there already.
        params[2].SetBool(true);
    }
    // Adds what the stream can still hand out to what is held in feeds, in 64 bits so the sum
    // cannot overflow before it is capped.
    const int64_t total = int64_t(ready < 0 ? 0 : ready) + int64_t(x->mBytesHeld);
    params[1].SetInt(int32_t(total > 2147483647 ? 2147483647 : total));
}

// Turns a play command into a request in the next slot. A stream that cannot be opened does not
// undo the request; it becomes an empty one that Feed and Mix pass over in its turn, so the slot
// order stays intact.
uint32_t GenericPlayer::PlayHandler(void* record) {
    GenericPlayer* g;
    PlayCommand* c;
    System::HandlerGetThis(record, g, c);
    ExternalImplemention* e = g->mpExternal;
    // The record's length is returned even when nothing is done.
    if (!e) return CommandSize(c->mLength);
    if (e->mPendingCommands) --e->mPendingCommands;
    ++e->mWaiting;
    // Slots are filled in ring order, the same order in which they are fed, played and cleaned up.
    const unsigned slot = e->mNextSlot;
    e->mNextSlot = IncrementCircularIndex<uint8_t>(e->mNextSlot, g->mSlotCount);

    RequestInternal* r = g->GetRequestInternal(slot);
    r->mStartTime = c->mStartTime;
    r->mpDecoder = nullptr;
    r->mId = c->mId;
    r->mSampleRate = 0.0f;
    // -1 stands for a length not known yet, while 0 means nothing to play and makes both Feed and
    // Mix skip the request.
    r->mSampleCount = -1;
    r->mDropCount = 0;
    r->mOffsets[0] = r->mOffsets[1] = 0;
    r->mInstanceSize = 0;
    r->mModuleHandle = kNoModule;
    r->mState = kQueued;
    r->mChannels = 0;

    RequestExternal* x = g->GetRequestExternal(slot);
    *x = RequestExternal{};
    x->mStartOffset = c->mStartOffset;
    x->mEstimatedDuration = kUnknownDuration;
    x->mpMemory = static_cast<const unsigned char*>(c->mpMemory);
    x->mByteCount = c->mByteCount;
    x->mExpel = c->mExpel;
    // Has to come before QueueStream, which hands this reader to the stream as the parser's user
    // data.
    g->GetFormatReader(slot)->Reset(c->mByteCount);

    if (!x->mpMemory) {
        g->AquireStream(c->mPoolId, slot);
        const bool queued = x->mpStream && g->QueueStream(c->mName, slot);
        if (!queued) {
            // The stream may have been acquired although queueing failed, so it goes back to the
            // pool here.
            if (x->mpStreamDesc) x->mpPool->ReleaseStream(x->mpStreamDesc);
            x->mpPool = nullptr;
            x->mpStream = nullptr;
            x->mpStreamDesc = nullptr;
            // Marks the request as empty, so Feed moves it on to kAllFed without looking for data.
            r->mSampleCount = 0;
        }
    }
    return CommandSize(c->mLength);
}

uint32_t GenericPlayer::StopHandler(void* record) {
    static_cast<GenericPlayer*>(static_cast<CommandHeader*>(record)->mpTarget)->RemoveAllRequests();
    return CommandSize(sizeof(CommandHeader));
}

uint32_t GenericPlayer::ModifyStartTimeHandler(void* record) {
    GenericPlayer* g;
    ModifyStartTimeCommand* c;
    System::HandlerGetThis(record, g, c);
    for (unsigned i = 0; i < g->mSlotCount; ++i) {
        RequestInternal* r = g->GetRequestInternal(i);
        if (!IsRequestActive(r->mState) || r->mId != c->mId) continue;
        // Only a start that still lies in the future can be moved; a request already due keeps its
        // time.
        if (r->mStartTime > g->GetSystem()->GetTime()) r->mStartTime = c->mStartTime;
        break;
    }
    return CommandSize(sizeof(ModifyStartTimeCommand));
}

// Losing one stream drops every request of the player, not only the one that used it.
void GenericPlayer::StreamLostCallback(void* player) {
    static_cast<GenericPlayer*>(player)->RemoveAllRequests();
}

// ---------------------------------------------------------------------------------------------------------------
// Requests and feeding

void GenericPlayer::AquireStream(uint32_t poolId, unsigned slot) {
    // A missing pool or a refused stream leaves mpStream null, which PlayHandler checks before it
    // queues.
    RequestExternal* x = GetRequestExternal(slot);
    x->mpPool = StreamPool::GetInstance(poolId);
    if (!x->mpPool) return;
    x->mpStreamDesc = x->mpPool->AcquireStream(GetVoice()->GetPriority(), &GenericPlayer::StreamLostCallback, this);
    if (x->mpStreamDesc) x->mpStream = x->mpPool->GetVxCoreStream(x->mpStreamDesc);
}

bool GenericPlayer::QueueStream(const char* name, unsigned slot) {
    RequestExternal* x = GetRequestExternal(slot);
    x->mStreamRequestId = x->mpStream->QueueFile(name, static_cast<long long>(x->mStartOffset),
                                                 &FormatReader::ChunkParser, GetFormatReader(slot), 0);
    // Request id 0 means that the stream did not take the file.
    return x->mStreamRequestId != 0;
}

void GenericPlayer::AdvanceFeedingRequest() {
    ExternalImplemention* e = mpExternal;
    // kAllFed tells Mix that no further feed will come for this slot, so the request ends when its
    // last feed has been played.
    GetRequestInternal(e->mFeedingSlot)->mState = kAllFed;
    e->mFeedingSlot = IncrementCircularIndex<uint8_t>(e->mFeedingSlot, mSlotCount);
    if (e->mWaiting) --e->mWaiting;
}

// Runs one chunk through the format's data parser, creates the decoder once the header is known,
// and then either feeds the payload or returns the chunk at once. Memory requests pass no chunk,
// so nothing is handed back for them.
void GenericPlayer::SubmitEncodedData(const void* data, uint32_t bytes, Stream::ChunkInfo* chunk) {
    ExternalImplemention* e = mpExternal;
    const unsigned slot = e->mFeedingSlot;
    RequestInternal* r = GetRequestInternal(slot);
    RequestExternal* x = GetRequestExternal(slot);
    FormatReader* reader = GetFormatReader(slot);
    // The chunk goes back to the stream it came from, even when a failed header gives the stream up below.
    Stream* from = x->mpStream;

    const void* payload = nullptr;
    uint32_t payloadBytes = 0, samples = 0, first = 0, flag = 0;
    reader->ReadChunk(data, bytes, &payload, &payloadBytes, &samples, &first, &flag);

    // The state leaves kQueued inside, so the header is acted on once per request, whether or not
    // a decoder results.
    if (reader->GetDecoderGuid() != 0 && !r->mpDecoder && r->mState == kQueued) {
        r->mState = kHeaderRead;
        r->mSampleCount = reader->GetNumSamples();
        r->mChannels = uint8_t(reader->GetNumChannels() > 255 ? 255 : reader->GetNumChannels());
        r->mSampleRate = reader->GetSampleRate();
        auto* registry = static_cast<DecoderRegistry*>(GetSystem()->GetDecoderRegistry());
        const DecoderDesc* handle = registry ? registry->GetDecoderHandle(reader->GetDecoderGuid()) : nullptr;
        const uint32_t channels = reader->GetNumChannels();
        // The channel limit matches the declick buffer, which has room for the channels at
        // creation only. The decoder is made with as many feeds as the player's own ring.
        if (channels >= 1 && channels <= mOutputChannelsAtCreation && channels <= 64 && handle)
            r->mpDecoder = DecoderRegistry::DecoderFactory(handle, channels, kFeedSlots, GetSystem());
        if (r->mpDecoder) {
            r->mpDecoder->SetOwner(this);
            // Kept in 16 bits for Mix, which reserves this much scratch memory before each decode.
            r->mInstanceSize = uint16_t(std::min<uint32_t>(r->mpDecoder->GetInstanceSize(), 0xFFFF));
            r->mModuleHandle = uint32_t(DecoderRegistry::GetDecoderModuleHandle(handle));
        } else {
            // With no decoder the request becomes empty, so the next pass of Feed steps over it,
            // and its stream is given up at once instead of reading on.
            r->mSampleCount = 0;
            r->mChannels = 0;
            r->mSampleRate = 0.0f;
            r->mModuleHandle = kNoModule;
            if (x->mpStream) {
                x->mpStream->CancelRequest(x->mStreamRequestId);
                x->mpPool->ReleaseStream(x->mpStreamDesc);
                x->mpPool = nullptr;
                x->mpStream = nullptr;
                x->mpStreamDesc = nullptr;
            }
        }
    }

    if (payload && samples > 0 && r->mpDecoder) {
        r->mState = kDataFed;
        const unsigned f = mFeedWrite;
        mFeedWrite = IncrementCircularIndex<uint8_t>(mFeedWrite, uint8_t(kFeedSlots));
        mFeedState[f] = kFeedInDecoder;
        mFeedOwner[f] = uint8_t(slot);
        // A chunk tied to a feed stays out of the stream's hands until FeedCleanUp or
        // RemoveRequest frees that feed.
        GetDecoderFeedDescExternal(f)->mpChunk = chunk;
        // The decoders read no further than the payload's size, so it travels with the samples.
        mFeedDecoderSlot[f] = uint8_t(r->mpDecoder->Feed(
            payload, samples, first ? Decoder::kFeedTypeNew : Decoder::kFeedTypeContinue, 0, nullptr, 0, payloadBytes));
        x->mSamplesFed += samples;
        x->mBytesHeld += bytes;
    } else if (chunk && from) {
        // Chunks that carried no samples, such as a header, go back straight away.
        from->ReleaseChunk(chunk);
    }
    x->mSamplesSeen += int32_t(samples);
    x->mBytesSeen += int32_t(bytes);
    // Scales the samples seen so far to the whole byte count: 22050 samples in the first 100000
    // bytes of a 1000000-byte file at 44100 Hz give 5 seconds.
    if (r->mSampleRate > 0.0f && x->mByteCount != 0 && x->mBytesSeen > 0)
        x->mEstimatedDuration =
            double(x->mByteCount) * double(x->mSamplesSeen) / (double(x->mBytesSeen) * double(r->mSampleRate));
}

// Submits data for the request at the feeding slot until the feed ring is full, no request waits,
// or the stream has nothing ready. Requests are fed strictly in order, so a slow stream holds back
// those behind it; a finished one lets the next start feeding while it still plays.
void GenericPlayer::Feed() {
    ExternalImplemention* e = mpExternal;
    while (e->mWaiting > 0 && mFeedState[mFeedWrite] == kFeedFree) {
        const unsigned slot = e->mFeedingSlot;
        RequestInternal* r = GetRequestInternal(slot);
        RequestExternal* x = GetRequestExternal(slot);
        if (r->mSampleCount == 0) {
            AdvanceFeedingRequest();
            continue;
        }
        if (!x->mpMemory) {
            Stream* s = x->mpStream;
            if (!s) {
                AdvanceFeedingRequest();
                continue;
            }
            // The state is read before the ready count. If it says the request has ended, the
            // count already includes its last chunks; the other way round, chunks arriving in
            // between could be missed.
            const int state = s->GetRequestState(x->mStreamRequestId);
            int ready = s->Gettable(x->mStreamRequestId);
            Stream::ChunkInfo* chunk = ready > 0 ? s->GetChunk() : nullptr;
            if (!chunk) {
                if (Ended(state)) {
                    AdvanceFeedingRequest();
                    continue;
                }
                // The stream is still reading, so the next timer call tries again.
                return;
            }
            // Without a byte count from the caller, the file size takes its place for the duration
            // estimate.
            if (x->mByteCount == 0) {
                const long long size = s->GetFileSize();
                x->mByteCount = size <= 0 ? 0u : (size >= 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(size));
            }
            // What stays ready after this chunk: with 5000 bytes ready and a 2048-byte chunk, 2952
            // are left and the loop goes on with the same request.
            ready -= int(chunk->mSize);
            SubmitEncodedData(chunk->mpData, chunk->mSize, chunk);
            if (ready > 0) continue;
            if (Ended(state)) {
                AdvanceFeedingRequest();
                continue;
            }
            return;
        }
        FormatReader* reader = GetFormatReader(slot);
        // Asks for the whole block as one chunk, in place of the reader's default of 2048. An AIFF
        // file in memory then takes two passes, its header and all its frames.
        reader->SetPreferredChunkSize(x->mByteCount);
        const uint32_t left = x->mByteCount > x->mConsumed ? x->mByteCount - x->mConsumed : 0;
        if (left == 0) {
            AdvanceFeedingRequest();
            continue;
        }
        unsigned char* p = const_cast<unsigned char*>(x->mpMemory) + x->mConsumed;
        unsigned length = 0;
        // No stream is involved, so the parser is called directly, with the reader as its user
        // data just as a stream would pass it.
        const int result = FormatReader::ChunkParser(p, left, 0, reader, nullptr, nullptr, &length);
        bool last = result == Stream::kParseFinal;
        // All the memory is already visible, so waiting for more cannot help; whatever is left
        // goes out as the final piece.
        if (result == Stream::kParseNone || length == 0 || length > left) {
            length = left;
            last = true;
        }
        SubmitEncodedData(p, length, nullptr);
        x->mConsumed += length;
        if (last || x->mConsumed >= x->mByteCount) AdvanceFeedingRequest();
    }
}

// Played feeds are cleaned up first, while the owning requests still have their streams, and the
// freed feed slots can then be refilled by Feed in the same call.
void GenericPlayer::TimerCallback(void* player, float) {
    auto* g = static_cast<GenericPlayer*>(player);
    if (!g->mpExternal || g->GetVoice()->IsExpelled()) return;
    g->FeedCleanUp();
    g->RequestCleanUp();
    g->UpdateAttributes();
    if (!IsRequestActive(g->GetRequestInternal(g->mCurrentSlot)->mState)) return;
    g->Feed();
}

void GenericPlayer::UpdateAttributes() {
    const RequestInternal* r = GetRequestInternal(mCurrentSlot);
    if (!IsRequestActive(r->mState)) {
        // When idle, the last id handed out becomes the current one with duration 0, so
        // IsRequestDone reports it and those before it as done.
        mCurrentId = mpExternal->mIdCounter;
        mAttributes[0].SetFloat(mCurrentId);
        mAttributes[1].SetDouble(0.0);
        mAttributes[2].SetDouble(0.0);
        return;
    }
    // -1 stands for unknown. At 44100 Hz, 22050 samples played give position 0.5; the duration
    // comes from the exact sample count if there is one, else from the estimate.
    double position = -1.0, duration = -1.0;
    if (mCurrentRate != 0.0f) {
        position = double(mSamplesPlayed) / double(mCurrentRate);
        if (mSampleCount != -1)
            duration = double(mSampleCount) / double(mCurrentRate);
        else if (GetRequestExternal(mCurrentSlot)->mByteCount != 0)
            duration = GetRequestExternal(mCurrentSlot)->mEstimatedDuration;
    }
    mAttributes[0].SetFloat(mCurrentId);
    mAttributes[1].SetDouble(position);
    mAttributes[2].SetDouble(duration);
}

// The decoder goes first because its feeds refer to chunk data, then the feeds this slot owns, and
// the stream last, since chunks are handed back through it.
void GenericPlayer::RemoveRequest(unsigned slot) {
    RequestInternal* r = GetRequestInternal(slot);
    RequestExternal* x = GetRequestExternal(slot);
    if (r->mpDecoder) {
        r->mpDecoder->Release();
        r->mpDecoder = nullptr;
    }
    for (unsigned f = 0; f < kFeedSlots; ++f) {
        if (mFeedState[f] == kFeedFree || mFeedOwner[f] != slot) continue;
        mFeedState[f] = kFeedFree;
        DecoderFeedDescExternal* d = GetDecoderFeedDescExternal(f);
        if (d->mpChunk) {
            // Subtracting no more than is held keeps the unsigned count from wrapping.
            x->mBytesHeld -= std::min(x->mBytesHeld, d->mpChunk->mSize);
            // When all requests go at once, chunks are not returned singly; releasing the stream
            // follows directly.
            if (x->mpStream && !mRemovingAll) x->mpStream->ReleaseChunk(d->mpChunk);
        }
        d->mpChunk = nullptr;
    }
    if (x->mpStreamDesc) x->mpPool->ReleaseStream(x->mpStreamDesc);
    x->mpPool = nullptr;
    x->mpStream = nullptr;
    x->mpStreamDesc = nullptr;
    r->mState = kFree;
    ++mpExternal->mFreeSlots;
    // A request played with expel 1 ends the whole voice once it is removed.
    if (x->mExpel == 1) ExpelAfterDecay();
}

void GenericPlayer::RemoveAllRequests() {
    ExternalImplemention* e = mpExternal;
    // Tells RemoveRequest to skip the return of single chunks, and is cleared before any new
    // request can come in.
    mRemovingAll = 1;
    for (unsigned i = 0; i < mSlotCount; ++i)
        if (GetRequestInternal(i)->mState != kFree) RemoveRequest(i);
    mRemovingAll = 0;
    // All ring positions go back to 0 together. PlayHandler, Feed, the clean-up and Mix walk the
    // same slots, so resetting only some would leave them looking at different requests.
    mCurrentSlot = 0;
    e->mFeedingSlot = 0;
    e->mNextSlot = 0;
    e->mOldestSlot = 0;
    e->mWaiting = 0;
    mSamplesPlayed = 0;
    mSampleCount = 0;
    mFeedWrite = mFeedDecode = mFeedCleanUp = 0;
    // Lets the next Mix ramp down from the last samples it played instead of stopping abruptly.
    mDeclickLeft = uint8_t(kDeclickSamples);
}

// Stops at the first feed not yet played. The loop ends even when all were played, because each
// one visited turns into kFeedFree.
void GenericPlayer::FeedCleanUp() {
    while (mFeedState[mFeedCleanUp] == kFeedPlayed) {
        const unsigned f = mFeedCleanUp;
        mFeedState[f] = kFeedFree;
        DecoderFeedDescExternal* d = GetDecoderFeedDescExternal(f);
        if (d->mpChunk) {
            RequestExternal* owner = GetRequestExternal(mFeedOwner[f]);
            owner->mBytesHeld -= std::min(owner->mBytesHeld, d->mpChunk->mSize);
            if (owner->mpStream) owner->mpStream->ReleaseChunk(d->mpChunk);
        }
        d->mpChunk = nullptr;
        mFeedCleanUp = IncrementCircularIndex<uint8_t>(mFeedCleanUp, uint8_t(kFeedSlots));
    }
}

void GenericPlayer::RequestCleanUp() {
    ExternalImplemention* e = mpExternal;
    // Works from the oldest slot on, so a finished request behind an unfinished one waits its
    // turn; the bound keeps the loop to one round of the ring.
    for (unsigned n = 0; n < mSlotCount && GetRequestInternal(e->mOldestSlot)->mState == kFinished; ++n) {
        RemoveRequest(e->mOldestSlot);
        e->mOldestSlot = IncrementCircularIndex<uint8_t>(e->mOldestSlot, mSlotCount);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The mixer pass

bool GenericPlayer::AdvanceCurrentRequest() {
    // Only marks the request finished; its decoder and stream are released later by
    // RequestCleanUp.
    GetRequestInternal(mCurrentSlot)->mState = kFinished;
    mCurrentSlot = IncrementCircularIndex<uint8_t>(mCurrentSlot, mSlotCount);
    mSamplesPlayed = 0;
    mSampleCount = 0;
    const RequestInternal* r = GetRequestInternal(mCurrentSlot);
    const bool decodable = IsRequestDecodable(r->mState);
    if (decodable) {
        mCurrentId = r->mId;
        mCurrentRate = r->mSampleRate;
        mSampleCount = r->mSampleCount;
    }
    // The previous request came to its own end, so there is nothing to ramp down from.
    mDeclickArmed = 0;
    return decodable;
}

// Returns false while the start is 256 samples or more away, else true with the samples of silence
// still needed. At 48000 Hz, 0.01 s is 480 samples and false; 0.002 s gives 96 samples, or 192 at
// pitch 2.
bool GenericPlayer::WaitForStartTime(Mixer* mixer, double startTime, unsigned* wait) const {
    const double d = startTime - mixer->GetTime();
    if (d <= 0.0) {
        *wait = 0;
        return true;
    }
    const float s = float(double(mMixerRate) * d);
    if (s >= 256.0f) return false;
    *wait = unsigned(s * mixer->GetPitch());
    return true;
}

int GenericPlayer::Declick(Mixer* mixer) {
    // The buffer has room for the channels at creation, so a larger current count is cut to that.
    const unsigned channels = std::min<unsigned>(GetOutputChannels(), mOutputChannelsAtCreation);
    const unsigned n = DeclickRamp(mixer, GetDeclickBuffer(), mDeclickLeft, mDeclickArmed, mFrameSize, channels,
                                   GetOutputChannels(), mOutputRate);
    mSamplesOut += n;
    return 1;
}

int GenericPlayer::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* g = static_cast<GenericPlayer*>(p);
    if (!g->mpExternal) {
        mixer->SetSrcNumSamples(0);
        return g->mFrameSize == 0 ? 1 : 0;
    }
    return g->Mix(mixer);
}

// Produces at most one frame from at most one feed: it first passes over requests with nothing to
// play, then announces a change of format, waits for the start time, and decodes.
int GenericPlayer::Mix(Mixer* mixer) {
    if (mDeclickLeft > 0 && mDeclickArmed) return Declick(mixer);
    mDeclickLeft = 0;
    mixer->SetSrcNumSamples(0);
    Decoder* loaded = nullptr;
    StackMemoryHandle scratch;
    int decoded = 0, dropped = 0;
    RequestInternal* r = GetRequestInternal(mCurrentSlot);
    // The common way out. The scratch memory is allocated right before loaded is set, so testing
    // loaded covers both the decoder and the memory.
    auto finish = [&]() {
        if (loaded) {
            loaded->SaveDecoder();
            mixer->GetStackAllocator()->Free(&scratch);
        }
        mixer->SetSrcNumChannels(GetOutputChannels());
        mixer->SetSrcSampleRate(mOutputRate);
        return decoded != 0 || dropped != 0 || mFrameSize == 0 ? 1 : 0;
    };
    if (!IsRequestDecodable(r->mState)) return finish();
    // Past every request that has nothing more to play: all its data played, nothing to play at all, or no
    // decoder (a file no format knew, or one that never opened). One at a time would leave the next such
    // request to be taken for a playable one.
    for (unsigned n = 0; n <= mSlotCount; ++n) {
        // Everything has been submitted and the next feed is free or belongs to another slot, so
        // no samples of this request remain.
        const bool played =
            r->mState == kAllFed && (mFeedState[mFeedDecode] == kFeedFree || mFeedOwner[mFeedDecode] != mCurrentSlot);
        if (!played && r->mSampleCount != 0 && r->mpDecoder) break;
        if (!AdvanceCurrentRequest()) return finish();
        r = GetRequestInternal(mCurrentSlot);
    }
    if (r->mSampleCount == 0 || !r->mpDecoder) return finish();
    // A new rate or channel count takes one pass of its own with no samples, so that following
    // stages see the format before its data. Going from 44100 Hz stereo to 48000 Hz mono, decoding
    // starts with the next pass.
    if (r->mSampleRate != mOutputRate || r->mChannels != GetOutputChannels()) {
        mixer->SetSrcNumSamples(0);
        mixer->SetSrcNumChannels(r->mChannels);
        mixer->SetSrcSampleRate(r->mSampleRate);
        mOutputRate = r->mSampleRate;
        SetOutputChannels(r->mChannels);
        return 1;
    }
    for (unsigned n = 0; n < kFeedSlots && mFeedState[mFeedDecode] == kFeedFree && mFeedDecode != mFeedWrite; ++n)
        mFeedDecode = IncrementCircularIndex<uint8_t>(mFeedDecode, uint8_t(kFeedSlots));
    const unsigned f = mFeedDecode;
    // No data for this position yet; the request stays current and the pass yields no samples.
    if (mFeedState[f] != kFeedInDecoder) return finish();

    if (r->mStartTime != 0.0) {
        unsigned wait = 0;
        if (!WaitForStartTime(mixer, r->mStartTime, &wait)) {
            mSamplesPlayed = 0;
            return finish();
        }
        if (wait > 0) {
            // The start time is kept while silence goes out, so the next pass works out anew how
            // much waiting is left.
            wait = std::min<unsigned>(wait, mFrameSize);
            SampleBuffer* out = mixer->GetDstSampleBuffer();
            for (unsigned c = 0; c < r->mChannels; ++c) std::memset(out->LockChannel(c), 0, wait * sizeof(float));
            mixer->SwapBuffers();
            mixer->SetSrcNumSamples(int(wait));
            mixer->SetSrcNumChannels(r->mChannels);
            mixer->SetSrcSampleRate(r->mSampleRate);
            mSamplesPlayed = 0;
            mSamplesOut += wait;
            return 1;
        }
        // The start has been reached; 0 keeps later passes from looking at the clock again.
        r->mStartTime = 0.0;
    }

    if (!mixer->GetStackAllocator()->Alloc(&scratch, r->mInstanceSize)) return finish();
    loaded = Decoder::LoadDecoder(r->mpDecoder, nullptr, 0, GetSystem());
    uint32_t remaining = loaded->GetSamplesRemaining(mFeedDecoderSlot[f]);
    int drop = std::min<int>(r->mDropCount, int(remaining));
    // One pass never crosses into the next feed: with 300 samples remaining and a frame of 256 it
    // decodes 256, and the next pass only 44.
    const int count = std::min<int>(int(remaining) - drop, mFrameSize);
    SampleBuffer* out = mixer->GetDstSampleBuffer();
    while (drop > 0) {
        // Dropped samples are decoded in blocks of up to 256 into the output buffer, where the
        // real decode then overwrites them.
        const int got = loaded->Decode(out, std::min(drop, 256));
        if (got <= 0) break;
        dropped += got;
        drop -= got;
    }
    decoded = std::max(0, loaded->Decode(out, count));
    mDeclickArmed = 1;
    if (decoded > 0) {
        float* last = GetDeclickBuffer();
        const unsigned channels = std::min<unsigned>(r->mChannels, mOutputChannelsAtCreation);
        // Taken before SwapBuffers, while out still holds the new samples; Declick ramps down from
        // these values after a stop.
        for (unsigned c = 0; c < channels; ++c) last[c] = out->LockChannel(c)[decoded - 1];
    }
    mixer->SwapBuffers();
    mixer->SetSrcNumSamples(decoded);
    mixer->SetSrcNumChannels(r->mChannels);
    mixer->SetSrcSampleRate(r->mSampleRate);
    mSamplesOut += unsigned(decoded);

    mCurrentId = r->mId;
    if (mSamplesPlayed == 0) mSamplesPlayed = r->mOffsets[0] + r->mOffsets[1];
    // Dropped samples count as played, so the position stays true to the file.
    mSamplesPlayed += decoded + dropped;
    mCurrentRate = r->mSampleRate;
    mSampleCount = r->mSampleCount;

    const uint32_t used = uint32_t(decoded + dropped);
    remaining = remaining > used ? remaining - used : 0;
    if (remaining == 0 && (decoded + dropped > 0 || count == 0)) {
        // The mixer pass only marks the feed; FeedCleanUp returns its chunk on the next timer
        // call.
        mFeedState[f] = kFeedPlayed;
        mFeedDecode = IncrementCircularIndex<uint8_t>(mFeedDecode, uint8_t(kFeedSlots));
        // If the last feed ends before Feed has set kAllFed, the request stays current, and the
        // loop at the top of a later pass moves past it.
        if (r->mState == kAllFed &&
            (mFeedState[mFeedDecode] != kFeedInDecoder || mFeedOwner[mFeedDecode] != mCurrentSlot))
            AdvanceCurrentRequest();
    }
    return finish();
}

}  // namespace Qel::Audio::Core
