// "Qas1": the engine's 4-bit ADPCM. A block holds 128 frames: per channel 76 bytes of four independent sub-blocks of
// 32 samples, each with a second-order predictor, its two first samples in its header and 30 nibbles. Decoding is
// single-precision float throughout (no 16-bit intermediate, no rounding, no clamping). Buffered mode: each decode
// call produces one block.
//
// A sub-block whose filter index (above 3) or shift (above 12) lies outside the tables decodes as silence, and a
// block the request's bytes do not hold whole decodes as silence.
#pragma once

#include <cstdint>

#include "audio/decoders/PcmDecoders.h"

namespace Qel::Audio::Core {

class Qas1Dec : public PcmDecoderBase {
public:
    static constexpr unsigned kBlockSamples = 128;
    static constexpr unsigned kChannelBlockBytes = 76;
    static const float sFilterPairs[4][2];
    static const float sShiftMulLut[13];

    static const DecoderDesc* GetDecoderDesc();
    static uint32_t GetSize(unsigned channels, uint32_t* pAlignment);
    static bool CreateInstanceEvent(Decoder* d);
    static int DecodeEvent(Decoder* d, SampleBuffer* buffer, int samples);
    // One channel block of 76 bytes into 128 floats.
    static void DecodeChannel(const unsigned char* block, float* out);

    // Cut inside the first block of the current request (samples dropped from its start), this call only.
    uint32_t mRemainder = 0;
};

// Rows r = 0..14 of a channel block; out points at sample 2 of sub-block 0.
void Decode30Samples(const unsigned char* rows, float* out, const float* multipliers, const float* first,
                     const float* second);

}  // namespace Qel::Audio::Core
