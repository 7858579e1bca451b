/*
 * Queues play requests in a ring of slots but gives the mixer no samples: a request made by a play
 * command is finished at birth, and the timer retires it on a later pass. Events run on the
 * caller's side and post commands or read state. The handlers fill the ring at mNextSlot, and the
 * timer consumes it from mCurrentSlot. The timer also drives the streamed path, in which
 * SetupRequest reads a header chunk and FillStreamBuffer pulls data chunks through GetNextChunk.
 * Progress goes out through attributes 15 to 17, which the done query reads back, so ids and
 * mLastRunId must be updated in step with the ring.
 */
#include "audio/streaming/HwPlayer.h"

#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/core/Voice.h"
#include "audio/decoders/AssetReaders.h"
#include "audio/filesys/Stream.h"
#include "audio/players/SoundAsset.h"
#include "audio/streaming/PlayerParams.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

using vx::core::filesys::Stream;

constexpr double kMaxSeconds = 2251799813685248.0;  // 2^51
constexpr auto kIn = kParameterDirectionInput;
constexpr auto kOut = kParameterDirectionOutput;

const PlugInModule kModule = {0, &HwPlayer::PreProcess, &HwPlayer::Process};
const ChannelMapPair kMaps[] = {{0, 1}, {0, 2}, {0, 4}, {0, 6}, {kChannelMapEnd, kChannelMapEnd}};
// The first number of each pair is how many rows the event owns at the end of sParameters: 7 for
// play, 0 for stop, then 2, 3 and 2. Adding a row to an event means changing its count here too.
const EventDescRunTime kEvents[] = {{7, 0}, {0, 0}, {2, 0}, {3, 0}, {2, 0}};
// Row order is the contract. Row 0 is the one creation parameter, the slot count; the 18
// attributes follow, so attribute n sits in row n + 1 and attribute 15, the current id, is the
// first output row. The events' rows come last, in event order, and EventEvent indexes params by
// their place within the event.
ParameterDescRunTime sParameters[] = {
    PlayerParam(kIn, kParameterTypeInt, 6, 1, 1, 255),
    PlayerParam(kIn, kParameterTypeInt, 0, 0, 0, 1),
    PlayerParam(kIn, kParameterTypeFloat, 2, 1, 0, 32),
    PlayerParam(kIn, kParameterTypeFloat, 1, 1, -100000, 100000),
    PlayerParam(kIn, kParameterTypeFloat, 1, 1, -100000, 100000),
    PlayerParam(kIn, kParameterTypeFloat, 1, 0, -100000, 100000),
    PlayerParam(kIn, kParameterTypeFloat, 1, 0, -100000, 100000),
    PlayerParam(kIn, kParameterTypeFloat, 1, 0, -100000, 100000),
    PlayerParam(kIn, kParameterTypeFloat, 1, 0, -100000, 100000),
    PlayerParam(kIn, kParameterTypeFloat, 1, 0, -100000, 100000),
    PlayerParam(kIn, kParameterTypeFloat, 1, 0, 0, 2),
    PlayerParam(kIn, kParameterTypeFloat, 1, 0, -100000, 100000),
    PlayerParam(kIn, kParameterTypeFloat, 1, 0, -100000, 100000),
    PlayerParam(kIn, kParameterTypeInt, 0, 0, 0, 3),
    PlayerParam(kIn, kParameterTypeFloat, 7, 0, 0, 96000),
    PlayerParam(kIn, kParameterTypeFloat, 7, 192000, 0, 192000),
    PlayerParam(kOut, kParameterTypeFloat, 0, 0, 0, 4194304),
    PlayerParam(kOut, kParameterTypeDouble, 5, 0, 0, kMaxSeconds),
    PlayerParam(kOut, kParameterTypeDouble, 5, 0, 0, kMaxSeconds),
    // Event 0: play.
    PlayerParam(kIn, kParameterTypePointer, 0, 0, 0, 0),
    PlayerParam(kIn, kParameterTypeInt, 0, 0, 0, 1),
    PlayerParam(kOut, kParameterTypeFloat, 0, 0, 0, 4194304),
    PlayerParam(kIn, kParameterTypeFloat, 5, 0, 0, 100000),
    PlayerParam(kIn, kParameterTypeDouble, 10, 0, 0, kMaxSeconds),
    PlayerParam(kIn, kParameterTypeString, 0, 0, 0, 0),
    PlayerParam(kIn, kParameterTypeUInt, 0, 0, 0, 4294967295.0),
    // Event 2: is-request-done.
    PlayerParam(kIn, kParameterTypeFloat, 0, 0, 0, 4194304),
    PlayerParam(kOut, kParameterTypeBool, 0, 0, 0, 1),
    // Event 3: request-buffered.
    PlayerParam(kIn, kParameterTypeFloat, 0, 0, 0, 4194304),
    PlayerParam(kOut, kParameterTypeInt, 10, 0, 0, 2147483647.0),
    PlayerParam(kOut, kParameterTypeBool, 0, 0, 0, 1),
    // Event 4: modify start time.
    PlayerParam(kIn, kParameterTypeFloat, 5, 0, 0, 100000),
    PlayerParam(kIn, kParameterTypeFloat, 0, 0, 0, 4194304),
};
PlugInDescRunTime sDesc = SourceDesc("HwPlayer", &HwPlayer::GetSize, &HwPlayer::CreateInstance, &kModule, kMaps,
                                     sParameters, kEvents, MakeId("HPl0"), 1, 18, 5, false);

