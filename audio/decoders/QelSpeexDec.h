// "Esp0": Speex ultra-wideband frames (32000 Hz, 640 samples per frame) decoded by libspeex. A request's data is a
// run of frames; a frame holds one packet per channel, channel 0 first, each a signed length byte L and L bytes
// of bit stream. Buffered mode: each decode call decodes one frame of every channel into the block buffer.
//
// The decoder's delay is dropped at the start of a stream: the first 509 samples of the first frame never reach
// the output. Samples before a request's start sample are dropped as well, so a request yields exactly end - start
// samples. A packet whose length byte is negative or runs past the request's bytes ends the request: the samples
// it still owes are silence, and one line is logged.
//
// libspeex allocates its decoder states itself: one per channel, made at creation and made again wherever the
// stream starts over (a fresh state, not a reset one: a reset state decodes differently from its first sample).
#pragma once

#include <cstdint>

#include "audio/decoders/Decoder.h"

namespace Qel::Audio::Core {

class QelSpeexDec : public Decoder {
public:
    static constexpr unsigned kFrameSamples = 640;
    static constexpr int kStartSkip = 509;
    static constexpr int kSamplingRate = 32000;
    static constexpr float RANGE_SCALE_FACTOR = 1.0f / 32768.0f;

    static const DecoderDesc* GetDecoderDesc();
    static uint32_t GetSize(unsigned channels, uint32_t* pAlignment);
    static bool CreateInstanceEvent(Decoder* d);
    static void ReleaseEvent(Decoder* d);
    static int DecodeEvent(Decoder* d, SampleBuffer* buffer, int samples);

    void Reset();
    void* GetDecoderState(unsigned channel) const { return GetStateArray()[channel]; }

    // A channel's libspeex state, null when libspeex cannot make one (short of memory). The maker in use may be
    // replaced (a test puts in one that fails).
    static void* MakeUltraWidebandState();
    using StateMaker = void* (*)();
    static StateMaker sMakeState;

private:
    void** GetStateArray() const {
        return reinterpret_cast<void**>(reinterpret_cast<char*>(mBase.mpInstance) + mStateArrayOffset);
    }
    // Rebuilds the channel's state when a new stream starts, or when it has none; false (nothing decoded) when the
    // packet at the read position is not whole or the channel has no state (the request is then silent).
    bool DecodeChannel(unsigned channel, const unsigned char* packet, float* out);
    bool RebuildState(unsigned channel);
    void GiveUpRequest(const char* why, int length);

    BufferHandle* mpDataHandle = nullptr;
    uintptr_t mReadOffset = 0;
    int32_t mStateArrayOffset = 0;
    int32_t mSamplesLeft = 0;
    int32_t mBytesLeft = 0;
    // Samples still to drop before the next delivered one: the start-of-stream delay and the request's start.
    int32_t mSkip = kStartSkip;
    uint32_t mStateSize = 0;
    int32_t mReinitialise = 1;
    // The request's data was found bad: its remaining samples are silence and nothing more is read from it.
    bool mbBroken = false;
};

}  // namespace Qel::Audio::Core
