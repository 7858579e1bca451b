// The sample readers the sample player ("SaP0") takes its encoded data from. A factory builds a reader for one play
// request in room the player gives it; the reader then answers, each call possibly "not yet": the sound's sample
// info, the segments of encoded data (with their seek details) and the chunks of each segment.
//
// No reader is built in this program (the game's sounds go through the sound player); tests provide their own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qel::Audio::Core {

class BufferHandle;
class PlugIn;
class System;

struct SndReaderSampleInfo {
    const char* mpName = nullptr;
    uint32_t mCodecId = 0;
    float mSampleRate = 0.0f;
    int64_t mTotalSamples = -1;  // -1 unknown
    uint32_t mFileSize = 0;      // 0 unknown
    uint32_t mChannels = 0;
};

struct SndReaderSegmentInfo {
    BufferHandle* mpSeekDataHandle = nullptr;
    uintptr_t mSeekDataOffset = 0;
    uint32_t mSeekDataVersion = 0;
    uint32_t mPlayerSkip = 0;
    uint32_t mSegmentPosition = 0;
    uint8_t mFeedType = 0;
};

struct SndReaderChunkInfo {
    BufferHandle* mpDataHandle = nullptr;
    uintptr_t mDataOffset = 0;  // the address itself without a handle
    uint32_t mBytes = 0;
    uint32_t mSamples = 0;
    uint32_t mSkip = 0;
    void* mpContext = nullptr;  // the reader's own
};

class SndReader {
public:
    enum Result : int { kReady = 0, kNotYet = 1, kEnded = 2, kFailed = 3 };
    virtual ~SndReader() = default;
    virtual void Prepare(PlugIn* player, float priority, double startOffsetSeconds) = 0;
    virtual int GetSampleInfo(SndReaderSampleInfo* info) = 0;
    // kReady with the next segment's details, kNotYet, or anything else: no more segments.
    virtual int GetEncodedSegmentInfo(SndReaderSegmentInfo* info) = 0;
    // kReady with a chunk, kNotYet, or kEnded when the segment has no more chunks.
    virtual int GetEncodedChunk(SndReaderChunkInfo* chunk) = 0;
    virtual void ReleaseEncodedChunk(SndReaderChunkInfo* chunk) = 0;
    virtual void SetPriority(float priority) = 0;
    virtual void GetBufferState(uint32_t* bytes, bool* fullyLoaded) = 0;
    virtual void EndStream() = 0;
    // Ends the reader; its room is the player's.
    virtual void Release() = 0;
};

class SndReaderFactory {
public:
    virtual ~SndReaderFactory() = default;
    // A reader built in buffer (size bytes), or null.
    virtual SndReader* CreateReader(System* system, PlugIn* player, void* buffer, size_t size) = 0;
};

}  // namespace Qel::Audio::Core