// Asset files come from outside: the untrusted form makes a chunk size that does not fit the final chunk.
Stream::ParseReturnValue AssetChunkParser(void* data, unsigned size, int id, void*, Stream::FilterFunction, void*,
                                          unsigned* chunk) {
    // Null goes in place of the stream's filter arguments, so a filter set on the stream has no
    // effect on asset chunks.
    return static_cast<Stream::ParseReturnValue>(
        SndPlayerFormat1ChunkParser_Untrusted(data, size, id, nullptr, nullptr, nullptr, chunk));
}

// The request records live behind the object in the same memory block. GetSize and CreateInstance
// both take the offset from here, so the size asked for and the place used can't drift apart. An
// object of 1004 bytes would put the records at 1008.
size_t RequestsOffset() {
    return AlignUp<size_t>(sizeof(HwPlayer), 8);
}

unsigned SlotCountOf(const Param* params) {
    // Written as !(v >= 1.0) so that a NaN also ends up as 1 slot. 0.5 gives 1, 3.9 gives 3 and
    // 300 gives 255, the largest count that fits mSlotCount. GetSize and CreateInstance must be
    // given the same parameter, or the records would overrun the block.
    const double v = params ? ParamNumber(params[0]) : 1.0;
    return !(v >= 1.0) ? 1u : (v >= 255.0 ? 255u : unsigned(v));
}

}  // namespace

PlugInDescRunTime* HwPlayer::GetPlugInDescRunTime() {
    return &sDesc;
}

uint32_t HwPlayer::GetSize(const PlugInConfig1* config) {
    return uint32_t(AlignUp<size_t>(RequestsOffset() + SlotCountOf(config->mpParams) * sizeof(Request), 8));
}

void HwPlayer::CopySettings() {
    // The settings are a snapshot: a later change to an attribute shows up only at the next copy.
    // Attributes 1 to 11 land in mSettings[0] to mSettings[10].
    mAttribute0 = uint8_t(mAttributes[0].GetInt() & 0xFF);
    for (int i = 1; i <= 11; ++i) mSettings[i - 1] = mAttributes[i].GetFloat();
}

bool HwPlayer::CreateInstance(PlugIn* memory, const Param* params) {
    auto* h = PlugIn::InitializeWith(PlugInMemory<HwPlayer>(memory), &HwPlayer::mAttributes, nullptr, nullptr);
    // Cleared before anything can fail, because ReleaseEvent goes by this flag to decide whether
    // there is a timer to remove.
    h->mbTimerRegistered = 0;
    h->mSlotCount = uint8_t(SlotCountOf(params));
    h->mpRequests = reinterpret_cast<Request*>(reinterpret_cast<char*>(h) + RequestsOffset());
    // A zeroed record counts as a free slot, which RemoveRequest relies on as well.
    std::memset(static_cast<void*>(h->mpRequests), 0, h->mSlotCount * sizeof(Request));
    h->mOutputChannels = h->GetOutputChannels();
    h->mMixerRate = h->GetSystem()->GetMixerSampleRate();
    h->mCurrentRate = h->mMixerRate;
    // -1 marks an entry without a hardware context; HwVoicesCleanup puts the same value back.
    for (int32_t& c : h->mHwContexts) c = -1;
    h->CopySettings();
    if (h->GetSystem()->AddTimer(&h->mTimer, &HwPlayer::TimerCallback, h, "HwPlayer", kTimerStagePostCommands,
                                 kTimerHidden) < 0)
        return false;
    h->mbTimerRegistered = 1;
    h->SetHwContext(h->mHwContexts);
    return true;
}

