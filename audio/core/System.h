// The audio engine's singleton: the allocator, the command buffer through which every change reaches the audio
// thread, the System lock, the registries and the table of shared objects, the active voices and their processing
// order, the timers, the mixer's rate and frame time, the mix clock and the job scheduler hooks.
//
// Threads: the game thread posts command records and sends plug-in events while it holds the System lock; the
// audio thread drains the records (ExecuteCommands) before each frame it mixes. Everything that changes the
// engine's running state is written as a record on one thread and executed on the other. Operations whose names
// end in Immediate, the voice stacks and the active voice list belong to the draining thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "audio/core/Command.h"
#include "audio/core/Lists.h"
#include "audio/core/Param.h"
#include "audio/core/Timers.h"
#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Thread {
class Futex;
}
namespace Qel::Jobs {
class EntryPoint;
class JobScheduler;
class JobInstanceHandle;
}  // namespace Qel::Jobs

namespace Qel::Audio::Core {

class OutputStage;
class PlugIn;
class PlugInRegistry;
class Voice;

// One active voice in processing order.
struct VoiceListNode {
    Voice* mpVoice;
    uint32_t mBlockSize;
};

// The registries that live in the layers above the core (decoders, encoders): the System keeps their slots and
// creates and releases them through the functions those layers install.
struct RegistryFunctions {
    void* (*mpCreate)(System* system) = nullptr;
    void (*mpRelease)(System* system, void* registry) = nullptr;
    void (*mpRegisterStandard)(void* registry) = nullptr;
};

class System {
public:
    using ObjectReleaseFunction = void (*)(System* system, void* object, uint32_t id);
    using LockCallback = void (*)();

    enum DEBUGFEATURE : uint32_t {
        kDebugFeatureCount = 7,
        kDebugFeatureMixerFrame = 2,    // handed to the mixer with each frame's parameters
        kDebugFeatureFeedbackLoop = 4,  // the voice-graph sort's feedback-loop warning
    };
    enum CpuCycleCategory : uint32_t {
        kCyclesPlugIns = 1,
        kCyclesTimers = 2,
        kCyclesMixer = 4,
        kCyclesTotals = 8,
    };

    static constexpr int kObjectSlots = 16;

    // The System, or null (with an "ERROR:  " line) when an allocation failed; nothing is left behind then.
    static System* CreateInstance(Allocator::ICoreAllocator* allocator, uint32_t commandBufferSize);
    static System* GetInstance() { return spInstance; }
    // Shuts the engine down and frees everything, the System itself included. Waits for the output stage to end
    // and for the reference count to fall to 0.
    void Release();

    void AddRef() { mRefCount.fetch_add(1); }
    void DecRef() { mRefCount.fetch_sub(1); }
    int32_t GetRefCount() const { return mRefCount.load(); }

    // The System lock: recursive, held by the game thread around its calls and by the drain's steps.
    void Lock();
    void Unlock();
    void ExecuteCommandsLock();
    void ExecuteCommandsUnlock();
    uint32_t GetLockState() const { return 3; }  // Not tracked: the lock counts as held.
    bool IsLocked() const { return (GetLockState() & 1) != 0; }
    bool IsLockRoutedToCallbacks() const { return mpLockCallback != nullptr; }
    void SetQelAudioCoreThreadId(const uint32_t* pId) { *mpThreadIdCells[1] = *pId; }

    // Commands (the caller holds the lock). The slot is size bytes rounded up to 8 at the write offset; null, with
    // one "ERROR:  " line per batch, when the record would pass the end of the buffer: the change is then dropped.
    void* GetCommandSlot(uint32_t size);
    // An 8-byte-payload-free record {handler, target}; false when it did not fit.
    bool SetHandler(CommandHandler handler, void* target);
    // {handler, target, N parameters}; the handler returns its size through GetParamHandler.
    bool SetParamHandler(CommandHandler handler, void* target, uint32_t count, const Param* params);
    // On the draining thread, which holds the execute-commands lock.
    void ExecuteCommands();
    bool CommandBufferEmpty() const { return mCommandBytesUsed == 0; }
    // Drops the records posted since GetCommandBytesUsed answered mark (the caller has held the lock since): a
    // creation that failed takes back what its parts had queued for objects that no longer exist.
    void DiscardCommandsSince(uint32_t mark) {
        if (mark < mCommandBytesUsed) mCommandBytesUsed = mark;
    }
    uint32_t GetCommandTimeStamp() const { return mCommandTimeStamp.load(std::memory_order_acquire); }
    bool IsCommandComplete(uint32_t stamp) const { return GetCommandTimeStamp() > stamp; }
    uint32_t GetCommandBufferSize() const { return mCommandBufferSize; }
    uint32_t GetCommandBytesUsed() const { return mCommandBytesUsed; }
    uint32_t GetCommandHighWaterMark() const { return mCommandHighWaterMark; }

