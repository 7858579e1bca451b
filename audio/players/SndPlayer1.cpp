/*
 * Plays a queue of sound requests from memory, from a stream, or from a memory part continued by a
 * stream. Stop, play and start-time events become commands for the audio thread, while the two
 * queries are answered at once. PlayHandler fills a ring of requests, the timer's Feed hands
 * compressed blocks to decoders through a ring of feed slots, and ProduceFrame decodes those slots
 * in ring order. A request normally goes from free to queued, started, fed, finished and back to
 * free. A feed slot goes from free to submitted, consumed and free. A sample count of 0 marks a
 * failed request, which later steps pass over and finish.
 */
#include "audio/players/SndPlayer1.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "audio/core/Mixer.h"
#include "audio/core/PlugInRegistry.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/core/Voice.h"
#include "audio/decoders/Decoder.h"
#include "audio/players/SeekTable.h"
#include "audio/players/SoundAsset.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

// Two to the power 51, a whole number that a double holds exactly; it is the upper bound of the
// time and offset parameters below.
constexpr double kMax51 = 2251799813685248.0;
}  // namespace

const PlugInModule SndPlayer1::sPlugInModule = {0, &SndPlayer1::PreProcess, &SndPlayer1::Process};
const ChannelMapPair SndPlayer1::sChannelMaps[] = {{0, kChannelMapAny}, {kChannelMapEnd, 0}};
// Rows run in a fixed order: the constructor parameter, the three attributes, then the parameters
// of each event in turn. An event counts its params from its own first row, so params[8] of the
// play event is the last row here. Moving a row changes the index that EventEvent or
// CreateInstance must use.
ParameterDescRunTime SndPlayer1::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeInt32, 0, Param(1.0), 1.0, 255.0, 0},           // queue length
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},      // a0 request id
    {kParameterDirectionOutput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},        // a1 position
    {kParameterDirectionOutput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},        // a2 length
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},       // e1 id
    {kParameterDirectionOutput, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0},             // e1 done
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},       // e2 id
    {kParameterDirectionOutput, kParameterTypeInt32, 10, Param(0.0), 0.0, 2147483647.0, 0},  // e2 bytes
    {kParameterDirectionOutput, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0},             // e2 loaded
    {kParameterDirectionInput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},         // e3 start time
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},       // e3 id
    {kParameterDirectionInput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},         // e4 start time
    {kParameterDirectionInput, kParameterTypeDouble, 10, Param(0.0), 0.0, kMax51, 0},        // e4 file offset
    {kParameterDirectionInput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},         // e4 start offset
    {kParameterDirectionInput, kParameterTypeString, 0, Param(0.0), 0.0, 0.0, 0},            // e4 file name
    {kParameterDirectionInput, kParameterTypePointer, 0, Param(0.0), 0.0, 0.0, 0},           // e4 asset data
    {kParameterDirectionInput, kParameterTypePointer, 0, Param(0.0), 0.0, 0.0, 0},           // e4 seek data
    {kParameterDirectionInput, kParameterTypeUInt, 0, Param(0.0), 0.0, 4294967295.0, 0},     // e4 pool
    {kParameterDirectionInput, kParameterTypeInt, 0, Param(0.0), 0.0, 1.0, 0},               // e4 expel
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},      // e4 new id
};
// The first numbers match the parameters each event uses in EventEvent: 0, 2, 3, 2 and 9. Together
// with the constructor parameter and three attributes they make the 20 rows of the table above, so
// the two tables must change together.
const EventDescRunTime SndPlayer1::sEventDescRunTime[] = {{0, 0}, {2, 0}, {3, 0}, {2, 0}, {9, 0}};
PlugInDescRunTime SndPlayer1::sPlugInDescRunTime = {"SndPlayer1",
                                                    &SndPlayer1::GetSize,
                                                    &SndPlayer1::CreateInstance,
                                                    &sPlugInModule,
                                                    sChannelMaps,
                                                    sParameterDescRunTime,
                                                    sEventDescRunTime,
                                                    nullptr,
                                                    0,
                                                    nullptr,
                                                    {},
                                                    MakeId("SnP1"),
                                                    kPlugInTypeSource,
                                                    1,
                                                    3,
                                                    5,
                                                    0,
                                                    0,
                                                    1,
                                                    0};

namespace {

using vx::core::filesys::Stream;

// Adapts the chunk parser to the stream's callback type and leaves out the filter arguments. The
// cast carries the result over as a number, so both result enums must keep matching values.
Stream::ParseReturnValue Format0Parser(void* data, unsigned size, int id, void*, Stream::FilterFunction, void*,
                                       unsigned* chunk) {
    return static_cast<Stream::ParseReturnValue>(
        SndPlayerFormat0ChunkParser(data, size, id, nullptr, nullptr, nullptr, chunk));
}
// The file is outside input: a chunk of an unknown type takes the rest of the bytes with it, so the stream never
// waits on a chunk that cannot complete.
Stream::ParseReturnValue Format1Parser(void* data, unsigned size, int id, void*, Stream::FilterFunction, void*,
                                       unsigned* chunk) {
    return static_cast<Stream::ParseReturnValue>(
        SndPlayerFormat1ChunkParser_Untrusted(data, size, id, nullptr, nullptr, nullptr, chunk));
}
// Any layout but 0 takes the layout 1 parser. That includes a streamed sound whose header is not
// read yet, because UnpackHeader gives it layout 1 as a placeholder.
Stream::Parser ParserFor(unsigned layout) {
    return layout == 0 ? &Format0Parser : &Format1Parser;
}

inline unsigned NextFeed(unsigned i) {
    return i + 1 >= unsigned(SndPlayer1::kFeedSlots) ? 0 : i + 1;
}
// Offset of the declick buffer, which follows the object. GetSize and CreateInstance both build on
// it, so the memory asked for and the offsets used stay in step.
size_t FixedSize() {
    return AlignUp(sizeof(SndPlayer1), size_t(8));
}

}  // namespace

PlugInDescRunTime* SndPlayer1::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

void SndPlayer1::Install() {
    InstallStandardPlugIn(StandardPlugIn::kSndPlayer1, &SndPlayer1::GetPlugInDescRunTime);
}

// The instance is one block: the object, one float per output channel for declicking, then the
// internal request records. Each part is rounded up to 8 bytes, so three channels take 12 bytes of
// floats and 16 of space. CreateInstance must compute the same layout, or its records would run
// past the block.
uint32_t SndPlayer1::GetSize(const PlugInConfig1* config) {
    unsigned n = 1;
    // The same clamp as in CreateInstance. The upper limit of 255 lets the queue length and the
    // ring indexes fit in 8 bits.
    if (config && config->mpParams) n = static_cast<unsigned>(std::clamp(config->mpParams[0].GetInt(), 1, 255));
    size_t size = FixedSize();
    size = AlignUp(size + 4u * (config ? config->mOutputChannels : 2u), size_t(8));
    size += n * sizeof(RequestInternal);
    return static_cast<uint32_t>(AlignUp(size, size_t(8)));
}

// The records are found by offset from the object. The index is not checked, so callers keep it
// below mQueueLength.
SndPlayer1::RequestInternal* SndPlayer1::GetRequestInternal(unsigned i) const {
    return reinterpret_cast<RequestInternal*>(reinterpret_cast<char*>(const_cast<SndPlayer1*>(this)) + mRequestOffset) +
           i;
}

// Holds one float per output channel as counted at creation, the last sample sent on that channel.
// The buffer does not grow when the channel count changes later.
float* SndPlayer1::GetDeclickBuffer() const {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(const_cast<SndPlayer1*>(this)) + mDeclickOffset);
}

