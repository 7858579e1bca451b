/*
 * Builds voices in one allocation and moves them between the System's active node list and its
 * voice stacks as they are paused, resumed, expelled and released. Release and the property
 * setters only queue a command record; a static handler later applies it to the record's target.
 * Pausing, unpausing and expelling after decay take two steps: a request puts the voice on a
 * stack, and the matching update function walks that stack and completes the move. A voice has a
 * single stack link, so it must leave one stack before it is pushed on another.
 */
#include "audio/core/Voice.h"

#include <cfloat>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "audio/core/Signal.h"
#include "audio/core/System.h"
#include "audio/core/Timers.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

// The cast relies on mLink being the first member of StateNode, so both share one address; mpVoice
// is filled in by CreateLocked.
Voice* Voice::FromStateNode(ListDNode* node) {
    return reinterpret_cast<StateNode*>(node)->mpVoice;
}

Voice* Voice::CreateInstance(System* system, unsigned count, const PlugInConfig1* configs) {
    // The count is kept in a uint8_t, and with at most 255 plug-ins the highest index is 254,
    // which leaves 255 free for kNoSource.
    if (count == 0 || count > 255) return nullptr;
    size_t size = sizeof(Voice) + count * sizeof(PlugIn*);
    const size_t locationsOffset = LinearAllocAddSize(size, count * sizeof(PlugInLocationDesc), 8);
    size_t plugInOffsets[256];
    // Each plug-in starts at the next multiple of 16: with a running size of 200, a 100-byte
    // plug-in gets offset 208 and the size becomes 308.
    for (unsigned i = 0; i < count; ++i)
        plugInOffsets[i] = LinearAllocAddSize(size, configs[i].mpHandle->mpGetSize(&configs[i]), 16);
    // Held through the creation, so that the commands the plug-ins queue can be taken back if one of them fails.
    system->Lock();
    const uint32_t mark = system->GetCommandBytesUsed();
    Voice* v = CreateLocked(system, count, configs, size, locationsOffset, plugInOffsets);
    if (!v) system->DiscardCommandsSince(mark);
    system->Unlock();
    return v;
}

Voice* Voice::CreateLocked(System* system, unsigned count, const PlugInConfig1* configs, size_t size,
                           size_t locationsOffset, const size_t* plugInOffsets) {
    Voice* v;
    // The block itself must be aligned to 16, because the plug-in offsets are multiples of 16 only
    // relative to its start.
    system->New2(v, nullptr, size, 16);
    if (!v) {
        Qel::Log::Error("audio: no memory for a voice of %u plug-ins (%zu bytes)", count, size);
        return nullptr;
    }
    char* block = reinterpret_cast<char*>(v);
    v->mCpuEstimate.OverRide(51200.0f);
    v->mpSystem = system;
    v->mStateNode.mpVoice = v;
    v->mpPlugIns = reinterpret_cast<PlugIn**>(block + sizeof(Voice));
    // Null slots let ReleaseImmediate skip the plug-ins that were not reached when creation fails
    // halfway.
    for (unsigned i = 0; i < count; ++i) v->mpPlugIns[i] = nullptr;
    v->mpLocations = reinterpret_cast<PlugInLocationDesc*>(block + locationsOffset);
    // With the tail count at FLT_MAX, a voice whose count has not been lowered since meets any
    // decay target at the next expelling update.
    v->mTailCount = FLT_MAX;
    v->mDecayTarget = 0.0f;
    v->mMixerCpuTicks = 0;
    v->mProcessedCount = 0;
    v->mCreationStamp = system->GetCommandTimeStamp();
    v->mBlockSize = static_cast<uint32_t>(size);
    v->mPlugInCount = static_cast<uint8_t>(count);
    unsigned inputChannels = 0;
    for (unsigned i = 0; i < count; ++i) {
        const PlugInDescRunTime* d = configs[i].mpHandle;
        // If several plug-ins qualify, the last one wins; if none does, the index stays kNoSource.
        if (d->mType <= kPlugInTypeTimeBase) v->mSourceIndex = static_cast<uint8_t>(i);
        v->mpLocations[i].mSize = static_cast<uint16_t>(d->mpGetSize(&configs[i]));
        v->mpLocations[i].mpModule = d->mpModule;
        PlugIn* p = PlugIn::CreateInstance(block + plugInOffsets[i], v, d, &configs[i], inputChannels);
        if (!p) {
            Qel::Log::Error("audio: plug-in %u (%s) of a voice could not be created", i, d->mpName);
            v->ReleaseImmediate(true);
            return nullptr;
        }
        v->mpPlugIns[i] = p;
        // Each plug-in's output channel count is the next one's input count; the first plug-in is
        // given 0.
        inputChannels = configs[i].mOutputChannels;
    }
    // Posted last, so the voice becomes active only after the commands its plug-ins queued during
    // creation.
    if (!system->SetHandler(&AddActiveHandler, v)) {
        v->ReleaseImmediate(true);
        return nullptr;
    }
    return v;
}

