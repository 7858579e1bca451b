#include "audio/decoders/QelSpeexDec.h"

#include <speex/speex.h>

#include <algorithm>
#include <cstring>

#include "audio/core/BufferReference.h"
#include "audio/core/Kernels.h"
#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/Utility.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

DecoderDesc gSpeexDesc = {
    &QelSpeexDec::GetSize, &QelSpeexDec::CreateInstanceEvent, &QelSpeexDec::ReleaseEvent, &QelSpeexDec::DecodeEvent, {},
    MakeId("Esp0"),        QelSpeexDec::kFrameSamples};

}  // namespace

void* QelSpeexDec::MakeUltraWidebandState() {
    return speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_UWB));
}

QelSpeexDec::StateMaker QelSpeexDec::sMakeState = &QelSpeexDec::MakeUltraWidebandState;

const DecoderDesc* QelSpeexDec::GetDecoderDesc() {
    return &gSpeexDesc;
}

uint32_t QelSpeexDec::GetSize(unsigned channels, uint32_t* pAlignment) {
    size_t size = sizeof(QelSpeexDec);
    LinearAllocAddSize(size, channels * sizeof(void*), 8);
    if (pAlignment) *pAlignment = 16;
    return static_cast<uint32_t>(size);
}

bool QelSpeexDec::CreateInstanceEvent(Decoder* d) {
    QelSpeexDec* self = ConstructCodec<QelSpeexDec>(d);
    char* cursor = reinterpret_cast<char*>(self) + sizeof(QelSpeexDec);
    void** states;
    LinearAlloc(states, cursor, self->GetChannels() * sizeof(void*), 8);
    self->mStateArrayOffset = static_cast<int32_t>(reinterpret_cast<char*>(states) - reinterpret_cast<char*>(self));
    // The release event runs after a failed creation too: it must find every pointer set or null.
    std::fill(states, states + self->GetChannels(), nullptr);
    // The library keeps its states in memory of its own; the field stays 0.
    self->mStateSize = 0;
    for (unsigned c = 0; c < self->GetChannels(); ++c) {
        states[c] = sMakeState();
        if (!states[c]) {
            Log::Error("audio: libspeex could not make a decoder state for channel %u", c);
            return false;
        }
        spx_int32_t rate = kSamplingRate;
        speex_decoder_ctl(states[c], SPEEX_SET_SAMPLING_RATE, &rate);
    }
    self->mpDataHandle = nullptr;
    self->mReadOffset = 0;
    self->mSamplesLeft = 0;
    self->mBytesLeft = 0;
    // Open for an instance whose first request continues a stream; the start-of-stream delay is the safe choice.
    self->mSkip = kStartSkip;
    self->mReinitialise = 1;
    self->mbBroken = false;
    return true;
}

void QelSpeexDec::ReleaseEvent(Decoder* d) {
    auto* self = static_cast<QelSpeexDec*>(d);
    void** states = self->GetStateArray();
    for (unsigned c = 0; c < self->GetChannels(); ++c) {
        if (states[c]) speex_decoder_destroy(states[c]);
        states[c] = nullptr;
    }
}

void QelSpeexDec::Reset() {
    mpDataHandle = nullptr;
    mReadOffset = 0;
    mSamplesLeft = 0;
    mBytesLeft = 0;
    mSkip = kStartSkip;
    mReinitialise = 1;
    mbBroken = false;
}

bool QelSpeexDec::RebuildState(unsigned channel) {
    void** states = GetStateArray();
    if (states[channel]) speex_decoder_destroy(states[channel]);
    states[channel] = sMakeState();
    if (!states[channel]) Log::Error("audio: libspeex could not make a decoder state for channel %u", channel);
    return states[channel] != nullptr;
}

void QelSpeexDec::GiveUpRequest(const char* why, int length) {
    Log::Error("audio: Speex packet %s (length byte %d, %d bytes left); the rest of the request is silent", why, length,
               static_cast<int>(mBytesLeft));
    mbBroken = true;
}

