// "EL31", "L32P" and "L32S": the engine's own layer-3 block formats. They keep the arithmetic of MPEG layer III
// but drop its frame headers and bit reservoir: a stream is a sequence of self-contained blocks, each one granule
// (576 samples per channel) of one pair of channels, with optional 16-bit PCM inside the block. Channels are
// coded in pairs by independent cores (the last one mono for an odd count); a block group holds one block per
// core, core 0 first. Version 1 blocks ("EL31") carry a marker byte, the granule and an optional PCM special block;
// version 2 blocks ("L32P", "L32S") a 12-bit size, an optional second header word, the granule and PCM.
//
// Safety: every count and offset of a block is checked against the bytes its request holds: the block size, the
// side information, the part2_3 lengths (the scale factors and the Huffman codes of each channel end within its
// own), big_values (at most 288), the count1 quadruples, and the PCM and special blocks against the 576-sample
// staging buffer. The first block that breaks one ends the sound: one log line names the fault and the byte, and
// the rest of the sound (this request and the decoder's later ones) is silence until its samples are done, so the
// voice still ends on time. Nothing is read past a request's bytes. A request carries no size for its seek data: it
// must cover every block group its skip passes.
#pragma once

#include <cstdint>

#include "audio/decoders/Decoder.h"
#include "audio/decoders/Layer3Core.h"
#include "audio/decoders/Layer3Tables.h"

namespace Qel::Audio::Core {

// One granule reader over a pair (or the last single) of channels.
class QelLayer3Core : public CMpegLayer3Base {
public:
    // Starts a new stream at data: the granule fields and scale factors start from zero.
    void Open(const uint8_t* data);
    // The granule at the byte pointer (at most bytes readable) into outputs (576 samples each); the fault that
    // fails it, the outputs then silent. mFrameLength becomes the granule's length in bytes either way (0 when not
    // even its fields could be read).
    Layer3Fault Decode(float* const* outputs, uint32_t bytes);
    bool ProcessQelLayer3Header(uint8_t header);
    void SetSystem(System* s) { mpSystem = s; }
    // The granule reader, bounded by the bytes the granule may use: n bits (0 gives 0 and reads nothing), the bits
    // read since the start of the granule, and a step back.
    uint32_t GetBitsSafely(unsigned n) { return mReader.Get(n); }
    uint32_t GetBitPos() const { return mReader.mPos; }
    void RewindBits(uint32_t n) { mReader.Rewind(n); }
    // Tops the bit register up to 25 valid bits or more, a byte at a time, enough for any single read.
    void LoadBitRegister() {
        while (mBitCount < 25) {
            mBitBuffer |= uint32_t(*mpByte++) << (24 - mBitCount);
            mBitCount += 8;
        }
    }

private:
    L3BitReader mReader;
};

struct QelLayer32Block {
    uint32_t mGranuleOffset = 0;  // 0: no granule
    uint32_t mGranuleSize = 0;
    uint32_t mPcmDataOffset = 0;
    uint32_t mPcmSamples = 0;
    uint32_t mChannels = 0;
    uint32_t mOffsetSamples = 0;
    uint32_t mBlockOffsetMode = 0;

