/*
 * Holds the audio run time's shared state in one instance: the command buffer, the active voice
 * array, the timers, the registries and a small object table. Changes are posted as records
 * through GetCommandSlot, and ExecuteCommands later runs their handlers in posting order, between
 * two passes of timers. The System lock guards the buffer on both sides, while a second lock
 * covers the draining of commands in Release. CreateInstance comes first and Release last, as
 * Release waits for the output stage to go, drains what is left and destroys the instance in
 * place.
 */
#include "audio/core/System.h"

#include <cmath>
#include <cstring>

#include "audio/core/OutputStage.h"
#include "audio/core/PlugInRegistry.h"
#include "audio/core/Utility.h"
#include "audio/core/Voice.h"
#include "audio/jobs/EntryPoint.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/thread/Futex.h"
#include "runtime/thread/Thread.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

System* System::spInstance = nullptr;
RegistryFunctions System::sDecoderRegistryFunctions;
RegistryFunctions System::sEncoderRegistryFunctions;

namespace {

constexpr float kOutputRates[] = {48000.0f};

void SleepOneMillisecond() {
    Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(1LL));
}

}  // namespace

void GetDacOutputSampleRates(const float** ppRates, int* pCount, bool* pbResamplingSupported) {
    *ppRates = kOutputRates;
    *pCount = 1;
    *pbResamplingSupported = true;
}

// The cycle mask starts with all bits set, so GetCpuCycleMasked returns 0 for any non-zero
// category and the tick counters stay at 0 until the mask is changed.
System::System()
    : mMixTime(0.0),
      mpAllocator(nullptr),
      mpCommandBuffer(nullptr),
      mpMasteringSubMix(nullptr),
      mpPlugInRegistry(nullptr),
      mpDecoderRegistry(nullptr),
      mpEncoderRegistry(nullptr),
      mpDac(nullptr),
      mpMixerJobScheduler(nullptr),
      mpSystemJobScheduler(nullptr),
      mpMixerTemplate(nullptr),
      mpSystemTemplate(nullptr),
      mbMixerTemplateSet(0),
      mbSystemTemplateSet(0),
      mTargetMixAhead(0.136f),
      mMinimumMixAhead(0.086f),
      mProcessingStageMaxMixJobs(1),
      mpLockCallback(nullptr),
      mpUnlockCallback(nullptr),
      mpExecuteCommandsFutex(nullptr),
      mpSystemFutex(nullptr),
      mpThreadIdCells{nullptr, nullptr},
      mpVoiceListNodes(nullptr),
      mpOrderFirst(nullptr),
      mpOrderLast(nullptr),
      mpRootHead(nullptr),
      mpObjectIds(nullptr),
      mpObjects(nullptr),
      mpObjectReleases(nullptr),
      mpObjectTable(nullptr),
      mCommandBufferSize(0),
      mCommandBytesUsed(0),
      mCommandHighWaterMark(0),
      mFrameTime(0.0f),
      mMixerSampleRate(0.0f),
      mCpuFrequency(1.0f),
      mCpuBudget(100.0f),
      mMixerCpuTicks(0),
      mCommandCpuTicks(0),
      mTimerCpuTicks(0),
      mLoadBalancerCpuTicks(0),
      mVoiceManagementCpuTicks(0),
      mMaxChannels(64),
      mCommandTimeStamp(1),
      mRefCount(0),
      mThreadPriority(16),
      mThreadStackSize(0x8000),
      mPeakActiveVoices(0),
      mInitialMaxVoices(32),
      mActiveVoiceCount(0),
      mActiveVoiceListChanged(0),
      mVoiceNodeCapacity(0),
      mMaxGeneration(0),
      mCycleCountOffMask(0xFFFFFFFFu),
      mbUseMultipleMixJobs(0),
      mbUseSystemJobs(0),
      mbUseWatchDogThread(1),
      mMinVoicesForOwnJobs(1),
      mThreadProcessor(static_cast<uint8_t>(GetProcessorsCount() - 1)),
      mDebugFeatures{1, 1, 1, 1, 1, 1, 1},
      mbCommandOverflowReported(false),
      mbRealTimeThreads(false) {}

