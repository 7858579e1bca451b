/*
 * Serves the chunks of an in-memory sound asset to the sample player, segment by segment. Prepare
 * sets where reading starts, GetSampleInfo reads the asset's header and keeps its loop values,
 * GetEncodedSegmentInfo opens a segment, and GetEncodedChunk hands out its data until it answers
 * kEnded. They share mReadOffset, the place of the next chunk, and mPosition, its sample; a
 * negative mReadOffset means that nothing follows. GetSampleInfo must run before the chunks are
 * read, since without its loop values the asset does not loop.
 */
#include "audio/streaming/RamSpsReader.h"

#include <algorithm>
#include <cstring>

#include "audio/core/System.h"
#include "audio/players/SeekTable.h"
#include "audio/players/SoundAsset.h"
#include "audio/streaming/SndReaderFactory.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

const char* CopyReaderString(Allocator::ICoreAllocator* allocator, const char* text) {
    if (!text || !allocator) return nullptr;
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(allocator->Alloc(n, "Qel::Audio::Core::StreamSpsReader::mpFileName", 0));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void FreeReaderString(Allocator::ICoreAllocator* allocator, const char* text) {
    if (text && allocator) allocator->Free(const_cast<char*>(text), 0);
}

RamSpsReader::RamSpsReader(System* system, SndReaderFactory* factory)
    : mAssetDataOffset(factory->GetAssetDataOffset()),
      mAssetSize(factory->GetAssetSize()),
      mSeekTableOffset(factory->GetSeekTableOffset()),
      mpAllocator(system ? system->GetAllocator() : nullptr),
      mpName(factory->GetAssetName()),
      mbCopyName(factory->GetCopyAssetNameOnCreate() ? 1 : 0) {
    mAsset.SetReference(factory->GetAssetReference(), BufferHandle::kAddRef);
    mSeekTable.SetReference(factory->GetSeekTableReference(), BufferHandle::kAddRef);
    // A name that is not copied remains the factory's pointer and must outlive the reader.
    if (mbCopyName) mpName = mpName ? CopyReaderString(mpAllocator, mpName) : nullptr;
}

RamSpsReader::~RamSpsReader() {
    mSeekTable.SetReference(nullptr, BufferHandle::kDoNotAddRef);
    mAsset.SetReference(nullptr, BufferHandle::kDoNotAddRef);
}

void RamSpsReader::Prepare(PlugIn* player, float, double startTime) {
    mpPlayer = player;
    // The negated test also sends a NaN start time back here. Without a seek table the start time
    // is ignored and reading begins at the first chunk.
    if (!(startTime > 0.0) || !mSeekTable.GetReference()) return;
    OffsetBufferHandle table(mSeekTable, mSeekTableOffset);
    table.Pin();
    const char* base = table.GetBuffer();
    SndPlayerAssetHeader h;
    SndPlayerReadAssetHeader(&h, SeekTableParser::ParseHeaderData(base));
    if (h.mVersion != 1) {
        mReadOffset = -1;
    } else {
        const double s = startTime * h.mSampleRate;
        // Large values are replaced before the cast, which is undefined for a double outside the
        // range of int64_t. At 48000 Hz, 1.5 seconds gives sample 72000.
        const int64_t start = s >= 4294967295.0 ? INT64_MAX : static_cast<int64_t>(s);
        if (start >= static_cast<int64_t>(h.mSampleCount)) {
            mReadOffset = -1;
        } else if (start > 0) {
            SeekTableParser parser;
            parser.Parse(base, static_cast<uint32_t>(start));
            mbSeekPending = 1;
            mReadOffset = static_cast<int32_t>(parser.GetChunkOffset());
            mFeedType = parser.IsNewFeedChunk() ? 0 : 1;
            mPosition = parser.GetStreamSkip();
            mDecoderSkip = parser.GetDecoderSkip();
            mPlayerSkip = parser.GetPlayerSkip();
            // Kept as an offset from the table's start, not as a pointer, because the table is
            // unpinned before the data are used.
            mSeekDataOffset = parser.GetSeekData()
                                  ? static_cast<uint32_t>(reinterpret_cast<const char*>(parser.GetSeekData()) - base)
                                  : 0;
            mSeekDataVersion = parser.GetSeekDataVersion();
        }
    }
    table.Unpin();
}

int RamSpsReader::GetSampleInfo(EncodedSampleInfo* info) {
    mAsset.Pin();
    const auto* base = reinterpret_cast<const unsigned char*>(mAsset.GetBuffer(mAssetDataOffset));
    SndPlayerFormat1ChunkHeader head;
    int answer = kEnded;
    if (SndPlayerReadFormat1ChunkHeader(&head, base, base + mAssetSize) &&
        head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER) {
        // The header is read from a copy, so that a short header chunk cannot be read past.
        unsigned char bytes[24] = {};
        std::memcpy(bytes, head.mpData, std::min<size_t>(sizeof(bytes), head.mSize - 4));
        SndPlayerAssetHeader h;
        SndPlayerReadAssetHeader(&h, bytes);
        *info = EncodedSampleInfo{};
        info->mpName = mpName;
        info->mCodecId = SndPlayerDecoderIndexToGuid(static_cast<int>(h.mCodecIndex));
        info->mSampleRate = h.mSampleRate;
        info->mTotalSamples = h.mSampleCount;
        info->mFileSize = 0;
        info->mChannels = h.mChannels;
        mLoopStart = h.mLoopStart;
        mLoopOffset = h.mLoopOffset;
        answer = kReady;
    } else if (mAssetSize == 0) {
        Qel::Log::Error("in-memory sample reader: the asset's size is not known");
    }
    mAsset.Unpin();
    return answer;
}

int RamSpsReader::GetEncodedSegmentInfo(EncodedSegmentInfo* info) {
    if (mReadOffset < 0) return kEnded;
    *info = EncodedSegmentInfo{};
    // The seek values go out once, with the first segment; later segments, such as a loop's, get
    // the cleared defaults.
    if (mbSeekPending) {
        mbSeekPending = 0;
        info->mpSeekDataHandle = &mSeekTable;
        // Counted from the start of the handle's buffer: a table at 4096 with seek data at 64
        // gives 4160.
        info->mSeekDataOffset = mSeekTableOffset + mSeekDataOffset;
        info->mSeekDataVersion = mSeekDataVersion;
        info->mPlayerSkip = mPlayerSkip;
        info->mDecoderSkip = mDecoderSkip;
        info->mFeedType = static_cast<uint8_t>(mFeedType);
    }
    info->mSegmentPosition = mPosition;
    // Opens the segment. The flag starts as 1, so GetEncodedChunk answers kEnded until this call.
    mbSegmentClosed = 0;
    return kReady;
}

int RamSpsReader::GetEncodedChunk(EncodedChunkInfo* info) {
    if (mbSegmentClosed) return kEnded;
    mAsset.Pin();
    const auto* base = reinterpret_cast<const unsigned char*>(mAsset.GetBuffer(mAssetDataOffset));
    int answer = kEnded;
    for (;;) {
        SndPlayerFormat1ChunkHeader head;
        if (mReadOffset < 0 || static_cast<uint32_t>(mReadOffset) >= mAssetSize ||
            !SndPlayerReadFormat1ChunkHeader(&head, base + mReadOffset, base + mAssetSize)) {
            // Cut short, too small, or past the asset: the asset ends here.
            mReadOffset = -1;
            mbSegmentClosed = 1;
            break;
        }
        if (head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_DATA) {
            SndPlayerFormat1DataChunk data;
            SndPlayerReadFormat1DataChunk(&data, head.mpData);
            *info = EncodedChunkInfo{};
            info->mpDataHandle = &mAsset;
            // The first 8 bytes of the chunk are not handed out: a chunk of size 72 at offset 100
            // gives 64 bytes from 108, and reading goes on at 172.
            info->mDataOffset = mAssetDataOffset + static_cast<uint32_t>(mReadOffset) + 8;
            info->mBytes = head.mSize - 8;
            info->mSamples = data.mSampleCount;
            mReadOffset += static_cast<int32_t>(head.mSize);
            mPosition += data.mSampleCount;
            // The chunk that reaches the loop start is still handed out and the next call answers
            // kEnded, so a new segment begins where the loop returns. A loop start inside a chunk
            // closes nothing here.
            if (mLoopStart >= 0 && mPosition == static_cast<uint32_t>(mLoopStart)) mbSegmentClosed = 1;
            answer = kReady;
            break;
        }
        if (head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER) {
            mPosition = 0;
            mReadOffset += static_cast<int32_t>(head.mSize);
            break;
        }
        if (head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_USER) {
            mReadOffset += static_cast<int32_t>(head.mSize);
            continue;
        }
        if (head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_END) {
            // Position and byte offset go back together so that they stay in step. After EndStream
            // the current pass still plays to its end, and then the asset ends.
            if (mLoopStart >= 0 && !mbEndStream) {
                mPosition = static_cast<uint32_t>(mLoopStart);
                mReadOffset = static_cast<int32_t>(mLoopOffset);
            } else {
                mReadOffset = -1;
            }
            mbSegmentClosed = 1;
            break;
        }
        answer = kNotYet;
        break;
    }
    mAsset.Unpin();
    return answer;
}

void RamSpsReader::GetBufferState(uint32_t* bytes, bool* complete) {
    *bytes = 0;
    *complete = true;
}

// The callbacks run while the reader is still whole, and a copied name is freed while mpAllocator
// can still be used. The destructor is called directly: the reader's own memory is not given back
// here, and the object must not be used afterwards.
void RamSpsReader::Release() {
    ISampleReader::OnRelease(&mpReleaseCallbacks);
    if (mbCopyName && mpName) FreeReaderString(mpAllocator, mpName);
    mpName = nullptr;
    this->~RamSpsReader();
}

}  // namespace Qel::Audio::Core
