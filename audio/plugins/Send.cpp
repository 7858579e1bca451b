/*
 * Adds a voice's samples to the mix buffer that its signal targets, choosing for each pass between
 * a steady gain, a ramp and no mixing at all. Connecting by name is queued as a command, because
 * the list of submixes may be walked only while commands execute. Process records the last scaled
 * sample of each channel, and the disconnect callback hands those values to the target as declick
 * offsets. The previous gain and the silenced flag carry over between passes and decide where a
 * ramp starts.
 */
#include "audio/plugins/Send.h"

#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/plugins/MixPrimitives.h"
#include "audio/plugins/SubMix.h"

namespace Qel::Audio::Core {

const PlugInModule Send::sPlugInModule = {0, nullptr, &Send::Process};
const ChannelMapPair Send::sChannelMaps[] = {{kChannelMapStandard, kChannelMapSameAsInput}, {kChannelMapEnd, 0}};
ParameterDescRunTime Send::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(1.0), -100000.0, 100000.0, 0},  // attribute 0: gain
    {kParameterDirectionInput, kParameterTypeString, 0, Param(0.0), 0.0, 0.0, 0},            // event 0: name
};
const EventDescRunTime Send::sEventDescRunTime[] = {{1, 0}};
const SignalDescRunTime kSignals[] = {{0, kSignalTypeOutput}};
PlugInDescRunTime Send::sPlugInDescRunTime = {"Send",
                                              &Send::GetSize,
                                              &Send::CreateInstance,
                                              &sPlugInModule,
                                              sChannelMaps,
                                              sParameterDescRunTime,
                                              sEventDescRunTime,
                                              kSignals,
                                              0,
                                              nullptr,
                                              {},
                                              MakeId("Sen0"),
                                              kPlugInTypeEffect,
                                              0,
                                              1,
                                              1,
                                              1,
                                              0,
                                              0,
                                              0};

PlugInDescRunTime* Send::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

uint32_t Send::GetSize(const PlugInConfig1*) {
    return sizeof(Send);
}

bool Send::CreateInstance(PlugIn* memory, const Param*) {
    Send* s = InitializeWith(PlugInMemory<Send>(memory), &Send::mAttributes, &Send::mSignals, &OnSignalDisconnect);
    s->mPreviousGain = 1.0f;
    s->mbWasDisconnected = 0;
    s->mbSilenced = 0;
    std::memset(s->mLastSamples, 0, sizeof(s->mLastSamples));
    return true;
}

// Copies the name into a command record of variable length, so the caller's string is not needed
// afterwards. A name of 5 characters takes 6 bytes from mName on, more than its declared 4, which
// is why the size is built from the offset of mName and not from sizeof. Without a free slot the
// request is dropped and the present connection stays.
void Send::EventEvent(unsigned event, Param* params) {
    if (event != 0) return;
    const char* name = params[0].GetPString();
    if (!name) name = "";
    const size_t length = std::strlen(name);
    const uint32_t size = CommandSize(static_cast<uint32_t>(offsetof(ConnectByNameCommand, mName) + length + 1));
    auto* r = static_cast<ConnectByNameCommand*>(GetSystem()->GetCommandSlot(size));
    if (!r) return;
    r->mHeader.mpHandler = &ConnectByNameHandler;
    r->mHeader.mpTarget = this;
    r->mSize = size;
    std::memcpy(r->mName, name, length + 1);
}

// The old connection is cut first, so a name that matches nothing leaves the Send disconnected.
// The search stops at the first match, and since the list runs newest first, the newest of several
// submixes with one name wins. The returned size lets the queue step over this record.
uint32_t Send::ConnectByNameHandler(void* record) {
    Send* s;
    ConnectByNameCommand* c;
    System::HandlerGetThis(record, s, c);
    s->DisconnectImmediate();
    SubMix::EnumerateSubMixReset();
    while (SubMix* m = SubMix::EnumerateSubMix()) {
        if (std::strcmp(m->GetName(), c->mName) == 0) {
            s->SignalConnectImmediate(0, m->GetSignal(0));
            break;
        }
    }
    return c->mSize;
}

void Send::DisconnectImmediate() {
    if (mSignals[0].HasTargeted()) SignalDisconnectImmediate(0);
}

