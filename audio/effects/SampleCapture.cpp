/*
 * Converts the source buffer of each frame to 16-bit samples while a capture is on, and hands them
 * over from a timer. EventEvent queues StartHandler, which checks the request, sizes mpBuffer and
 * adds the timer; from then on Process fills the buffer and sets mCaptured, and TimerCallback
 * passes the bytes on and sets it back to 0. A non-null mpCallback marks a running capture for
 * Process, the timer and the next start. Stop ends the capture but keeps the buffer, which
 * ReleaseEvent frees.
 */
#include "audio/effects/SampleCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/effects/EffectParams.h"
#include "audio/plugins/MixPrimitives.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

const PlugInModule kModule = {0, nullptr, &SampleCapture::Process};
const EventDescRunTime kEvents[] = {{5, 0}, {0, 0}};
// After the output attribute come the five parameters of the start event, which StartHandler reads
// as params[0] to params[4]: rate, channels, format, callback and user pointer.
ParameterDescRunTime sParameters[] = {
    {kParameterDirectionOutput, kParameterTypeBool, 0, Param(0.0), 0, 1, 0},
    FloatParam(7, 48000, 4000, 192000),
    TypedParam(kParameterTypeInt, 0, 1, 0, 8),
    TypedParam(kParameterTypeInt, 0, 0, 0, 0),
    TypedParam(kParameterTypePointer, 0, 0, 0, 0),
    TypedParam(kParameterTypePointer, 0, 0, 0, 0),
};
PlugInDescRunTime sDesc = [] {
    PlugInDescRunTime d = EffectDesc("SampleCapture", &SampleCapture::GetSize, &SampleCapture::CreateInstance, &kModule,
                                     kSameChannelsMap, sParameters, nullptr, MakeId("Scp0"), 0, 1, 0);
    d.mpEvents = kEvents;
    d.mNumEvents = 2;
    return d;
}();

size_t HistoryOffset() {
    return AlignUp<size_t>(sizeof(SampleCapture), 8);
}

int16_t To16(float v) {
    // The clamp keeps the product within int16_t. -1 gives -32767, so -32768 does not occur, and
    // 0.5 is cut to 16383.
    v = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
    return int16_t(v * 32767.0f);
}

}  // namespace

PlugInDescRunTime* SampleCapture::GetPlugInDescRunTime() {
    return &sDesc;
}

uint32_t SampleCapture::GetSize(const PlugInConfig1*) {
    return uint32_t(HistoryOffset() + 8 * kHistoryLength * sizeof(float));
}

// The history lies behind the object in the memory GetSize asks for, six floats for each of eight
// channels. Until mHistoryOffset is set this points at the object itself, so CreateInstance must
// set it before clearing the history.
float* SampleCapture::GetHistoryBuffer() const {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(const_cast<SampleCapture*>(this)) + mHistoryOffset);
}

bool SampleCapture::CreateInstance(PlugIn* memory, const Param*) {
    auto* s =
        PlugIn::InitializeWith(PlugInMemory<SampleCapture>(memory), &SampleCapture::mAttributes, nullptr, nullptr);
    s->mHistoryOffset = uint16_t(HistoryOffset());
    std::memset(s->GetHistoryBuffer(), 0, 8 * kHistoryLength * sizeof(float));
    s->mMixerRate = s->GetSystem()->GetMixerSampleRate();
    return true;
}

void SampleCapture::SetResampleIncrement(float ratio) {
    // Keeps the ratio as asked, not as clamped: Process compares against it, and a clamped value
    // would make it compute the step again in every frame.
    mLastRatio = ratio;
    float clamped = ratio;
    mStep = GetResampleIncrement(ratio, &clamped);
}

void SampleCapture::EventEvent(unsigned event, Param* params) {
    if (event == 0)
        GetSystem()->SetParamHandler(&SampleCapture::StartHandler, this, 5, params);
    else
        GetSystem()->SetHandler(&SampleCapture::StopHandler, this);
}

