// A submitted job until it completes: a pooled record with the bound entry point, the parameters, priority and
// affinity, a barrier count of holds that keep it from running, and two waiter lists whose dispatch sequences
// tell whether the job has started and whether it has finished (see JobInstanceHandle).
//
// Records are chunks of the scheduler's instance pool and are reused in place: they are set up by Init, never
// constructed, because their two sequences must survive each return to the pool (the pool links free records
// through the queue link).
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/jobs/JobTypes.h"
#include "audio/jobs/SyncWaiter.h"

namespace Qel::Jobs::Detail {

struct JobInstance {
    enum Flags : uint32_t {
        kFlagHighPriority = 1u << 1,
        kFlagKernelSwap = 1u << 2,
        kFlagWantsContext = 1u << 3,
        kFlagBreakOnEntry = 1u << 4,
        kFlagLowPriority = 1u << 5,
    };

    SyncWaiterList mDoneList;   // its sequence is the record's generation
    SyncWaiterList mStartList;  // dispatched when the code is first entered
    JobSchedulerImpl* mpScheduler;
    JobMetrics* mpMetrics;
    const void* mpCode;
    uint32_t mFlags;
    uint32_t mBarrierCount;  // atomic: holds not yet released
    uintptr_t mQueueLink;    // atomic link of the normal queues and the pool
    JobParam mParams[4];
    // High half: the record's number in its pool (never an address), low half: the start list's sequence when
    // the record left the pool.
    uint64_t mId;
    uint64_t mReleasedById;
    uint16_t mSequence;
    uint8_t mPriority;
    uint8_t mAffinity;
    const char* mpName;

    // The constructor's work: scheduler, barrier count 0, then Bind.
    void Init(JobSchedulerImpl* pScheduler, const EntryPoint& entryPoint, const JobParam params[4]);
    void Bind(const EntryPoint& entryPoint, const JobParam params[4]);
    void SetPriorityProperties(const EntryPoint& entryPoint);
    void Run(JobContext& context);
    void GetEntryPoint(EntryPoint* pOut) const;

    JobEnvironment GetEnvironment() const { return kJobEnvironmentLocal; }  // One environment: the local processor.
    bool IsHighPriorityJob() const { return (mFlags & kFlagHighPriority) != 0; }
    bool IsLowPriorityJob() const { return (mFlags & kFlagLowPriority) != 0; }

    uint32_t GetBarrierCount() const { return __atomic_load_n(&mBarrierCount, __ATOMIC_ACQUIRE); }
    void SetBarrierCount(uint32_t n) { __atomic_store_n(&mBarrierCount, n, __ATOMIC_RELEASE); }
    uint32_t AddHolds(uint32_t n) { return __atomic_add_fetch(&mBarrierCount, n, __ATOMIC_ACQ_REL); }
    uint32_t RemoveHold() { return __atomic_sub_fetch(&mBarrierCount, 1u, __ATOMIC_ACQ_REL); }
    // Removes one hold; the release that brings the count to 0 records releasedById and makes the job ready
    // (with immediate dispatch, runs it nested in this call).
    void ReleaseHold(uint64_t releasedById);

    // The id is read by threads holding old handles while the record is stamped for a new job.
    uint64_t LoadId() const { return __atomic_load_n(&mId, __ATOMIC_RELAXED); }
    void StoreId(uint64_t id) { __atomic_store_n(&mId, id, __ATOMIC_RELAXED); }

    uint32_t GetGeneration() const { return mDoneList.GetSequence(); }
    uint32_t GetRecordNumber() const { return static_cast<uint32_t>(LoadId() >> 32); }
};

// Where the queue link lies in a record: the link position of the normal queues and of the instance pool.
inline constexpr uintptr_t kJobInstanceLinkPosition = offsetof(JobInstance, mQueueLink);

}  // namespace Qel::Jobs::Detail