uint32_t Voice::AddActiveHandler(void* record) {
    static_cast<Voice*>(static_cast<CommandHeader*>(record)->mpTarget)->AddActiveVoice();
    return CommandSize(sizeof(CommandHeader));
}

bool Voice::Release() {
    return mpSystem->SetHandler(&ReleaseHandler, this);
}

uint32_t Voice::ReleaseHandler(void* record) {
    static_cast<Voice*>(static_cast<CommandHeader*>(record)->mpTarget)->ReleaseImmediate(false);
    return CommandSize(sizeof(CommandHeader));
}

// Plug-ins go first, while the voice and its System pointer are still valid, and the block holding
// them all is freed last. A voice that fails in creation has not joined any list yet, so
// bFromCreation skips the unlinking.
void Voice::ReleaseImmediate(bool bFromCreation) {
    for (unsigned i = 0; i < mPlugInCount; ++i) {
        PlugIn* p = mpPlugIns[i];
        if (!p) continue;
        p->ReleaseEvent();
        p->ReleaseSignalsImmediate();
        p->~PlugIn();
        mpPlugIns[i] = nullptr;
    }
    if (!bFromCreation) {
        const RunState s = GetRunState();
        if (s == kRunStateExpelling) mpSystem->GetExpellingVoices().Remove(&mStateNode.mLink);
        if (s == kRunStatePausing) mpSystem->GetPausingVoices().Remove(&mStateNode.mLink);
        // Expelling and pausing voices hold both a stack link and an active node, so they need
        // both removals. Only a voice without an active node can be on the expelled, paused or
        // unpausing stack.
        if (!RemoveActiveVoice()) {
            if (s == kRunStateExpelled) mpSystem->GetExpelledVoices().Remove(&mStateNode.mLink);
            if (s == kRunStatePaused) mpSystem->GetPausedVoices().Remove(&mStateNode.mLink);
            if (s == kRunStateUnpausing) mpSystem->GetUnpausingVoices().Remove(&mStateNode.mLink);
        }
    }
    mpSystem->Delete(this);
}

bool Voice::PostProperty(CommandHandler handler, uint32_t value) {
    auto* r = static_cast<PropertyCommand*>(mpSystem->GetCommandSlot(sizeof(PropertyCommand)));
    if (!r) return false;
    r->mHeader.mpHandler = handler;
    r->mHeader.mpTarget = this;
    r->mValue = value;
    return true;
}

bool Voice::SetPriority(float priority) {
    uint32_t bits;
    // The float travels as its raw bits, so 100.0f is queued as 0x42C80000, and SetPriorityCommand
    // copies them back unchanged. A numeric conversion would lose the fraction.
    std::memcpy(&bits, &priority, 4);
    return PostProperty(&SetPriorityCommand, bits);
}
bool Voice::SetMuteState(bool b) {
    return PostProperty(&SetMuteStateCommand, b ? 1u : 0u);
}
bool Voice::SetSoloState(bool b) {
    return PostProperty(&SetSoloStateCommand, b ? 1u : 0u);
}
bool Voice::SetSoloSafeState(bool b) {
    return PostProperty(&SetSoloSafeStateCommand, b ? 1u : 0u);
}

uint32_t Voice::SetPriorityCommand(void* record) {
    Voice* v;
    PropertyCommand* c;
    System::HandlerGetThis(record, v, c);
    std::memcpy(&v->mPriority, &c->mValue, 4);
    return CommandSize(sizeof(PropertyCommand));
}
uint32_t Voice::SetMuteStateCommand(void* record) {
    Voice* v;
    PropertyCommand* c;
    System::HandlerGetThis(record, v, c);
    v->mMute = static_cast<uint8_t>(c->mValue != 0);
    return CommandSize(sizeof(PropertyCommand));
}
uint32_t Voice::SetSoloStateCommand(void* record) {
    Voice* v;
    PropertyCommand* c;
    System::HandlerGetThis(record, v, c);
    v->mSolo = static_cast<uint8_t>(c->mValue != 0);
    return CommandSize(sizeof(PropertyCommand));
}
uint32_t Voice::SetSoloSafeStateCommand(void* record) {
    Voice* v;
    PropertyCommand* c;
    System::HandlerGetThis(record, v, c);
    v->mSoloSafe = static_cast<uint8_t>(c->mValue != 0);
    return CommandSize(sizeof(PropertyCommand));
}

