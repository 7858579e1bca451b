/*
 * Applies a time-controlled gain to a voice. An event is packed into a System command, whose
 * handler stores the fade as pending; the next Process makes it the active fade, waits until its
 * start falls within reach, then runs it frame by frame. The state goes from idle to waiting to
 * running and back to idle, while the current gain carries the level from one frame, and from one
 * fade, to the next. There is one pending slot and one active fade, so a newer fade replaces an
 * older one.
 */
#include "audio/plugins/GainFader.h"

#include <algorithm>

#include "audio/core/Kernels.h"
#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/plugins/MixPrimitives.h"

namespace Qel::Audio::Core {

const PlugInModule GainFader::sPlugInModule = {0, nullptr, &GainFader::Process};
const ChannelMapPair GainFader::sChannelMaps[] = {{kChannelMapStandard, kChannelMapSameAsInput}, {kChannelMapEnd, 0}};
ParameterDescRunTime GainFader::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), 0.0, 100000.0, 0},   // constructor: gain
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(1.0), 0.0, 100000.0, 0},  // attribute 0
    // event 0
    {kParameterDirectionInput, kParameterTypeDouble, 0, Param(0.0), 0.0, 2251799813685248.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), 0.0, 100.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 100000.0, 0},
    {kParameterDirectionInput, kParameterTypeInt, 0, Param(0.0), 0.0, 2.0, 0},
    // event 1
    {kParameterDirectionInput, kParameterTypeDouble, 0, Param(0.0), 0.0, 2251799813685248.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), 0.0, 100.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 100000.0, 0},
    {kParameterDirectionInput, kParameterTypeInt, 0, Param(0.0), 0.0, 2.0, 0},
};
const EventDescRunTime GainFader::sEventDescRunTime[] = {{4, 0}, {4, 0}};
PlugInDescRunTime GainFader::sPlugInDescRunTime = {"GainFader",
                                                   &GainFader::GetSize,
                                                   &GainFader::CreateInstance,
                                                   &sPlugInModule,
                                                   sChannelMaps,
                                                   sParameterDescRunTime,
                                                   sEventDescRunTime,
                                                   nullptr,
                                                   0,
                                                   nullptr,
                                                   {},
                                                   MakeId("GaF0"),
                                                   kPlugInTypeEffect,
                                                   1,
                                                   1,
                                                   2,
                                                   0,
                                                   0,
                                                   0,
                                                   0};

PlugInDescRunTime* GainFader::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

uint32_t GainFader::GetSize(const PlugInConfig1*) {
    return sizeof(GainFader);
}

bool GainFader::CreateInstance(PlugIn* memory, const Param* params) {
    GainFader* g = InitializeWith(PlugInMemory<GainFader>(memory), &GainFader::mAttributes, nullptr, nullptr);
    // Without caller parameters, the constructor gain is filled in from the parameter table.
    Param defaults[1];
    if (!params) {
        InitConstructorParams(g->GetSystem(), g->GetPlugInHandle(), defaults);
        params = defaults;
    }
    const float gain = params[0].GetFloat();
    // Equal range ends make the clamp at the end of Process report exactly this gain until a fade
    // widens them.
    g->mCurrentGain = g->mRangeLow = g->mRangeHigh = gain;
    g->mAttributes[0].SetFloat(gain);
    g->mSampleRate = g->GetSystem()->GetMixerSampleRate();
    g->mbPending = 0;
    g->mState = kIdle;
    return true;
}

// Only queues the request and leaves the fader's own fields alone; StartFadeHandler applies it
// later. An event above 1 is ignored, and the fade is dropped when no command slot is available.
void GainFader::EventEvent(unsigned event, Param* params) {
    if (event > 1) return;
    auto* r = static_cast<StartFadeCommand*>(GetSystem()->GetCommandSlot(sizeof(StartFadeCommand)));
    if (!r) return;
    r->mHeader.mpHandler = &StartFadeHandler;
    r->mHeader.mpTarget = this;
    // Event 1 gives a delay, so the clock is added here: 0.5 sent at time 10.0 is stored as 10.5.
    // Time the command spends queued therefore does not postpone the fade.
    r->mStartTime = params[0].GetDouble() + (event == 1 ? GetSystem()->GetTime() : 0.0);
    r->mDuration = params[1].GetFloat();
    r->mTarget = params[2].GetFloat();
    r->mCurve = params[3].GetInt();
    r->mRelative = event == 1 ? 1 : 0;
}

uint32_t GainFader::StartFadeHandler(void* record) {
    GainFader* g;
    StartFadeCommand* c;
    System::HandlerGetThis(record, g, c);
    // A zero duration sets the gain at once, without looking at the start time, and cancels any
    // pending, waiting or running fade. Any other duration is parked in the command fields, where
    // a second command arriving before the next Process overwrites the first.
    if (c->mDuration == 0.0f) {
        g->mCurrentGain = g->mRangeLow = g->mRangeHigh = c->mTarget;
        g->mbPending = 0;
        g->mState = kIdle;
        g->mAttributes[0].SetFloat(c->mTarget);
    } else {
        g->mCommandStart = c->mStartTime;
        g->mCommandDuration = c->mDuration;
        g->mCommandTarget = c->mTarget;
        g->mCommandCurve = c->mCurve;
        g->mCommandRelative = c->mRelative;
        g->mbPending = 1;
    }
    return CommandSize(sizeof(StartFadeCommand));
}