    // Registries and shared objects.
    PlugInRegistry* GetPlugInRegistry();
    void* GetDecoderRegistry();
    void* GetEncoderRegistry();
    static void InstallDecoderRegistry(const RegistryFunctions& functions);
    static void InstallEncoderRegistry(const RegistryFunctions& functions);
    void RegisterStandardRunTime();
    // 0 when added or already present (the first object stays); -1 when all 16 slots are taken.
    int AddObject(uint32_t id, void* object, ObjectReleaseFunction release);
    void* LocateObject(uint32_t id) const;
    void SetMasteringSubMix(PlugIn* p) { mpMasteringSubMix = p; }
    PlugIn* GetMasteringSubMix() const { return mpMasteringSubMix; }

    // Mixer and output stage.
    void SetMixerSampleRate(float rate);
    float GetMixerSampleRate() const { return mMixerSampleRate; }
    float GetFrameTime() const { return mFrameTime; }
    static void GetOutputSampleRates(const float** ppRates, int* pCount, bool* pbResamplingSupported);
    void SetDac(OutputStage* p) { mpDac.store(p, std::memory_order_release); }
    OutputStage* GetDac() const { return mpDac.load(std::memory_order_acquire); }
    bool IsMixerAvailable() const { return GetDac() != nullptr; }
    bool IsMixerActive() const;
    int ScheduleJobs(int frames, Qel::Jobs::JobInstanceHandle* pHandle);
    int GetFramesToMix() const;
    double GetSubmittedTime() const;
    Qel::Jobs::JobInstanceHandle* GetLastJobInstanceHandle();
    void SetMixerJobScheduler(Qel::Jobs::JobScheduler* s) { mpMixerJobScheduler = s; }
    Qel::Jobs::JobScheduler* GetMixerJobScheduler() const { return mpMixerJobScheduler; }
    void SetSystemJobScheduler(Qel::Jobs::JobScheduler* s) { mpSystemJobScheduler = s; }
    Qel::Jobs::JobScheduler* GetSystemJobScheduler() const { return mpSystemJobScheduler; }
    void SetMixerJobEntryPointTemplate(const Qel::Jobs::EntryPoint& e);
    const Qel::Jobs::EntryPoint* GetMixerJobEntryPointTemplate() const;
    void SetSystemJobEntryPointTemplate(const Qel::Jobs::EntryPoint& e);
    const Qel::Jobs::EntryPoint* GetSystemJobEntryPointTemplate() const;

    bool GetUseMultipleMixJobs() const { return mbUseMultipleMixJobs != 0; }
    bool GetUseSystemJobs() const { return mbUseSystemJobs != 0; }
    bool GetUseWatchDogThread() const { return mbUseWatchDogThread != 0; }
    uint32_t GetProcessingStageMinVoicesForOwnJobs() const { return mMinVoicesForOwnJobs; }
    // Settings the game leaves at their defaults (one mix job, Dac-thread mode with the watchdog flag set, one voice
    // per job); set before the output stage is created, which copies them.
    void SetUseMultipleMixJobs(bool b) { mbUseMultipleMixJobs = b ? 1 : 0; }
    void SetUseSystemJobs(bool b) { mbUseSystemJobs = b ? 1 : 0; }
    void SetUseWatchDogThread(bool b) { mbUseWatchDogThread = b ? 1 : 0; }
    void SetProcessingStageMinVoicesForOwnJobs(uint32_t n) { mMinVoicesForOwnJobs = n; }
    // The output threads run time-shared unless this asks for the real-time priorities of GetThreadPriority (which
    // the machine may refuse; they then stay time-shared).
    void SetRealTimeThreads(bool b) { mbRealTimeThreads = b; }
    bool GetRealTimeThreads() const { return mbRealTimeThreads; }
    uint8_t GetThreadProcessor() const { return mThreadProcessor; }
    void SetThreadProcessor(uint8_t p) { mThreadProcessor = p; }
    static int GetProcessorsCount() { return 2; }  // Fixed, not asked: the threads' processor numbers assume two.
    int32_t GetThreadPriority() const { return mThreadPriority; }
    uint32_t GetThreadStackSize() const { return mThreadStackSize; }
    void SetMaxChannels(uint32_t n) { mMaxChannels = n < 8 ? 8 : n; }
    uint32_t GetMaxChannels() const { return mMaxChannels; }
    void SetInitialMaxNumVoices(uint32_t n) { mInitialMaxVoices = n; }
    void SetProcessingStageMaxMixJobs(uint32_t n) { mProcessingStageMaxMixJobs = n; }
    uint32_t GetProcessingStageMaxMixJobs() const { return mProcessingStageMaxMixJobs; }
    void SetTargetMixAhead(float s) { mTargetMixAhead = s; }
    float GetTargetMixAhead() const { return mTargetMixAhead; }
    void SetMinimumMixAhead(float s) { mMinimumMixAhead = s; }
    float GetMinimumMixAhead() const { return mMinimumMixAhead; }
    void SetCpuFrequency(float f) { mCpuFrequency = f; }
    float GetCpuFrequency() const { return mCpuFrequency; }
    float GetCpuBudget() const { return mCpuBudget; }
    void SetCpuBudget(float b) { mCpuBudget = b; }

