// The sample reader for a sound asset that lies whole in memory: it walks the asset's chunks in place and hands
// each data chunk to the sample player as an offset into the asset's buffer, so nothing is copied or released.
// Looping, seeking and segments follow the streamed reader's protocol; the asset's "H" chunk is met again by
// GetEncodedChunk (a segment boundary at sample 0), and the loop start closes a segment on the first pass too.
//
// Chunks are read within the asset's size: a chunk head or chunk past the end, a size under 4 (a "D" chunk under
// 8) ends the asset. A chunk of an unknown type answers "not yet" each time it is met.
//
// Threads: driven by the sample player on the audio thread; the asset is pinned only during each call.
#pragma once

#include <cstdint>

#include "audio/core/BufferReference.h"
#include "audio/players/SampleReader.h"

namespace Qel::Allocator {
class ICoreAllocator;
}

namespace Qel::Audio::Core {

class SndReaderFactory;

class RamSpsReader : public ISampleReader {
public:
    RamSpsReader(System* system, SndReaderFactory* factory);
    ~RamSpsReader() override;

    void Prepare(PlugIn* player, float priority, double startTime) override;
    int GetSampleInfo(EncodedSampleInfo* info) override;
    int GetEncodedSegmentInfo(EncodedSegmentInfo* info) override;
    int GetEncodedChunk(EncodedChunkInfo* info) override;
    void ReleaseEncodedChunk(EncodedChunkInfo*) override {}  // The data stay in the asset memory.
    void SetPriority(float) override {}                      // Memory reads need no priority.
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

    int32_t GetReadOffset() const { return mReadOffset; }

private:
    BufferHandle mAsset;
    BufferHandle mSeekTable;
    uint32_t mAssetDataOffset = 0;
    uint32_t mAssetSize = 0;
    uint32_t mSeekTableOffset = 0;
    SampleReaderReleaseCallbackContext* mpReleaseCallbacks = nullptr;
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    PlugIn* mpPlayer = nullptr;
    const char* mpName = nullptr;
    int32_t mReadOffset = 0;
    uint32_t mPosition = 0;
    int32_t mLoopStart = -1;
    uint32_t mLoopOffset = 0;
    uint32_t mSeekDataOffset = 0;
    uint32_t mSeekDataVersion = 0;
    uint32_t mPlayerSkip = 0;
    uint32_t mDecoderSkip = 0;
    uint32_t mFeedType = 0;
    uint8_t mbEndStream = 0;
    uint8_t mbSegmentClosed = 1;
    uint8_t mbSeekPending = 0;
    uint8_t mbCopyName = 0;
};

// Shared by both readers: the copy of a name they keep when asked, through the System's allocator.
const char* CopyReaderString(Allocator::ICoreAllocator* allocator, const char* text);
void FreeReaderString(Allocator::ICoreAllocator* allocator, const char* text);

}  // namespace Qel::Audio::Core