void HwPlayer::ReleaseEvent() {
    SetHwContext(nullptr);
    // The timer goes before the requests and the buffer, since its callback walks the ring and may
    // write to mpHwBuffer.
    if (mbTimerRegistered) {
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerRegistered = 0;
    }
    HwVoicesCleanup();
    RemoveAllRequests();
    if (mpHwBuffer) System::New2Free(mpHwBuffer, GetSystem()->GetAllocator());
    mpHwBuffer = nullptr;
}

// A source needs no input from before it; the mixer asks every plug-in of a voice's input stage.
int HwPlayer::PreProcess(PlugIn*, Mixer*, bool, int) {
    return 0;
}

// The hardware voices would play the requests; the mix gets nothing. The pass reports no samples rather than a
// handled frame: a source that reports a frame without samples would be asked again and again.
int HwPlayer::Process(PlugIn*, Mixer* mixer, bool) {
    mixer->SetSrcNumSamples(0);
    return 0;
}

void HwPlayer::EventEvent(unsigned event, Param* params) {
    System* s = GetSystem();
    switch (event) {
        case kEventPlay: {
            // The id is issued and answered before a command slot is sought, so the caller gets
            // one even if the play is dropped. Past kMaxId the count restarts at 1, not 0, because
            // 0 is the id found in an emptied slot.
            mLastIssuedId += 1.0f;
            if (mLastIssuedId > kMaxId) mLastIssuedId = 1.0f;
            const float id = mLastIssuedId;
            params[2].SetFloat(id);
            const char* path = params[5].GetPString();
            const size_t length = path ? std::strlen(path) : 0;
            // The length is checked first because the record's size has to fit the 16-bit mSize.
            // The size covers the fixed part, the path and its closing zero, rounded up to 4: with
            // mPath at offset 44, a path of 10 characters takes 55 bytes and so 56.
            auto* c = length > kMaxPathLength ? nullptr
                                              : static_cast<PlayCommand*>(s->GetCommandSlot(AlignUp<uint32_t>(
                                                    uint32_t(offsetof(PlayCommand, mPath) + length + 1), 4)));
            if (!c) {
                // Not queued: the id reads done at once, as a play whose command has run and was dropped.
                if (length > kMaxPathLength)
                    Log::Error("HwPlayer: a path of %zu characters is longer than %zu; play %g is dropped", length,
                               kMaxPathLength, double(id));
                // Only done when no play is waiting. With plays 4 and 5 still queued, setting
                // mLastRunId to 6 would make both of them read done before their commands had run.
                if (mPendingCommands == 0) mLastRunId = id;
                return;
            }
            // PlayHandler takes this back. Until then the timer must not treat an empty ring as
            // idle.
            ++mPendingCommands;
            c->mHeader = {&HwPlayer::PlayHandler, this};
            c->mId = id;
            // Must equal the size requested above: PlayHandler returns it so that the command
            // reader can step to the next record.
            c->mSize = uint16_t(AlignUp<uint32_t>(uint32_t(offsetof(PlayCommand, mPath) + length + 1), 4));
            // A null path has length 0 and must not reach memcpy; it is stored as an empty string.
            if (length) std::memcpy(c->mPath, path, length);
            c->mPath[length] = 0;
            c->mDelay = params[3].GetFloat();
            c->mFileOffset = params[4].GetDouble();
            c->mUnsigned = params[6].GetUInt();
            c->mpPointer = params[0].GetPointer();
            c->mExpel = uint8_t(params[1].GetInt() & 0xFF);
            return;
        }
        case kEventStop:
            s->SetHandler(&HwPlayer::StopHandler, this);
            return;
        case kEventIsDone: {
            const float c = mAttributes[15].GetFloat();
            const float id = params[0].GetFloat();
            const bool idle = mAttributes[17].GetDouble() == 0.0;
            // An id is done when playback is past it, or is at it with no duration left, or when
            // its command has run and left nothing playing. Say play 1 has been retired and the
            // ring is empty: the current id is 0 and mLastRunId is 1, so the third test answers
            // true for 1. Play 2, posted but not yet run, fails all three and reads not done.
            params[1].SetBool(c > id || (c == id && idle) || (c < id && mLastRunId >= id && idle));
            return;
        }
        case kEventBuffered:
            Buffered(params);
            return;
        case kEventStartTime: {
            auto* c = static_cast<ModifyStartTimeCommand*>(s->GetCommandSlot(sizeof(ModifyStartTimeCommand)));
            // With no command slot to be had, the request keeps its old start time.
            if (!c) return;
            c->mHeader = {&HwPlayer::ModifyStartTimeHandler, this};
            c->mDelay = params[0].GetFloat();
            c->mId = params[1].GetFloat();
            return;
        }
        default:
            return;
    }
}

