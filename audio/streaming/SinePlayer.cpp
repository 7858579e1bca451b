/*
 * Generates a sine tone sample by sample and registers a second plug-in that leaves its input
 * alone. The play and stop events post commands, whose handlers set the start time and the playing
 * flag that Process reads. PreProcess has to run ahead of Process, because it stores the frame
 * length Process works with. The phase is kept in the instance between passes, so the wave joins
 * up at frame borders.
 */
#include "audio/streaming/SinePlayer.h"

#include <cmath>

#include "audio/core/Mixer.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/streaming/PlayerParams.h"

namespace Qel::Audio::Core {

namespace {

const PlugInModule kSineModule = {0, &SinePlayer::PreProcess, &SinePlayer::Process};
const ChannelMapPair kSineMaps[] = {{0, kChannelMapAny}, {kChannelMapEnd, 0}};
const EventDescRunTime kSineEvents[] = {{1, 0}, {0, 0}};
ParameterDescRunTime sSineParams[] = {
    PlayerParam(kParameterDirectionInput, kParameterTypeFloat, 7, 440, 0, 96000),
    PlayerParam(kParameterDirectionInput, kParameterTypeDouble, 5, 0, 0, 1000000000),
};
PlugInDescRunTime sSineDesc = SourceDesc("SinePlayer", &SinePlayer::GetSize, &SinePlayer::CreateInstance, &kSineModule,
                                         kSineMaps, sSineParams, kSineEvents, MakeId("Sin0"), 0, 1, 2, false);

const PlugInModule kArbiterModule = {0, nullptr, &UserMusicArbiter::Process};
const ChannelMapPair kArbiterMaps[] = {{kChannelMapAny, kChannelMapSameAsInput}, {kChannelMapEnd, 0}};
PlugInDescRunTime sArbiterDesc =
    SourceDesc("UserMusicArbiter", &UserMusicArbiter::GetSize, &UserMusicArbiter::CreateInstance, &kArbiterModule,
               kArbiterMaps, nullptr, nullptr, MakeId("Uma0"), 0, 0, 0, false, kPlugInTypeEffect);

}  // namespace

PlugInDescRunTime* SinePlayer::GetPlugInDescRunTime() {
    return &sSineDesc;
}
uint32_t SinePlayer::GetSize(const PlugInConfig1*) {
    return sizeof(SinePlayer);
}

bool SinePlayer::CreateInstance(PlugIn* memory, const Param*) {
    auto* s = PlugIn::InitializeWith(PlugInMemory<SinePlayer>(memory), &SinePlayer::mAttributes, nullptr, nullptr);
    s->mbPlaying = 0;
    s->mPhase = 0.0f;
    // Read once at creation: Process derives its phase step and sample times from this copy and
    // reports it to the mixer.
    s->mSampleRate = s->GetSystem()->GetMixerSampleRate();
    return true;
}

// Event 0 plays, other values stop. The 1 is the parameter count; PlayHandler must unpack with the
// same count to find the start time in params[0].
void SinePlayer::EventEvent(unsigned event, Param* params) {
    if (event == 0)
        GetSystem()->SetParamHandler(&SinePlayer::PlayHandler, this, 1, params);
    else
        GetSystem()->SetHandler(&SinePlayer::StopHandler, this);
}

uint32_t SinePlayer::PlayHandler(void* record) {
    SinePlayer* s;
    Param* params;
    const uint32_t size = System::GetParamHandler(record, s, 1, params);
    s->mStartTime = params[0].GetDouble();
    s->mbPlaying = 1;
    return size;
}

// Stopping clears the flag alone; mPhase stays, so a later play picks the wave up where it was
// left.
uint32_t SinePlayer::StopHandler(void* record) {
    static_cast<SinePlayer*>(static_cast<CommandHeader*>(record)->mpTarget)->mbPlaying = 0;
    return CommandSize(sizeof(CommandHeader));
}

int SinePlayer::PreProcess(PlugIn* p, Mixer*, bool, int samples) {
    static_cast<SinePlayer*>(p)->mFrameSize = samples < 0 ? 0 : samples;
    return 0;
}

int SinePlayer::Process(PlugIn* p, Mixer* mixer, bool) {
    auto* s = static_cast<SinePlayer*>(p);
    const unsigned channels = s->GetOutputChannels();
    mixer->SetSrcNumSamples(s->mFrameSize);
    mixer->SetSrcNumChannels(int(channels));
    mixer->SetSrcSampleRate(s->mSampleRate);
    if (!s->mbPlaying) return 0;
    // Phase advance per sample in radians: at 48000 Hz, a 440 Hz tone and pitch 1 it is about
    // 0.0576, some 109 samples to a cycle.
    const float step = (kTwoPi / s->mSampleRate) * s->mAttributes[0].GetFloat() * mixer->GetPitch();
    const float period = 1.0f / s->mSampleRate;
    SampleBuffer* out = mixer->GetDstSampleBuffer();
    const int n = s->mFrameSize > Mixer::kFrameSamples ? Mixer::kFrameSamples : s->mFrameSize;
    for (int i = 0; i < n; ++i) {
        // Worked out from i instead of summed, so rounding does not build up over the frame.
        // Testing the time per sample lets a start fall inside a frame: at 48000 Hz, a start 1 ms
        // after GetTime is heard from about sample 48.
        const double t = mixer->GetTime() + double(float(i) * period);
        const float v = s->mStartTime <= t ? std::sin(s->mPhase) : 0.0f;
        for (unsigned c = 0; c < channels; ++c) out->LockChannel(c)[i] = v;
        s->mPhase += step;
        // One subtraction brings the phase back under a full turn as long as step is less than a
        // turn.
        if (s->mPhase >= kTwoPi) s->mPhase -= kTwoPi;
    }
    // The tone was written to the destination buffer; the swap makes it the source for what
    // follows.
    mixer->SwapBuffers();
    return 1;
}

PlugInDescRunTime* UserMusicArbiter::GetPlugInDescRunTime() {
    return &sArbiterDesc;
}
uint32_t UserMusicArbiter::GetSize(const PlugInConfig1*) {
    return sizeof(UserMusicArbiter);
}
bool UserMusicArbiter::CreateInstance(PlugIn* memory, const Param*) {
    PlugIn::InitializeWith(PlugInMemory<UserMusicArbiter>(memory), nullptr, nullptr, nullptr);
    return true;
}
int UserMusicArbiter::Process(PlugIn*, Mixer*, bool) {
    // No user music to arbitrate with here: the source buffer passes on unchanged.
    return 1;
}

}  // namespace Qel::Audio::Core
