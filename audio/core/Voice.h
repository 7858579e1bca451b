// A voice: a chain of plug-ins that the mixer processes as one unit, a source first, then the plug-ins that
// transform its signal, the last usually sending the result to another voice. The voice header, its plug-in
// location descriptors and every plug-in lie in one block.
//
// A voice is built on the game thread (System lock held) and joins the active voices, is paused, resumed, expelled
// and released through commands and update steps that run on the audio thread. The run state is atomic: the facade
// reads it without the lock to learn whether a sound still plays.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/core/Command.h"
#include "audio/core/Lists.h"
#include "audio/core/PlugIn.h"
#include "audio/core/PlugInDesc.h"
#include "audio/core/Utility.h"

namespace Qel::Audio::Core {

class System;

struct PlugInLocationDesc {
    const PlugInModule* mpModule;
    uint16_t mSize;
};

class Voice {
public:
    enum RunState : uint8_t {
        kRunStateNormal = 0,
        kRunStateExpelling = 1,
        kRunStateExpelled = 2,
        kRunStatePausing = 3,
        kRunStatePaused = 4,
        kRunStateUnpausing = 5,
    };
    static constexpr uint8_t kNoSource = 255;

    // On the game thread under the System lock: builds the block and posts the command that makes the voice active.
    // Null when the block cannot be allocated or a plug-in cannot be created (everything built is released), or when
    // the command buffer has no room.
    static Voice* CreateInstance(System* system, unsigned count, const PlugInConfig1* configs);
    static Voice* CreateInstance(System* system, unsigned, unsigned count, const PlugInConfig1* configs) {
        return CreateInstance(system, count, configs);
    }
    // Posts the release (caller holds the lock); false when the command buffer had no room.
    bool Release();
    // Destroys the voice now (audio thread, or a failing creation).
    void ReleaseImmediate(bool bFromCreation);

    // Property commands (caller holds the lock); false when the command buffer had no room.
    bool SetPriority(float priority);
    bool SetMuteState(bool b);
    bool SetSoloState(bool b);
    bool SetSoloSafeState(bool b);

    // Audio thread.
    void ExpelImmediate(ExpelReason reason);
    void ExpelAfterDecay();
    void SetPauseState(PauseState state);
    bool AddActiveVoice();
    bool RemoveActiveVoice();
    void PauseActiveVoice();
    void UnpauseActiveVoice();
    void UpdateSilencedState(bool bAnySoloed);
    void ProvideCpuEstimate(float cycles);
    void AdjustDecaySamples(float samples) { mDecayInSamples += samples; }

    PlugIn** GetPlugInPointers() { return mpPlugIns; }
    PlugIn* GetPlugIn(unsigned i) const { return mpPlugIns[i]; }
    const PlugInLocationDesc* GetPlugInLocations() const { return mpLocations; }
    System* GetSystem() const { return mpSystem; }
    const char* GetName() const { return mpName; }
    void SetName(const char* name) { mpName = name; }
    float GetPriority() const { return mPriority; }
    PauseState GetPauseState() const { return static_cast<PauseState>(mPauseState.load(std::memory_order_acquire)); }
    bool GetMuteState() const { return mMute != 0; }
    bool GetSoloState() const { return mSolo != 0; }
    bool GetSoloSafeState() const { return mSoloSafe != 0; }
    bool IsVoiceSilenced() const { return mSilenced != 0; }
    bool IsMasterVoice() const { return mContainsOutputStage != 0; }
    uint32_t GetProcessingStage() const { return mProcessingStage; }
    RunState GetRunState() const { return static_cast<RunState>(mRunState.load(std::memory_order_acquire)); }
    bool IsActive() const {
        const RunState s = GetRunState();
        return s == kRunStateNormal || s == kRunStateExpelling || s == kRunStatePausing;
    }
    bool IsExpelled() const { return GetRunState() == kRunStateExpelled; }
    ExpelReason GetExpelReason() const { return static_cast<ExpelReason>(mExpelReason); }
    float GetDecayInSamples() const { return mDecayInSamples; }
    float GetDecayTime() const;
    float GetLatencyInSamples() const;
    float GetLatency() const;
    uint32_t GetSystemCpuTicks() const;
    void SetHwContext(void*) {}  // No hardware voices on this machine: the context is not kept.
    unsigned GetPlugInCount() const { return mPlugInCount; }
    uint8_t GetSourceIndex() const { return mSourceIndex; }
    uint32_t GetBlockSize() const { return mBlockSize; }
    uint32_t GetCreationStamp() const { return mCreationStamp; }
    CpuCycleAverager& GetCpuEstimate() { return mCpuEstimate; }