void HwPlayer::Buffered(Param* params) const {
    const float id = params[0].GetFloat();
    // These defaults are the answer for an id that is unknown, still being set up or already
    // retired.
    params[1].SetInt(0);
    params[2].SetBool(false);
    for (unsigned i = 0; i < mSlotCount; ++i) {
        const Request* r = GetRequest(i);
        if (r->mId != id || (r->mState != kPlaying && r->mState != kPlayingAppended)) continue;
        // A request that isn't streamed has nothing left to arrive, so it is complete at once and
        // its byte count stays 0.
        if (r->mPlayType != 1) {
            params[2].SetBool(true);
            return;
        }
        // Summed in 64 bits and capped below: 2147483000 bytes handed over plus 1000 waiting would
        // overflow the int parameter, and is reported as 2147483647.
        int64_t bytes = r->mBytesHandedOver;
        bool complete = false;
        if (r->mpStream) {
            const int ready = r->mpStream->Gettable(r->mStreamRequestId);
            bytes += ready > 0 ? ready : 0;
            const int state = r->mpStream->GetRequestState(r->mStreamRequestId);
            const int streamState = r->mpStream->GetState();
            complete = state == Stream::kRequestComplete || state == Stream::kRequestCancelled ||
                       streamState == Stream::kWaiting || streamState == Stream::kIdle;
        }
        params[1].SetInt(int32_t(bytes > 2147483647 ? 2147483647 : bytes));
        params[2].SetBool(complete);
        return;
    }
}

uint32_t HwPlayer::PlayHandler(void* record) {
    HwPlayer* h;
    PlayCommand* c;
    System::HandlerGetThis(record, h, c);
    if (h->mPendingCommands > 0) --h->mPendingCommands;
    // Set before the ring is checked, so that a play dropped for want of a slot still reads done.
    h->mLastRunId = c->mId;
    Request* r = h->GetRequest(h->mNextSlot);
    // The slot at mNextSlot is still taken only when the ring is full. The play is dropped and
    // mNextSlot stays put, so the ring order is kept.
    if (r->mState != kFree) return CommandSize(c->mSize);
    std::memset(static_cast<void*>(r), 0, sizeof(*r));
    r->mId = c->mId;
    // The delay counts from the moment the command runs, not from the caller's event; the record
    // holds absolute system time.
    r->mStartTime = double(c->mDelay) + h->GetSystem()->GetTime();
    r->mFileOffset = c->mFileOffset;
    r->mExpel = c->mExpel;
    r->mCodec = 255;
    // No hardware voice takes the request here: it is over as soon as it is made.
    r->mState = kFinished;
    h->mNextSlot = IncrementCircularIndex<uint8_t>(h->mNextSlot, h->mSlotCount);
    return CommandSize(c->mSize);
}

