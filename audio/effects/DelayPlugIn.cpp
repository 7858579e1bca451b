/*
 * Delays the signal with feedback, splitting the work between the audio frame and a timer.
 * CreateInstance sizes the line and registers the timer, whose callback grows the line when a
 * longer delay is asked for. Process never calls Resize itself: a delay the line cannot serve yet
 * is held off in kOff or kWaiting.
 */
#include "audio/effects/DelayPlugIn.h"

#include <cmath>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

namespace {

const PlugInModule kModule = {0, nullptr, &Delay::Process};
// The first record is the constructor's maximum delay in seconds; the other two are the
// attributes, delay and feedback. Feedback stays short of 1 in size, which keeps log10 in
// UpdateLatencyAndDecay below zero.
ParameterDescRunTime sParams[] = {FloatParam(5, 0, 0, 20), FloatParam(5, 0, 0, 20), FloatParam(1, 0, -0.99, 0.99)};
PlugInDescRunTime sDesc = EffectDesc("Delay", &Delay::GetSize, &Delay::CreateInstance, &kModule, kSameChannelsMap,
                                     sParams, nullptr, MakeId("Del0"), 1, 2, 0);

}  // namespace

PlugInDescRunTime* Delay::GetPlugInDescRunTime() {
    return &sDesc;
}

uint32_t Delay::GetSize(const PlugInConfig1*) {
    return sizeof(Delay);
}

bool Delay::CreateInstance(PlugIn* memory, const Param* params) {
    auto* d = PlugIn::InitializeWith(PlugInMemory<Delay>(memory), &Delay::mAttributes, nullptr, nullptr);
    d->mGuard.Init(d);
    // Cleared before either failure return, so ReleaseEvent removes the timer only if AddTimer
    // took it.
    d->mbTimerRegistered = false;
    d->mSampleRate = d->GetSystem()->GetMixerSampleRate();
    d->mState = kOff;
    Param ctor[1];
    ReadConstructorParams(d, params, ctor, 1);
    d->mMaxDelay = ctor[0].GetFloat();
    if (!d->mLine.Init(d->GetSystem(), d->GetInputChannels(), FToI::Fast(d->mMaxDelay * d->mSampleRate),
                       d->mFilter.GetReadLength()))
        return false;
    if (d->GetSystem()->AddTimer(&d->mTimer, &Delay::TimerCallback, d, "Delay", kTimerStagePostCommands, kTimerHidden) <
        0)
        return false;
    d->mbTimerRegistered = true;
    d->SetPauseTimerHandle(&d->mTimer);
    return true;
}

void Delay::TimerCallback(void* user, float) {
    auto* d = static_cast<Delay*>(user);
    const float wanted = d->GetAttributeFloat(0);
    // The attribute as the last frame held it; a value set since is held in range here too.
    if (std::isfinite(wanted) && wanted <= 20.0f && d->mMaxDelay < wanted) d->mMaxDelay = wanted;
    // At 48000 samples a second a maximum of 0.5 s needs 24000 samples; raising the attribute to 1
    // s makes it 48000. A shorter delay leaves the line as it is.
    const int needed = FToI::Fast(d->mMaxDelay * d->mSampleRate);
    if (d->mLine.GetMaxDelaySamples() < needed) d->mLine.Resize(needed);
}

void Delay::UpdateLatencyAndDecay() {
    float latency = 0.0f, decay = 0.0f;
    if (mState == kRunning) {
        latency = float(mLine.GetDelay());
        const float f = std::fabs(mFilter.GetFeedback());
        // An echo shrinks by f per trip, so -5 / log10(f) trips bring it down to 1e-5. With f =
        // 0.1 and a latency of 1000 samples that is 5 trips, a decay of 6000.
        decay = f == 0.0f ? latency : latency + (-5.0f * latency) / std::log10(f);
    }
    SetLatency(latency);
    SetDecay(decay);
}

int Delay::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* d = static_cast<Delay*>(plugIn);
    d->mGuard.Hold(d);
    d->mFilter.InitFuncs();
    d->mLine.SetFilter(&d->mFilter);
    StackAllocator* stack = mixer->GetStackAllocator();
    StackMemoryHandle scratch;
    if (!stack->Alloc(&scratch, kLocalBufferSamples * int(sizeof(float)))) return 1;
    // The line borrows this memory for one frame: it is freed below, so the pointer is set again
    // each time.
    d->mLine.SetLocalBuffer(static_cast<float*>(scratch.Get()), kLocalBufferSamples);
    const float feedback = d->GetAttributeFloat(1);
    const int delay = FToI::Fast(d->mSampleRate * d->GetAttributeFloat(0));
    switch (d->mState) {
        case kOff:
            // Until the timer has grown the line far enough, the state stays off and the input
            // passes through.
            if (delay > 0 && delay <= d->mLine.GetMaxDelaySamples()) {
                d->mFilter.Reset();
                d->mFilter.SetFeedback(feedback);
                d->mLine.Reset(delay);
                d->mState = kRunning;
            }
            break;
        case kRunning:
            if (delay <= 0) {
                d->mState = kOff;
            } else if (d->mLine.GetValidDelaySamples() < delay) {
                // The line keeps running at its old delay and feedback until it has enough valid
                // samples for the new delay.
                d->mState = kWaiting;
            } else {
                d->mFilter.SetFeedback(feedback);
                d->mLine.SetDelay(delay);
            }
            break;
        default:
            if (delay <= 0) {
                d->mState = kOff;
            } else if (d->mLine.GetValidDelaySamples() >= delay) {
                d->mFilter.SetFeedback(feedback);
                d->mLine.SetDelay(delay);
                d->mState = kRunning;
            }
            break;
    }
    if (d->mState != kOff) {
        d->mLine.ApplyFilter(Mixer::kFrameSamples, mixer->GetSrcSampleBuffer(), mixer->GetDstSampleBuffer(),
                             IFilter::kStore);
        mixer->SwapBuffers();
    }
    d->UpdateLatencyAndDecay();
    stack->Free(&scratch);
    return 1;
}

void Delay::ReleaseEvent() {
    mLine.Release();
    if (mbTimerRegistered) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerRegistered = false;
    }
}

}  // namespace Qel::Audio::Core