bool SndPlayer1::CreateInstance(PlugIn* memory, const Param* params) {
    SndPlayer1* p = InitializeWith(PlugInMemory<SndPlayer1>(memory), &SndPlayer1::mAttributes, nullptr, nullptr);
    // Cleared before anything can fail and set only after AddTimer succeeds, so that ReleaseEvent
    // removes the timer only when there is one.
    p->mbTimerAdded = 0;
    const unsigned n = params ? static_cast<unsigned>(std::clamp(params[0].GetInt(), 1, 255)) : 1u;
    p->mQueueLength = static_cast<uint8_t>(n);
    // Both offsets are kept in 16 bits, so the object plus its declick floats must stay below
    // 65536 bytes.
    p->mDeclickOffset = static_cast<uint16_t>(FixedSize());
    p->mRequestOffset = static_cast<uint16_t>(AlignUp(FixedSize() + 4u * p->GetOutputChannels(), size_t(8)));
    System* s = p->GetSystem();
    // One allocation holds the External header and one external record per request, apart from the
    // instance memory.
    const size_t externalBytes = sizeof(External) + n * sizeof(RequestExternal);
    void* ext = s->GetAllocator()->Alloc(externalBytes, "SndPlayer1 external buffer", 0, 16, 0);
    if (!ext) {
        Log::Error("audio: no memory for a sound player's requests (%zu bytes)", externalBytes);
        return false;
    }
    std::memset(ext, 0, externalBytes);
    // The memset has already cleared the request records behind this object. Constructing External
    // in place gives its atomics a proper start, and ReleaseEvent runs the destructor by hand
    // before it frees the block.
    p->mpExternal = new (ext) External();
    p->mpExternal->mIdCounter.store(0.0f);
    p->mpExternal->mPending.store(0);
    for (unsigned i = 0; i < n; ++i) {
        RequestInternal* r = p->GetRequestInternal(i);
        std::memset(r, 0, sizeof *r);
        r->mState = kFree;
        // 255 stands for no decoder module, and a negative loop start for a sound that does not
        // loop.
        r->mModuleHandle = 255;
        r->mLoopStart = -1;
    }
    // Fixes the channel limit for the life of the player. StartRequest refuses sounds with more
    // channels, because the declick buffer has room for just this many, while SetOutputChannels
    // may change the live count.
    p->mOutputChannelsAtCreation = p->GetOutputChannels();
    p->mMixerRate = s->GetMixerSampleRate();
    p->mCurrentRate = p->mOutputRate = p->mMixerRate;
    for (FeedSlot& f : p->mFeeds) f = FeedSlot{nullptr, nullptr, 0, 0, kFeedFree, 0};
    if (s->AddTimer(&p->mTimer, &TimerCallback, p, "SndPlayer", kTimerStagePostCommands, kTimerHidden) < 0)
        return false;
    p->mbTimerAdded = 1;
    p->SetPauseTimerHandle(&p->mTimer);
    std::memset(p->GetDeclickBuffer(), 0, 4u * p->GetOutputChannels());
    return true;
}

// Requests go first, because removing them gives back streams, chunks and file names through
// records inside mpExternal. The timer follows, and the block itself is freed last. Pointer and
// flag are cleared, so a second call does nothing.
void SndPlayer1::ReleaseEvent() {
    if (mpExternal) RemoveAllRequests();
    if (mbTimerAdded) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerAdded = 0;
    }
    if (mpExternal) {
        mpExternal->~External();
        GetSystem()->GetAllocator()->Free(mpExternal, 0);
        mpExternal = nullptr;
    }
}

// ---- Events (game thread, System lock held) ----

void SndPlayer1::EventEvent(unsigned event, Param* params) {
    System* s = GetSystem();
    switch (event) {
        case kEventStop:
            // Only queues the command; the requests are removed when StopHandler runs on the audio
            // thread.
            s->SetHandler(&StopHandler, this);
            break;
        case kEventIsRequestDone: {
            // Read in the reverse of the order the audio thread writes them (its length before its current id,
            // its queued id before its handled id), so no answer mixes a newer value with an older one.
            const float asked = params[0].GetFloat();
            const float current = mAttributes[0].GetFloat();
            const float handledId = mLastHandledId;
            std::atomic_thread_fence(std::memory_order_acquire);
            // Feed publishes a length of 0 when no request is active, so 0 reads as idle here.
            const bool idle = mAttributes[2].GetDouble() == 0.0;
            const float queuedId = mLastQueuedId;
            bool done;
            // Ids rise by one per play, so a larger current id means the asked one has passed. An
            // id still ahead is done only if its play was handled but never queued. With asked 5,
            // current 4, handled 5, queued 4 and length 0 the play was dropped and reads done;
            // with queued 5 it is still waiting and does not.
            if (current > asked)
                done = true;
            else if (current == asked)
                done = idle;
            else
                done = handledId >= asked && queuedId < asked && idle;
            params[1].SetBool(done);
            break;
        }
        case kEventGetRequestBuffered: {
            const float asked = params[0].GetFloat();
            int bytes = 0;
            bool loaded = false;
            // An id that matches no active request leaves the answers at 0 bytes and not loaded.
            for (unsigned i = 0; i < mQueueLength; ++i) {
                const RequestInternal* r = GetRequestInternal(i);
                if (!IsRequestActive(i) || r->mId != asked) continue;
                const RequestExternal* e = GetRequestExternal(i);
                // Memory sounds are loaded whole.
                loaded = true;
                if (e->mPlayType != 0) {
                    // Adds the bytes of chunks already taken from the stream to the bytes the
                    // stream still holds. The sum is made in 64 bits and capped, so it cannot
                    // overflow the int parameter.
                    int64_t total = e->mBytesBuffered;
                    if (Stream* stream = e->mpStream) {
                        // Each loop pass is a stream request of its own, while mStreamRequestId
                        // keeps the first one. For the looping sound now playing, the whole stream
                        // is counted instead of that one request.
                        const bool loopingCurrent = r->mLoopStart >= 0 && i == mQueueCurrent;
                        total += loopingCurrent ? stream->Gettable() : stream->Gettable(e->mStreamRequestId);
                        const int request = stream->GetRequestState(e->mStreamRequestId);
                        const int state = stream->GetState();
                        loaded = request == Stream::kRequestComplete || request == Stream::kRequestCancelled ||
                                 state == Stream::kWaiting || state == Stream::kIdle;
                    }
                    bytes = static_cast<int>(std::min<int64_t>(total, 2147483647));
                }
                break;
            }
            params[1].SetInt(bytes);
            params[2].SetBool(loaded);
            break;
        }
        case kEventModifyStartTime: {
            auto* c = static_cast<ModifyStartTimeCommand*>(s->GetCommandSlot(sizeof(ModifyStartTimeCommand)));
            // Without a command slot the event has no effect and the old start time stays.
            if (!c) break;
            c->mHeader.mpHandler = &ModifyStartTimeHandler;
            c->mHeader.mpTarget = this;
            c->mStartTime = params[0].GetDouble();
            c->mId = params[1].GetFloat();
            break;
        }
        case kEventPlay: {
            float id = mpExternal->mIdCounter.load() + 1.0f;
            // Past the highest id the counter starts again at 1, so 0 is never handed out as the
            // id of a play. Ids are floats because the parameters are; a float holds whole numbers
            // this small exactly, so adding 1 does not round.
            if (id > kMaxRequestId) id = 1.0f;
            // The play counts as pending before its id is published: the audio thread, finding the player idle,
            // takes the newest id for its current one only when nothing is pending, and must not take this one
            // while it is still on its way (it would then count as played and done).
            mpExternal->mPending.fetch_add(1);
            mpExternal->mIdCounter.store(id);
            const char* name = params[3].GetPString();
            // Counts the terminator, so a missing or empty name still takes one byte and
            // mFileName[0] exists for PlayHandler to test.
            const size_t nameBytes = name && name[0] ? std::strlen(name) + 1 : 1;
            const size_t size = AlignUp(offsetof(PlayCommand, mFileName) + nameBytes, size_t(8));
            // The command has a variable length because the file name is stored at its end. mSize
            // has 16 bits, so a longer record is not built and the play is treated like one that
            // found no slot.
            auto* c =
                size <= 0xFFFF ? static_cast<PlayCommand*>(s->GetCommandSlot(static_cast<uint32_t>(size))) : nullptr;
            if (c) {
                c->mHeader.mpHandler = &PlayHandler;
                c->mHeader.mpTarget = this;
                c->mStartTime = params[0].GetDouble();
                c->mFileOffset = params[1].GetDouble();
                c->mStartOffset = params[2].GetDouble();
                c->mpData = params[4].GetPointer();
                c->mpSeekData = params[5].GetPointer();
                c->mStreamPool = params[6].GetUInt();
                c->mbExpel = static_cast<uint8_t>(params[7].GetInt() & 0xFF);
                c->mId = id;
                // PlayHandler returns this as the size of the record, since the struct alone does
                // not tell how long the name was.
                c->mSize = static_cast<uint16_t>(CommandSize(static_cast<uint32_t>(size)));
                if (nameBytes > 1)
                    std::memcpy(c->mFileName, name, nameBytes);
                else
                    c->mFileName[0] = 0;
            } else {
                // The command was dropped: the request never reaches the audio thread.
                mpExternal->mPending.fetch_sub(1);
            }
            // The id is returned even when the command was dropped. It reads as done later: once
            // no request is active and nothing is pending, Feed takes the newest id as current
            // with a length of 0.
            params[8].SetFloat(id);
            break;
        }
        default:
            break;
    }
}

