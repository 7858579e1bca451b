// The encoding side of the codec framework: the Encoder base a concrete encoder derives from, the System's list of
// encoder descriptors by four-character id, and EncoderExtended, a front end that takes 16-bit channels and feeds
// the encoder in blocks of 256 frames. No encoder is built in this program; the registry stays empty until one
// registers. The System creates the registry on first GetEncoderRegistry (once Install has run) and releases it
// with itself.
#pragma once

#include <cstdint>

#include "audio/core/Lists.h"

namespace Qel::Audio::Core {

class Encoder;
class System;

struct EncoderDesc {
    uint32_t mId;
    Encoder* (*mpFactory)(int channels, int sampleRate, System* system);
    ListNode mLink;
    // The encoder can write seek data; it must be told the loop points.
    uint8_t mbSeekable;
    uint8_t mbLoopInfoRequired;
};

class Encoder {
public:
    virtual int Encode(const float* interleaved, unsigned char* out, int frames, int* bytesWritten, void* seekOut,
                       int* seekBytesWritten, int flags) = 0;
    virtual int Flush(unsigned char* out, int* bytesWritten, void* seekOut, int* seekBytesWritten, int flags) = 0;
    // Bytes of slack added to any size estimate.
    virtual int GetDataRateOverhead() { return GetChannels() * 10240; }
    virtual int GetSeekMemoryRequired(int) { return 0; }  // An encoder that writes no seek data.
    // Hands the object to its System, which destroys and frees it.
    virtual void Release();
    virtual ~Encoder() = default;

    float GetAverageDataRate() const { return mAverageDataRate; }
    int GetEncodeMemoryRequired(int frames);
    void SetVbrQuality(float q) {
        mVbrQuality = q;
        mbConstantRate = false;
    }
    void SetCbrRate(int rate) {
        mCbrRate = rate;
        mbConstantRate = true;
    }
    bool IsConstantRate() const { return mbConstantRate; }
    float GetVbrQuality() const { return mVbrQuality; }
    int GetCbrRate() const { return mCbrRate; }
    void SetLoopInfo(int start, int end) {
        mLoopStart = start;
        mLoopEnd = end;
    }
    bool IsLoopInfoRequired() const { return mpDesc && mpDesc->mbLoopInfoRequired; }
    bool IsSeekable() const { return mpDesc && mpDesc->mbSeekable; }
    void SetIsChunked(bool b) { mbChunked = b; }
    bool IsChunked() const { return mbChunked; }
    void SetHeaderSize(uint32_t n) { mHeaderSize = n; }
    uint32_t GetHeaderSize() const { return mHeaderSize; }
    void SetSystem(System* s) { mpSystem = s; }
    System* GetSystem() const { return mpSystem; }
    void SetChannels(int c) { mChannels = static_cast<uint8_t>(c); }
    int GetChannels() const { return mChannels; }
    void SetSampleRate(int r) { mSampleRate = r; }
    int GetSampleRate() const { return mSampleRate; }
    void SetEncoderDesc(const EncoderDesc* d) { mpDesc = d; }
    const EncoderDesc* GetEncoderDesc() const { return mpDesc; }

protected:
    System* mpSystem = nullptr;
    const EncoderDesc* mpDesc = nullptr;
    // Kept by the concrete encoder: average encoded bytes per second.
    float mAverageDataRate = 0.0f;
    float mVbrQuality = 0.0f;
    int32_t mCbrRate = 0;
    int32_t mLoopStart = 0;
    int32_t mLoopEnd = 0;
    int32_t mSampleRate = 0;
    uint8_t mChannels = 0;
    bool mbConstantRate = false;
    bool mbChunked = false;
    uint32_t mHeaderSize = 0;
};

class EncoderExtended {
public:
    static constexpr int kBlockFrames = 256;
    static constexpr int kMaxChannels = 64;

    static EncoderExtended* CreateInstance(System* system);
    // The encoder's Release (when there is one), then this record's, through the System that made it.
    void Release();
    void SetEncoder(Encoder* e) { mpEncoder = e; }
    Encoder* GetEncoder() const { return mpEncoder; }

    int GetDataRateOverhead() { return mpEncoder->GetDataRateOverhead(); }
    float GetAverageDataRate() const { return mpEncoder->GetAverageDataRate(); }
    bool IsSeekable() const { return mpEncoder->IsSeekable(); }
    void SetLoopInfo(int start, int end) { mpEncoder->SetLoopInfo(start, end); }
    bool IsLoopInfoRequired() const { return mpEncoder->IsLoopInfoRequired(); }
    void SetIsChunked(bool b) { mpEncoder->SetIsChunked(b); }
    void SetHeaderSize(uint32_t n) { mpEncoder->SetHeaderSize(n); }
    void SetCbrRate(int rate) { mpEncoder->SetCbrRate(rate); }
    void SetVbrQuality(float q) { mpEncoder->SetVbrQuality(q); }
    // One block more than asked: the 16-bit form pads its last block to 256 frames.
    int GetEncodeMemoryRequired(int frames) { return mpEncoder->GetEncodeMemoryRequired(frames + kBlockFrames); }
    int GetSeekMemoryRequired(int frames) { return mpEncoder->GetSeekMemoryRequired(frames + kBlockFrames); }

    int Encode(const float* interleaved, unsigned char* out, int frames, int* bytesWritten, void* seekOut,
               int* seekBytesWritten, int flags) {
        return mpEncoder->Encode(interleaved, out, frames, bytesWritten, seekOut, seekBytesWritten, flags);
    }
    // 16-bit channels (one pointer each) in blocks of 256 frames, the last held at its final value; the sum of the
    // encoder's results, or -1 (nothing encoded) for more than 64 channels.
    int Encode(short** channels, unsigned char* out, int frames, int* bytesWritten, void* seekOut,
               int* seekBytesWritten, int flags);
    int Flush(unsigned char* out, int* bytesWritten, void* seekOut, int* seekBytesWritten, int flags) {
        return mpEncoder->Flush(out, bytesWritten, seekOut, seekBytesWritten, flags);
    }
    // Interleaves frames x 2^-15 and pads the rest of a 256-frame block with each channel's last sample; the
    // channel pointers advance past the frames taken.
    static void TranslateS16ToF32(short** channels, float* out, int channelCount, int frames);

private:
    Encoder* mpEncoder = nullptr;
    System* mpSystem = nullptr;
};

class EncoderRegistry {
public:
    static EncoderRegistry* CreateInstance(System* system);
    void Release();
    static const EncoderDesc* GetEncoderDescFromNode(const ListNode* node);
    // The descriptor already registered under the same id, or this one, now linked in front of the list.
    const EncoderDesc* RegisterEncoder(EncoderDesc* desc);
    const EncoderDesc* GetEncoderHandle(uint32_t id) const;
    static Encoder* EncoderFactory(const EncoderDesc* desc, int channels, int sampleRate, System* system);
    static EncoderExtended* EncoderExtendedFactory(const EncoderDesc* desc, int channels, int sampleRate,
                                                   System* system);
    int GetCount() const { return mDescriptors.GetCount(); }
    System* GetSystem() const { return mpSystem; }
    // Puts the create and release functions into the System's encoder registry slot.
    static void Install();

private:
    ListQueue mDescriptors;
    System* mpSystem = nullptr;
};

}  // namespace Qel::Audio::Core
