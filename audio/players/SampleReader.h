// The sample readers the sample player ("SaP0") takes its encoded data from. A factory builds a reader for one play
// request in room the player gives it; the reader then answers, each call possibly "not yet": the sound's sample
// info, the segments of encoded data (with their seek details) and the chunks of each segment.
//
// The readers of sound assets (streamed from a file, or in memory) and their factory are in audio/streaming.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qel::Audio::Core {

class BufferHandle;
class PlugIn;
class System;

struct EncodedSampleInfo {
    const char* mpName = nullptr;
    uint32_t mCodecId = 0;  // the decoder's four-character id
    float mSampleRate = 0.0f;
    int64_t mTotalSamples = -1;  // -1 unknown
    uint32_t mFileSize = 0;      // 0 unknown
    uint32_t mChannels = 0;
};

struct EncodedSegmentInfo {
    BufferHandle* mpSeekDataHandle = nullptr;
    uintptr_t mSeekDataOffset = 0;
    uint32_t mSeekDataVersion = 0;
    uint32_t mPlayerSkip = 0;
    uint32_t mSegmentPosition = 0;  // the segment's first sample
    uint32_t mDecoderSkip = 0;      // samples the decoder drops at the segment's start
    uint8_t mFeedType = 0;          // 0: a new feed from a clean decoder state; 1: it continues the last one
};

struct EncodedChunkInfo {
    BufferHandle* mpDataHandle = nullptr;
    uintptr_t mDataOffset = 0;  // the address itself without a handle
    uint32_t mBytes = 0;
    uint32_t mSamples = 0;
    uint32_t mSkip = 0;
    void* mpContext = nullptr;  // the reader's release cookie
};

// A record owned by whoever wants to hear of a reader's release; the first two fields are the reader's.
struct SampleReaderReleaseCallbackContext {
    SampleReaderReleaseCallbackContext* mpNext = nullptr;
    void (*mpCallback)(SampleReaderReleaseCallbackContext* context) = nullptr;
};

class ISampleReader {
public:
    enum Result : int { kReady = 0, kNotYet = 1, kEnded = 2, kFailed = 3 };
    virtual ~ISampleReader() = default;
    virtual void Prepare(PlugIn* player, float priority, double startOffsetSeconds) = 0;
    virtual int GetSampleInfo(EncodedSampleInfo* info) = 0;
    // kReady with the next segment's details, kNotYet, or anything else: no more segments.
    virtual int GetEncodedSegmentInfo(EncodedSegmentInfo* info) = 0;
    // kReady with a chunk, kNotYet, or kEnded when the segment has no more chunks.
    virtual int GetEncodedChunk(EncodedChunkInfo* chunk) = 0;
    virtual void ReleaseEncodedChunk(EncodedChunkInfo* chunk) = 0;
    virtual void SetPriority(float priority) = 0;
    virtual void GetBufferState(uint32_t* bytes, bool* fullyLoaded) = 0;
    virtual void EndStream() = 0;
    // Ends the reader; its room is the player's.
    virtual void Release() = 0;
    // Writes what the reader would show of itself into text (size bytes, ended with a zero); answers its length.
    virtual int GetDebugDetails(char* text, int size) const = 0;
    // Adds context to the list the reader calls back when it is released.
    virtual void AddOnReleaseCallback(SampleReaderReleaseCallbackContext* context) = 0;

    // Pushes a context at the front of a list.
    static void AddOnReleaseCallback(SampleReaderReleaseCallbackContext** head,
                                     SampleReaderReleaseCallbackContext* context);
    // Detaches the list, then calls each callback once, from the front (the reverse of registration).
    static void OnRelease(SampleReaderReleaseCallbackContext** head);
};

class ISampleReaderFactory {
public:
    virtual ~ISampleReaderFactory() = default;
    // A reader built in buffer (size bytes), or null.
    virtual ISampleReader* CreateReader(System* system, PlugIn* player, void* buffer, size_t size) = 0;
};

}  // namespace Qel::Audio::Core