// ---- Commands (audio thread) ----

uint32_t SndPlayer1::StopHandler(void* record) {
    SndPlayer1* p;
    CommandHeader* c;
    System::HandlerGetThis(record, p, c);
    p->RemoveAllRequests();
    // All three handlers return the size of the record they have handled.
    return sizeof(CommandHeader);
}

uint32_t SndPlayer1::ModifyStartTimeHandler(void* record) {
    SndPlayer1* p;
    ModifyStartTimeCommand* c;
    System::HandlerGetThis(record, p, c);
    for (unsigned i = 0; i < p->mQueueLength; ++i) {
        RequestInternal* r = p->GetRequestInternal(i);
        if (!p->IsRequestActive(i) || r->mId != c->mId) continue;
        // Only a start still ahead can be moved. At time 10, a request due at 12 can be set to 11,
        // but one with start 0 or 9 keeps its time. A new time already past makes the sound start
        // at the next chance, since WaitForStartTime then finds nothing to wait for.
        if (r->mStartTime > p->GetSystem()->GetTime()) r->mStartTime = c->mStartTime;
        break;
    }
    return CommandSize(sizeof(ModifyStartTimeCommand));
}

uint32_t SndPlayer1::PlayHandler(void* record) {
    SndPlayer1* p;
    PlayCommand* c;
    System::HandlerGetThis(record, p, c);
    // Lowered before the request is queued, which is harmless because Feed runs on this same
    // thread and cannot see the state in between.
    p->mpExternal->mPending.fetch_sub(1);
    // The handled id is written last on every way out: the game thread asks about the play while this runs, and a
    // play handled but not yet queued counts as dropped, so done.
    const auto handled = [p, c] {
        std::atomic_thread_fence(std::memory_order_release);
        p->mLastHandledId = c->mId;
        return uint32_t(c->mSize);
    };
    const unsigned i = p->mQueueWrite;
    RequestInternal* r = p->GetRequestInternal(i);
    // The ring is written in order, so a slot in use at the write index means the queue is full.
    // The play is dropped, and as it is handled but not queued it reads as done.
    if (r->mState != kFree) return handled();
    RequestExternal* e = p->GetRequestExternal(i);
    r->mId = c->mId;
    r->mpDecoder = nullptr;
    r->mStartTime = c->mStartTime;
    r->mModuleHandle = 255;
    // Clears stream, pool and name pointers left by the slot's last request, so that
    // ReleaseRequestStream can run on any failure below without touching old ones.
    std::memset(e, 0, sizeof *e);
    e->mFileOffset = c->mFileOffset;
    e->mbExpel = c->mbExpel;
    r->mState = kQueued;
    p->UnpackHeader(i, c->mpData);
    // A streamed layout-1 sound keeps its header in the stream's first chunk; a start offset needs it now, from the
    // copy in the seek table.
    if (c->mStartOffset > 0.0 && r->mChannels == 0 && c->mpSeekData) {
        if (const void* h = SeekTableParser::ParseHeaderData(c->mpSeekData)) {
            p->UnpackHeader(i, h);
            // UnpackHeader set the data pointer from the copy in the seek table; the sound's own
            // pointer goes back in its place.
            e->mpData = static_cast<const unsigned char*>(c->mpData);
        }
    }
    uint32_t seek = 0;
    if (c->mStartOffset > 0.0) {
        // Seconds become samples: 1.5 s at 48000 Hz is sample 72000. The limit is applied before
        // the cast, as converting a double too large for 32 bits is undefined.
        const double s = c->mStartOffset * r->mSampleRate;
        seek = s >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(s);
    }
    // Looping sounds and sounds split between memory and stream start from the beginning, whatever
    // offset was asked for.
    if (r->mLoopStart >= 0 || e->mPlayType == 2) seek = 0;
    const bool streamed = e->mPlayType == 1 || e->mPlayType == 2;
    // Zero channels means the header is still to come from the stream. Its checks then wait for
    // StartRequest, because the placeholder values would not pass them.
    const bool headerKnown = r->mChannels != 0;
    const char* why = nullptr;
    if (r->mSampleCount <= seek)
        why = nullptr;  // a start offset at or past the end: nothing to say
    else if (e->mPlayType > 2)
        why = "the sound's play type is unknown";
    else if (streamed && !c->mFileName[0])
        why = "a streamed sound needs its file name";
    else if (e->mPlayType != 1 && !e->mpData)
        why = "a sound held in memory needs its data";
    else if (streamed && headerKnown && !p->IsStreamedHeaderUsable(i))
        why = "the streamed sound's header is not usable";
    bool ok = r->mSampleCount > seek && !why;
    if (ok) {
        // Must come before the cursor and the stream are set up, as both start at the mChunkOffset
        // it fills in.
        p->SetSeekData(i, c->mpSeekData, seek);
        if (e->mpData) {
            e->mpChunkCursor = e->mpData + e->mChunkOffset;
            // The loop restarts at the first block unless the walk meets the loop start later.
            e->mpLoopChunk = e->mpChunkCursor;
        }
        if (streamed && !p->SetUpStream(i, c->mStreamPool, c->mFileName, headerKnown)) ok = false;
    }
    if (!ok) {
        if (why) Log::Error("audio: sound player: %s; the request fails", why);
        // Gives back whatever SetUpStream had acquired before it failed; with nothing acquired it
        // only clears fields.
        p->ReleaseRequestStream(i);
        r->mSampleCount = 0;
        r->mState = kFree;
        // A voice played only to be let go must not outlive a request that never plays.
        bool idle = true;
        for (unsigned k = 0; k < p->mQueueLength && idle; ++k) idle = !p->IsRequestActive(k);
        if (c->mbExpel == 1 && idle) p->ExpelAfterDecay();
        return handled();
    }
    r->mState = kQueued;
    p->mQueueWrite = static_cast<uint8_t>((i + 1) % p->mQueueLength);
    // Written before the handled id, with the release fence in handled() between them. A game
    // thread that sees the play as handled therefore also sees it as queued and does not take it
    // for dropped.
    p->mLastQueuedId = c->mId;
    return handled();
}

// Tells whether a header read for a streamed sound can be played. The count 2147483647 is the
// placeholder from UnpackHeader, so it is refused as a real length. A sample rate that is not a
// number fails both comparisons. A loop must start before the end, or a pass would hold no
// samples.
bool SndPlayer1::IsStreamedHeaderUsable(unsigned i) const {
    const RequestInternal* r = GetRequestInternal(i);
    const RequestExternal* e = GetRequestExternal(i);
    return e->mLayout <= 1 && (e->mPlayType == 1 || e->mPlayType == 2) && r->mChannels >= 1 && r->mSampleRate >= 1.0f &&
           r->mSampleRate <= 192000.0f && r->mSampleCount > 0 && r->mSampleCount != 2147483647u &&
           (r->mLoopStart < 0 || static_cast<uint32_t>(r->mLoopStart) < r->mSampleCount);
}