int GainFader::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* g = static_cast<GainFader*>(p);
    constexpr int kN = Mixer::kFrameSamples;
    if (g->mbPending) {
        // Starting from the gain reached so far lets a new fade take over in the middle of an old
        // one without a jump.
        g->mStartGain = g->mCurrentGain;
        g->mStartTime = g->mCommandStart;
        g->mDuration = g->mCommandDuration;
        g->mTargetGain = g->mCommandTarget;
        g->mCurve = static_cast<uint8_t>(g->mCommandCurve);
        g->mbRelative = static_cast<uint8_t>(g->mCommandRelative);
        // 0.5 seconds at 48000 Hz gives 24000 samples. A duration shorter than one sample
        // truncates to 0 and is raised to 1, so the length is never zero.
        g->mLength = std::max(1, static_cast<int>(g->mDuration * g->mSampleRate));
        g->mRangeLow = std::min(g->mStartGain, g->mTargetGain);
        g->mRangeHigh = std::max(g->mStartGain, g->mTargetGain);
        g->mState = kWaiting;
        g->mbPending = 0;
    }
    bool catchUp = false;
    if (g->mState == kWaiting) {
        // An absolute start time of exactly 0.0 means "now"; otherwise the distance to the mixer's
        // time is used, negative when the start has passed.
        const double d = (!g->mbRelative && g->mStartTime == 0.0) ? 0.0 : g->mStartTime - mixer->GetTime();
        const int s = static_cast<int>(d * g->mSampleRate);
        if (s <= 255) {
            // A negative position counts the samples left before the fade begins: a start 100
            // samples ahead gives -100, one 300 samples late gives 300.
            g->mPosition = -s;
            if (!g->mbRelative) {
                // A late absolute fade still plays in full from position 0, unless its whole
                // length has already passed; then it is dropped and the gain stays as it was. With
                // a length of 24000, position 300 restarts at 0 and position 24000 is dropped.
                if (g->mPosition > g->mLength - 1) {
                    g->mState = kIdle;
                } else {
                    if (g->mPosition > 0) g->mPosition = 0;
                    g->mState = kRunning;
                }
            } else if (g->mPosition <= g->mLength - 1) {
                g->mState = kRunning;
            } else {
                g->mCurrentGain = g->mTargetGain;
                g->mState = kIdle;
                catchUp = g->mTargetGain != 1.0f;
            }
        }
    }
    const unsigned channels = static_cast<unsigned>(mixer->GetSrcNumChannels());
    if (catchUp) {
        const float step = (g->mTargetGain - g->mStartGain) / kRampSamples;
        for (unsigned c = 0; c < channels; ++c)
            CopyWithGainRamp(mixer->GetDstSampleBuffer()->LockChannel(c), mixer->GetSrcSampleBuffer()->LockChannel(c),
                             g->mStartGain, step, kN);
        mixer->SwapBuffers();
    } else if (g->mState == kRunning || g->mCurrentGain != 1.0f) {
        // The destination's channel 0 serves as scratch space for the gain curve. The source
        // channels are multiplied in place, so this path must not swap the buffers.
        float* gains = mixer->GetDstSampleBuffer()->LockChannel(0);
        if (g->mState == kRunning) {
            if (g->mCurve == kFadeLinearAmplitude)
                GainVectorLinearAmplitude(gains, kN, g->mStartGain, g->mTargetGain, g->mPosition, g->mLength);
            else if (g->mCurve == kFadeLinearPower)
                GainVectorLinearPower(gains, kN, g->mStartGain, g->mTargetGain, g->mPosition, g->mLength);
            else
                GainVectorSine(gains, kN, g->mStartGain, g->mTargetGain, g->mPosition, g->mLength);
            g->mPosition += kN;
            if (g->mPosition >= g->mLength) g->mState = kIdle;
        } else {
            for (int i = 0; i < kN; ++i) gains[i] = g->mCurrentGain;
        }
        for (unsigned c = 0; c < channels; ++c)
            VectorProductInPlace(mixer->GetSrcSampleBuffer()->LockChannel(c), gains, kN);
        // The last gain applied becomes the level that is held, and the starting point of the next
        // fade.
        g->mCurrentGain = gains[kN - 1];
    }
    // The reported value is kept between the two ends of the latest fade, even if the curve's
    // arithmetic strays slightly outside them.
    g->mAttributes[0].SetFloat(std::clamp(g->mCurrentGain, g->mRangeLow, g->mRangeHigh));
    return 1;
}

}  // namespace Qel::Audio::Core
