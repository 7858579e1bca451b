/*
 * Turns uncompressed interleaved samples of nine formats into separate float channels, with one
 * template instance per format. DecodeEvent takes a queued request through TakeRequest when the
 * current one is used up, then pins the data, converts the frames present for each channel and
 * fills the rest with zeros. The read position, samples left and bytes left live in the base class
 * and carry over from call to call, so a request can be decoded in pieces. Format differences sit
 * in PcmSampleWidth and PcmSampleToFloat, chosen by the template argument.
 */
#include "audio/decoders/PcmDecoders.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "audio/core/BufferReference.h"
#include "audio/core/Kernels.h"
#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/Utility.h"

namespace Qel::Audio::Core {

bool PcmDecoderBase::TakeRequest(unsigned frameBytes) {
    DecoderRequestDesc* r = GetCurrentRequestDesc();
    if (!r) return false;
    // Reset clears the very fields set below, so it has to come before them.
    if (r->mFeedType == kFeedTypeNew) Reset();
    mpDataHandle = r->mpDataHandle;
    mReadPosition = r->mDataOffset;
    mSamplesLeft = static_cast<int32_t>(r->mSamples);
    mBytesLeft = r->mBytes;
    // Every layout skips here, the 8-bit, 24-bit and float ones as the 16-bit ones, so a skip never plays the
    // samples it should drop; a skip past the request is held to it.
    const uint32_t skip = std::min(r->mSkip, r->mSamples);
    // Example: stereo 16-bit has 4-byte frames, so a skip of 100 moves the read position by 400
    // bytes. The product is formed in 64 bits because skip times frame size can pass 32 bits, and
    // the bytes left stop at 0 instead of wrapping.
    if (skip) {
        mSamplesLeft -= static_cast<int32_t>(skip);
        const uint64_t skipBytes = uint64_t(skip) * frameBytes;
        mReadPosition += static_cast<uintptr_t>(skipBytes);
        mBytesLeft = skipBytes < mBytesLeft ? mBytesLeft - static_cast<uint32_t>(skipBytes) : 0;
    }
    return true;
}

unsigned PcmSampleWidth(PcmFormat f) {
    switch (f) {
        case PcmFormat::kFloat32Big:
        case PcmFormat::kFloat32Little:
        case PcmFormat::kFloatNative:
            return 4;
        case PcmFormat::kPcm24Big:
        case PcmFormat::kPcm24Little:
            return 3;
        case PcmFormat::kPcm16Big:
        case PcmFormat::kPcm16Little:
            return 2;
        case PcmFormat::kPcm8Signed:
        case PcmFormat::kPcm8Unsigned:
            return 1;
    }
    return 1;
}

template <PcmFormat F>
float PcmSampleToFloat(const unsigned char* p) {
    if constexpr (F == PcmFormat::kFloat32Big) {
        float raw, v;
        std::memcpy(&raw, p, 4);
        ENDIAN::PutB(v, raw);
        return v;
    } else if constexpr (F == PcmFormat::kFloat32Little) {
        float raw, v;
        std::memcpy(&raw, p, 4);
        ENDIAN::PutL(v, raw);
        return v;
    } else if constexpr (F == PcmFormat::kFloatNative) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    } else if constexpr (F == PcmFormat::kPcm16Big) {
        return float(static_cast<int16_t>((uint16_t(p[0]) << 8) | p[1])) * (1.0f / 32768.0f);
    } else if constexpr (F == PcmFormat::kPcm16Little) {
        // Not 1/32768: the scale this format has always used, the float nearest 1/32767.
        constexpr float kScale = std::bit_cast<float>(uint32_t{0x38000100});
        // With this scale 32767 becomes 1.0, while -32768 falls slightly below -1.0, at about
        // -1.00003.
        return float(static_cast<int16_t>((uint16_t(p[1]) << 8) | p[0])) * kScale;
    } else if constexpr (F == PcmFormat::kPcm24Big) {
        // The three bytes go to the top of a 32-bit word, so the sign bit lands in place without a
        // separate extension. The low byte stays 0, leaving 24 significant bits that a float holds
        // exactly. Example: 40 00 00 becomes 0x40000000, and times 2^-31 that is 0.5.
        const int32_t w = static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8));
        return float(w) * (1.0f / 2147483648.0f);
    } else if constexpr (F == PcmFormat::kPcm24Little) {
        const int32_t w = static_cast<int32_t>((uint32_t(p[2]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[0]) << 8));
        return float(w) * (1.0f / 2147483648.0f);
    } else if constexpr (F == PcmFormat::kPcm8Signed) {
        return float(static_cast<int8_t>(p[0])) * (1.0f / 128.0f);
    } else {
        // Unsigned samples are centred on 128: 128 gives 0.0, 0 gives -1.0 and 255 gives 127/128.
        return float(int(p[0]) - 128) * (1.0f / 128.0f);
    }
}