// Borrows a stream and queues the file on it. On false the fields keep what was acquired so far,
// and the caller must pass the request to ReleaseRequestStream.
bool SndPlayer1::SetUpStream(unsigned i, uint32_t poolId, const char* fileName, bool headerKnown) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    StreamPool* pool = StreamPool::GetInstance(poolId);
    if (!pool) {
        Log::Error("audio: sound player: no stream pool %08x for \"%s\"; the request fails", poolId, fileName);
        return false;
    }
    // Stored before the stream is asked for, because ReleaseRequestStream needs both pool and
    // handle to give the stream back.
    e->mpStreamPool = pool;
    e->mpStreamHandle = pool->AcquireStream(GetVoice()->GetPriority(), &StreamLostCallback, this);
    if (!e->mpStreamHandle) {
        Log::Error("audio: sound player: stream pool %08x lends no stream for \"%s\"; the request fails", poolId,
                   fileName);
        return false;
    }
    e->mpStream = pool->GetRwCoreStream(e->mpStreamHandle);
    const bool loops = r->mLoopStart >= 0;
    // The name outlives the command only in this copy: loops queue the file again, and a header still to come
    // may turn out to loop.
    if (loops || !headerKnown) {
        const size_t bytes = std::strlen(fileName) + 1;
        e->mpLoopFileName =
            static_cast<char*>(GetSystem()->GetAllocator()->Alloc(bytes, "SndPlayer1 StreamLoopFileName", 0, 16, 0));
        if (!e->mpLoopFileName) {
            Log::Error("audio: sound player: no memory for a streamed sound's file name; the request fails");
            return false;
        }
        std::memcpy(e->mpLoopFileName, fileName, bytes);
    }
    // With 10000 samples, 4000 of them in memory and a loop start of 1000, no plain file request
    // is queued. The loop regions queued below then supply samples 4000 onward for the first pass
    // as well.
    const bool loopInMemory =
        e->mPlayType == 2 && loops && static_cast<uint32_t>(r->mLoopStart) < e->mMemorySampleCount;
    const bool wholeInMemory = e->mPlayType == 2 && e->mMemorySampleCount >= r->mSampleCount;
    // A loop start inside the memory part: the streamed part is read once per pass as the loop region.
    if (!loopInMemory) {
        // mChunkOffset is 0 unless a start offset was found in the seek table, in which case
        // reading begins at that later block.
        e->mStreamRequestId = e->mpStream->QueueFile(fileName, static_cast<long long>(e->mFileOffset) + e->mChunkOffset,
                                                     ParserFor(e->mLayout), nullptr, 0);
        if (!e->mStreamRequestId) {
            Log::Error("audio: sound player: the stream takes no more requests; the request fails");
            return false;
        }
    }
    // Two regions are queued at the start and HandleSampleEnd adds one at each wrap, so the stream
    // can read the next pass while the present one is being fed.
    if (loops && !wholeInMemory)
        for (int k = 0; k < 2; ++k)
            if (!QueueLoopRegion(i)) return false;
    return true;
}

bool SndPlayer1::QueueLoopRegion(unsigned i) {
    RequestExternal* e = GetRequestExternal(i);
    if (!e->mpStream || !e->mpLoopFileName) return false;
    const int id = e->mpStream->QueueFile(e->mpLoopFileName, static_cast<long long>(e->mFileOffset) + e->mLoopOffset,
                                          ParserFor(e->mLayout), nullptr, 0);
    // Only the first request's id is kept. GetNextChunk uses it to tell this sound's chunks from
    // older ones on the same stream, so later passes must not replace it.
    if (!e->mStreamRequestId) e->mStreamRequestId = id;
    return id != 0;
}

// Gives back the stream and the copied file name, and can be called again because every pointer is
// cleared. Chunks taken from the stream must have been released before, as RemoveRequest does.
void SndPlayer1::ReleaseRequestStream(unsigned i) {
    RequestExternal* e = GetRequestExternal(i);
    if (e->mpStreamHandle && e->mpStreamPool) e->mpStreamPool->ReleaseStream(e->mpStreamHandle);
    e->mpStreamHandle = nullptr;
    e->mpStream = nullptr;
    e->mpStreamPool = nullptr;
    e->mStreamRequestId = 0;
    if (e->mpLoopFileName) {
        GetSystem()->GetAllocator()->Free(e->mpLoopFileName, 0);
        e->mpLoopFileName = nullptr;
    }
}

// Losing one stream empties the whole queue, including requests held in memory.
void SndPlayer1::StreamLostCallback(void* instance) {
    static_cast<SndPlayer1*>(instance)->RemoveAllRequests();
}

// Copies the asset header into the two request records. Null data describes a streamed layout 1
// sound not yet known: 0 channels mark the missing header, and the largest signed count keeps the
// request from looking empty or ended before the real length arrives.
void SndPlayer1::UnpackHeader(unsigned i, const void* data) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    if (!data) {
        r->mChannels = 0;
        r->mSampleRate = 1.0f;
        r->mSampleCount = 2147483647u;
        r->mLoopStart = -1;
        e->mCodecIndex = 255;
        e->mPlayType = 1;
        e->mMemorySampleCount = 0;
        e->mLoopOffset = 0;
        e->mpData = nullptr;
        e->mLayout = 1;
        return;
    }
    SndPlayerAssetHeader h;
    SndPlayerReadAssetHeader(&h, data);
    r->mChannels = static_cast<uint8_t>(h.mChannels);
    r->mSampleRate = h.mSampleRate;
    r->mSampleCount = h.mSampleCount;
    r->mLoopStart = h.mLoopStart;
    e->mLayout = static_cast<uint8_t>(h.mVersion);
    e->mCodecIndex = static_cast<uint8_t>(h.mCodecIndex);
    e->mPlayType = static_cast<uint8_t>(h.mPlayType);
    e->mMemorySampleCount = h.mMemorySampleCount;
    e->mLoopOffset = h.mLoopOffset;
    e->mpData = h.mpData;
}

// Splits a start position into whole blocks to pass over and samples to drop inside the first
// block fed. A stream skip of 4096 with a decoder skip of 904 makes playback begin at sample 5000.
// Without seek data the sound starts at 0, even if a position was asked for.
void SndPlayer1::SetSeekData(unsigned i, const void* seekData, uint32_t position) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    if (position > 0 && seekData) {
        SeekTableParser parser;
        parser.Parse(seekData, position);
        r->mDecoderSkip = parser.GetDecoderSkip();
        r->mStreamSkip = parser.GetStreamSkip();
        e->mPlayerSkip = parser.GetPlayerSkip();
        e->mChunkOffset = parser.GetChunkOffset();
        e->mpSeekData = parser.GetSeekData();
        e->mSeekDataVersion = parser.GetSeekDataVersion();
        e->mbNewFeed = 1;
        // The blocks before the starting chunk are never fed, so the fed position begins after
        // them and still reaches mSampleCount at the end.
        e->mFedPosition = r->mStreamSkip;
    } else {
        r->mDecoderSkip = r->mStreamSkip = 0;
        e->mPlayerSkip = 0;
        e->mChunkOffset = 0;
        e->mpSeekData = nullptr;
        e->mSeekDataVersion = 0;
        e->mbNewFeed = 1;
    }
}

// ---- Removal ----

void SndPlayer1::RequestCleanUp() {
    // ProduceFrame only marks requests finished; decoders, streams and names are released here, on
    // the timer. The walk stops at the first request not finished, and ends even if all are,
    // because each removed one turns free.
    while (GetRequestInternal(mQueueCleanUp)->mState == kFinished) {
        RemoveRequest(mQueueCleanUp);
        mQueueCleanUp = static_cast<uint8_t>((mQueueCleanUp + 1) % mQueueLength);
    }
}

void SndPlayer1::RemoveRequest(unsigned i) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    if (r->mpDecoder) {
        // The pointer is dropped before the decoder is released, so it cannot be left pointing at
        // freed memory.
        if (mpLoadedDecoder == r->mpDecoder) mpLoadedDecoder = nullptr;
        r->mpDecoder->Release();
        r->mpDecoder = nullptr;
    }
    // Takes this request's slots off the read end of the ring. Each slot is marked consumed on the
    // way, so the walk ends even if the request holds every slot.
    for (unsigned k = mFeedRead; mFeeds[k].mState == kFeedSubmitted && mFeeds[k].mRequest == i; k = NextFeed(k)) {
        mFeeds[k].mState = kFeedConsumed;
        mFeedRead = static_cast<uint8_t>(NextFeed(k));
    }
    // Slots of this request further on (behind another request's) cannot be decoded any more either.
    for (FeedSlot& f : mFeeds)
        if (f.mState == kFeedSubmitted && f.mRequest == i) f.mState = kFeedConsumed;
    FeedCleanUp();
    // Its chunks go back to the stream before the stream goes back to the pool, wherever their slots lie.
    for (FeedSlot& f : mFeeds)
        if (f.mpChunk && f.mRequest == i) ReleaseChunk(f);
    ReleaseRequestStream(i);
    r->mState = kFree;
    // The voice was asked to go once this sound was over, so it is let go after its decay whether
    // the sound ended or was removed.
    if (e->mbExpel == 1) ExpelAfterDecay();
}