uint32_t SampleCapture::StartHandler(void* record) {
    SampleCapture* s;
    Param* params;
    const uint32_t size = System::GetParamHandler(record, s, 5, params);
    // A start during a capture is ignored; a stop has to come first to change the rate or
    // channels.
    if (s->mpCallback) return size;
    const float rate = params[0].GetFloat();
    const int channels = params[1].GetInt();
    auto callback = reinterpret_cast<Callback>(params[3].GetPointer());
    // A rate or channel count outside the event's range would size the buffer wrongly or divide by nothing.
    if (!callback || !(rate >= 4000.0f && rate <= 192000.0f) || channels < 1 || channels > 8) {
        Log::Error("SampleCapture: a capture at %g Hz with %d channels is refused", double(rate), channels);
        return size;
    }
    s->mbTimerRegistered = 0;
    s->mCaptured = 0;
    s->mRate = rate;
    s->mChannels = channels;
    s->mFormat = params[2].GetInt();
    s->mpCallback = callback;
    s->mpUser = params[4].GetPointer();
    s->mBytesPerSample = 2;
    // Rounds up to hold the longest frame: 44100 Hz at a mixer rate of 48000 gives 235.2, so 236
    // samples. In mono that is 472 bytes, aligned to 480.
    s->mSamplesPerFrame = unsigned(std::ceil(double(rate) * 256.0 / double(s->mMixerRate)));
    s->mBytesPerFrame = AlignUp<unsigned>(s->mBytesPerSample * unsigned(channels) * s->mSamplesPerFrame, 16);
    Allocator::ICoreAllocator* a = s->GetSystem()->GetAllocator();
    // A buffer from an earlier capture is used again if it is large enough. mCapacity keeps its
    // real size, which mBytesPerFrame may fall below.
    if (s->mpBuffer && s->mCapacity < s->mBytesPerFrame) {
        System::New2Free(s->mpBuffer, a);
        s->mpBuffer = nullptr;
    }
    if (!s->mpBuffer) {
        s->mpBuffer = static_cast<unsigned char*>(
            System::New2Alloc("Qel::Audio::Core::SampleCapture::mpBuf", s->mBytesPerFrame, 16, a));
        if (!s->mpBuffer) {
            s->mpCallback = nullptr;
            s->mCapacity = 0;
            return size;
        }
        s->mCapacity = s->mBytesPerFrame;
    }
    // No real ratio is negative, so the first resampled frame is sure to compute the step.
    s->mLastRatio = -1.0f;
    s->mStep = 0;
    s->mPosition = 0;
    s->mHistoryFill = s->mStartOffset;
    s->mInputMargin = 2;
    if (s->GetSystem()->AddTimer(&s->mTimer, &SampleCapture::TimerCallback, s, "SampleCapture", kTimerStagePostCommands,
                                 kTimerHidden) < 0)
        return size;
    s->mbTimerRegistered = 1;
    s->SetPauseTimerHandle(&s->mTimer);
    s->mAttributes[0].SetBool(true);
    return size;
}

void SampleCapture::Stop() {
    mpCallback = nullptr;
    if (mbTimerRegistered) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerRegistered = 0;
    }
    mAttributes[0].SetBool(false);
}

uint32_t SampleCapture::StopHandler(void* record) {
    static_cast<SampleCapture*>(static_cast<CommandHeader*>(record)->mpTarget)->Stop();
    return CommandSize(sizeof(CommandHeader));
}

void SampleCapture::ReleaseEvent() {
    Stop();
    if (mpBuffer) System::New2Free(mpBuffer, GetSystem()->GetAllocator());
    mpBuffer = nullptr;
    mCapacity = 0;
}

void SampleCapture::TimerCallback(void* instance, float) {
    auto* s = static_cast<SampleCapture*>(instance);
    if (!s->mpCallback || !s->mpBuffer) return;
    unsigned bytes = s->mCaptured;
    if (bytes == 0) {
        std::memset(s->mpBuffer, 0, s->mBytesPerFrame);
        bytes = s->mBytesPerFrame;
    }
    s->mpCallback(s->mpBuffer, bytes, s->mpUser);
    s->mCaptured = 0;
}