    // The mixer's bookkeeping (its own fields of the voice).
    float mTailCount;
    float mDecayTarget;
    uint32_t mMixerCpuTicks;
    uint8_t mProcessedCount;

    // System operations of the voice set (audio thread; see ExecuteCommands).
    static void UpdateExpellingVoices(System* system);
    static void UpdatePausingVoices(System* system);
    static void UpdateUnpausingVoices(System* system);
    static Voice* FromStateNode(ListDNode* node);

    // The voice-graph sort.
    static uint32_t SetVoiceProcessingStages(System* system);
    int16_t GetGeneration() const { return mGeneration; }

    struct PropertyCommand {
        CommandHeader mHeader;
        uint32_t mValue;
    };

    Voice() = default;
    ~Voice() = default;

private:
    static Voice* CreateLocked(System* system, unsigned count, const PlugInConfig1* configs, size_t size,
                               size_t locationsOffset, const size_t* plugInOffsets);
    friend class VoiceGraph;

    void SetRunState(RunState s) { mRunState.store(s, std::memory_order_release); }
    void SetPause(PauseState s) { mPauseState.store(s, std::memory_order_release); }
    bool PostProperty(CommandHandler handler, uint32_t value);
    void ClearCpuTicks();
    static uint32_t AddActiveHandler(void* record);
    static uint32_t ReleaseHandler(void* record);
    static uint32_t SetPriorityCommand(void* record);
    static uint32_t SetMuteStateCommand(void* record);
    static uint32_t SetSoloStateCommand(void* record);
    static uint32_t SetSoloSafeStateCommand(void* record);

    CpuCycleAverager mCpuEstimate;
    System* mpSystem = nullptr;
    const char* mpName = "Unknown";
    PlugInLocationDesc* mpLocations = nullptr;
    // The link into the System's voice stacks, with the way back to the voice.
    struct StateNode {
        ListDNode mLink;
        Voice* mpVoice = nullptr;
    };
    StateNode mStateNode;
    Voice* mpNewer = nullptr;
    Voice* mpOlder = nullptr;
    Voice* mpNextRoot = nullptr;
    int16_t mGeneration = -1;
    float mDecayInSamples = 0.0f;
    uint32_t mCreationStamp = 0;
    float mPriority = 100.0f;
    uint32_t mBlockSize = 0;
    uint32_t mProcessingStage = 0;
    uint8_t mPlugInCount = 0;
    uint8_t mSourceIndex = kNoSource;
    std::atomic<uint8_t> mRunState{kRunStateNormal};
    std::atomic<uint8_t> mPauseState{kPauseStatePlaying};
    uint8_t mMute = 0;
    uint8_t mSolo = 0;
    uint8_t mSoloSafe = 0;
    uint8_t mSilenced = 0;
    uint8_t mContainsOutputStage = 0;
    uint32_t mExpelReason = 0;
    PlugIn** mpPlugIns = nullptr;
};

// Visits the active voices in node order, then the expelled voices (audio thread, or with the commands drained).
// Reset first; GetVoice is null once both are walked.
class VoiceIterator {
public:
    VoiceIterator() = default;
    explicit VoiceIterator(System* system) { Reset(system); }
    void Reset(System* system);
    Voice* GetVoice() const;
    void Next();

private:
    System* mpSystem = nullptr;
    ListDNode* mpNode = nullptr;
    uint32_t mIndex = 0;
};

}  // namespace Qel::Audio::Core