void SndPlayer1::RemoveAllRequests() {
    mbRemovingAll = 1;
    // Starts at the oldest request and goes round once; free slots are passed over.
    for (unsigned k = 0, i = mQueueCleanUp; k < mQueueLength; ++k, i = (i + 1) % mQueueLength)
        if (GetRequestInternal(i)->mState != kFree) RemoveRequest(i);
    mbRemovingAll = 0;
    // Every request is free by now, so all three ring indexes can meet at 0.
    mQueueCurrent = mQueueWrite = mQueueCleanUp = 0;
    mPosition = mEnd = 0;
    for (FeedSlot& f : mFeeds) {
        ReleaseChunk(f);
        f.mState = kFeedFree;
    }
    mFeedWrite = mFeedRead = mFeedCleanUp = 0;
    // Arms the fade. If sound was being sent, the next ProduceFrame calls run the last sample
    // values down to zero instead of cutting them off.
    mDeclickCountdown = kDeclickSamples;
}

// Frees consumed slots in ring order and stops at the first one not consumed. A consumed slot
// behind a submitted one waits for it.
void SndPlayer1::FeedCleanUp() {
    while (mFeeds[mFeedCleanUp].mState == kFeedConsumed) {
        // Given back even while every request goes: the stream keeps a taken chunk's bytes until then.
        ReleaseChunk(mFeeds[mFeedCleanUp]);
        mFeeds[mFeedCleanUp].mState = kFeedFree;
        mFeedCleanUp = static_cast<uint8_t>(NextFeed(mFeedCleanUp));
    }
}

// Hands a slot's stream chunk back and takes its bytes off the request's count, stopping at 0
// because the count is unsigned. Slots fed from memory have no chunk and are left alone. The
// stream must still be on loan when this runs.
void SndPlayer1::ReleaseChunk(FeedSlot& f) {
    if (!f.mpChunk) return;
    RequestExternal* e = GetRequestExternal(f.mRequest);
    e->mBytesBuffered = e->mBytesBuffered > f.mpChunk->mSize ? e->mBytesBuffered - f.mpChunk->mSize : 0;
    if (f.mpStream) f.mpStream->ReleaseChunk(f.mpChunk);
    f.mpChunk = nullptr;
    f.mpStream = nullptr;
}

// A count of 0 is the mark of failure; the state is left as it was. Feed skips such a request,
// ProduceFrame marks it finished when it becomes current, and RequestCleanUp then removes it.
void SndPlayer1::FailRequest(unsigned i) {
    RequestInternal* r = GetRequestInternal(i);
    r->mSampleCount = 0;
    r->mModuleHandle = 255;
}

// ---- Feeding (timer, audio thread) ----

void SndPlayer1::TimerCallback(void* context, float) {
    static_cast<SndPlayer1*>(context)->Feed();
}

// Runs once per timer call: cleans up, publishes id, position and length, then feeds blocks until
// the slots or the sample budget run out. Requests are fed in queue order, so the next sound's
// blocks already lie behind the last ones of the present sound.
void SndPlayer1::Feed() {
    if (GetVoice()->IsExpelled()) return;
    FeedCleanUp();
    RequestCleanUp();
    unsigned i = mQueueCurrent;
    if (!IsRequestActive(i)) {
        // The id before the pending count (Play raises the count first), so a play on its way is never taken.
        const float newest = mpExternal->mIdCounter.load();
        if (mpExternal->mPending.load() == 0) mCurrentId = newest;
        mAttributes[0].SetFloat(mCurrentId);
        mAttributes[1].SetDouble(0.0);
        mAttributes[2].SetDouble(0.0);
        return;
    }
    // The length before the id: a new current id seen with the old request's length of 0 would read as done.
    mAttributes[2].SetDouble(mCurrentRate > 0.0f ? double(mEnd) / mCurrentRate : 0.0);
    // Samples become seconds at the sound's own rate: 96000 samples at 48000 Hz read as 2.0. A
    // rate of 0 gives 0 instead of a division by zero.
    mAttributes[1].SetDouble(mCurrentRate > 0.0f ? double(mPosition) / mCurrentRate : 0.0);
    std::atomic_thread_fence(std::memory_order_release);
    mAttributes[0].SetFloat(mCurrentId);
    const unsigned start = i;
    // Steps over failed requests at the head. Coming back to the start means that the whole ring
    // has failed and there is nothing to feed.
    while (IsRequestActive(i) && GetRequestInternal(i)->mSampleCount == 0) {
        i = (i + 1) % mQueueLength;
        if (i == start) return;
    }
    // Counts samples fed in this call. It is tested after each step, so a call can go over the
    // budget by the last block.
    uint32_t budget = 0;
    while (IsRequestActive(i) && mFeeds[mFeedWrite].mState == kFeedFree) {
        RequestInternal* r = GetRequestInternal(i);
        RequestExternal* e = GetRequestExternal(i);
        if (r->mSampleCount == 0) {
            i = (i + 1) % mQueueLength;
            if (i == start) return;
            continue;
        }
        // The voice's priority can change while it plays, so it is passed on to the stream again
        // before feeding.
        if (e->mpStreamHandle) e->mpStreamPool->SetStreamPriority(e->mpStreamHandle, GetVoice()->GetPriority());
        if (r->mState == kQueued) {
            // A request that cannot start yet holds back those behind it for this period, which
            // keeps the slots in play order. One that failed for good has a count of 0 and is
            // passed over next time.
            if (!StartRequest(i, &budget)) return;
            r->mState = kStarted;
        } else if (r->mState == kStarted) {
            // In this state the fed position meets a loop start of 0 only when the wrap's first block could not be
            // submitted yet.
            if (r->mLoopStart >= 0 && e->mFedPosition == static_cast<uint32_t>(r->mLoopStart)) {
                // The test above is for equality, so a loop start is met only on the edge of a
                // block. With blocks of 1024 samples, a loop start of 2048 is met after two
                // blocks.
                if (!HandleLoopStart(i, &budget)) return;
            } else if (e->mFedPosition >= r->mSampleCount) {
                bool ended = false;
                if (!HandleSampleEnd(i, &budget, &ended)) return;
                if (ended) {
                    // All blocks are with the decoder, but the sound may still be playing from
                    // them. Feeding goes straight on to the next request.
                    r->mState = kFed;
                    i = (i + 1) % mQueueLength;
                }
            } else if (!StreamNextChunk(i, &budget, false, false)) {
                return;
            }
        } else {
            i = (i + 1) % mQueueLength;
            if (i == start) return;
        }
        if (budget > kFeedBudget) return;
    }
}

// Gives null when there is no registry or when the codec index maps to an id of 0; StartRequest
// then fails the request.
const DecoderDesc* SndPlayer1::GetDecoderHandle(const DecoderRegistry* registry, unsigned codecIndex) const {
    const uint32_t id = SndPlayerDecoderIndexToGuid(static_cast<int>(codecIndex));
    return registry && id ? registry->GetDecoderHandle(id) : nullptr;
}

// Play type 0 lies wholly in memory, 1 is wholly streamed, and 2 begins in memory and goes on from
// the stream. For type 2 the fed position decides per block: with 4000 samples in memory, a block
// starting at 3000 comes from memory and one starting at 4000 from the stream.
bool SndPlayer1::IsInMemory(unsigned i) const {
    const RequestExternal* e = GetRequestExternal(i);
    return e->mPlayType == 0 || (e->mPlayType == 2 && e->mFedPosition < e->mMemorySampleCount);
}