uint32_t HwPlayer::StopHandler(void* record) {
    static_cast<HwPlayer*>(static_cast<CommandHeader*>(record)->mpTarget)->RemoveAllRequests();
    return CommandSize(sizeof(CommandHeader));
}

uint32_t HwPlayer::ModifyStartTimeHandler(void* record) {
    HwPlayer* h;
    ModifyStartTimeCommand* c;
    System::HandlerGetThis(record, h, c);
    for (unsigned i = 0; i < h->mSlotCount; ++i) {
        Request* r = h->GetRequest(i);
        // Only the first active request with this id is moved. If the play was dropped or has
        // already finished, the command has no effect.
        if (r->mId == c->mId && IsRequestActive(r->mState)) {
            r->mStartTime = double(c->mDelay) + h->GetSystem()->GetTime();
            break;
        }
    }
    return CommandSize(sizeof(ModifyStartTimeCommand));
}

void HwPlayer::StreamLostCallback(void* player) {
    static_cast<HwPlayer*>(player)->RemoveAllRequests();
}

void HwPlayer::FailRequest(unsigned slot, const char* why) {
    Request* r = GetRequest(slot);
    Log::Error("HwPlayer: play %g is refused: %s (%s)", double(r->mId), why, r->mpPath ? r->mpPath : "no path");
    // Failing only marks the request. Its stream and path are released by the timer, which clears
    // the whole ring once the failed request is the current one.
    r->mState = kFailed;
}

void HwPlayer::UnpackHeader(unsigned slot, const unsigned char* payload, uint32_t bytes) {
    Request* r = GetRequest(slot);
    r->mpData = nullptr;
    // No payload means the header is still to come from the stream. Two of these placeholders are
    // tested later: codec 255 makes SetupRequest look for the header, and 0 channels makes
    // GetNextChunk hand it over instead of skipping it.
    if (!payload) {
        r->mChannels = 0;
        r->mSampleRate = 1.0f;
        r->mSampleCount = 0x7FFFFFFF;
        r->mLoopStart = -1;
        r->mCodec = 255;
        r->mPlayType = 1;
        r->mLoopOffset = 0;
        return;
    }
    // The header is read from a copy, so that a short chunk is never read past: its missing bytes read as zeros.
    unsigned char copy[32] = {};
    std::memcpy(copy, payload, bytes < sizeof(copy) ? bytes : sizeof(copy));
    SndPlayerAssetHeader h;
    SndPlayerReadAssetHeader(&h, copy);
    // The reader's data pointer points into the local copy, so it is turned into an offset and
    // applied to the real payload below.
    const size_t dataAt = size_t(h.mpData - copy);
    r->mCodec = uint8_t(h.mCodecIndex);
    r->mSampleRate = h.mSampleRate;
    r->mSampleCount = h.mSampleCount;
    r->mLoopStart = h.mLoopStart;
    r->mLoopOffset = h.mLoopOffset;
    r->mPlayType = uint8_t(h.mPlayType);
    r->mChannels = uint8_t(h.mChannels);
    if (h.mPlayType == 0 && h.mVersion <= 1) {
        // The data starts 8 bytes after the header here. With the header ending at 12, the payload
        // must hold at least 20 bytes, else mpData stays null. The pointer leads into the caller's
        // payload and is good only as long as that is.
        if (dataAt + 8 <= bytes) r->mpData = payload + dataAt + 8;
    } else if (h.mPlayType == 1) {
        BitGetter bits;
        bits.SetBitBuffer(copy + dataAt);
        r->mStreamFormat = uint8_t(bits.GetBits(4));
    }
}

void HwPlayer::QueueLoop(Request* r) {
    if (!r->mpStream || !r->mpPath) return;
    // Another pass starts at the loop point within the file: a file offset of 4096 and a loop
    // offset of 512 give 4608. The request then tracks the newest pass; an id of 0 means nothing
    // was queued, and the old id is kept.
    const int id = r->mpStream->QueueFile(r->mpPath, static_cast<long long>(r->mFileOffset + double(r->mLoopOffset)),
                                          &AssetChunkParser, this, 0);
    if (id) r->mStreamRequestId = id;
}