System::~System() = default;

// Adds up all offsets first so that one allocation holds the System, its two futexes, the thread
// id cells and raw space for two job templates. Returns null, with everything freed again, when
// any allocation fails.
System* System::CreateInstance(Allocator::ICoreAllocator* allocator, uint32_t commandBufferSize) {
    size_t size = sizeof(System);
    const size_t futexOffset = LinearAllocAddSize(size, sizeof(Qel::Thread::Futex), 8);
    const size_t executeOffset = LinearAllocAddSize(size, sizeof(Qel::Thread::Futex), 8);
    const size_t cellsOffset = LinearAllocAddSize(size, 2 * sizeof(uint32_t), 8);
    const size_t mixerTemplateOffset = LinearAllocAddSize(size, sizeof(Qel::Jobs::EntryPoint), 8);
    const size_t systemTemplateOffset = LinearAllocAddSize(size, sizeof(Qel::Jobs::EntryPoint), 8);
    char* block = static_cast<char*>(allocator->Alloc(size, kTag, 1, 128, 0));
    if (!block) {
        Qel::Log::Error("audio: no memory for the System (%zu bytes)", size);
        return nullptr;
    }
    System* s = new (block) System();
    spInstance = s;
    s->mpAllocator = allocator;
    s->mpSystemFutex = new (block + futexOffset) Qel::Thread::Futex();
    s->mpExecuteCommandsFutex = new (block + executeOffset) Qel::Thread::Futex();
    s->mpThreadIdCells[0] = reinterpret_cast<uint32_t*>(block + cellsOffset);
    s->mpThreadIdCells[1] = s->mpThreadIdCells[0] + 1;
    *s->mpThreadIdCells[0] = 0;
    *s->mpThreadIdCells[1] = 0;
    s->mpMixerTemplate = reinterpret_cast<Qel::Jobs::EntryPoint*>(block + mixerTemplateOffset);
    s->mpSystemTemplate = reinterpret_cast<Qel::Jobs::EntryPoint*>(block + systemTemplateOffset);

    // Room for a single node, while mVoiceNodeCapacity stays 0: the first ReserveVoiceNode
    // replaces this array with one of mInitialMaxVoices nodes.
    s->mpVoiceListNodes = static_cast<VoiceListNode*>(
        allocator->Alloc(sizeof(VoiceListNode), "Qel::Audio::Core::System::mpVoiceListNodes", 1, 16, 0));
    s->mCommandBufferSize = commandBufferSize;
    s->mpCommandBuffer =
        s->mpVoiceListNodes
            ? static_cast<char*>(allocator->Alloc(commandBufferSize, "Qel::Audio::Core::CommandBuffer", 1, 8, 0))
            : nullptr;
    const size_t tableBytes = kObjectSlots * (sizeof(uint32_t) + sizeof(void*) + sizeof(ObjectReleaseFunction));
    s->mpObjectTable = s->mpCommandBuffer
                           ? allocator->Alloc(tableBytes, "Qel::Audio::Core::System::mpObjectIdRegistry", 1, 32, 0)
                           : nullptr;
    // Each allocation above is tried only if the one before it succeeded, so this one test catches
    // a failure in any of them. The clean-up then frees just those that were made.
    if (!s->mpObjectTable) {
        Qel::Log::Error("audio: no memory for the System's lists (command buffer of %u bytes)", commandBufferSize);
        if (s->mpCommandBuffer) allocator->Free(s->mpCommandBuffer, 0);
        if (s->mpVoiceListNodes) allocator->Free(s->mpVoiceListNodes, 0);
        s->mpExecuteCommandsFutex->~Futex();
        s->mpSystemFutex->~Futex();
        s->~System();
        allocator->Free(block, 0);
        spInstance = nullptr;
        return nullptr;
    }
    // Pointers come first and the 32-bit ids last, so every array is aligned without padding. With
    // 8-byte pointers and N slots, the releases start at 8N, the ids at 16N and the table ends at
    // 20N.
    char* table = static_cast<char*>(s->mpObjectTable);
    s->mpObjects = reinterpret_cast<void**>(table);
    s->mpObjectReleases = reinterpret_cast<ObjectReleaseFunction*>(table + kObjectSlots * sizeof(void*));
    s->mpObjectIds = reinterpret_cast<uint32_t*>(table + kObjectSlots * (sizeof(void*) * 2));
    for (int i = 0; i < kObjectSlots; ++i) {
        s->mpObjectIds[i] = 0;
        s->mpObjects[i] = nullptr;
        s->mpObjectReleases[i] = nullptr;
    }
    const float* rates;
    int count;
    bool resampling;
    GetOutputSampleRates(&rates, &count, &resampling);
    // Takes the last rate in the list, 48000, which also sets the frame time and the timer period.
    s->SetMixerSampleRate(rates[count - 1]);
    s->mTargetMixAhead = s->mMinimumMixAhead + 0.05f;
    return s;
}