void SndPlayer1::EndStreamedRequest(unsigned i, const char* why) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    Log::Error("audio: sound player: %s; the sound ends after the %u samples fed", why, e->mFedPosition);
    // What was fed still plays; nothing more is asked of the stream.
    r->mLoopStart = -1;
    // A queued request has fed nothing, yet its fed position may already hold the stream skip of a
    // start offset. Taking 0 keeps that skip from passing for playable samples.
    r->mSampleCount = r->mState == kQueued ? 0 : e->mFedPosition;
    if (r->mSampleCount == 0) FailRequest(i);
}

// Reads a streamed header if one is due, creates the decoder and feeds the first block. False
// covers both "not yet" and "failed"; after a failure the sample count is 0, which stops Feed from
// trying again.
bool SndPlayer1::StartRequest(unsigned i, uint32_t* budget) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    System* s = GetSystem();
    if (e->mLayout == 1 && r->mChannels == 0) {
        Stream::ChunkInfo* chunk = nullptr;
        bool more = true;
        const unsigned char* head = GetNextChunk(i, &chunk, &more);
        if (!head) {
            if (!more) EndStreamedRequest(i, "the stream ended before the sound's header");
            return false;
        }
        const bool isHeader = head[0] == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER && chunk && chunk->mSize >= 12;
        if (isHeader) {
            // The header's bits are read from a zero-padded copy: a short chunk cannot be read past.
            unsigned char copy[24] = {};
            std::memcpy(copy, head, std::min<size_t>(chunk->mSize, sizeof copy));
            UnpackHeader(i, copy);
            // UnpackHeader read the local copy, so a data pointer taken from it would dangle once
            // this block ends.
            e->mpData = nullptr;
            e->mLayout = 1;
        }
        // A header chunk never enters a feed slot, so it goes straight back to the stream. The
        // bytes at head must not be read after this.
        if (chunk) e->mpStream->ReleaseChunk(chunk);
        if (!isHeader || !IsStreamedHeaderUsable(i) || e->mPlayType != 1) {
            r->mChannels = 0;
            EndStreamedRequest(i, "the stream's first chunk is not a usable header");
            return false;
        }
        // Only now is it known that the sound loops. The file name that SetUpStream kept for this
        // case is used to queue the first two passes.
        if (r->mLoopStart >= 0)
            for (int k = 0; k < 2; ++k)
                if (!QueueLoopRegion(i)) {
                    EndStreamedRequest(i, "the stream takes no more requests");
                    return false;
                }
    }
    // When the first block was not ready last time, the retry comes directly here, because the
    // channel count is set and the header is not read twice.
    const auto* registry = static_cast<const DecoderRegistry*>(s->GetDecoderRegistry());
    const DecoderDesc* desc = GetDecoderHandle(registry, e->mCodecIndex);
    Decoder* d = nullptr;
    if (desc && r->mChannels > 0 && r->mChannels <= mOutputChannelsAtCreation)
        d = DecoderRegistry::DecoderFactory(desc, r->mChannels, kFeedSlots, s);
    if (!d) {
        // It can never start: it fails, so that it reads done and the requests behind it play.
        Log::Error("audio: sound player: no decoder for codec index %u with %u channels; the request fails",
                   e->mCodecIndex, r->mChannels);
        FailRequest(i);
        return false;
    }
    d->SetOwner(this);
    r->mpDecoder = d;
    r->mModuleHandle = static_cast<uint32_t>(DecoderRegistry::GetDecoderModuleHandle(desc));
    r->mDecoderInstanceSize = d->GetInstanceSize();
    const bool withSkips = r->mDecoderSkip || r->mStreamSkip || e->mPlayerSkip;
    if (!StreamNextChunk(i, budget, e->mbNewFeed != 0, withSkips)) {
        // Tried again next period (a stream's first chunk may not be read yet), unless it failed for good.
        r->mpDecoder->Release();
        r->mpDecoder = nullptr;
        r->mModuleHandle = 255;
        return false;
    }
    return true;
}

// Reserves the slot at the write index by moving the index on, while the slot itself still reads
// free. A caller that finds no block must set mFeedWrite back.
bool SndPlayer1::GetFeedSlot(unsigned* slot) {
    if (mFeeds[mFeedWrite].mState != kFeedFree) return false;
    *slot = mFeedWrite;
    mFeedWrite = static_cast<uint8_t>(NextFeed(mFeedWrite));
    return true;
}

const unsigned char* SndPlayer1::SubmitChunk(const unsigned char* block, unsigned i, uint32_t* budget, bool newFeed,
                                             bool withSkips, Stream::ChunkInfo* chunk) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    // A block has an 8-byte head in big-endian order: the size, which includes the head, then the
    // sample count. Layout 1 keeps a type in the first byte and the size in the next three; layout
    // 0 uses the low 31 bits. A size of 264 therefore means 256 bytes of payload.
    const uint32_t size = e->mLayout == 1 ? Qel::IO::LoadU24BE(block + 1) : (Qel::IO::LoadU32BE(block) & 0x7FFFFFFFu);
    const uint32_t count = Qel::IO::LoadU32BE(block + 4);
    FeedSlot& f = mFeeds[e->mFeedSlot];
    f.mState = kFeedSubmitted;
    f.mpChunk = chunk;
    // The slot remembers its stream, so the chunk can be returned to the right one without asking
    // the request. The chunk stays out until the slot is consumed, as the decoder reads its bytes
    // in place.
    f.mpStream = chunk ? e->mpStream : nullptr;
    f.mRequest = static_cast<uint8_t>(i);
    const uint32_t skip = withSkips ? r->mDecoderSkip : 0;
    f.mConsumed = skip;
    f.mDecoderSlot = static_cast<uint8_t>(r->mpDecoder->Feed(
        block + 8, count, newFeed ? Decoder::kFeedTypeNew : Decoder::kFeedTypeContinue, skip,
        withSkips ? e->mpSeekData : nullptr, withSkips ? static_cast<uint8_t>(e->mSeekDataVersion) : 0, size - 8));
    *budget += count;
    // Counts the whole block, skipped samples included, because the fed position is measured in
    // the sound and not in output.
    e->mFedPosition += count;
    return block + size;
}

