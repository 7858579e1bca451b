/*
 * Feeds the sample player encoded chunks of one asset read through a stream borrowed from a pool.
 * Prepare takes the stream, works out where to begin and queues the first request; GetSampleInfo
 * then gives the format. After that, GetEncodedSegmentInfo opens a segment and GetEncodedChunk
 * hands out its data until the request behind it ends. A looping asset has further requests queued
 * ahead at its loop offset, their ids kept in a ring. A null mpStream marks the reader as ended
 * throughout, and Release undoes it all.
 */
#include "audio/streaming/StreamSpsReader.h"

#include <cstring>

#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/filesys/Stream.h"
#include "audio/players/SamplePlayer.h"
#include "audio/players/SeekTable.h"
#include "audio/players/SoundAsset.h"
#include "audio/streaming/RamSpsReader.h"
#include "audio/streaming/SndReaderFactory.h"

namespace Qel::Audio::Core {

namespace {

using vx::core::filesys::Stream;

// Fits the player's chunk parser to the stream's callback type; the unnamed arguments are dropped.
Stream::ParseReturnValue AssetChunkParser(void* data, unsigned size, int id, void*, Stream::FilterFunction, void*,
                                          unsigned* chunk) {
    return static_cast<Stream::ParseReturnValue>(
        SndPlayerFormat1ChunkParser_Untrusted(data, size, id, nullptr, nullptr, nullptr, chunk));
}

// The asset header of an "H" chunk, read from a copy so that a short chunk is never read past.
void ReadHeaderChunk(SndPlayerAssetHeader* h, const unsigned char* payload, uint32_t bytes) {
    // Zeroed first, so whatever a short chunk lacks reads as zero: a 16-byte payload leaves the
    // last 8 bytes of the copy at 0.
    unsigned char copy[24] = {};
    std::memcpy(copy, payload, bytes < sizeof(copy) ? bytes : sizeof(copy));
    SndPlayerReadAssetHeader(h, copy);
}

}  // namespace

// Takes what it needs out of the factory, so later calls do not go back to it. The added reference
// keeps the seek table's buffer held until the destructor lets go.
StreamSpsReader::StreamSpsReader(System* system, SndReaderFactory* factory)
    : mStreamFileOffset(factory->GetStreamFileOffset()),
      mSeekTableOffset(factory->GetSeekTableOffset()),
      mpAllocator(system ? system->GetAllocator() : nullptr),
      mpName(factory->GetAssetName()),
      mpPath(factory->GetStreamFilePath()),
      mStreamPoolId(factory->GetStreamPoolGuid()),
      mbCopyPath(factory->GetCopyStreamFilePathOnCreate() ? 1 : 0),
      mbCopyName(factory->GetCopyAssetNameOnCreate() ? 1 : 0) {
    if (mbCopyPath) mpPath = CopyReaderString(mpAllocator, mpPath);
    if (mbCopyName) mpName = mpName ? CopyReaderString(mpAllocator, mpName) : nullptr;
    mSeekTable.SetReference(factory->GetSeekTableReference(), BufferHandle::kAddRef);
}

StreamSpsReader::~StreamSpsReader() {
    mSeekTable.SetReference(nullptr, BufferHandle::kDoNotAddRef);
}

// The caller stores the id at mQueueIndex first; this then moves past it. The mOutstanding ids
// starting at mConsumeIndex are the live ones, and after the last slot both indices return to 0.
void StreamSpsReader::OnRequestQueued() {
    mQueueIndex = IncrementCircularIndex<uint8_t>(mQueueIndex, kRequestRing);
    ++mOutstanding;
}

void StreamSpsReader::OnRequestCompleted() {
    mConsumeIndex = IncrementCircularIndex<uint8_t>(mConsumeIndex, kRequestRing);
    --mOutstanding;
}

// Also clears up after a failed Prepare, when there may be a pool but no stream. The other methods
// take the null mpStream as the end of the sound.
void StreamSpsReader::GiveBackStream() {
    if (mpPool && mpPoolStream) mpPool->ReleaseStream(mpPoolStream);
    mpPool = nullptr;
    mpStream = nullptr;
    mpPoolStream = nullptr;
}

// Reports no failure itself: the reader is left without a stream and GetSampleInfo returns kEnded.
// The player is the pool's user, so a second reader of the same player shares its stream.
void StreamSpsReader::Prepare(PlugIn* player, float priority, double startTime) {
    mpPlayer = player;
    if (!mpPath) return;
    mpPool = StreamPool::GetInstance(mStreamPoolId);
    mpPoolStream = mpPool ? mpPool->AcquireStream(priority, &SamplePlayer::StreamLostCallback, player) : nullptr;
    mpStream = mpPool ? mpPool->GetVxCoreStream(mpPoolStream) : nullptr;
    if (!mpStream) {
        GiveBackStream();
        return;
    }
    uint32_t chunkOffset = 0;
    // Without a seek table a start time has no effect and reading begins at the top of the asset.
    if (startTime > 0.0 && mSeekTable.GetReference()) {
        OffsetBufferHandle table(mSeekTable, mSeekTableOffset);
        table.Pin();
        const char* base = table.GetBuffer();
        SndPlayerAssetHeader h;
        SndPlayerReadAssetHeader(&h, SeekTableParser::ParseHeaderData(base));
        bool fail = h.mVersion != 1;
        if (!fail) {
            const double s = startTime * h.mSampleRate;
            // At 48000 Hz, 1.5 s gives sample 72000. Products beyond 32 bits become INT64_MAX,
            // which keeps the cast defined and fails the length test below. A time under one
            // sample gives 0 and plays from the top.
            const int64_t start = s >= 4294967295.0 ? INT64_MAX : static_cast<int64_t>(s);
            if (start >= static_cast<int64_t>(h.mSampleCount)) {
                fail = true;
            } else if (start > 0) {
                // Makes GetSampleInfo take the header from the seek table, since a read that
                // starts further in does not pass the header chunk, and makes the first segment
                // carry the skips.
                mbSeekPending = 1;
                SeekTableParser parser;
                parser.Parse(base, static_cast<uint32_t>(start));
                chunkOffset = parser.GetChunkOffset();
                mFeedType = parser.IsNewFeedChunk() ? 0 : 1;
                mPosition = parser.GetStreamSkip();
                mDecoderSkip = parser.GetDecoderSkip();
                mPlayerSkip = parser.GetPlayerSkip();
                // Stored as an offset from base, not as a pointer, because it is used after the
                // table is unpinned.
                mSeekDataOffset =
                    parser.GetSeekData()
                        ? static_cast<uint32_t>(reinterpret_cast<const char*>(parser.GetSeekData()) - base)
                        : 0;
                mSeekDataVersion = parser.GetSeekDataVersion();
                // The loop must be known here for the RequeueTail call at the end of Prepare;
                // without a seek, GetSampleInfo reads it from the header chunk.
                mLoopStart = h.mLoopStart;
                mLoopOffset = h.mLoopOffset;
            }
        }
        table.Unpin();
        if (fail) {
            GiveBackStream();
            return;
        }
    }
    const int id = mpStream->QueueFile(mpPath, mStreamFileOffset + chunkOffset, &AssetChunkParser, nullptr, 0);
    if (id == 0) {
        GiveBackStream();
        return;
    }
    mRequestIds[mQueueIndex] = id;
    OnRequestQueued();
    RequeueTail();
}

// Fills the ring with passes over the loop, so the next one is already queued when the current one
// ends. A negative mLoopStart means no loop.
void StreamSpsReader::RequeueTail() {
    if (mbEndStream || mLoopStart < 0 || !mpStream) return;
    while (mOutstanding < kRequestRing) {
        const int id = mpStream->Requeue(mStreamFileOffset + mLoopOffset, &AssetChunkParser, nullptr, 0);
        mRequestIds[mQueueIndex] = id;
        // An id of 0 means the request was not taken. It is not counted, so the slot is reused at
        // the next attempt.
        if (id == 0) return;
        OnRequestQueued();
    }
}

// On the path without a seek, success consumes the header chunk, leaving the data chunks to
// GetEncodedChunk; a repeated call would take the chunk after it.
int StreamSpsReader::GetSampleInfo(EncodedSampleInfo* info) {
    if (!mpStream) return kEnded;
    SndPlayerAssetHeader h;
    if (mbSeekPending) {
        OffsetBufferHandle table(mSeekTable, mSeekTableOffset);
        table.Pin();
        SndPlayerReadAssetHeader(&h, SeekTableParser::ParseHeaderData(table.GetBuffer()));
        table.Unpin();
    } else {
        if (mOutstanding == 0) return kEnded;
        const int oldest = OldestRequest();
        if (mpStream->Gettable(oldest) <= 0) {
            const int state = mpStream->GetRequestState(oldest);
            // Nothing readable on a finished, cancelled or unknown request means no header will
            // come; in other states it may still arrive.
            return state == 0 || state == Stream::kRequestComplete || state == Stream::kRequestCancelled ? kEnded
                                                                                                         : kNotYet;
        }
        Stream::ChunkInfo* chunk = mpStream->GetChunk();
        if (!chunk) return kNotYet;
        SndPlayerFormat1ChunkHeader head;
        const bool header = SndPlayerReadFormat1ChunkHeader(&head, chunk->mpData, chunk->mpData + chunk->mSize) &&
                            head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER;
        // The 4 bytes taken off are the chunk's own header, which mSize includes.
        if (header) ReadHeaderChunk(&h, head.mpData, head.mSize - 4);
        // Given back before the result is tested, so a chunk of the wrong type is not kept; h
        // already has its values.
        mpStream->ReleaseChunk(chunk);
        if (!header) return kEnded;
    }
    if (h.mVersion != 1) return kEnded;
    *info = EncodedSampleInfo{};
    info->mpName = mpName;
    info->mCodecId = SndPlayerDecoderIndexToGuid(static_cast<int>(h.mCodecIndex));
    info->mSampleRate = h.mSampleRate;
    info->mTotalSamples = h.mSampleCount;
    info->mFileSize = 0;
    info->mChannels = h.mChannels;
    mLoopStart = h.mLoopStart;
    mLoopOffset = h.mLoopOffset;
    RequeueTail();
    return kReady;
}

int StreamSpsReader::GetEncodedSegmentInfo(EncodedSegmentInfo* info) {
    if (!mpStream || mOutstanding == 0) return kEnded;
    *info = EncodedSegmentInfo{};
    // Skips and seek data go out with the first segment after a seek; later segments begin at a
    // chunk the loop offset names and need none.
    if (mbSeekPending) {
        mbSeekPending = 0;
        info->mpSeekDataHandle = &mSeekTable;
        info->mSeekDataOffset = mSeekTableOffset + mSeekDataOffset;
        info->mSeekDataVersion = mSeekDataVersion;
        info->mPlayerSkip = mPlayerSkip;
        info->mDecoderSkip = mDecoderSkip;
        info->mFeedType = static_cast<uint8_t>(mFeedType);
    }
    info->mSegmentPosition = mPosition;
    // Reopens GetEncodedChunk, which closes itself at the end of each request, so this call must
    // come before each segment's chunks.
    mbSegmentClosed = 0;
    return kReady;
}

int StreamSpsReader::GetEncodedChunk(EncodedChunkInfo* info) {
    if (!mpStream || mbSegmentClosed) return kEnded;
    for (;;) {
        if (mOutstanding == 0) {
            mbSegmentClosed = 1;
            return kEnded;
        }
        const int oldest = OldestRequest();
        // The state is read before Gettable. In the other order, a last chunk arriving between the
        // two calls could look like a finished request with nothing left, and would be lost.
        const int state = mpStream->GetRequestState(oldest);
        const int ready = mpStream->Gettable(oldest);
        if (ready > 0) {
            Stream::ChunkInfo* chunk = mpStream->GetChunk();
            if (!chunk) return kNotYet;
            SndPlayerFormat1ChunkHeader head;
            // Chunks of another type, or whose stated size differs from the bytes delivered, are
            // given back and the loop tries the next one.
            if (SndPlayerReadFormat1ChunkHeader(&head, chunk->mpData, chunk->mpData + chunk->mSize) &&
                head.mSize == chunk->mSize && head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_DATA) {
                SndPlayerFormat1DataChunk data;
                SndPlayerReadFormat1DataChunk(&data, head.mpData);
                *info = EncodedChunkInfo{};
                info->mpContext = chunk;
                // The data follows 4 bytes of chunk header and 4 of data header, so a 1000-byte
                // chunk yields 992 bytes. The chunk stays held through mpContext until
                // ReleaseEncodedChunk.
                info->mDataOffset = reinterpret_cast<uintptr_t>(chunk->mpData + 8);
                info->mBytes = chunk->mSize - 8;
                info->mSamples = data.mSampleCount;
                mPosition += data.mSampleCount;
                return kReady;
            }
            mpStream->ReleaseChunk(chunk);
            continue;
        }
        // One request is one segment. When it ends, the ring is topped up and the position goes to
        // the loop start, so a loop from sample 4800 makes the next segment report 4800. Without a
        // further request, GetEncodedSegmentInfo ends the sound.
        if (state == 0 || state == Stream::kRequestComplete || state == Stream::kRequestCancelled) {
            OnRequestCompleted();
            RequeueTail();
            mPosition = mLoopStart >= 0 ? static_cast<uint32_t>(mLoopStart) : mPosition;
            mbSegmentClosed = 1;
            return kEnded;
        }
        return kNotYet;
    }
}

void StreamSpsReader::ReleaseEncodedChunk(EncodedChunkInfo* info) {
    if (mpStream && info && info->mpContext) mpStream->ReleaseChunk(static_cast<Stream::ChunkInfo*>(info->mpContext));
}

void StreamSpsReader::SetPriority(float priority) {
    if (mpPool && mpPoolStream) mpPool->SetStreamPriority(mpPoolStream, priority);
}

void StreamSpsReader::GetBufferState(uint32_t* bytes, bool* complete) {
    *bytes = 0;
    *complete = true;
    if (!mpStream || mOutstanding == 0) return;
    uint8_t at = mConsumeIndex;
    int newest = 0;
    // Adds up the readable bytes from the oldest request to the newest, whose id remains in newest
    // for the state test below.
    for (uint8_t i = 0; i < mOutstanding; ++i) {
        newest = mRequestIds[at];
        *bytes += static_cast<uint32_t>(mpStream->Gettable(newest));
        at = IncrementCircularIndex<uint8_t>(at, kRequestRing);
    }
    const int streamState = mpStream->GetState();
    // Requests are served in queue order, so once the newest is complete or cancelled no more
    // bytes are to come.
    const int newestState = mpStream->GetRequestState(newest);
    *complete = streamState == Stream::kWaiting || streamState == Stream::kIdle ||
                newestState == Stream::kRequestComplete || newestState == Stream::kRequestCancelled;
}

void StreamSpsReader::Release() {
    ISampleReader::OnRelease(&mpReleaseCallbacks);
    if (mpStream) {
        // The pool kills a stream on its last use alone, so this reader cancels its own requests,
        // oldest first, before giving back a stream that may still be shared.
        while (mOutstanding > 0) {
            mpStream->CancelRequest(OldestRequest());
            OnRequestCompleted();
        }
        GiveBackStream();
    }
    // Strings that were not copied belong to someone else and are just forgotten.
    if (mbCopyPath && mpPath) FreeReaderString(mpAllocator, mpPath);
    if (mbCopyName && mpName) FreeReaderString(mpAllocator, mpName);
    mpPath = nullptr;
    mpName = nullptr;
    // The reader was built in memory the player supplied, so it is destroyed in place and the
    // memory is not freed. Nothing may touch the reader after this.
    this->~StreamSpsReader();
}

}  // namespace Qel::Audio::Core
