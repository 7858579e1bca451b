/*
 * Converts sample rate and pitch in two halves that share state within a pass. PreProcess turns
 * the wanted output length into the number of input samples to ask for, and Process interpolates
 * what arrived, then stores the unused tail and the fractional position for the next pass. The
 * source's rate becomes known only when its samples arrive, so a change of rate takes effect in
 * the following PreProcess. The history lies behind the object in the same memory block.
 */
#include "audio/plugins/Resample.h"

#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

const PlugInModule Resample::sPlugInModule = {0, &Resample::PreProcess, &Resample::Process};
const ChannelMapPair Resample::sChannelMaps[] = {{kChannelMapAny, kChannelMapSameAsInput}, {kChannelMapEnd, 0}};
ParameterDescRunTime Resample::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), 0.0, 32.0, 0}};
PlugInDescRunTime Resample::sPlugInDescRunTime = {"Resample",
                                                  &Resample::GetSize,
                                                  &Resample::CreateInstance,
                                                  &sPlugInModule,
                                                  sChannelMaps,
                                                  sParameterDescRunTime,
                                                  nullptr,
                                                  nullptr,
                                                  0,
                                                  nullptr,
                                                  {},
                                                  MakeId("Rsp0"),
                                                  kPlugInTypeRateConverter,
                                                  0,
                                                  1,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0};

namespace {

// Rounds the object size up to a multiple of 8, where the history starts: a size of 100 gives 107
// & ~7 = 104.
uint32_t HistoryOffset() {
    return (static_cast<uint32_t>(sizeof(Resample)) + 7u) & ~7u;
}
}  // namespace

PlugInDescRunTime* Resample::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

// Six floats per output channel follow the object, so 2 channels add 48 bytes.
uint32_t Resample::GetSize(const PlugInConfig1* config) {
    return HistoryOffset() + kHistory * config->mOutputChannels * static_cast<uint32_t>(sizeof(float));
}

bool Resample::CreateInstance(PlugIn* memory, const Param*) {
    Resample* r = InitializeWith(PlugInMemory<Resample>(memory), &Resample::mAttributes, nullptr, nullptr);
    // Has to be set before GetHistoryBuffer is used, which adds it to the object's address.
    r->mHistoryOffset = static_cast<uint16_t>(HistoryOffset());
    std::memset(r->GetHistoryBuffer(), 0, kHistory * r->GetOutputChannels() * sizeof(float));
    r->mIncrement = 0;
    r->mFraction = 0;
    r->mHistoryCount = 0;
    r->mExtra = 2;
    r->mInputRate = r->mOutputRate = r->GetSystem()->GetMixerSampleRate();
    // No ratio in the attribute's range of 0 to 32 can equal -1, so the first PreProcess is sure
    // to compute the increment.
    r->mLastRatio = -1.0f;
    r->SetDecay(6.0f);
    r->SetLatency(6.0f);
    return true;
}

// The unclamped ratio is what gets remembered, because PreProcess compares against an unclamped
// one; otherwise a ratio outside the limits would be recomputed on every pass.
void Resample::SetResampleIncrement(float ratio) {
    mLastRatio = ratio;
    mIncrement = GetResampleIncrement(ratio, &mClampedRatio);
}

int Resample::PreProcess(PlugIn* p, Mixer* mixer, bool, int requested) {
    auto* r = static_cast<Resample*>(p);
    const float ratio = r->GetAttributeFloat(0) * r->mInputRate / r->mOutputRate;
    if (ratio != r->mLastRatio) r->SetResampleIncrement(ratio);
    // For example, 24000 Hz into 48000 Hz at pitch 1 gives ratio 0.5 and increment 32768. For 256
    // outputs the position advances 256 * 32768 >> 16 = 128 samples, so with an empty history 128
    // + 2 = 130 are needed. If 2 then remain in the history, the next pass asks for 128.
    const uint32_t steps = (static_cast<uint32_t>(requested) * r->mIncrement + r->mFraction) >> 16;
    int needed = static_cast<int>(steps) + r->mExtra - r->mHistoryCount;
    // The history alone can cover the need: at ratio 0 with 6 samples held, 0 + 2 - 6 is negative,
    // so nothing is asked for.
    if (needed < 0) needed = 0;
    r->mRequested = static_cast<uint16_t>(requested);
    mixer->ScalePitch(r->mClampedRatio);
    return needed;
}

int Resample::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* r = static_cast<Resample*>(p);
    // The increment of this pass was computed for the old rate. Storing the new one makes the next
    // PreProcess arrive at a different ratio and renew the increment.
    if (mixer->GetSrcSampleRate() != r->mInputRate) {
        r->mInputRate = mixer->GetSrcSampleRate();
        mixer->SetSrcSampleRate(r->mOutputRate);
        // The samples of this pass go on unconverted; never more than were asked of this pass.
        if (mixer->GetSrcNumSamples() > r->mRequested) mixer->SetSrcNumSamples(r->mRequested);
        return 1;
    }
    const int n = mixer->GetSrcNumSamples();
    const int h = r->mHistoryCount;
    const int total = n + h;
    StackMemoryHandle scratch;
    // Holds one channel at a time, history first and new samples behind it. The room suffices
    // because the history count is kept at 6 or less.
    if (!mixer->GetStackAllocator()->Alloc(&scratch, static_cast<int>((n + kHistory) * sizeof(float)))) return 1;
    int out = GetOutputSamples(total, r->mExtra, r->mFraction, r->mIncrement);
    if (out > r->mRequested) out = r->mRequested;
    float* s = static_cast<float*>(scratch.Get());
    float* history = r->GetHistoryBuffer();
    uint32_t index = 0, position = 0;
    for (unsigned c = 0; c < r->GetOutputChannels(); ++c) {
        float* hist = history + c * kHistory;
        std::memcpy(s, hist, size_t(h) * sizeof(float));
        std::memcpy(s + h, mixer->GetSrcSampleBuffer()->LockChannel(c), size_t(n) * sizeof(float));
        // Every channel restarts from the same index and fraction, so all stay in step. The
        // fraction sits in the upper 16 bits of the position: 0x8000 becomes 0x80000000, and the
        // shift after the loop brings it back.
        index = 0;
        position = r->mFraction << 16;
        LinearInterpolate(out, s, mixer->GetDstSampleBuffer()->LockChannel(c), index, position, r->mIncrement);
        // The history holds 6 samples: when more remain (a source that delivered more than was asked), the
        // newest are kept.
        int keep = total - static_cast<int>(index);
        int from = static_cast<int>(index);
        if (keep < 0) keep = 0;
        if (keep > static_cast<int>(kHistory)) {
            // With 140 samples in all and index 128, 12 remain: the start moves from 128 to 134,
            // and samples 134 to 139 are kept.
            from += keep - static_cast<int>(kHistory);
            keep = static_cast<int>(kHistory);
        }
        std::memmove(hist, s + from, size_t(keep) * sizeof(float));
        if (c + 1 == r->GetOutputChannels()) r->mHistoryCount = static_cast<uint8_t>(keep);
    }
    // Stored after the loop, since each channel needs the old fraction as its start.
    r->mFraction = position >> 16;
    mixer->SwapBuffers();
    mixer->SetSrcNumSamples(out);
    mixer->SetSrcSampleRate(r->mOutputRate);
    mixer->GetStackAllocator()->Free(&scratch);
    return 1;
}

}  // namespace Qel::Audio::Core
