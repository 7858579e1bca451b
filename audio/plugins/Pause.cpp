/*
 * Carries out pause requests for a voice by stepping its pause state from a timer instead of
 * working on samples. A write to attribute 0 wakes the timer; a tick compares the attribute with
 * the last recorded state, moves the voice one step, or puts the timer back to sleep once the two
 * agree. The timer handle lives inside the instance, so it is added at creation and has to be
 * removed on release.
 */
#include "audio/plugins/Pause.h"

#include "audio/core/System.h"
#include "audio/core/Voice.h"

namespace Qel::Audio::Core {

const PlugInModule Pause::sPlugInModule = {0, &Pause::PreProcess, &Pause::Process};
const ChannelMapPair Pause::sChannelMaps[] = {{kChannelMapAny, kChannelMapSameAsInput}, {kChannelMapEnd, 0}};
ParameterDescRunTime Pause::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeInt, 0, Param(0.0), 0.0, 1.0, 0}};
PlugInDescRunTime Pause::sPlugInDescRunTime = {"Pause",
                                               &Pause::GetSize,
                                               &Pause::CreateInstance,
                                               &sPlugInModule,
                                               sChannelMaps,
                                               sParameterDescRunTime,
                                               nullptr,
                                               nullptr,
                                               0,
                                               nullptr,
                                               {},
                                               MakeId("Pau0"),
                                               kPlugInTypeTimeBase,
                                               0,
                                               1,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0};

PlugInDescRunTime* Pause::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

uint32_t Pause::GetSize(const PlugInConfig1*) {
    return sizeof(Pause);
}

bool Pause::CreateInstance(PlugIn* memory, const Param*) {
    Pause* p = InitializeWith(PlugInMemory<Pause>(memory), &Pause::mAttributes, nullptr, nullptr);
    // Set before the timer is added, because a tick compares against it: with attribute 0 at 0,
    // the tick finds the voice settled and puts the timer to sleep.
    p->mLastState = kPauseStatePlaying;
    p->mbTimerAdded = 0;
    p->SetAttributeEvent(static_cast<PlugIn::AttributeCallback>(&Pause::AttributeCallback));
    if (p->GetSystem()->AddTimer(&p->mTimer, &TimerCallback, p, "Pause", kTimerStagePreCommands, kTimerHidden) < 0)
        return false;
    p->mbTimerAdded = 1;
    p->SetPauseTimerHandle(&p->mTimer);
    return true;
}

// Pausing takes its first step here, without waiting for a tick. A write of 0 just wakes the
// timer, and the next tick moves the voice to resuming.
void Pause::AttributeCallback(int index, Param* value) {
    if (index != 0) return;
    if (value->GetInt() == 1) {
        SetVoicePauseState(kPauseStatePausing);
        mLastState = GetVoice()->GetPauseState();
    }
    GetSystem()->UnpauseTimer(&mTimer);
}

void Pause::TimerCallback(void* context, float) {
    auto* p = static_cast<Pause*>(context);
    Voice* voice = p->GetVoice();
    // The timer stays awake here, so the step is tried again on the next tick.
    if (voice->IsExpelled()) return;
    const int v = p->GetAttributeInt(0);
    const uint8_t last = p->mLastState;
    // Writing 1 while playing gives pausing at once, paused on the next tick, and a sleeping timer
    // on the one after.
    if ((v == 0 && last == kPauseStatePlaying) || (v == 1 && last == kPauseStatePaused)) {
        p->GetSystem()->PauseTimer(&p->mTimer);
        return;
    }
    const PauseState now = voice->GetPauseState();
    // A request reversed midway turns round: 0 written during pausing leads to resuming, then
    // playing.
    if (v == 0)
        p->SetVoicePauseState(now == kPauseStateResuming ? kPauseStatePlaying : kPauseStateResuming);
    else
        p->SetVoicePauseState(now == kPauseStatePausing ? kPauseStatePaused : kPauseStatePausing);
    p->mLastState = voice->GetPauseState();
}

int Pause::PreProcess(PlugIn*, Mixer*, bool, int requested) {
    return requested;
}

int Pause::Process(PlugIn*, Mixer*, bool) {
    // The pause acts through the voice's pause state; the samples pass on untouched.
    return 1;
}

void Pause::ReleaseEvent() {
    if (!mbTimerAdded) return;
    // The handle is withdrawn before its timer goes away. Clearing the flag afterwards makes a
    // second call do nothing.
    SetPauseTimerHandle(nullptr);
    GetSystem()->RemoveTimer(&mTimer);
    mbTimerAdded = 0;
}

}  // namespace Qel::Audio::Core