    // Voices (the graph itself is Voice's).
    VoiceListNode* GetVoiceListNodes() const { return mpVoiceListNodes; }
    uint16_t GetNumActiveVoices() const { return mActiveVoiceCount; }
    uint16_t GetVoiceNodeCapacity() const { return mVoiceNodeCapacity; }
    uint32_t GetPeakActiveVoices() const { return mPeakActiveVoices; }
    void ChangeNumActiveVoices(int delta);
    void SetActiveVoiceListChangedFlag() { mActiveVoiceListChanged = 1; }
    void ClearActiveVoiceListChangedFlag() { mActiveVoiceListChanged = 0; }
    bool GetActiveVoiceListChanged() const { return mActiveVoiceListChanged != 0; }
    uint16_t GetMaxGeneration() const { return mMaxGeneration; }
    // The voice-graph sort; the number of processing stages.
    uint32_t SetVoiceProcessingStages();

    // Timers.
    int AddTimer(TimerHandle* handle, TimerCallback callback, void* userData, const char* name, uint8_t stage,
                 uint8_t visibility);
    void RemoveTimer(TimerHandle* handle) { mTimerManager.RemoveTimer(handle); }
    void PauseTimer(TimerHandle* handle) { mTimerManager.PauseTimer(handle); }
    void UnpauseTimer(TimerHandle* handle) { mTimerManager.UnpauseTimer(handle); }
    TimerManager& GetTimerManager() { return mTimerManager; }

    // Time and CPU ticks.
    double GetTime() const { return mMixTime; }
    void AdvanceTime() { mMixTime += mFrameTime; }
    void SetMixerCpuTicks(uint32_t ticks) { mMixerCpuTicks = ticks; }
    uint32_t GetMixerCpuTicks() const { return mMixerCpuTicks; }
    void SetLoadBalancerCpuTicks(uint32_t ticks) { mLoadBalancerCpuTicks = ticks; }
    static uint32_t GetCpuCycleMasked(uint32_t category);
    void SetCycleCountOffMask(uint32_t mask) { mCycleCountOffMask = mask; }

    void EnableDebugFeature(uint32_t feature);
    void EnableAllDebugFeatures();
    void DisableAllDebugFeatures();
    bool IsDebugFeatureEnabled(uint32_t feature) const;

    Allocator::ICoreAllocator* GetAllocator() const { return mpAllocator; }

    // The voice stacks, in run-state order (Voice::RunState): expelled, expelling, paused, pausing, unpausing.
    ListDStack& GetExpelledVoices() { return mExpelled; }
    ListDStack& GetExpellingVoices() { return mExpelling; }
    ListDStack& GetPausedVoices() { return mPaused; }
    ListDStack& GetPausingVoices() { return mPausing; }
    ListDStack& GetUnpausingVoices() { return mUnpausing; }
    // Working lists of the voice-graph sort.
    Voice*& ProcessingOrderFirst() { return mpOrderFirst; }
    Voice*& ProcessingOrderLast() { return mpOrderLast; }
    Voice*& RootListHead() { return mpRootHead; }
    void SetMaxGeneration(uint16_t g) { mMaxGeneration = g; }

    // Grows the active list to hold one more voice; false when it cannot.
    bool ReserveVoiceNode();
    void AppendVoiceNode(const VoiceListNode& node);
    void RemoveVoiceNode(int index);

    // The allocation family: an object of type T constructed in memory from the given (or the System's)
    // allocator. Size 0 takes T's own size.
    static void* New2Alloc(const char* tag, size_t size, unsigned alignment, Allocator::ICoreAllocator* allocator) {
        return allocator->Alloc(size, tag, 0, alignment, 0);
    }
    static void New2Free(void* p, Allocator::ICoreAllocator* allocator) { allocator->Free(p, 0); }
    template <typename T>
    void New2(T*& out, const char* tag, size_t size, unsigned alignment,
              Allocator::ICoreAllocator* allocator = nullptr) {
        Allocator::ICoreAllocator* a = allocator ? allocator : mpAllocator;
        void* p = New2Alloc(tag, size ? size : sizeof(T), alignment, a);
        out = p ? new (p) T() : nullptr;
    }
    template <typename T>
    void Delete(T* object, Allocator::ICoreAllocator* allocator = nullptr) {
        if (!object) return;
        object->~T();
        New2Free(object, allocator ? allocator : mpAllocator);
    }
    // Unpacks a command record: its target (the word after the handler) and the record as its own type.
    template <typename T, typename C>
    static void HandlerGetThis(void* record, T*& target, C*& typed) {
        target = static_cast<T*>(static_cast<CommandHeader*>(record)->mpTarget);
        typed = static_cast<C*>(record);
    }
    // A parameter record: its target and its parameters; answers the record's size.
    template <typename T>
    static uint32_t GetParamHandler(void* record, T*& target, uint32_t count, Param*& params) {
        target = static_cast<T*>(static_cast<CommandHeader*>(record)->mpTarget);
        params = reinterpret_cast<Param*>(static_cast<char*>(record) + sizeof(CommandHeader));
        return CommandSize(static_cast<uint32_t>(sizeof(CommandHeader) + count * sizeof(Param)));
    }