namespace {

constexpr uint32_t PcmId(PcmFormat f) {
    switch (f) {
        case PcmFormat::kFloat32Big:
            return MakeId("F3B0");
        case PcmFormat::kFloat32Little:
            return MakeId("F3L0");
        case PcmFormat::kFloatNative:
            return MakeId("PFN0");
        case PcmFormat::kPcm16Big:
            return MakeId("P6B0");
        case PcmFormat::kPcm16Little:
            return MakeId("P6L0");
        case PcmFormat::kPcm24Big:
            return MakeId("P2B0");
        case PcmFormat::kPcm24Little:
            return MakeId("P2L0");
        case PcmFormat::kPcm8Signed:
            return MakeId("P8S0");
        case PcmFormat::kPcm8Unsigned:
            return MakeId("P8U0");
    }
    return 0;
}

// The null third entry is where the layer-3 descriptors put their release function. The final 0
// stands where the block decoders give their block length, as here the caller's count sets how
// much is made.
template <PcmFormat F>
DecoderDesc gPcmDesc = {&PcmDecoder<F>::GetSize,
                        &PcmDecoder<F>::CreateInstanceEvent,
                        nullptr,
                        &PcmDecoder<F>::DecodeEvent,
                        {},
                        PcmId(F),
                        0};

}  // namespace

template <PcmFormat F>
const DecoderDesc* PcmDecoder<F>::GetDecoderDesc() {
    return &gPcmDesc<F>;
}

template <PcmFormat F>
uint32_t PcmDecoder<F>::GetSize(unsigned, uint32_t* pAlignment) {
    if (pAlignment) *pAlignment = 16;
    return sizeof(PcmDecoder<F>);
}

template <PcmFormat F>
bool PcmDecoder<F>::CreateInstanceEvent(Decoder* d) {
    // After Reset no samples are left, so the first DecodeEvent goes straight to the request
    // queue.
    ConstructCodec<PcmDecoder<F>>(d)->Reset();
    return true;
}

template <PcmFormat F>
int PcmDecoder<F>::DecodeEvent(Decoder* decoder, SampleBuffer* out, int count) {
    auto* self = static_cast<PcmDecoder<F>*>(decoder);
    const unsigned channels = self->GetChannels();
    const unsigned width = PcmSampleWidth(F);
    const unsigned frameBytes = channels * width;
    if (self->mSamplesLeft <= 0 && !self->TakeRequest(frameBytes)) return 0;
    if (count <= 0) return 0;
    const unsigned n = static_cast<unsigned>(count);
    // Frames the request's bytes hold; the rest of the call is silence.
    const unsigned present = std::min<unsigned>(n, self->mBytesLeft / frameBytes);
    // Example for the count above: 10 bytes left in 16-bit stereo hold two whole frames; for a
    // count of 256 the other 254 are zeros and the odd 2 bytes are not read.
    OffsetBufferHandle handle(self->mpDataHandle, self->mReadPosition);
    handle.Pin();
    const unsigned char* base = reinterpret_cast<const unsigned char*>(handle.GetBuffer());
    for (unsigned c = 0; c < channels; ++c) {
        float* dst = out->LockChannel(c);
        // With no bytes left the data pointer may be null: nothing is read from it.
        if (present) {
            const unsigned char* src = base + c * width;
            if constexpr (F == PcmFormat::kPcm16Big) {
                ConvertPCMToFloatUnVectorized(0, static_cast<int>(present), reinterpret_cast<const int16_t*>(src), dst,
                                              static_cast<int>(channels));
            } else {
                for (unsigned i = 0; i < present; ++i, src += frameBytes) dst[i] = PcmSampleToFloat<F>(src);
            }
        }
        std::fill(dst + present, dst + n, 0.0f);
        out->UnlockChannel(c);
    }
    handle.Unpin();
    // The full count is charged, silent frames included, so the position may pass the end of the
    // data. Bytes left is then 0, which keeps later calls from reading there.
    const uint64_t used = uint64_t(n) * frameBytes;
    self->mReadPosition += static_cast<uintptr_t>(used);
    self->mBytesLeft = used < self->mBytesLeft ? self->mBytesLeft - static_cast<uint32_t>(used) : 0;
    self->mSamplesLeft -= static_cast<int32_t>(n);
    return count;
}

// The template bodies are in this source file, so a format without a line here would fail to link
// where other sources use it. A new PcmFormat needs its line in both lists, besides its width,
// conversion and id.
template class PcmDecoder<PcmFormat::kFloat32Big>;
template class PcmDecoder<PcmFormat::kFloat32Little>;
template class PcmDecoder<PcmFormat::kFloatNative>;
template class PcmDecoder<PcmFormat::kPcm16Big>;
template class PcmDecoder<PcmFormat::kPcm16Little>;
template class PcmDecoder<PcmFormat::kPcm24Big>;
template class PcmDecoder<PcmFormat::kPcm24Little>;
template class PcmDecoder<PcmFormat::kPcm8Signed>;
template class PcmDecoder<PcmFormat::kPcm8Unsigned>;
template float PcmSampleToFloat<PcmFormat::kFloat32Big>(const unsigned char*);
template float PcmSampleToFloat<PcmFormat::kFloat32Little>(const unsigned char*);
template float PcmSampleToFloat<PcmFormat::kFloatNative>(const unsigned char*);
template float PcmSampleToFloat<PcmFormat::kPcm16Big>(const unsigned char*);
template float PcmSampleToFloat<PcmFormat::kPcm16Little>(const unsigned char*);
template float PcmSampleToFloat<PcmFormat::kPcm24Big>(const unsigned char*);
template float PcmSampleToFloat<PcmFormat::kPcm24Little>(const unsigned char*);
template float PcmSampleToFloat<PcmFormat::kPcm8Signed>(const unsigned char*);
template float PcmSampleToFloat<PcmFormat::kPcm8Unsigned>(const unsigned char*);

}  // namespace Qel::Audio::Core