bool QelSpeexDec::DecodeChannel(unsigned channel, const unsigned char* packet, float* out) {
    // A state that could not be made is never decoded with: the request goes silent, and the state is made again
    // when the channel is next asked to decode.
    if ((mReinitialise == 1 || !GetDecoderState(channel)) && !RebuildState(channel)) {
        mbBroken = true;
        return false;
    }
    if (mBytesLeft < 1) {
        GiveUpRequest("missing", 0);
        return false;
    }
    const int length = static_cast<signed char>(packet[0]);
    if (length < 0) {
        GiveUpRequest("length is negative", length);
        return false;
    }
    if (length + 1 > mBytesLeft) {
        GiveUpRequest("runs past the request's data", length);
        return false;
    }
    SpeexBits bits;
    speex_bits_set_bit_buffer(&bits, const_cast<unsigned char*>(packet + 1), length);
    mReadOffset += static_cast<uintptr_t>(length + 1);
    mBytesLeft -= length + 1;
    // Errors the library reports leave its output as it is: the frame is used unchanged.
    speex_decode(GetDecoderState(channel), &bits, out);
    speex_bits_destroy(&bits);
    // ScaleSamples's own kernel: its dispatcher is in the plug-ins library, not linked here; same result.
    ScaleSamplesImplementation(out, RANGE_SCALE_FACTOR, static_cast<int>(kFrameSamples));
    return true;
}

int QelSpeexDec::DecodeEvent(Decoder* decoder, SampleBuffer* out, int) {
    auto* self = static_cast<QelSpeexDec*>(decoder);
    if (self->mSamplesLeft <= 0) {
        DecoderRequestDesc* r = self->GetCurrentRequestDesc();
        if (!r) return 0;
        if (r->mFeedType == kFeedTypeNew) self->Reset();
        self->mpDataHandle = r->mpDataHandle;
        self->mReadOffset = r->mDataOffset;
        const uint32_t start = std::min(r->mSkip, r->mSamples);
        self->mSamplesLeft = static_cast<int32_t>(r->mSamples - start);
        self->mBytesLeft = static_cast<int32_t>(std::min<uint32_t>(r->mBytes, 0x7FFFFFFFu));
        self->mSkip += static_cast<int32_t>(start);
        self->mbBroken = false;
    }
    const unsigned channels = self->GetChannels();
    OffsetBufferHandle handle(self->mpDataHandle, self->mReadOffset);
    handle.Pin();
    const unsigned char* base = reinterpret_cast<const unsigned char*>(handle.GetBuffer());
    const uintptr_t baseOffset = self->mReadOffset;
    // Whole frames before the request's start are decoded (the states must see them) and dropped.
    for (;;) {
        for (unsigned c = 0; c < channels; ++c) {
            float* dst = out->LockChannel(c);
            if (self->mbBroken || !self->DecodeChannel(c, base + (self->mReadOffset - baseOffset), dst))
                std::memset(dst, 0, kFrameSamples * sizeof(float));
            out->UnlockChannel(c);
        }
        self->mReinitialise = 0;
        if (self->mbBroken) self->mSkip = std::min<int32_t>(self->mSkip, kFrameSamples - 1);
        if (self->mSkip < static_cast<int32_t>(kFrameSamples)) break;
        self->mSkip -= kFrameSamples;
    }
    handle.Unpin();
    const int skip = self->mSkip;
    if (skip > 0)
        for (unsigned c = 0; c < channels; ++c) {
            float* dst = out->LockChannel(c);
            std::memmove(dst, dst + skip, (kFrameSamples - skip) * sizeof(float));
            out->UnlockChannel(c);
        }
    const int n = std::min<int>(self->mSamplesLeft, static_cast<int>(kFrameSamples) - skip);
    self->mSamplesLeft -= n;
    self->mSkip = 0;
    return n;
}

}  // namespace Qel::Audio::Core