void Voice::ClearCpuTicks() {
    mCpuEstimate.OverRide(0.0f);
    mMixerCpuTicks = 0;
    for (unsigned i = 0; i < mPlugInCount; ++i)
        if (mpPlugIns[i]) mpPlugIns[i]->SetCycleCount(0);
}

void Voice::ExpelImmediate(ExpelReason reason) {
    const RunState s = GetRunState();
    // A second expulsion keeps the first reason and does not push the link onto the expelled stack
    // twice.
    if (s == kRunStateExpelled) return;
    if (s == kRunStateExpelling) mpSystem->GetExpellingVoices().Remove(&mStateNode.mLink);
    SetRunState(kRunStateExpelled);
    mExpelReason = reason;
    ClearCpuTicks();
    RemoveActiveVoice();
    mpSystem->GetExpelledVoices().Push(&mStateNode.mLink);
}

// The voice keeps its active node while it decays; UpdateExpellingVoices finishes the expulsion.
// Outside the normal state the request is ignored.
void Voice::ExpelAfterDecay() {
    if (GetRunState() != kRunStateNormal) return;
    mDecayTarget = mDecayInSamples;
    SetRunState(kRunStateExpelling);
    mpSystem->GetExpellingVoices().Push(&mStateNode.mLink);
}

void Voice::UpdateExpellingVoices(System* system) {
    ListDNode* n = system->GetExpellingVoices().GetHead();
    while (n) {
        // Read before the voice is handled, because ExpelImmediate moves this link to another
        // stack.
        ListDNode* next = n->GetNext();
        Voice* v = FromStateNode(n);
        // The target only rises. If it was 1000 and the decay has grown to 1500, a tail count of
        // 1200 is no longer enough; if the decay later drops to 500, the target stays 1500.
        if (v->mDecayInSamples > v->mDecayTarget) v->mDecayTarget = v->mDecayInSamples;
        if (v->mTailCount >= v->mDecayTarget) v->ExpelImmediate(kExpelReasonDecayEnded);
        n = next;
    }
}

void Voice::SetPauseState(PauseState state) {
    const RunState s = GetRunState();
    switch (state) {
        case kPauseStatePaused:
            if (s == kRunStateNormal) {
                mpSystem->GetPausingVoices().Push(&mStateNode.mLink);
                SetRunState(kRunStatePausing);
            }
            // The pause state reads paused at once, although the voice keeps its active node until
            // UpdatePausingVoices runs.
            SetPause(kPauseStatePaused);
            break;
        case kPauseStatePausing:
            // Changes only the reported state: no stack is touched and the run state stays as it
            // is.
            SetPause(s == kRunStateNormal ? kPauseStatePausing : kPauseStatePaused);
            break;
        case kPauseStatePlaying:
        case kPauseStateResuming:
            // Only a fully paused voice has to rejoin the active list. It reports resuming
            // whichever of the two states was asked for.
            if (s == kRunStatePaused) {
                mpSystem->GetPausedVoices().Remove(&mStateNode.mLink);
                mpSystem->GetUnpausingVoices().Push(&mStateNode.mLink);
                SetRunState(kRunStateUnpausing);
                SetPause(kPauseStateResuming);
            } else {
                SetPause(state);
            }
            break;
    }
}

bool Voice::AddActiveVoice() {
    // Room is reserved before the append. On failure the voice goes to the expelled stack, so
    // VoiceIterator still finds it and its owner can read the reason.
    if (!mpSystem->ReserveVoiceNode()) {
        Qel::Log::Error("audio: no memory to make voice %s active; it is expelled", mpName);
        SetRunState(kRunStateExpelled);
        mExpelReason = kExpelReasonNoMemory;
        mpSystem->GetExpelledVoices().Push(&mStateNode.mLink);
        return false;
    }
    mpSystem->AppendVoiceNode({this, mBlockSize});
    return true;
}

// A linear search by voice pointer; false tells the caller that the voice had no active node.
bool Voice::RemoveActiveVoice() {
    VoiceListNode* nodes = mpSystem->GetVoiceListNodes();
    const int n = mpSystem->GetNumActiveVoices();
    for (int i = 0; i < n; ++i) {
        if (nodes[i].mpVoice == this) {
            mpSystem->RemoveVoiceNode(i);
            return true;
        }
    }
    return false;
}