    static constexpr const char* kTag = "Qel::Audio::Core::System";

private:
    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    static uint32_t ReleaseAllVoicesHandler(void* record);
    void ReleaseObjectRegistry();
    PlugInRegistry* CreatePlugInRegistry();

    static System* spInstance;
    static RegistryFunctions sDecoderRegistryFunctions;
    static RegistryFunctions sEncoderRegistryFunctions;

    double mMixTime;
    ListDStack mExpelled;
    ListDStack mExpelling;
    ListDStack mPaused;
    ListDStack mPausing;
    ListDStack mUnpausing;
    Allocator::ICoreAllocator* mpAllocator;
    char* mpCommandBuffer;
    PlugIn* mpMasteringSubMix;
    PlugInRegistry* mpPlugInRegistry;
    void* mpDecoderRegistry;
    void* mpEncoderRegistry;
    std::atomic<OutputStage*> mpDac;
    Qel::Jobs::JobScheduler* mpMixerJobScheduler;
    Qel::Jobs::JobScheduler* mpSystemJobScheduler;
    Qel::Jobs::EntryPoint* mpMixerTemplate;
    Qel::Jobs::EntryPoint* mpSystemTemplate;
    uint8_t mbMixerTemplateSet;
    uint8_t mbSystemTemplateSet;
    float mTargetMixAhead;
    float mMinimumMixAhead;
    uint32_t mProcessingStageMaxMixJobs;
    LockCallback mpLockCallback;
    LockCallback mpUnlockCallback;
    Qel::Thread::Futex* mpExecuteCommandsFutex;
    Qel::Thread::Futex* mpSystemFutex;
    uint32_t* mpThreadIdCells[2];
    VoiceListNode* mpVoiceListNodes;
    Voice* mpOrderFirst;
    Voice* mpOrderLast;
    Voice* mpRootHead;
    TimerManager mTimerManager;
    uint32_t* mpObjectIds;
    void** mpObjects;
    ObjectReleaseFunction* mpObjectReleases;
    void* mpObjectTable;
    uint32_t mCommandBufferSize;
    uint32_t mCommandBytesUsed;
    uint32_t mCommandHighWaterMark;
    float mFrameTime;
    float mMixerSampleRate;
    float mCpuFrequency;
    float mCpuBudget;
    uint32_t mMixerCpuTicks;
    uint32_t mCommandCpuTicks;
    uint32_t mTimerCpuTicks;
    uint32_t mLoadBalancerCpuTicks;
    uint32_t mVoiceManagementCpuTicks;
    uint32_t mMaxChannels;
    std::atomic<uint32_t> mCommandTimeStamp;
    std::atomic<int32_t> mRefCount;
    int32_t mThreadPriority;
    uint32_t mThreadStackSize;
    uint32_t mPeakActiveVoices;
    uint32_t mInitialMaxVoices;
    uint16_t mActiveVoiceCount;
    uint16_t mActiveVoiceListChanged;
    uint16_t mVoiceNodeCapacity;
    uint16_t mMaxGeneration;
    uint32_t mCycleCountOffMask;
    uint8_t mbUseMultipleMixJobs;
    uint8_t mbUseSystemJobs;
    uint8_t mbUseWatchDogThread;
    uint32_t mMinVoicesForOwnJobs;
    uint8_t mThreadProcessor;
    uint8_t mDebugFeatures[kDebugFeatureCount];
    bool mbCommandOverflowReported;
    bool mbRealTimeThreads;
};

namespace Util {
// -1000.0 for a gain of 0 or less, else 20 log10(gain).
float GainLinearToDb(float gain);
// -100000.0 for a ratio at or below 5.7178500e-26, else log10(ratio) x 3986.3137.
float PitchLinearToCents(float ratio);
inline void VerifyFloats() {}  // A debugging hook: floats are not checked.
}  // namespace Util

}  // namespace Qel::Audio::Core
