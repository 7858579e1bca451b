// Where one sound asset lies (in memory, in a stream file, or both, and where its seek table is), and the reader
// it builds for the sample player: the in-memory reader when the asset is in memory, else the streamed reader.
// The name and path strings must outlive the reader unless the matching copy flag is set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/players/SampleReader.h"

namespace Qel::Audio::Core {

class BufferReference;

class SndReaderFactory : public ISampleReaderFactory {
public:
    ~SndReaderFactory() override = default;
    // Refuses room smaller than the reader it would build.
    ISampleReader* CreateReader(System* system, PlugIn* player, void* memory, size_t size) override;

    int64_t GetStreamFileOffset() const { return mStreamFileOffset; }
    BufferReference* GetAssetReference() const { return mpAssetReference; }
    uint32_t GetAssetDataOffset() const { return mAssetDataOffset; }
    uint32_t GetAssetSize() const { return mAssetSize; }
    BufferReference* GetSeekTableReference() const { return mpSeekTableReference; }
    uint32_t GetSeekTableOffset() const { return mSeekTableOffset; }
    const char* GetStreamFilePath() const { return mpStreamFilePath; }
    bool GetCopyStreamFilePathOnCreate() const { return mbCopyStreamFilePath; }
    const char* GetAssetName() const { return mpAssetName; }
    bool GetCopyAssetNameOnCreate() const { return mbCopyAssetName; }
    uint32_t GetStreamPoolGuid() const { return mStreamPoolId; }

    // Filled by the code that makes the factory.
    int64_t mStreamFileOffset = 0;
    BufferReference* mpAssetReference = nullptr;
    uint32_t mAssetDataOffset = 0;
    // The asset's bytes from its data offset: the in-memory reader reads nothing past them.
    uint32_t mAssetSize = 0;
    BufferReference* mpSeekTableReference = nullptr;
    uint32_t mSeekTableOffset = 0;
    const char* mpStreamFilePath = nullptr;
    const char* mpAssetName = nullptr;
    uint32_t mStreamPoolId = 0;
    bool mbCopyStreamFilePath = false;
    bool mbCopyAssetName = false;
};

}  // namespace Qel::Audio::Core