void Voice::PauseActiveVoice() {
    mpSystem->GetPausingVoices().Remove(&mStateNode.mLink);
    SetRunState(kRunStateNormal);
    if (RemoveActiveVoice()) {
        mpSystem->GetPausedVoices().Push(&mStateNode.mLink);
        SetRunState(kRunStatePaused);
        mCpuEstimate.OverRide(0.0f);
        mMixerCpuTicks = 0;
    }
}

void Voice::UnpauseActiveVoice() {
    mpSystem->GetUnpausingVoices().Remove(&mStateNode.mLink);
    // Set before AddActiveVoice, which may change the state to expelled; the other order would
    // overwrite that. The link has also left the unpausing stack by then, so it is free for the
    // expelled one.
    SetRunState(kRunStateNormal);
    AddActiveVoice();
}

void Voice::UpdatePausingVoices(System* system) {
    ListDNode* n = system->GetPausingVoices().GetHead();
    while (n) {
        ListDNode* next = n->GetNext();
        Voice* v = FromStateNode(n);
        for (unsigned i = 0; i < v->mPlugInCount; ++i) {
            PlugIn* p = v->mpPlugIns[i];
            // Timers run apart from the voice's processing, so losing the active node would not
            // stop them; they are paused separately here and resumed in UpdateUnpausingVoices.
            if (p->GetPauseTimerCount()) system->GetTimerManager().PauseTimer(p->GetPauseTimerHandle());
        }
        v->PauseActiveVoice();
        n = next;
    }
}

void Voice::UpdateUnpausingVoices(System* system) {
    ListDNode* n = system->GetUnpausingVoices().GetHead();
    while (n) {
        ListDNode* next = n->GetNext();
        Voice* v = FromStateNode(n);
        for (unsigned i = 0; i < v->mPlugInCount; ++i) {
            PlugIn* p = v->mpPlugIns[i];
            if (p->GetPauseTimerCount()) system->GetTimerManager().UnpauseTimer(p->GetPauseTimerHandle());
        }
        v->UnpauseActiveVoice();
        n = next;
    }
}

void Voice::UpdateSilencedState(bool bAnySoloed) {
    // Mute wins over solo. While any voice is soloed, the others fall silent unless they are
    // solo-safe.
    mSilenced = static_cast<uint8_t>(mMute || (bAnySoloed && !mSolo && !mSoloSafe));
}

void Voice::ProvideCpuEstimate(float cycles) {
    // An estimate can only raise the average: against the initial 51200, 60000 replaces it and its
    // history, while 40000 is ignored.
    if (cycles > mCpuEstimate.GetAverage()) mCpuEstimate.OverRide(cycles);
}

float Voice::GetDecayTime() const {
    return mDecayInSamples / mpSystem->GetMixerSampleRate();
}

float Voice::GetLatencyInSamples() const {
    float sum = 0.0f;
    // Starts at 1, leaving out the first plug-in: latencies of 10, 256 and 32 give 288, and a
    // voice with one plug-in gives 0.
    for (unsigned i = 1; i < mPlugInCount; ++i) sum += mpPlugIns[i]->GetLatency();
    return sum;
}

float Voice::GetLatency() const {
    return GetLatencyInSamples() / mpSystem->GetMixerSampleRate();
}

uint32_t Voice::GetSystemCpuTicks() const {
    uint32_t sum = 0;
    for (unsigned i = 0; i < mPlugInCount; ++i) sum += mpPlugIns[i]->GetSystemCpuTicksEvent();
    return sum;
}

void VoiceIterator::Reset(System* system) {
    mpSystem = system;
    mIndex = 0;
    mpNode = system->GetExpelledVoices().GetHead();
}

// The index covers the active nodes and then stays at their count while mpNode walks the expelled
// stack. Paused and unpausing voices are in neither, so they are not visited.
Voice* VoiceIterator::GetVoice() const {
    if (mIndex < mpSystem->GetNumActiveVoices()) return mpSystem->GetVoiceListNodes()[mIndex].mpVoice;
    return mpNode ? Voice::FromStateNode(mpNode) : nullptr;
}

void VoiceIterator::Next() {
    if (mIndex < mpSystem->GetNumActiveVoices())
        ++mIndex;
    else if (mpNode)
        mpNode = mpNode->GetNext();
}

}  // namespace Qel::Audio::Core
