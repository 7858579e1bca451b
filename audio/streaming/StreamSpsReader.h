// The sample reader that plays a sound asset from a file: it borrows a stream from a stream pool, queues the asset
// on it with the sound-asset chunk parser, and hands the stream's data chunks to the sample player one by one. A
// looping asset keeps up to three requests of its loop part queued, so that each pass follows the last without a
// gap in reading; EndStream stops the topping-up. A start time is honoured through the asset's seek table.
//
// Threads: driven by the sample player on the audio thread; the stream's own lock guards what the reader asks
// of it, and the reader's fields are not locked.
#pragma once

#include <cstdint>

#include "audio/core/BufferReference.h"
#include "audio/players/SampleReader.h"
#include "audio/streaming/StreamPool.h"

namespace Qel::Audio::Core {

class SndReaderFactory;

class StreamSpsReader : public ISampleReader {
public:
    static constexpr uint8_t kRequestRing = 3;

    StreamSpsReader(System* system, SndReaderFactory* factory);
    ~StreamSpsReader() override;

    void Prepare(PlugIn* player, float priority, double startTime) override;
    int GetSampleInfo(EncodedSampleInfo* info) override;
    int GetEncodedSegmentInfo(EncodedSegmentInfo* info) override;
    int GetEncodedChunk(EncodedChunkInfo* info) override;
    void ReleaseEncodedChunk(EncodedChunkInfo* info) override;
    void SetPriority(float priority) override;
    void GetBufferState(uint32_t* bytes, bool* complete) override;
    void EndStream() override { mbEndStream = 1; }
    void Release() override;
    // Nothing worth showing: an empty text.
    int GetDebugDetails(char* text, int size) const override {
        if (text && size > 0) text[0] = 0;
        return 0;
    }
    void AddOnReleaseCallback(SampleReaderReleaseCallbackContext* context) override {
        ISampleReader::AddOnReleaseCallback(&mpReleaseCallbacks, context);
    }

    void RequeueTail();
    void OnRequestQueued();
    void OnRequestCompleted();
    uint8_t GetOutstandingRequests() const { return mOutstanding; }
    vx::core::filesys::Stream* GetStream() const { return mpStream; }

private:
    void GiveBackStream();
    int OldestRequest() const { return mRequestIds[mConsumeIndex]; }

    int64_t mStreamFileOffset = 0;
    BufferHandle mSeekTable;
    uint32_t mSeekTableOffset = 0;
    SampleReaderReleaseCallbackContext* mpReleaseCallbacks = nullptr;
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    PlugIn* mpPlayer = nullptr;
    const char* mpName = nullptr;
    const char* mpPath = nullptr;
    StreamPool* mpPool = nullptr;
    vx::core::filesys::Stream* mpStream = nullptr;
    StreamPool::StreamDesc* mpPoolStream = nullptr;
    int mRequestIds[kRequestRing] = {};
    uint32_t mStreamPoolId = 0;
    uint32_t mPosition = 0;
    int32_t mLoopStart = -1;
    uint32_t mLoopOffset = 0;
    uint32_t mSeekDataOffset = 0;
    uint32_t mSeekDataVersion = 0;
    uint32_t mPlayerSkip = 0;
    uint32_t mDecoderSkip = 0;
    uint8_t mOutstanding = 0;
    uint8_t mQueueIndex = 0;
    uint8_t mConsumeIndex = 0;
    uint32_t mFeedType = 0;
    uint8_t mbEndStream = 0;
    uint8_t mbSegmentClosed = 1;
    uint8_t mbSeekPending = 0;
    uint8_t mbCopyPath = 0;
    uint8_t mbCopyName = 0;
};

}  // namespace Qel::Audio::Core