// The System lock is dropped before the waits because ExecuteCommands takes it for itself. The
// first wait runs no commands; only after the output stage has gone does this thread drain the
// buffer, until it is empty and the reference count is 0.
void System::Release() {
    Lock();
    SetHandler(&ReleaseAllVoicesHandler, this);
    if (GetUseSystemJobs() && !GetUseWatchDogThread() && GetDac()) GetDac()->ScheduleJobs(0, nullptr, true);
    Unlock();
    while (GetDac()) SleepOneMillisecond();
    ExecuteCommandsLock();
    while (!CommandBufferEmpty() || GetRefCount() > 0) {
        ExecuteCommands();
        SleepOneMillisecond();
    }
    ExecuteCommandsUnlock();

    Lock();
    if (mpPlugInRegistry) mpPlugInRegistry->Release();
    mpPlugInRegistry = nullptr;
    if (mpDecoderRegistry && sDecoderRegistryFunctions.mpRelease)
        sDecoderRegistryFunctions.mpRelease(this, mpDecoderRegistry);
    mpDecoderRegistry = nullptr;
    if (mpEncoderRegistry && sEncoderRegistryFunctions.mpRelease)
        sEncoderRegistryFunctions.mpRelease(this, mpEncoderRegistry);
    mpEncoderRegistry = nullptr;
    // The release functions receive this System, so they run while its allocator, its buffers and
    // the lock still exist; the table they are read from is freed after them.
    ReleaseObjectRegistry();
    mpAllocator->Free(mpObjectTable, 0);
    mpObjectTable = nullptr;
    mTimerManager.Release();
    Unlock();

    // Kept in a local because the member may not be read once the destructor has run, and the
    // System's own block is freed last.
    Allocator::ICoreAllocator* a = mpAllocator;
    a->Free(mpCommandBuffer, 0);
    a->Free(mpVoiceListNodes, 0);
    mpExecuteCommandsFutex->~Futex();
    mpSystemFutex->~Futex();
    this->~System();
    a->Free(this, 0);
    spInstance = nullptr;
}

// Always releases entry 0 and reads the count again, so ReleaseImmediate has to take the voice out
// of the array, or off its stack in the second loop, for the loops to end.
uint32_t System::ReleaseAllVoicesHandler(void* record) {
    System* s = static_cast<System*>(static_cast<CommandHeader*>(record)->mpTarget);
    while (s->mActiveVoiceCount != 0) s->mpVoiceListNodes[0].mpVoice->ReleaseImmediate(false);
    ListDStack* stacks[] = {&s->mExpelled, &s->mPaused, &s->mUnpausing};
    for (ListDStack* stack : stacks) {
        while (ListDNode* n = stack->GetHead()) Voice::FromStateNode(n)->ReleaseImmediate(false);
    }
    return CommandSize(sizeof(CommandHeader));
}