// Returns a data chunk, or the header if it isn't known yet, and the caller must release it. Other
// chunks are released here. Null means nothing is ready, the stream has ended or the request has
// failed; mStreamState and the request's state tell which.
Stream::ChunkInfo* HwPlayer::GetNextChunk(unsigned slot) {
    Request* r = GetRequest(slot);
    if (!r->mpStream) return nullptr;
    while (Stream::ChunkInfo* chunk = r->mpStream->GetChunk()) {
        // The first byte of a chunk is its type. An empty chunk reads as type 0 and fails the
        // request like an unknown one.
        switch (chunk->mSize && chunk->mpData ? chunk->mpData[0] : 0) {
            case 'D':
                mStreamState = kStreamFlowing;
                return chunk;
            case 'E':
                r->mpStream->ReleaseChunk(chunk);
                // The end of one pass of a looping request is not the end of its data: a further
                // pass is queued in its place, and the stream state is left alone.
                if (r->mLoopStart >= 0) {
                    QueueLoop(r);
                    continue;
                }
                mStreamState = kStreamEnded;
                return nullptr;
            case 'H':
                if (r->mChannels == 0) return chunk;
                r->mpStream->ReleaseChunk(chunk);
                continue;
            case 'U':
                r->mpStream->ReleaseChunk(chunk);
                continue;
            default:
                r->mpStream->ReleaseChunk(chunk);
                FailRequest(slot, "a chunk of an unknown type");
                return nullptr;
        }
    }
    return nullptr;
}

bool HwPlayer::FillStreamBuffer() {
    Request* r = GetRequest(mFeedingSlot);
    if (!r->mpPoolStream) return false;
    const int64_t w = mWritePosition, rd = mReadPosition, size = mBufferSize;
    // Is there space for a chunk ahead of the reader, counting the wrap? Take a size of 1000 and a
    // chunk room of 100. Writing at 200 and reading at 350, 300 < 350 fits. Writing at 950 and
    // reading at 200, 1050 passes the end, but the wrapped end, 50, is still below 200. The strict
    // comparisons keep a chunk from ending right on the read position.
    const bool room = rd > w ? w + kChunkRoom < rd : (w + kChunkRoom < size || w - size + kChunkRoom < rd);
    if (!room) return false;
    bool took = false;
    if (Stream::ChunkInfo* chunk = GetNextChunk(mFeedingSlot)) {
        // A hardware voice would take the chunk's bytes into its buffer here; this platform has none.
        r->mpStream->ReleaseChunk(chunk);
        took = true;
    }
    const int64_t buffered = w > rd ? w - rd : size - rd + w;
    // Less than a chunk is left while data should be flowing, so the part outside the unread data
    // is silenced, lest old sound be heard again. With a size of 1000, writing at 300 and reading
    // at 250, bytes 300 to 999 and 0 to 249 are cleared in each channel's own stretch of the
    // buffer. The underrun state keeps this from repeating on every pass until a data chunk sets
    // the state back to flowing.
    if (buffered < kChunkRoom && mStreamState == kStreamFlowing) {
        if (mpHwBuffer) {
            auto* b = static_cast<unsigned char*>(mpHwBuffer);
            const unsigned channels = r->mChannels < 5 ? r->mChannels : 5;
            for (unsigned c = 0; c < channels; ++c) {
                unsigned char* at = b + size_t(c) * mBufferSize;
                if (w > rd) {
                    std::memset(at + w, 0, size_t(size - w));
                    std::memset(at, 0, size_t(rd));
                } else {
                    std::memset(at + w, 0, size_t(rd - w));
                }
            }
        }
        mStreamState = kStreamUnderrun;
    }
    return took;
}