// Treats the 8 last samples as a signal one sample long and remixes it to the target's channel
// count, so that the offsets land in the same channels as the sound did. Gain 1 is used because
// Process already scaled the values.
void Send::OnSignalDisconnect(PlugIn* p, Signal* signal) {
    auto* s = static_cast<Send*>(p);
    MixBuffer* target = signal->GetMixBuffer();
    float declick[8] = {};
    float* destination[8];
    const float* source[8];
    for (unsigned c = 0; c < 8; ++c) {
        destination[c] = &declick[c];
        source[c] = &s->mLastSamples[c];
    }
    const unsigned in = s->GetInputChannels() ? s->GetInputChannels() : s->GetOutputChannels();
    ReChannelGainWrite(destination, source, 1.0f, target->GetNumChannels(), in, 1);
    target->LockUnshared();
    target->Load();
    target->AddDeclick(declick);
    target->Unload();
    target->UnlockUnshared();
    // Cleared so that these offsets are not handed over a second time.
    std::memset(s->mLastSamples, 0, sizeof(s->mLastSamples));
}

// Compares the voice with the stored flag and updates the flag, so a change is reported by one
// call only; a second call in the same pass would lose it. Two silenced passes and two audible
// ones after them give just silenced, still silenced, just un-silenced and not silenced.
int Send::GetSilencedState() {
    if (GetVoice()->IsVoiceSilenced()) {
        if (mbSilenced) return kStillSilenced;
        mbSilenced = 1;
        return kJustSilenced;
    }
    if (!mbSilenced) return kNotSilenced;
    mbSilenced = 0;
    return kJustUnsilenced;
}

int Send::Process(PlugIn* p, Mixer* mixer, bool bFirstRun) {
    auto* s = static_cast<Send*>(p);
    const float gain = s->GetAttributeFloat(0);
    // Starting from the current gain avoids a ramp from a value that belongs to an earlier
    // connection or to none.
    if (bFirstRun || s->mbWasDisconnected) {
        s->mPreviousGain = gain;
        s->mbWasDisconnected = 0;
    }
    Signal& signal = s->mSignals[0];
    if (!signal.HasTargeted()) {
        s->mbWasDisconnected = 1;
        return 1;
    }
    const PauseState pause = s->GetVoice()->GetPauseState();
    const int silenced = s->GetSilencedState();
    float start = s->mPreviousGain, end = s->mPreviousGain;
    bool ramp = false, mix = false;
    // Fades from the previous gain to 0. On the first run nothing has been heard yet, so there is
    // nothing to fade out and the mix is skipped.
    if (pause == kPauseStatePausing || silenced == kJustSilenced) {
        ramp = true;
        end = 0.0f;
        mix = !bFirstRun;
    } else if ((pause == kPauseStateResuming && silenced != kStillSilenced) ||
               (pause != kPauseStatePaused && silenced == kJustUnsilenced)) {
        ramp = true;
        start = 0.0f;
        end = gain;
        mix = true;
    } else if (silenced == kNotSilenced) {
        mix = true;
        // A changed gain is approached by a ramp, since a jump would click: from 0.5 to 1.0 the
        // ramp starts at 0.5 and the rest of the frame runs at 1.0.
        if (gain != s->mPreviousGain) {
            ramp = true;
            end = gain;
        }
    }
    if (mix) {
        MixBuffer* b = signal.GetMixBuffer();
        b->Lock();
        b->BeginLoad();
        const unsigned in = static_cast<unsigned>(mixer->GetSrcNumChannels());
        const float* source[8];
        for (unsigned c = 0; c < in && c < 8; ++c) source[c] = mixer->GetSrcSampleBuffer()->LockChannel(c);
        // The buffer's samples may be touched only after the load has finished; the source
        // channels are fetched while it runs.
        b->WaitOnLoad();
        float* destination[8];
        for (unsigned d = 0; d < b->GetNumChannels() && d < 8; ++d)
            destination[d] = b->GetSampleData() + MixBuffer::kFrameSamples * d;
        b->IncMixCount();
        if (ramp)
            ReChannelGainMixRamp(destination, source, end, start, b->GetNumChannels(), in, Mixer::kFrameSamples);
        else
            ReChannelGainMix(destination, source, end, b->GetNumChannels(), in, Mixer::kFrameSamples);
        b->BeginUnload();
        // Scaled by the end gain, the level at which the frame finished: 0.8 at gain 0.5 is stored
        // as 0.4. After a fade-out the values are 0, so a later disconnect adds no offset.
        for (unsigned c = 0; c < in && c < 8; ++c) s->mLastSamples[c] = source[c][Mixer::kFrameSamples - 1] * end;
        b->WaitOnUnload();
        b->Unlock();
    }
    s->mPreviousGain = gain;
    return 1;
}

}  // namespace Qel::Audio::Core