void System::ReleaseObjectRegistry() {
    // Slots fill from the front without gaps, so the first id of 0 ends the table.
    for (int i = 0; i < kObjectSlots && mpObjectIds[i] != 0; ++i) {
        if (mpObjectReleases[i]) mpObjectReleases[i](this, mpObjects[i], mpObjectIds[i]);
    }
}

// A callback replaces the futex. Lock and Unlock each test their own callback, so set both or
// neither, and not while the lock is held; otherwise one lock is taken and another released.
void System::Lock() {
    if (mpLockCallback)
        mpLockCallback();
    else
        mpSystemFutex->Lock();
}

void System::Unlock() {
    if (mpUnlockCallback)
        mpUnlockCallback();
    else
        mpSystemFutex->Unlock();
}

void System::ExecuteCommandsLock() {
    mpExecuteCommandsFutex->Lock();
}

void System::ExecuteCommandsUnlock() {
    mpExecuteCommandsFutex->Unlock();
}

// Reserves the next bytes of the buffer, with the System lock held. The slot is not initialised:
// the caller must fill in the header before it unlocks, because ExecuteCommands calls the handler
// of every reserved record. A refused request reserves nothing, so a smaller one may still fit.
void* System::GetCommandSlot(uint32_t size) {
    const uint32_t rounded = CommandSize(size);
    // The bytes used never exceed the buffer size, so the subtraction cannot wrap. With 992 of
    // 1000 bytes used, a 16-byte record is refused.
    if (rounded > mCommandBufferSize - mCommandBytesUsed) {
        // Nothing drains while the output is paused, and the game thread goes on posting: the buffer can fill.
        // The change is dropped rather than written past the buffer; one line per batch says so.
        if (!mbCommandOverflowReported) {
            Qel::Log::Error(
                "audio: the command buffer is full (%u of %u bytes); changes are dropped until the next "
                "drain",
                mCommandBytesUsed, mCommandBufferSize);
            mbCommandOverflowReported = true;
        }
        return nullptr;
    }
    char* slot = mpCommandBuffer + mCommandBytesUsed;
    mCommandBytesUsed += rounded;
    return slot;
}

bool System::SetHandler(CommandHandler handler, void* target) {
    auto* r = static_cast<CommandHeader*>(GetCommandSlot(sizeof(CommandHeader)));
    if (!r) return false;
    r->mpHandler = handler;
    r->mpTarget = target;
    return true;
}

// The parameters are copied in right behind the header, so the caller's array is free again on
// return. The handler must return the rounded size of the header plus all parameters, not of the
// header alone.
bool System::SetParamHandler(CommandHandler handler, void* target, uint32_t count, const Param* params) {
    auto* r = static_cast<CommandHeader*>(
        GetCommandSlot(static_cast<uint32_t>(sizeof(CommandHeader) + count * sizeof(Param))));
    if (!r) return false;
    r->mpHandler = handler;
    r->mpTarget = target;
    if (count) std::memcpy(r + 1, params, count * sizeof(Param));
    return true;
}

