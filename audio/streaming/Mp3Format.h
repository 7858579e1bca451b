// MPEG audio layer III in the file-format registry (MPEG-1, MPEG-2 and MPEG-2.5): a stream is recognised by an
// ID3v2 tag head or three frames in a row within its first 4096 bytes; chunks are runs of whole frames, or runs of
// bytes (tags, garbage) up to the next pair of verified frames; the first frame names the layer III decoder
// 'MP30'. Free-format streams are not playable. The format is not registered at start-up: a caller that wants it
// registers it after AIFF, at start-up, since "ID3" anywhere in the first 4096 bytes claims a file.
#pragma once

#include <cstdint>

#include "audio/streaming/FormatRegistry.h"

namespace Qel::Audio::Core {

struct Mp3FrameDetails {
    uint32_t mBitRate;  // kbit/s
    uint32_t mVersion;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    uint32_t mFrameLength;
    uint32_t mSamplesPerFrame;
    uint32_t mSampleRate;
    uint32_t mChannels;
    uint32_t mCrc;
};

struct Mp3Format {
    static constexpr uint32_t kFormatId = 0x4D503300;  // 'M', 'P', '3', 0
    static constexpr uint32_t stopDistance = 1443;
    static const GenericFormatDesc sGenericFormatDesc;
    static const GenericFormatDesc* GetFormatDesc() { return &sGenericFormatDesc; }

    // The frame length in bytes, 0 when the header is not a valid layer III header (the sync is not tested).
    static uint32_t ParseFrameHeader(uint32_t header, Mp3FrameDetails* details);
    static bool CheckSync(uint32_t word) { return (word & 0xFFE00000u) == 0xFFE00000u; }
    static bool IsId3Tag(uint32_t word) { return (word >> 8) == 0x494433u; }
    static void ReadHeader(uint32_t* word, const unsigned char* p, const unsigned char* end);

    static int IdentifyFn(const void* data, uint32_t bytes);
    static GenericFormatDesc::ParseChunkResult ParseChunkFn(void* context, const void* data, uint32_t bytes,
                                                            uint32_t preferredChunk, uint32_t* pChunkLength);
    static void ParseDataFn(void* context, const void* data, uint32_t bytes, const void** ppData, uint32_t* pBytes,
                            uint32_t* pSamples, uint32_t* pbFirstChunk, GenericFileInfo* info);
};

}  // namespace Qel::Audio::Core
