/*
 * Decodes blocks of 4-bit ADPCM into 128 float samples per channel. DecodeEvent takes a request
 * when the last is used up, jumps over whole skipped blocks by their byte size, and calls
 * DecodeChannel for each channel's 76 bytes; that reads the four sub-block headers and lets
 * Decode30Samples run the predictor. No predictor state passes from one block to the next, since
 * each sub-block starts from two samples in its own header, and this is what allows the jump.
 */
#include "audio/decoders/Qas1Dec.h"

#include <cstring>

#include "audio/core/BufferReference.h"
#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"

namespace Qel::Audio::Core {

const float Qas1Dec::sFilterPairs[4][2] = {
    {0.0f, 0.0f}, {0.9375f, 0.0f}, {1.796875f, -0.8125f}, {1.53125f, -0.859375f}};

// 2^-(31 + s).
const float Qas1Dec::sShiftMulLut[13] = {1.0f / 2147483648.0f,    1.0f / 4294967296.0f,    1.0f / 8589934592.0f,
                                         1.0f / 17179869184.0f,   1.0f / 34359738368.0f,   1.0f / 68719476736.0f,
                                         1.0f / 137438953472.0f,  1.0f / 274877906944.0f,  1.0f / 549755813888.0f,
                                         1.0f / 1099511627776.0f, 1.0f / 2199023255552.0f, 1.0f / 4398046511104.0f,
                                         1.0f / 8796093022208.0f};

namespace {

DecoderDesc gQas1Desc = {&Qas1Dec::GetSize, &Qas1Dec::CreateInstanceEvent, nullptr, &Qas1Dec::DecodeEvent, {},
                         MakeId("Qas1"),    Qas1Dec::kBlockSamples};

// The header byte that holds a sample's low bits also holds a filter or shift index in its low
// nibble, so that nibble is masked off. Example: bytes 0x32 and 0x10 give sample 0x1030 and index
// 2.
inline int16_t HeaderSample(unsigned char low, unsigned char high) {
    return static_cast<int16_t>(static_cast<uint16_t>((uint16_t(high) << 8) | (low & 0xF0u)));
}

}  // namespace

void Decode30Samples(const unsigned char* rows, float* out, const float* multipliers, const float* first,
                     const float* second) {
    // Byte j of a row belongs to sub-block j, high nibble first. The first row reads the two
    // samples before each output position, so both header samples must be written before the call.
    for (int r = 0; r < 15; ++r) {
        for (int j = 0; j < 4; ++j) {
            const unsigned b = rows[4 * r + j];
            float* o = out + 32 * j + 2 * r;
            // Moving the nibble to the top four bits gives it its sign. Nibble 0xF with shift 0 is
            // -2^28 times 2^-31, or -0.125; each further shift step halves it.
            const int32_t hi = static_cast<int32_t>(static_cast<uint32_t>(b >> 4) << 28);
            const int32_t lo = static_cast<int32_t>(static_cast<uint32_t>(b & 15u) << 28);
            o[0] = first[j] * o[-1] + float(hi) * multipliers[j] + second[j] * o[-2];
            // Uses the o[0] just computed, so these two lines cannot be swapped.
            o[1] = first[j] * o[0] + float(lo) * multipliers[j] + second[j] * o[-1];
        }
    }
}

void Qas1Dec::DecodeChannel(const unsigned char* block, float* out) {
    float first[4], second[4], multipliers[4];
    bool valid[4];
    for (int j = 0; j < 4; ++j) {
        const unsigned char* h = block + 4 * j;
        const unsigned filter = h[0] & 15u, shift = h[2] & 15u;
        // Indices past the two tables would read beyond them: such a sub-block (not valid data) decodes as silence.
        valid[j] = filter < 4 && shift < 13;
        first[j] = valid[j] ? sFilterPairs[filter][0] : 0.0f;
        second[j] = valid[j] ? sFilterPairs[filter][1] : 0.0f;
        multipliers[j] = valid[j] ? sShiftMulLut[shift] : 0.0f;
        out[32 * j] = float(HeaderSample(h[0], h[1])) * (1.0f / 32768.0f);
        out[32 * j + 1] = float(HeaderSample(h[2], h[3])) * (1.0f / 32768.0f);
    }
    Decode30Samples(block + 16, out + 2, multipliers, first, second);
    // Cleared last because an invalid sub-block still has its two header samples written above.
    for (int j = 0; j < 4; ++j)
        if (!valid[j]) std::memset(out + 32 * j, 0, 32 * sizeof(float));
}

const DecoderDesc* Qas1Dec::GetDecoderDesc() {
    return &gQas1Desc;
}

uint32_t Qas1Dec::GetSize(unsigned, uint32_t* pAlignment) {
    if (pAlignment) *pAlignment = 16;
    return sizeof(Qas1Dec);
}

bool Qas1Dec::CreateInstanceEvent(Decoder* d) {
    ConstructCodec<Qas1Dec>(d)->Reset();
    return true;
}

int Qas1Dec::DecodeEvent(Decoder* decoder, SampleBuffer* out, int) {
    auto* self = static_cast<Qas1Dec*>(decoder);
    const unsigned channels = self->GetChannels();
    const unsigned blockBytes = channels * kChannelBlockBytes;
    unsigned remainder = 0;
    if (self->mSamplesLeft < 1) {
        DecoderRequestDesc* r = self->GetCurrentRequestDesc();
        if (!r) return 0;
        if (r->mFeedType == kFeedTypeNew) self->Reset();
        self->mpDataHandle = r->mpDataHandle;
        self->mReadPosition = r->mDataOffset;
        self->mBytesLeft = r->mBytes;
        const uint32_t skip = r->mSkip < r->mSamples ? r->mSkip : r->mSamples;
        // Example: a skip of 300 passes 2 blocks, 304 bytes in stereo, and leaves a remainder of
        // 44, so this call returns 84 samples.
        const uint32_t blocks = skip / kBlockSamples;
        remainder = skip - blocks * kBlockSamples;
        const uint64_t skipBytes = uint64_t(blocks) * blockBytes;
        self->mReadPosition += static_cast<uintptr_t>(skipBytes);
        self->mBytesLeft = skipBytes < self->mBytesLeft ? self->mBytesLeft - static_cast<uint32_t>(skipBytes) : 0;
        self->mSamplesLeft = static_cast<int32_t>(r->mSamples - skip);
    }
    const bool whole = self->mBytesLeft >= blockBytes;
    OffsetBufferHandle handle(self->mpDataHandle, self->mReadPosition);
    handle.Pin();
    for (unsigned c = 0; c < channels; ++c) {
        float* dst = out->LockChannel(c);
        if (whole) {
            DecodeChannel(reinterpret_cast<const unsigned char*>(handle.GetBuffer()), dst);
        } else {
            std::memset(dst, 0, kBlockSamples * sizeof(float));
        }
        handle.AddOffset(kChannelBlockBytes);
        if (remainder) std::memmove(dst, dst + remainder, (kBlockSamples - remainder) * sizeof(float));
        out->UnlockChannel(c);
    }
    handle.Unpin();
    self->mReadPosition += blockBytes;
    self->mBytesLeft = whole ? self->mBytesLeft - blockBytes : 0;
    // A block is returned in full even if the request has fewer samples left: 200 samples take two
    // calls and end at -56, which the test for less than 1 reads as used up.
    const int result = static_cast<int>(kBlockSamples - remainder);
    self->mSamplesLeft -= result;
    return result;
}

}  // namespace Qel::Audio::Core