// False stops the timer's walk at this slot: either the request must wait and is tried again on
// the next pass, or it has failed.
bool HwPlayer::SetupRequest(unsigned slot) {
    Request* r = GetRequest(slot);
    if (r->mPlayType != 1) {
        r->mState = kPlaying;
        return true;
    }
    // Data of an earlier request are still flowing, and the stream state and buffer positions are
    // shared by all slots, so this one waits its turn.
    if (mStreamState == kStreamFlowing) return false;
    // Unpacking the header replaces the 255, so a retry after a failed buffer fill doesn't look
    // for the header again.
    if (r->mCodec == 255) {
        const uint8_t streamState = mStreamState;
        Stream::ChunkInfo* first = GetNextChunk(slot);
        if (!first) {
            // GetNextChunk has already logged the reason; going on could report a second one.
            if (r->mState == kFailed) return false;
            const int request = r->mpStream ? r->mpStream->GetRequestState(r->mStreamRequestId) : Stream::kRequestFree;
            const bool over = request == Stream::kRequestFree || request == Stream::kRequestComplete ||
                              request == Stream::kRequestCancelled;
            // A request that is over may still have chunks to fetch, so it fails only when none
            // are left. Otherwise the header may yet come.
            if (over && (!r->mpStream || r->mpStream->Gettable(r->mStreamRequestId) <= 0))
                FailRequest(slot, "the stream ended before the asset's header");
            return false;
        }
        if (first->mpData[0] != 'H') {
            // Data before any header: the chunk is not this request's to play.
            r->mpStream->ReleaseChunk(first);
            // GetNextChunk set the state to flowing when it met the data chunk. That is undone,
            // since the chunk was not used.
            mStreamState = streamState;
            FailRequest(slot, "the stream starts without the asset's header");
            return false;
        }
        UnpackHeader(slot, first->mpData, first->mSize);
        r->mpStream->ReleaseChunk(first);
        if (r->mPlayType == 0) {
            r->mState = kFinished;
            return true;
        }
        if (r->mLoopStart >= 0) {
            // Two passes are queued ahead, and GetNextChunk adds one at each end it meets, so the
            // stream has the next pass at hand when the current one runs out.
            QueueLoop(r);
            QueueLoop(r);
        }
    }
    if (mStreamState == kStreamEnded) {
        // The slot before this one in the ring; adding the count first avoids going below 0, so
        // slot 0 of 4 looks at slot 3. If both requests share channels, rate, stream format and
        // codec, the new data can follow on in the same buffer. If not, the buffer is started
        // afresh from position 0.
        const Request* before = GetRequest((slot + mSlotCount - 1) % mSlotCount);
        if (before->mChannels == r->mChannels && before->mSampleRate == r->mSampleRate &&
            before->mStreamFormat == r->mStreamFormat && before->mCodec == r->mCodec) {
            // FillStreamBuffer reads from mFeedingSlot, so the slot must be switched before the
            // call.
            mFeedingSlot = uint8_t(slot);
            if (!FillStreamBuffer()) return false;
            r->mState = kPlayingAppended;
            return true;
        }
        mStreamState = kStreamNone;
    }
    if (mStreamState == kStreamNone) {
        mFeedingSlot = uint8_t(slot);
        mWritePosition = 0;
        if (!FillStreamBuffer()) return false;
        r->mState = kPlaying;
    }
    return true;
}

bool HwPlayer::SetupHwVoice(unsigned) {
    CopySettings();
    mReadPosition = 0;
    return false;
}

