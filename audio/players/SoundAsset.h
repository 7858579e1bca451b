// The sound asset's bytes: the bit-packed header, the codec table, the two block layouts and their chunk readers,
// the stream chunk parsers, and the check a memory asset passes before it is played.
//
// Header fields, most significant bit first: version 4 (the block layout), codec index 4, channels - 1 6, sample
// rate 18, play type 2, loop flag 1, sample count 29; then loop start 32 (looping), memory sample count 32 (play
// type 2) and loop offset 32 (looping, and play type 1, or play type 2 with the loop start at or past the memory
// samples). An "H" chunk head of 4 bytes may come first.
//
// Layout 0: blocks of {BE word: bit 31 last block, bits 0-30 size with these 8 bytes; BE sample count; payload}.
// Layout 1: chunks of {type byte, BE 24-bit size with these 4 bytes; content}: "H" header, "D" {BE sample count;
// payload}, "U" user data, "E" end.
#pragma once

#include <cstdint>
#include <string>

#include "audio/decoders/AssetReaders.h"

namespace Qel::Audio::Core {

class DecoderRegistry;

struct SndPlayerAssetHeader {
    uint32_t mVersion = 0;
    uint32_t mChannels = 0;
    float mSampleRate = 0.0f;
    uint32_t mSampleCount = 0;
    int32_t mLoopStart = -1;
    uint32_t mCodecIndex = 0;
    uint32_t mPlayType = 0;
    uint32_t mMemorySampleCount = 0;
    uint32_t mLoopOffset = 0;
    const unsigned char* mpData = nullptr;
};

bool SndPlayerValidateFormat1ChunkHeader(const SndPlayerFormat1ChunkHeader* head, bool);

// Decodes the header; answers its length (8, 12, 16 or 20), a skipped "H" head not counted. Checks nothing: the
// bytes must hold the header (ValidateSoundAsset checks that first).
uint32_t SndPlayerReadAssetHeader(SndPlayerAssetHeader* header, const void* asset);
uint32_t SndPlayerDecoderIndexToGuid(int index);
const char* SndPlayerDecoderIndexToName(int index);

// Stream chunk parsers: 0 more bytes needed, 1 a chunk of *chunkBytes is complete, 2 stop after *chunkBytes.
int SndPlayerFormat0ChunkParser(const void* data, uint32_t available, int, void*, void*, void*, unsigned* chunkBytes);
int SndPlayerFormat1ChunkParser(const void* data, uint32_t available, int, void*, void*, void*, unsigned* chunkBytes);
int SndPlayerFormat1ChunkParser_Untrusted(const void* data, uint32_t available, int, void*, void*, void*,
                                          unsigned* chunkBytes);

struct SndPlayerFileInfo {
    uint32_t mChannels = 0;
    uint32_t mSampleRate = 0;
    uint32_t mSampleCount = 0;
    uint32_t mCodecIndex = 0;
};
void SndPlayerGetFileInfo(const void* asset, SndPlayerFileInfo* info);

// Whether a block's payload of the given bytes is large enough for its samples, for the codecs whose payload size
// follows from the count (16-bit PCM and QAS); true for the others, whose decoders bound their own reads.
bool SndPlayerPayloadHolds(uint32_t codecId, uint32_t channels, uint32_t samples, uint32_t payloadBytes);

// Whether a memory asset of size bytes can be played whole without reading outside it: a header that fits, play
// type 0, 1 to maxChannels channels, a rate from 1 to 192000 Hz, a codec with a registered decoder (when registry
// is given), blocks or chunks of at least 8 bytes inside the asset whose sample counts add up to the sound's, a
// loop start on a block boundary, and payloads large enough for their samples in the PCM and QAS codecs. False
// with the reason in *why.
bool ValidateSoundAsset(const void* asset, uint32_t size, unsigned maxChannels, const DecoderRegistry* registry,
                        std::string* why);

}  // namespace Qel::Audio::Core