// Returns the next data block, or the header while the channel count is still 0, and moves past
// it. For a stream, null with more set means that nothing has arrived yet, and null with more
// cleared that nothing usable will come. A returned stream chunk belongs to the caller, who must
// release it.
const unsigned char* SndPlayer1::GetNextChunk(unsigned i, Stream::ChunkInfo** chunk, bool* more) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    *chunk = nullptr;
    *more = true;
    if (!IsInMemory(i)) {
        Stream* stream = e->mpStream;
        if (!stream) {
            *more = false;
            return nullptr;
        }
        for (;;) {
            Stream::ChunkInfo* info = stream->GetChunk();
            if (!info) {
                *more = !stream->IsEndOfStream();
                return nullptr;
            }
            // Chunks of a stream request queued before this request's first belong to a request that ended
            // early on the shared stream: they are not this sound's.
            if (e->mStreamRequestId &&
                static_cast<int32_t>((static_cast<uint32_t>(info->mRequestId) & ~0xFFu) -
                                     (static_cast<uint32_t>(e->mStreamRequestId) & ~0xFFu)) < 0) {
                // The ids are compared without their low byte, as a signed difference that stays
                // right when the ids wrap. With a first request of 0x0301, a chunk of 0x0205 is
                // older and is dropped, while one of 0x0402 is kept.
                stream->ReleaseChunk(info);
                continue;
            }
            const unsigned char* block = info->mpData;
            const uint8_t type = info->mSize ? block[0] : 0;
            if (e->mLayout == 1 && type == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER && r->mChannels == 0) {
                *chunk = info;
                return block;
            }
            if (e->mLayout == 1 && info->mSize >= 4 &&
                (type == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER || type == SNDPLAYER_FORMAT1CHUNKTYPE_END ||
                 type == SNDPLAYER_FORMAT1CHUNKTYPE_USER)) {
                stream->ReleaseChunk(info);
                continue;
            }
            // The stream's bytes are outside input: a block must frame exactly the chunk the parser cut, and hold
            // its samples, before a decoder reads it.
            bool usable = info->mSize >= 8 && (e->mLayout == 0 || type == SNDPLAYER_FORMAT1CHUNKTYPE_DATA);
            if (usable) {
                const uint32_t size =
                    e->mLayout == 1 ? Qel::IO::LoadU24BE(block + 1) : (Qel::IO::LoadU32BE(block) & 0x7FFFFFFFu);
                const uint32_t count = Qel::IO::LoadU32BE(block + 4);
                // The tests run from left to right. The payload size is computed only after size
                // equals a chunk of at least 8 bytes, so size - 8 cannot wrap below zero.
                usable =
                    size == info->mSize && count > 0 &&
                    SndPlayerPayloadHolds(SndPlayerDecoderIndexToGuid(e->mCodecIndex), r->mChannels, count, size - 8);
            }
            if (!usable) {
                stream->ReleaseChunk(info);
                Log::Error("audio: sound player: a streamed block of %u bytes does not frame its samples", info->mSize);
                *more = false;
                return nullptr;
            }
            *chunk = info;
            return block;
        }
    }
    // A valid asset meets a data block within a few chunks; the cap keeps a bad one from spinning.
    for (int step = 0; step < 64; ++step) {
        // The cursor moves on before the block is returned, so between calls it points at the
        // block to be fed next. HandleLoopStart relies on this.
        const unsigned char* block = e->mpChunkCursor;
        if (!block) return nullptr;
        if (e->mLayout == 0) {
            e->mpChunkCursor = block + (Qel::IO::LoadU32BE(block) & 0x00FFFFFFu);
            return block;
        }
        const uint8_t type = block[0];
        // The end chunk sends the cursor back to the loop block, or to the first block if no loop
        // start has been met.
        if (type == SNDPLAYER_FORMAT1CHUNKTYPE_END)
            e->mpChunkCursor = e->mpLoopChunk;
        else
            e->mpChunkCursor = block + Qel::IO::LoadU24BE(block + 1);
        if (type == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER) {
            if (r->mChannels == 0) return block;
            continue;
        }
        if (type == SNDPLAYER_FORMAT1CHUNKTYPE_END || type == SNDPLAYER_FORMAT1CHUNKTYPE_USER) continue;
        return block;
    }
    return nullptr;
}

// Takes a slot, finds a block and submits it. False means that nothing was fed: either it is tried
// again next period, or the request has failed or been cut short, which shows in its sample count.
bool SndPlayer1::StreamNextChunk(unsigned i, uint32_t* budget, bool newFeed, bool withSkips) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    const bool inMemory = IsInMemory(i);
    if (!inMemory && r->mState == kQueued && e->mpStream && e->mStreamRequestId &&
        e->mpStream->GetRequestState(e->mStreamRequestId) == Stream::kRequestFree) {
        Log::Error("audio: sound player: the stream's first request has failed; the request fails");
        FailRequest(i);
        return false;
    }
    unsigned slot;
    if (!GetFeedSlot(&slot)) return false;
    Stream::ChunkInfo* chunk = nullptr;
    bool more = true;
    const unsigned char* block = GetNextChunk(i, &chunk, &more);
    if (!block) {
        // No block came, so the reserved slot is given back; otherwise the ring would hold a gap
        // in front of later blocks.
        mFeedWrite = static_cast<uint8_t>(slot);
        // Every block of a memory part is there, so a missing one is a broken asset; a stream that has ended
        // leaves the sound to end after what was fed, and one still reading is asked again next period.
        if (inMemory)
            FailRequest(i);
        else if (!more)
            EndStreamedRequest(i, "the stream ended early");
        return false;
    }
    e->mFeedSlot = static_cast<uint8_t>(slot);
    // Counts the chunk as held; ReleaseChunk takes the same size off again.
    if (chunk) e->mBytesBuffered += chunk->mSize;
    SubmitChunk(block, i, budget, newFeed, withSkips, chunk);
    return true;
}

bool SndPlayer1::HandleLoopStart(unsigned i, uint32_t* budget) {
    // The loop restarts at the block that starts here; every pass feeds it afresh.
    RequestExternal* e = GetRequestExternal(i);
    // Must be noted before the feed below, which moves the cursor past this block.
    if (IsInMemory(i)) e->mpLoopChunk = e->mpChunkCursor;
    return StreamNextChunk(i, budget, true, false);
}

// Ends a sound that does not loop, or winds a looping one back and feeds the first block of its
// next pass.
bool SndPlayer1::HandleSampleEnd(unsigned i, uint32_t* budget, bool* ended) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    *ended = false;
    if (r->mLoopStart < 0) {
        *ended = true;
        return true;
    }
    // Checked before any state changes. With no free slot the fed position stays at the end, and
    // the whole wrap is tried again next period.
    if (mFeeds[mFeedWrite].mState != kFeedFree) return false;
    const uint32_t loopStart = static_cast<uint32_t>(r->mLoopStart);
    // With 10000 samples and a loop start of 2000, feeding goes from 10000 back to 2000.
    // IsInMemory also reads this value, so it must be set before the next block is fetched.
    e->mFedPosition = loopStart;
    switch (e->mPlayType) {
        case 0:
            e->mpChunkCursor = e->mpLoopChunk;
            return StreamNextChunk(i, budget, true, false);
        case 1:
            // The next pass's region goes behind the one about to be read, two passes ahead.
            if (e->mLayout != 1 || e->mpLoopFileName) QueueLoopRegion(i);
            return StreamNextChunk(i, budget, true, false);
        default: {
            bool ok = true;
            // With 4000 samples in memory, a loop start of 1000 feeds the next block from memory
            // and queues the streamed rest behind it. A loop start of 6000 takes the next block
            // straight from the stream.
            if (loopStart < e->mMemorySampleCount) {
                e->mpChunkCursor = e->mpLoopChunk;
                ok = StreamNextChunk(i, budget, true, false);
            }
            if (e->mMemorySampleCount >= r->mSampleCount) return ok;
            QueueLoopRegion(i);
            if (loopStart >= e->mMemorySampleCount) ok = StreamNextChunk(i, budget, true, false);
            return ok;
        }
    }
}

// ---- Output (mix) ----

int SndPlayer1::PreProcess(PlugIn* p, Mixer*, bool, int requested) {
    // ProduceFrame and Declick read this count, so PreProcess has to run before Process. It is
    // limited to what 16 bits hold.
    static_cast<SndPlayer1*>(p)->mSamplesWanted = static_cast<uint16_t>(std::clamp(requested, 0, 0xFFFF));
    return 0;
}

int SndPlayer1::Process(PlugIn* p, Mixer* mixer, bool) {
    return static_cast<SndPlayer1*>(p)->ProduceFrame(mixer);
}

// False means that the start is 256 or more samples away; true gives the silence to send first. At
// 48000 Hz a start 2 ms ahead gives 96 samples at pitch 1, while one 10 ms ahead is 480 samples
// off and waits. The pitch turns output samples into samples of the sound. Less than one sample
// counts as due now.
bool SndPlayer1::WaitForStartTime(Mixer* mixer, double startTime, uint32_t* silence) const {
    *silence = 0;
    const double delta = startTime - mixer->GetTime();
    if (!(delta > 0.0)) return true;
    const double s = double(mMixerRate) * delta;
    if (s >= 256.0) return false;
    *silence = static_cast<uint32_t>(s * mixer->GetPitch());
    return true;
}

// Fades the last sample of each channel to zero in a straight line, over several calls if needed.
// From 0.5 with 10 samples to go, the step is 0.05; after 4 samples, 0.3 and 6 remain, and the
// step is still 0.05. The countdown must not be 0, as it is the divisor.
int SndPlayer1::Declick(Mixer* mixer) {
    const unsigned n = mSamplesWanted;
    const unsigned count = std::min<unsigned>(mDeclickCountdown, n);
    float* values = GetDeclickBuffer();
    const unsigned channels = GetOutputChannels();
    SampleBuffer* dst = mixer->GetDstSampleBuffer();
    for (unsigned c = 0; c < channels; ++c) {
        float* out = dst->LockChannel(c);
        // Channels added since creation have no stored value to fade from, so they get silence.
        if (c >= mOutputChannelsAtCreation) {
            std::fill(out, out + count, 0.0f);
            continue;
        }
        const float step = values[c] / float(mDeclickCountdown);
        float v = values[c];
        for (unsigned k = 0; k < count; ++k) {
            v -= step;
            out[k] = v;
        }
        values[c] = v;
    }
    mDeclickCountdown = static_cast<uint8_t>(mDeclickCountdown - count);
    mixer->SwapBuffers();
    mixer->SetSrcNumChannels(static_cast<int>(channels));
    mixer->SetSrcSampleRate(mOutputRate);
    mixer->SetSrcNumSamples(static_cast<int>(count));
    if (mDeclickCountdown == 0) mbSamplesOutput = 0;
    return 1;
}