void HwPlayer::TimerCallback(void* player, float) {
    auto* h = static_cast<HwPlayer*>(player);
    if (h->GetVoice()->IsExpelled()) {
        if (h->GetRequest(h->mCurrentSlot)->mState != kFree) h->RemoveAllRequests();
        return;
    }
    Request* current = h->GetRequest(h->mCurrentSlot);
    if (current->mState == kFree) {
        // The ring is empty and no play is on its way, so every id issued so far is over.
        // Reporting the newest one also settles ids whose play was dropped.
        if (h->mPendingCommands == 0) h->mCurrentId = h->mLastIssuedId;
    } else if (current->mState == kFailed) {
        // One failed request ends the whole voice, along with the requests queued behind it.
        h->RemoveAllRequests();
        h->ExpelImmediate(kExpelReasonHardware);
        h->GetRequest(h->mCurrentSlot)->mState = kFree;
    } else {
        if (current->mState == kPlayingAppended) h->UpdatePlaybackStatus();
        if (h->mStreamState == kStreamFlowing || h->mStreamState == kStreamUnderrun) h->FillStreamBuffer();
        unsigned i = h->mCurrentSlot;
        // The count bounds the walk, since a full ring has no free slot to stop at.
        for (unsigned n = 0; n < h->mSlotCount && h->GetRequest(i)->mState != kFree; ++n) {
            Request* r = h->GetRequest(i);
            if (r->mpPoolStream) r->mpPool->SetStreamPriority(r->mpPoolStream, h->GetVoice()->GetPriority());
            if (r->mState == kSetUp && !h->SetupRequest(i)) break;
            if (r->mState == kFinished) {
                // The finished request leaves and the next slot becomes current. Several can go in
                // one pass: with slots 0 and 1 both finished, mCurrentSlot ends at 2. If the next
                // slot is free, the current id becomes 0 until a later pass finds the ring idle.
                h->RemoveRequest(h->mCurrentSlot, true);
                h->mCurrentSlot = IncrementCircularIndex<uint8_t>(h->mCurrentSlot, h->mSlotCount);
                const Request* next = h->GetRequest(h->mCurrentSlot);
                h->mCurrentId = next->mId;
                if (h->mHwVoices[0]) {
                    // The hardware voice goes on with a request appended to the one that ended, or stops.
                    if (next->mState == kPlayingAppended && next->mPlayType == 1) {
                        h->mCurrentRate = next->mSampleRate;
                        // In seconds: 96000 samples at 48000 make 2. A rate of 0 gives 0 rather
                        // than a division by zero.
                        h->mDuration = next->mSampleRate > 0.0f ? next->mSampleCount / double(next->mSampleRate) : 0;
                    } else {
                        h->HwVoicesCleanup();
                        if (h->mStreamState == kStreamEnded) h->mStreamState = kStreamNone;
                        h->mReadPosition = 0;
                        h->mSamplesPlayed = 0;
                    }
                }
            }
            i = IncrementCircularIndex<uint8_t>(uint8_t(i), h->mSlotCount);
        }
    }
    // The done query reads attributes 15 and 17, so its answer is as old as the last pass that got
    // this far.
    h->mAttributes[15].SetFloat(h->mCurrentId);
    h->mAttributes[17].SetDouble(h->mDuration);
    h->mAttributes[16].SetDouble(h->mCurrentRate > 0.0f ? double(h->mSamplesPlayed) / double(h->mCurrentRate) : 0.0);
}

void HwPlayer::RemoveRequest(unsigned slot, bool final) {
    Request* r = GetRequest(slot);
    // The request owns its pool stream and its path. Both must be released before the memset
    // below, which wipes the only pointers to them and frees the slot.
    if (r->mpPoolStream) r->mpPool->ReleaseStream(r->mpPoolStream);
    if (r->mpPath) System::New2Free(r->mpPath, GetSystem()->GetAllocator());
    if (r->mExpel == 1 && final) {
        ExpelImmediate(kExpelReasonDecayEnded);
        mCurrentId = mLastIssuedId;
        mAttributes[15].SetFloat(mLastIssuedId);
    }
    std::memset(static_cast<void*>(r), 0, sizeof(*r));
}

void HwPlayer::RemoveAllRequests() {
    unsigned i = mCurrentSlot;
    // Requests fill the ring without holes from mCurrentSlot on, so the first free slot ends the
    // walk.
    for (unsigned n = 0; n < mSlotCount && GetRequest(i)->mState != kFree; ++n) {
        RemoveRequest(i, true);
        i = IncrementCircularIndex<uint8_t>(uint8_t(i), mSlotCount);
    }
    HwVoicesCleanup();
    // With every request gone no data flow, buffer or not: a streamed request queued later must not wait for the
    // data of one that was removed.
    mStreamState = kStreamNone;
    mReadPosition = mWritePosition = 0;
    // The two indices must be reset together: in an empty ring the next play has to land in the
    // slot the timer looks at. Plays still waiting as commands are not affected and will fill the
    // ring from slot 0.
    mNextSlot = mCurrentSlot = 0;
    mSamplesPlayed = 0;
}

void HwPlayer::HwVoicesCleanup() {
    for (int k = 0; k < 8; ++k) {
        // A voice of 0 is an unused entry. The timer tests mHwVoices[0] to see whether a voice is
        // running, so voice and context are cleared together.
        if (!mHwVoices[k]) continue;
        mHwContexts[k] = -1;
        mHwVoices[k] = 0;
    }
}

}  // namespace Qel::Audio::Core
