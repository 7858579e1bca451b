// Cuts MPEG layer III streams written without the bit reservoir into the engine's layer-3 blocks: one granule per
// block, version 1 ("EL31": marker byte and granule) or version 2 ("L32P", "L32S": size word and granule), with
// the seek data the decoders skip by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Snd {

struct Layer3Granules {
    unsigned channels = 0;
    unsigned sampleRate = 0;
    // Each granule in the block decoders' form: header byte, granule bit, scfsi, side information, main data.
    std::vector<std::vector<uint8_t>> granules;
};

// False (with the reason) when the bytes are not back-to-back layer III frames, or a frame reaches back into the
// bit reservoir.
bool cutLayer3Granules(const uint8_t* data, size_t bytes, Layer3Granules* out, std::string* error);

// The blocks one after another; seek data: version 1 one big-endian u16 byte count per block, version 2 one per 10
// blocks.
std::vector<uint8_t> writeVersion1Blocks(const Layer3Granules& g, std::vector<uint8_t>* seek);
std::vector<uint8_t> writeVersion2Blocks(const Layer3Granules& g, std::vector<uint8_t>* seek);

}  // namespace Quorvane::Content::Snd