int SampleCapture::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* s = static_cast<SampleCapture*>(p);
    if (!s->mpCallback || !s->mpBuffer) return 1;
    constexpr int kN = Mixer::kFrameSamples;
    SampleBuffer* in = mixer->GetSrcSampleBuffer();
    const unsigned inputs = std::min<unsigned>(s->GetInputChannels(), 8);
    const unsigned channels = unsigned(s->mChannels);
    StackAllocator* stack = mixer->GetStackAllocator();
    StackMemoryHandle remix, history, resampled;
    const float* sources[8] = {};
    for (unsigned c = 0; c < inputs; ++c) sources[c] = in->LockChannel(c);
    const float* frame[8] = {};
    bool ok = true;
    if (channels != inputs) {
        ok = stack->Alloc(&remix, int(channels * kN * sizeof(float)));
        if (ok) {
            float* outs[8];
            for (unsigned c = 0; c < channels; ++c) outs[c] = static_cast<float*>(remix.Get()) + c * kN;
            ReChannelGainWrite(outs, sources, 1.0f, channels, inputs, kN);
            for (unsigned c = 0; c < channels; ++c) frame[c] = outs[c];
        }
    } else {
        for (unsigned c = 0; c < channels; ++c) frame[c] = sources[c];
    }
    int samples = kN;
    if (ok && s->mRate != s->mMixerRate) {
        const float ratio = s->mMixerRate / s->mRate;
        if (ratio != s->mLastRatio) s->SetResampleIncrement(ratio);
        // The count can vary with the position between input samples; the cap keeps it within the
        // mSamplesPerFrame floats that each channel has in the output.
        samples = std::min<int>(GetOutputSamples(s->mHistoryFill + kN, s->mInputMargin, s->mPosition, s->mStep),
                                int(s->mSamplesPerFrame));
        // The history scratch has room for one channel, 6 + 256 floats, and serves the channels in
        // turn; the output holds them all, mSamplesPerFrame apart.
        ok = stack->Alloc(&history, int((s->mHistoryLength + kN) * sizeof(float))) &&
             stack->Alloc(&resampled, int(s->mSamplesPerFrame * channels * sizeof(float)));
        if (ok) {
            float* out = static_cast<float*>(resampled.Get());
            for (unsigned c = 0; c < channels; ++c) {
                ResampleChannel(frame[c], out + c * s->mSamplesPerFrame, static_cast<float*>(history.Get()),
                                s->GetHistoryBuffer(), c, channels, kN, samples, s->mHistoryLength, s->mHistoryFill,
                                s->mStartOffset, s->mStep, s->mPosition, true);
                frame[c] = out + c * s->mSamplesPerFrame;
            }
        }
    }
    if (ok) {
        const unsigned bytes = std::min<unsigned>(unsigned(samples) * channels * 2u, s->mBytesPerFrame);
        const unsigned count = bytes / 2u;
        // k counts interleaved samples: with 2 channels, k = 5 is sample 2 of channel 1. Splitting
        // the value by shifts puts the low byte first on any machine, so -2 is stored as FE FF.
        for (unsigned k = 0; k < count; ++k) {
            const int16_t v = To16(frame[k % channels][k / channels]);
            s->mpBuffer[2 * k] = uint8_t(uint16_t(v) & 0xFF);
            s->mpBuffer[2 * k + 1] = uint8_t(uint16_t(v) >> 8);
        }
        // Samples are written from the start of the buffer, so this is the size of the latest
        // frame, not a running total. When scratch memory ran out, the old value stays.
        s->mCaptured = bytes;
    }
    // Freed in the reverse of the order taken, as stack memory needs; a handle stays empty when
    // its step was not needed.
    if (resampled.Get()) stack->Free(&resampled);
    if (history.Get()) stack->Free(&history);
    if (remix.Get()) stack->Free(&remix);
    return 1;
}

}  // namespace Qel::Audio::Core