// If the next request has not started, the old id stays current with a length of 0, so the
// finished sound reads as done. mbSamplesOutput is cleared because a sound that played to its end
// needs no fade.
void SndPlayer1::AdvanceCurrentRequest() {
    mQueueCurrent = static_cast<uint8_t>((mQueueCurrent + 1) % mQueueLength);
    mPosition = mEnd = 0;
    RequestInternal* r = GetRequestInternal(mQueueCurrent);
    if (r->mState == kStarted || r->mState == kFed) {
        mCurrentId = r->mId;
        mCurrentRate = r->mSampleRate;
        mEnd = r->mSampleCount;
    }
    mbSamplesOutput = 0;
}

int SndPlayer1::ProduceFrame(Mixer* mixer) {
    const unsigned n = mSamplesWanted;
    // A fade in progress uses up the whole call, before any decoding. If nothing was sent since
    // the last sound ended, the countdown is simply dropped below.
    if (mDeclickCountdown && mbSamplesOutput) return Declick(mixer);
    mDeclickCountdown = 0;
    mixer->SetSrcNumSamples(0);
    unsigned decoded = 0;
    // Finishes failed requests at the head of the queue. The guard limits it to one round of the
    // ring.
    for (unsigned guard = 0;
         guard < mQueueLength && IsRequestActive(mQueueCurrent) && GetRequestInternal(mQueueCurrent)->mSampleCount == 0;
         ++guard) {
        GetRequestInternal(mQueueCurrent)->mState = kFinished;
        AdvanceCurrentRequest();
    }
    RequestInternal* r = GetRequestInternal(mQueueCurrent);
    Decoder* d = nullptr;
    if (IsRequestActive(mQueueCurrent) && (r->mState == kStarted || r->mState == kFed)) {
        // A new rate or channel count takes a call of its own: it sends no samples but announces
        // the format, and the next call decodes in it.
        if (r->mSampleRate != mOutputRate || r->mChannels != GetOutputChannels()) {
            mixer->SetSrcNumSamples(0);
            mixer->SetSrcNumChannels(r->mChannels);
            mixer->SetSrcSampleRate(r->mSampleRate);
            mOutputRate = r->mSampleRate;
            SetOutputChannels(r->mChannels);
            return 1;
        }
        // Removing a request can free slots between those of others, so the read index may stand
        // on a free one. It moves on until it finds a slot in use or meets the write index.
        while (mFeeds[mFeedRead].mState == kFeedFree && mFeedRead != mFeedWrite)
            mFeedRead = static_cast<uint8_t>(NextFeed(mFeedRead));
        FeedSlot* f = &mFeeds[mFeedRead];
        if (f->mState == kFeedSubmitted) {
            bool go = true;
            if (r->mStartTime != 0.0) {
                uint32_t silence = 0;
                if (!WaitForStartTime(mixer, r->mStartTime, &silence)) {
                    mPosition = 0;
                    go = false;
                } else if (silence > 0) {
                    // The silence may be longer than this call. The rest is worked out again next
                    // time from the mixer's clock, so nothing needs to be carried over.
                    const unsigned k = std::min<unsigned>(silence, n);
                    for (unsigned c = 0; c < r->mChannels; ++c) {
                        float* out = mixer->GetDstSampleBuffer()->LockChannel(c);
                        std::fill(out, out + k, 0.0f);
                    }
                    mixer->SwapBuffers();
                    mixer->SetSrcNumSamples(static_cast<int>(k));
                    mixer->SetSrcNumChannels(r->mChannels);
                    mixer->SetSrcSampleRate(r->mSampleRate);
                    mPosition = 0;
                    return 1;
                } else {
                    // Cleared so the clock is not looked at again, and so that
                    // ModifyStartTimeHandler can no longer move a sound under way.
                    r->mStartTime = 0.0;
                }
            }
            if (go && r->mpDecoder) {
                d = Decoder::LoadDecoder(r->mpDecoder, GetSystem());
                mpLoadedDecoder = d;
                uint32_t remaining = d->GetSamplesRemaining(f->mDecoderSlot);
                // One call decodes from one feed slot at most. With 300 samples left in the slot
                // and 512 wanted, it asks for 300 and the next call goes on with the next slot.
                const unsigned wanted = std::min<unsigned>(remaining, n);
                decoded = wanted ? static_cast<unsigned>(
                                       std::max(0, d->Decode(mixer->GetDstSampleBuffer(), static_cast<int>(wanted))))
                                 : 0;
                if (decoded) {
                    mbSamplesOutput = 1;
                    // Keeps the last sample of each channel for Declick. It must be read before
                    // SwapBuffers, while the decoded samples are still in the destination buffer.
                    float* values = GetDeclickBuffer();
                    const unsigned keep = std::min<unsigned>(r->mChannels, mOutputChannelsAtCreation);
                    for (unsigned c = 0; c < keep; ++c)
                        values[c] = mixer->GetDstSampleBuffer()->LockChannel(c)[decoded - 1];
                }
                mixer->SwapBuffers();
                mixer->SetSrcNumSamples(static_cast<int>(decoded));
                mixer->SetSrcNumChannels(r->mChannels);
                mixer->SetSrcSampleRate(r->mSampleRate);
                mCurrentId = r->mId;
                // On the first output the position jumps over the samples skipped by a start
                // offset. A loop back to sample 0 passes here too, but looping sounds have no
                // skips, so it adds nothing.
                if (mPosition == 0) mPosition = r->mStreamSkip + r->mDecoderSkip;
                mPosition += decoded;
                f->mConsumed += decoded;
                remaining = remaining > decoded ? remaining - decoded : 0;
                mCurrentRate = r->mSampleRate;
                mEnd = r->mSampleCount;
                // A loop only moves the position back, since Feed has already queued the blocks of
                // the next pass. Otherwise the request is finished and the next one becomes
                // current at once.
                if (mPosition >= r->mSampleCount) {
                    if (r->mLoopStart >= 0) {
                        mPosition = static_cast<uint32_t>(r->mLoopStart);
                    } else {
                        r->mState = kFinished;
                        d->SaveDecoder();
                        AdvanceCurrentRequest();
                        RequestInternal* next = GetRequestInternal(mQueueCurrent);
                        d = IsRequestActive(mQueueCurrent) && next->mpDecoder ? next->mpDecoder : nullptr;
                    }
                }
                // Moves past slots with nothing left, so that the next call begins on one with
                // samples. It looks further only while the next slot belongs to the same decoder.
                // The chunks are given back later, in FeedCleanUp.
                while (remaining == 0 && mFeeds[mFeedRead].mState == kFeedSubmitted) {
                    mFeeds[mFeedRead].mState = kFeedConsumed;
                    mFeedRead = static_cast<uint8_t>(NextFeed(mFeedRead));
                    const FeedSlot& nf = mFeeds[mFeedRead];
                    if (d && nf.mState == kFeedSubmitted && GetRequestInternal(nf.mRequest)->mpDecoder == d)
                        remaining = d->GetSamplesRemaining(nf.mDecoderSlot);
                    else
                        break;
                }
            }
        }
    }
    if (d) d->SaveDecoder();
    mpLoadedDecoder = nullptr;
    mixer->SetSrcNumChannels(GetOutputChannels());
    mixer->SetSrcSampleRate(mOutputRate);
    // A call that asked for no samples also returns 1, so that 0 is left for a call that wanted
    // samples and got none.
    return decoded > 0 || n == 0 ? 1 : 0;
}

}  // namespace Qel::Audio::Core