// The lock is released between stages, which lets other threads post in the gaps; whatever arrives
// before the third stage still joins this batch.
void System::ExecuteCommands() {
    Lock();
    uint32_t c0 = GetCpuCycleMasked(kCyclesTotals);
    mTimerManager.ExecuteTimers(0);
    uint32_t timerTicks = GetCpuCycleMasked(kCyclesTotals) - c0;
    Unlock();

    // This stage runs without the System lock, unlike the others.
    c0 = GetCpuCycleMasked(kCyclesTotals);
    Voice::UpdateExpellingVoices(this);
    mVoiceManagementCpuTicks = GetCpuCycleMasked(kCyclesTotals) - c0;

    Lock();
    c0 = GetCpuCycleMasked(kCyclesTotals);
    Voice::UpdatePausingVoices(this);
    Voice::UpdateUnpausingVoices(this);
    mVoiceManagementCpuTicks += GetCpuCycleMasked(kCyclesTotals) - c0;
    Unlock();

    Lock();
    c0 = GetCpuCycleMasked(kCyclesTotals);
    // The end of the batch is fixed here, and the reset to 0 below drops anything appended during
    // the walk, so a handler must not post commands.
    const uint32_t used = mCommandBytesUsed;
    for (uint32_t offset = 0; offset < used;) {
        auto* r = reinterpret_cast<CommandHeader*>(mpCommandBuffer + offset);
        // The returned size is the only way to find the next record; a wrong one would make the
        // walk read a header from the middle of a record.
        offset += r->mpHandler(r);
    }
    if (mCommandBytesUsed > mCommandHighWaterMark) mCommandHighWaterMark = mCommandBytesUsed;
    mCommandBytesUsed = 0;
    mbCommandOverflowReported = false;
    // Raised after the whole batch with release order, so a thread that reads the new stamp with
    // acquire order also sees what the commands changed.
    mCommandTimeStamp.fetch_add(1, std::memory_order_release);
    mCommandCpuTicks = GetCpuCycleMasked(kCyclesTotals) - c0;
    Unlock();

    Lock();
    c0 = GetCpuCycleMasked(kCyclesTotals);
    mTimerManager.ExecuteTimers(1);
    mTimerManager.Defragment();
    timerTicks += GetCpuCycleMasked(kCyclesTotals) - c0;
    mTimerCpuTicks = timerTicks;
    Unlock();
}

PlugInRegistry* System::CreatePlugInRegistry() {
    Lock();
    // Tested again under the lock, because two callers of GetPlugInRegistry can both have seen
    // null; the second then finds the first one's registry.
    if (!mpPlugInRegistry) mpPlugInRegistry = PlugInRegistry::CreateInstance(this);
    Unlock();
    return mpPlugInRegistry;
}

PlugInRegistry* System::GetPlugInRegistry() {
    return mpPlugInRegistry ? mpPlugInRegistry : CreatePlugInRegistry();
}

// Created on first use, and null as long as no create function is installed. No lock is taken
// here, so two first calls must not overlap.
void* System::GetDecoderRegistry() {
    if (!mpDecoderRegistry && sDecoderRegistryFunctions.mpCreate)
        mpDecoderRegistry = sDecoderRegistryFunctions.mpCreate(this);
    return mpDecoderRegistry;
}

void* System::GetEncoderRegistry() {
    if (!mpEncoderRegistry && sEncoderRegistryFunctions.mpCreate)
        mpEncoderRegistry = sEncoderRegistryFunctions.mpCreate(this);
    return mpEncoderRegistry;
}

// The functions are static and outlive any System. Release uses the set installed at that moment,
// so it must match the one that created the registry.
void System::InstallDecoderRegistry(const RegistryFunctions& functions) {
    sDecoderRegistryFunctions = functions;
}

void System::InstallEncoderRegistry(const RegistryFunctions& functions) {
    sEncoderRegistryFunctions = functions;
}

void System::RegisterStandardRunTime() {
    if (PlugInRegistry* r = GetPlugInRegistry()) r->RegisterStandardRunTimePlugIns();
    if (void* d = GetDecoderRegistry(); d && sDecoderRegistryFunctions.mpRegisterStandard)
        sDecoderRegistryFunctions.mpRegisterStandard(d);
}

// A known id keeps its first object and still returns 0, so success does not prove that the new
// object was stored. An id of 0 marks a free slot and cannot name an object. A full table gives
// -1.
int System::AddObject(uint32_t id, void* object, ObjectReleaseFunction release) {
    for (int i = 0; i < kObjectSlots; ++i) {
        if (mpObjectIds[i] == id) return 0;
        if (mpObjectIds[i] == 0) {
            mpObjectIds[i] = id;
            mpObjects[i] = object;
            mpObjectReleases[i] = release;
            return 0;
        }
    }
    return -1;
}