    void Init(System*) {}  // A block record needs nothing of the System.
    // Fills the record from the block at data (bytes readable); the block size, or 0 when the header does not
    // fit in the bytes.
    uint32_t Read(const uint8_t* data, uint32_t bytes);
    static uint32_t ReadBlockSize(const uint8_t* data) { return ((uint32_t(data[0]) << 8) | data[1]) & 0xFFFu; }
    uint32_t GetUsableSamples() const;
    uint32_t GetBlockSize() const { return CalcSize(mGranuleSize, mPcmSamples, mChannels, mOffsetSamples); }
    static uint32_t CalcSize(uint32_t granuleSize, uint32_t pcmSamples, uint32_t channels, uint32_t offsetSamples) {
        return granuleSize + ((pcmSamples || offsetSamples) ? 6 : 2) + pcmSamples * channels * 2;
    }
    // Builds a block; its size.
    static uint32_t Write(uint8_t* destination, const uint8_t* granule, uint32_t granuleSize, const float* left,
                          const float* right, uint32_t pcmSamples, uint32_t channels, uint32_t mode,
                          uint32_t offsetSamples);
    uint32_t GetGranuleOffset() const { return mGranuleOffset; }
    uint32_t GetPcmDataOffset() const { return mPcmDataOffset; }
    uint32_t GetPcmSamples() const { return mPcmSamples; }
    uint32_t GetOffsetSamples() const { return mOffsetSamples; }
    uint32_t GetBlockOffsetMode() const { return mBlockOffsetMode; }
};

class QelLayer3DecBase : public Decoder {
public:
    enum Variant : uint8_t { kVariantEL31 = 0, kVariantL32P = 1, kVariantL32S = 2 };
    static constexpr unsigned BLOCKS_PER_GROUP = 10;

    static uint32_t GetSize(unsigned channels, uint32_t* pAlignment);
    static bool CreateInstance(Decoder* d, uint8_t variant);
    static void ReleaseEvent(Decoder* d);
    static int DecodeEvent(Decoder* d, SampleBuffer* buffer, int samples);
    void Reset();

    BufferHandle* mpDataHandle = nullptr;
    uintptr_t mReadPosition = 0;
    QelLayer3Core* mpCores = nullptr;
    int32_t mSamplesLeft = 0;
    int32_t mLatency = Layer3LatencySamples();
    int32_t mSkip = 0;
    int32_t mBytesLeft = 0;
    uint8_t mPendingOpens = 0;
    uint8_t mFirstBlock = 0;
    uint8_t mVariant = 0;
    uint8_t mChannelCount = 0;
    uint8_t mCoreCount = 0;
    uint8_t mbFailed = 0;  // a block broke a bound: the rest of the sound is silence
    int32_t mRequestBytes = 0;
    // Where the current stream and the failed one began (their first request's data).
    BufferHandle* mpStreamHandle = nullptr;
    uintptr_t mStreamStart = 0;
    BufferHandle* mpFailedHandle = nullptr;
    uintptr_t mFailedStart = UINTPTR_MAX;

private:
    static constexpr int32_t Layer3LatencySamples() { return Layer3::MPEG_LAYER3_LATENCY; }
    void SkipBlocks(const DecoderRequestDesc* request);
    // One block of core `core` at data into outputs; the bytes it takes (all of them after a fault, which it
    // stores in *fault).
    uint32_t DecodeGranule(const uint8_t* data, uint32_t bytes, float* const* outputs, unsigned core, int* produced,
                           int* latencyDrop, int* skipDrop, unsigned channels, Layer3Fault* fault);
    // Logs the sound's first fault, at bytesLeft before the end of the request, and ends the sound.
    void Fail(Layer3Fault fault, uint32_t bytesLeft);
};

class QelLayer31Dec : public QelLayer3DecBase {
public:
    static const DecoderDesc* GetDecoderDesc();
    static bool CreateInstanceEvent(Decoder* d);
};
class QelLayer32PcmDec : public QelLayer3DecBase {
public:
    static const DecoderDesc* GetDecoderDesc();
    static bool CreateInstanceEvent(Decoder* d);
};
class QelLayer32SpikeDec : public QelLayer3DecBase {
public:
    static const DecoderDesc* GetDecoderDesc();
    static bool CreateInstanceEvent(Decoder* d);
};

// Big-endian 16-bit PCM x 2^-15 into each channel from output position `at`; channels interleaved.
void DecodePcm(float* const* outputs, const uint8_t* data, unsigned channels, unsigned samples, unsigned at);
// The special block of a version 1 block: its size in bytes, or 0 when it does not fit in `bytes` or its samples
// would pass the 576-sample buffer (nothing written then).
uint32_t DecodeSpecialBlock(const uint8_t* data, uint32_t bytes, float* const* outputs, unsigned channels, unsigned at);

}  // namespace Qel::Audio::Core
