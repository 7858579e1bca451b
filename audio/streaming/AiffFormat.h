// AIFF in the file-format registry: "FORM" .... "AIFF" identifies a file; the chunk parser cuts it into its header
// (every chunk up to the first sample frame) and chunks of whole sample frames; the data parser turns the header
// into the file information (the PCM decoder 'P8S0', 'P6B0' or 'P2B0' for 8, 16 or 24 bits) and passes the frames
// through unchanged. Other sample widths, and headers that fail the checks, end the file after the header with no
// decoder.
#pragma once

#include <cstdint>

#include "audio/streaming/FormatRegistry.h"

namespace Qel::Audio::Core {

// 80-bit IEEE extended, most significant byte first.
double ConvertFromIeeeExtended(const unsigned char* bytes);

struct AiffChunkHeader {
    static constexpr uint32_t GetSize() { return 8; }
    void Read(const unsigned char* p);
    uint32_t mId = 0;
    uint32_t mSize = 0;
};

struct AiffCommonChunk {
    static constexpr uint32_t GetSize() { return 18; }
    void Read(const unsigned char* p);
    float mSampleRate = 0.0f;
    uint32_t mChannels = 0;
    uint32_t mFrames = 0;
    uint32_t mBits = 0;
};

struct AiffSoundChunk {
    static constexpr uint32_t GetSize() { return 8; }
    void Read(const unsigned char* p);
    uint32_t mOffset = 0;
    uint32_t mBlockSize = 0;
};

struct AiffFormat {
    static const GenericFormatDesc sGenericFormatDesc;
    static const GenericFormatDesc* GetFormatDesc() { return &sGenericFormatDesc; }
    static int IdentifyFn(const void* data, uint32_t bytes);
    // -1 invalid, 0 more bytes needed, else the offset of the first sample frame.
    static int ParseHeaderChunk(const void* data, uint32_t bytes, float* sampleRate, uint32_t* frames,
                                uint32_t* channels, uint32_t* bits);
    static GenericFormatDesc::ParseChunkResult ParseChunkFn(void* context, const void* data, uint32_t bytes,
                                                            uint32_t preferredChunk, uint32_t* pChunkLength);
    static void ParseDataFn(void* context, const void* data, uint32_t bytes, const void** ppData, uint32_t* pBytes,
                            uint32_t* pSamples, uint32_t* pbFirstChunk, GenericFileInfo* info);
};

}  // namespace Qel::Audio::Core
