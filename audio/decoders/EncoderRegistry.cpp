/*
 * Keeps encoder descriptors in a linked list and turns one into a working encoder, either bare or
 * behind a wrapper that accepts separate 16-bit channels. A descriptor is registered, looked up by
 * id and handed to one of two factories, which call the descriptor's own function and then fill in
 * the encoder's base fields. The wrapper converts up to 256 frames at a time into a per-thread
 * float block and passes that to the encoder. Registry and wrapper are deleted through the System
 * pointer stored in them, which CreateInstance sets.
 */
#include "audio/decoders/EncoderRegistry.h"

#include <algorithm>
#include <cstddef>

#include "audio/core/System.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

void Encoder::Release() {
    mpSystem->Delete(this);
}

// Bytes per second times seconds, plus the slack. With a rate of 16000, 44100 frames at 44100 Hz
// in stereo and the default overhead, that is 16000 + 20480 = 36480. The sample rate must be set
// first, since it is the divisor.
int Encoder::GetEncodeMemoryRequired(int frames) {
    return static_cast<int>(mAverageDataRate * float(frames) / float(mSampleRate)) + GetDataRateOverhead();
}

EncoderExtended* EncoderExtended::CreateInstance(System* system) {
    EncoderExtended* e = nullptr;
    system->New2(e, "Qel::Audio::Core::EncoderExtended", 0, 16);
    if (e) e->mpSystem = system;
    return e;
}

void EncoderExtended::Release() {
    if (mpEncoder) mpEncoder->Release();
    mpEncoder = nullptr;
    // Freed through the System it came from: a record that never got an encoder has no other way to one.
    if (System* s = mpSystem) s->Delete(this);
}

void EncoderExtended::TranslateS16ToF32(short** channels, float* out, int channelCount, int frames) {
    constexpr float kScale = 1.0f / 32768.0f;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channelCount; ++c) *out++ = float(*channels[c]++) * kScale;
    // The channel pointers have already moved past the last frame, so index -1 is that frame. A
    // short block therefore needs at least one real frame; Encode's loop sees to that.
    for (int f = frames; f < kBlockFrames; ++f)
        for (int c = 0; c < channelCount; ++c) *out++ = float(channels[c][-1]) * kScale;
}

int EncoderExtended::Encode(short** channels, unsigned char* out, int frames, int* bytesWritten, void* seekOut,
                            int* seekBytesWritten, int flags) {
    *bytesWritten = 0;
    *seekBytesWritten = 0;
    const int channelCount = mpEncoder->GetChannels();
    // The working copies live in fixed arrays of 64 channels.
    if (channelCount > kMaxChannels) {
        Log::Error("audio: an encoder of %d channels is refused (at most %d)", channelCount, kMaxChannels);
        return -1;
    }
    short* working[kMaxChannels];
    // TranslateS16ToF32 advances the pointers it is given, so it works on a copy and the caller's
    // array keeps its values.
    std::copy(channels, channels + channelCount, working);
    static thread_local float block[kBlockFrames * kMaxChannels];
    int total = 0;
    auto* seek = static_cast<unsigned char*>(seekOut);
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        TranslateS16ToF32(working, block, channelCount, n);
        int b = 0, s = 0;
        // The encoder is told the real count n, although the block behind it is filled to 256
        // frames.
        total += mpEncoder->Encode(block, out, n, &b, seek, &s, flags);
        *bytesWritten += b;
        out += b;
        *seekBytesWritten += s;
        if (seek) seek += s;
        // A short last block takes the count below zero, which ends the loop: 600 frames run as
        // 256, 256 and 88, leaving -168.
        frames -= kBlockFrames;
    }
    return total;
}

EncoderRegistry* EncoderRegistry::CreateInstance(System* system) {
    EncoderRegistry* r = nullptr;
    system->New2(r, "Qel::Audio::Core::EncoderRegistry", 0, 16);
    if (r) r->mpSystem = system;
    return r;
}

void EncoderRegistry::Release() {
    mpSystem->Delete(this);
}

const EncoderDesc* EncoderRegistry::GetEncoderDescFromNode(const ListNode* node) {
    return reinterpret_cast<const EncoderDesc*>(reinterpret_cast<const char*>(node) - offsetof(EncoderDesc, mLink));
}

const EncoderDesc* EncoderRegistry::RegisterEncoder(EncoderDesc* desc) {
    if (const EncoderDesc* present = GetEncoderHandle(desc->mId)) return present;
    // The list links through the node inside the descriptor itself, so the descriptor must stay
    // alive as long as the registry is used.
    mDescriptors.Push(&desc->mLink);
    return desc;
}

const EncoderDesc* EncoderRegistry::GetEncoderHandle(uint32_t id) const {
    for (const ListNode* n = mDescriptors.GetHead(); n; n = n->GetNext())
        if (GetEncoderDescFromNode(n)->mId == id) return GetEncoderDescFromNode(n);
    return nullptr;
}

Encoder* EncoderRegistry::EncoderFactory(const EncoderDesc* desc, int channels, int sampleRate, System* system) {
    Encoder* e = desc->mpFactory(channels, sampleRate, system);
    if (!e) return nullptr;
    e->SetSystem(system);
    e->SetChannels(channels);
    e->SetSampleRate(sampleRate);
    e->SetEncoderDesc(desc);
    e->SetIsChunked(false);
    return e;
}

EncoderExtended* EncoderRegistry::EncoderExtendedFactory(const EncoderDesc* desc, int channels, int sampleRate,
                                                         System* system) {
    EncoderExtended* x = EncoderExtended::CreateInstance(system);
    if (!x) return nullptr;
    Encoder* e = desc->mpFactory(channels, sampleRate, system);
    if (!e) {
        // No encoder has been set yet, so this Release frees the wrapper alone.
        x->Release();
        return nullptr;
    }
    x->SetEncoder(e);
    e->SetSystem(system);
    e->SetChannels(channels);
    e->SetSampleRate(sampleRate);
    e->SetEncoderDesc(desc);
    return x;
}

namespace {

void* CreateEncoderRegistryForSystem(System* system) {
    return EncoderRegistry::CreateInstance(system);
}

void ReleaseEncoderRegistryOfSystem(System*, void* registry) {
    static_cast<EncoderRegistry*>(registry)->Release();
}

}  // namespace

void EncoderRegistry::Install() {
    RegistryFunctions f;
    f.mpCreate = &CreateEncoderRegistryForSystem;
    f.mpRelease = &ReleaseEncoderRegistryOfSystem;
    System::InstallEncoderRegistry(f);
}

}  // namespace Qel::Audio::Core