void* System::LocateObject(uint32_t id) const {
    if (id == 0) return nullptr;
    for (int i = 0; i < kObjectSlots && mpObjectIds[i] != 0; ++i)
        if (mpObjectIds[i] == id) return mpObjects[i];
    return nullptr;
}

void System::GetOutputSampleRates(const float** ppRates, int* pCount, bool* pbResamplingSupported) {
    GetDacOutputSampleRates(ppRates, pCount, pbResamplingSupported);
}

// Does nothing while voices are active. The rate must be above 0, since the frame time divides by
// it; 0 in chosen means that nothing has been picked yet.
void System::SetMixerSampleRate(float rate) {
    if (mActiveVoiceCount != 0) return;
    const float* rates;
    int count;
    bool resampling;
    GetOutputSampleRates(&rates, &count, &resampling);
    float chosen = 0.0f;
    for (int i = 0; i < count && chosen == 0.0f; ++i)
        if (rates[i] == rate) chosen = rate;
    if (chosen == 0.0f && resampling) {
        for (int i = 0; i < count && chosen == 0.0f; ++i) {
            const float q = rates[i] / rate;
            // Accepts a rate that divides an output rate evenly: 48000 / 24000 is 2 and passes,
            // while 48000 / 32000 is 1.5 and falls through to the rules below.
            if (!(q > std::floor(q))) chosen = rate;
        }
    }
    if (chosen == 0.0f) {
        // Reads the last entry as the highest, so the list must ascend. 96000 is cut to 48000,
        // while 44100 is kept because resampling is supported.
        if (rate > rates[count - 1]) {
            chosen = rates[count - 1];
        } else if (resampling) {
            chosen = rate;
        } else {
            for (int i = 0; i < count && chosen == 0.0f; ++i)
                if (rates[i] >= rate) chosen = rates[i];
        }
    }
    mMixerSampleRate = chosen;
    // A frame is 256 samples, about 5.33 ms at 48000. The timers get the same period, so they must
    // be updated together.
    mFrameTime = 256.0f / chosen;
    mTimerManager.SetTimerPeriod(256.0f / chosen);
}

bool System::IsMixerActive() const {
    OutputStage* d = GetDac();
    return d && d->IsDacStarted();
}

// Without an output stage nothing is scheduled and the result is 0.
int System::ScheduleJobs(int frames, Qel::Jobs::JobInstanceHandle* pHandle) {
    OutputStage* d = GetDac();
    return d ? d->ScheduleJobs(frames, pHandle, false) : 0;
}

int System::GetFramesToMix() const {
    OutputStage* d = GetDac();
    return d ? d->GetFramesToMix() : 0;
}

double System::GetSubmittedTime() const {
    OutputStage* d = GetDac();
    return d ? d->GetSubmittedTime() : 0.0;
}

Qel::Jobs::JobInstanceHandle* System::GetLastJobInstanceHandle() {
    OutputStage* d = GetDac();
    return d ? d->GetLastJobInstanceHandle() : nullptr;
}

void System::SetMixerJobEntryPointTemplate(const Qel::Jobs::EntryPoint& e) {
    // Copies into the raw space reserved by CreateInstance. No destructor runs for the copy,
    // either on a second call or in Release, so an EntryPoint must not hold anything that needs
    // one.
    new (mpMixerTemplate) Qel::Jobs::EntryPoint(e);
    mbMixerTemplateSet = 1;
}

const Qel::Jobs::EntryPoint* System::GetMixerJobEntryPointTemplate() const {
    return mbMixerTemplateSet ? mpMixerTemplate : nullptr;
}

void System::SetSystemJobEntryPointTemplate(const Qel::Jobs::EntryPoint& e) {
    new (mpSystemTemplate) Qel::Jobs::EntryPoint(e);
    mbSystemTemplateSet = 1;
}

const Qel::Jobs::EntryPoint* System::GetSystemJobEntryPointTemplate() const {
    return mbSystemTemplateSet ? mpSystemTemplate : nullptr;
}

