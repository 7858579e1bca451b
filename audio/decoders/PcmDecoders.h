// The nine decoders of uncompressed, frame-interleaved samples: 8-bit signed and unsigned, 16- and 24-bit integer in
// either byte order, 32-bit float big-endian, little-endian and native. They run in direct mode: each decode call
// converts straight into the caller's channels, walking the input with a frame stride.
//
// Every member honours a request's skip (its leading frames are not output), and none reads past a request's byte
// count: frames the bytes do not hold decode as silence.
#pragma once

#include <cstdint>

#include "audio/decoders/Decoder.h"

namespace Qel::Audio::Core {

// The state the PCM and QAS decoders keep behind the Decoder base: where the current request's data is read.
class PcmDecoderBase : public Decoder {
public:
    void Reset() {
        mpDataHandle = nullptr;
        mReadPosition = 0;
        mSamplesLeft = 0;
        mBytesLeft = 0;
    }
    // Takes the next request when the current one is used up: its data, and its skip applied. False when none is
    // queued.
    bool TakeRequest(unsigned frameBytes);

    BufferHandle* mpDataHandle = nullptr;
    uintptr_t mReadPosition = 0;
    int32_t mSamplesLeft = 0;
    uint32_t mBytesLeft = 0;
};

// Sample formats of the nine members.
enum class PcmFormat : uint8_t {
    kFloat32Big,
    kFloat32Little,
    kFloatNative,
    kPcm16Big,
    kPcm16Little,
    kPcm24Big,
    kPcm24Little,
    kPcm8Signed,
    kPcm8Unsigned,
};

template <PcmFormat F>
class PcmDecoder : public PcmDecoderBase {
public:
    static const DecoderDesc* GetDecoderDesc();
    static uint32_t GetSize(unsigned channels, uint32_t* pAlignment);
    static bool CreateInstanceEvent(Decoder* d);
    static int DecodeEvent(Decoder* d, SampleBuffer* buffer, int samples);
};

using Float32BigDec = PcmDecoder<PcmFormat::kFloat32Big>;
using Float32LittleDec = PcmDecoder<PcmFormat::kFloat32Little>;
using PcmFloatNativeDec = PcmDecoder<PcmFormat::kFloatNative>;
using Pcm16BigDec = PcmDecoder<PcmFormat::kPcm16Big>;
using Pcm16LittleDec = PcmDecoder<PcmFormat::kPcm16Little>;
using Pcm24BigDec = PcmDecoder<PcmFormat::kPcm24Big>;
using Pcm24LittleDec = PcmDecoder<PcmFormat::kPcm24Little>;
using Pcm8SignedDec = PcmDecoder<PcmFormat::kPcm8Signed>;
using Pcm8UnsignedDec = PcmDecoder<PcmFormat::kPcm8Unsigned>;

// One sample of format F at p, as the decoders convert it (exposed for tests and the encoders' round trips).
template <PcmFormat F>
float PcmSampleToFloat(const unsigned char* p);
unsigned PcmSampleWidth(PcmFormat f);

}  // namespace Qel::Audio::Core
