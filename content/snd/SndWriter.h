#pragma once
// The writer of sound assets (".snr"): the bit-packed header (every variant: looping or not, play types 0 to 2, with
// or without an "H" chunk head), the blocks of layout 0 or the chunks of layout 1, and the packers of the payloads
// the default pack uses (16-bit big-endian PCM and QAS ADPCM).

#include <cstdint>
#include <vector>

namespace Quorvane::Content::Snd {

struct SndHeader {
    uint32_t layout = 0;  // 0 blocks, 1 chunks
    uint32_t codecIndex = 2;
    uint32_t channels = 1;
    uint32_t sampleRate = 22050;
    uint32_t playType = 0;
    uint32_t sampleCount = 0;
    int32_t loopStart = -1;  // -1: no loop
    uint32_t memorySampleCount = 0;
    uint32_t loopOffset = 0;
    bool headChunk = false;  // an "H" chunk head before the bits
};

struct SndBlock {
    uint32_t samples = 0;
    std::vector<uint8_t> payload;
};

// The header bits (8, 12, 16 or 20 bytes), with the "H" chunk head first when asked.
std::vector<uint8_t> writeSndHeader(const SndHeader& header);
// The header then the blocks (layout 0; the last one flagged) or the data chunks and an end chunk (layout 1). The
// header's sample count is set to the blocks' sum.
std::vector<uint8_t> writeSndAsset(SndHeader header, const std::vector<SndBlock>& blocks);

// Interleaved 16-bit samples as big-endian bytes (codec index 2, "P6B0").
std::vector<uint8_t> packPcm16Big(const std::vector<int16_t>& interleaved);
// Float samples (channel-interleaved, [-1, 1]) to 16-bit, rounded and clamped.
std::vector<int16_t> floatsTo16(const std::vector<float>& samples);

// QAS ADPCM (codec index 4): 128 frames per block, 76 bytes per channel; every 32-sample sub-block chooses the
// filter and shift that reproduce it best in a closed loop. frames is the per-channel count (padded with zeros to a
// whole block).
std::vector<uint8_t> encodeQas(const std::vector<float>& interleaved, unsigned channels, unsigned frames);

// Splits frames into blocks of at most blockFrames each, the payload cut by bytesPerFrame.
std::vector<SndBlock> splitPcmBlocks(const std::vector<uint8_t>& payload, unsigned bytesPerFrame, unsigned frames,
                                     unsigned blockFrames);

}  // namespace Quorvane::Content::Snd