void System::ChangeNumActiveVoices(int delta) {
    mActiveVoiceCount = static_cast<uint16_t>(mActiveVoiceCount + delta);
    mActiveVoiceListChanged = 1;
}

// Must succeed before AppendVoiceNode, which checks no bounds. From the default start the capacity
// goes 32, 64, 96 and so on. Growth moves the array, so pointers to nodes do not survive it.
bool System::ReserveVoiceNode() {
    if (mActiveVoiceCount < mVoiceNodeCapacity) return true;
    const uint32_t capacity = mVoiceNodeCapacity == 0 ? mInitialMaxVoices : mVoiceNodeCapacity + 32u;
    // Count and capacity are 16 bits wide: in steps of 32 the last size that fits is 65504. On
    // refusal the old array stays in use.
    if (capacity > 0xFFFFu) return false;
    auto* nodes = static_cast<VoiceListNode*>(
        mpAllocator->Alloc(capacity * sizeof(VoiceListNode), "Qel::Audio::Core::System::mpVoiceListNodes", 0, 16, 0));
    if (!nodes) return false;
    if (mActiveVoiceCount) std::memcpy(nodes, mpVoiceListNodes, mActiveVoiceCount * sizeof(VoiceListNode));
    mpAllocator->Free(mpVoiceListNodes, 0);
    mpVoiceListNodes = nodes;
    mVoiceNodeCapacity = static_cast<uint16_t>(capacity);
    return true;
}

void System::AppendVoiceNode(const VoiceListNode& node) {
    mpVoiceListNodes[mActiveVoiceCount] = node;
    ChangeNumActiveVoices(+1);
    // Read after the count has gone up, so the peak includes the new voice.
    if (mActiveVoiceCount > mPeakActiveVoices) mPeakActiveVoices = mActiveVoiceCount;
}

void System::RemoveVoiceNode(int index) {
    // The count drops first, so count - index is the number of nodes behind the gap: removing
    // index 1 of 5 moves 3 nodes. Order is kept, and each later voice's index falls by one.
    ChangeNumActiveVoices(-1);
    std::memmove(mpVoiceListNodes + index, mpVoiceListNodes + index + 1,
                 (mActiveVoiceCount - index) * sizeof(VoiceListNode));
}

int System::AddTimer(TimerHandle* handle, TimerCallback callback, void* userData, const char* name, uint8_t stage,
                     uint8_t visibility) {
    return mTimerManager.AddTimer(handle, callback, userData, name, stage, visibility) == 0 ? 0 : -1;
}

uint32_t System::GetCpuCycleMasked(uint32_t category) {
    System* s = spInstance;
    // Masked categories give 0 at both ends of a measurement, so the difference is 0 too.
    if (!s || (s->mCycleCountOffMask != 0 && (s->mCycleCountOffMask & category) != 0)) return 0;
    return GetCpuCycle();
}

void System::EnableDebugFeature(uint32_t feature) {
    if (feature < kDebugFeatureCount) mDebugFeatures[feature] = 1;
}

void System::EnableAllDebugFeatures() {
    for (uint8_t& f : mDebugFeatures) f = 1;
}

void System::DisableAllDebugFeatures() {
    for (uint8_t& f : mDebugFeatures) f = 0;
}

bool System::IsDebugFeatureEnabled(uint32_t feature) const {
    return feature < kDebugFeatureCount && mDebugFeatures[feature] != 0;
}

namespace Util {

float GainLinearToDb(float gain) {
    // 0.5 gives about -6.02 dB. Zero and negative gains have no finite logarithm and return -1000.
    return gain <= 0.0f ? -1000.0f : 20.0f * std::log10(gain);
}

float PitchLinearToCents(float ratio) {
    // A ratio of 2 gives about 1200 cents and 0.5 about -1200. Zero and negative ratios take the
    // fixed value, so log10 is not called on them.
    return ratio <= 5.7178500e-26f ? -100000.0f : std::log10(ratio) * 3986.3137f;
}

}  // namespace Util

}  // namespace Qel::Audio::Core
