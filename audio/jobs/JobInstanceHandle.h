// The caller's reference to a job instance: a small value copied freely, and a sync object whose waiters run
// when the job completes. A handle records the generation of the record it names (the done list's sequence when
// it was made), so it reads done once that job has completed, even after the record has been reused.
//
// Through a handle a caller tests and waits for the job, enables a job created not ready, puts holds (barriers)
// on it, attaches events to its start or completion, and makes it depend on other jobs, on the job running in a
// job context and on sync objects. With immediate dispatch, Enable, AddEvent, DependsOn and running a barrier
// event may run jobs nested in the call. Any thread, while the job is queued, running or completing on another.
#pragma once

#include <cstdint>

#include "audio/jobs/Event.h"
#include "audio/jobs/JobTypes.h"
#include "audio/jobs/SyncWaiter.h"

namespace Qel::Jobs {

class JobInstanceHandle : public SyncObject {
public:
    // Releases one hold of its target when run.
    struct BarrierSyncWaiter : SyncWaiter {
        uint64_t mId;  // recorded as the target's released-by id, or 0

        static BarrierSyncWaiter* Make(SyncWaiter* pChunk, Detail::JobInstance* pTarget, uint64_t id);
        static void Handler(void* pUserData, SyncWaiter* pWaiter, SyncObject* pObject);
    };
    // Runs an event when run.
    struct EventSyncWaiter : SyncWaiter {
        Detail::JobSchedulerImpl* mpScheduler;
        Event mEvent;

        static EventSyncWaiter* Make(SyncWaiter* pChunk, Detail::JobSchedulerImpl* pScheduler, const Event& event);
        static void Handler(void* pUserData, SyncWaiter* pWaiter, SyncObject* pObject);
    };

    JobInstanceHandle() : SyncObject(&sTypeDesc), mpInstance(nullptr), mGeneration(0) {}
    explicit JobInstanceHandle(Detail::JobInstance* pInstance);
    JobInstanceHandle(const JobInstanceHandle& other) = default;
    JobInstanceHandle& operator=(const JobInstanceHandle& other) = default;

    bool Valid() const { return mpInstance != nullptr; }
    bool IsDone() const;
    // The instance's id while the job has not started; 0 once it has, and for an invalid handle.
    uint64_t GetId() const;
    bool Equals(const JobInstanceHandle& other) const {
        return mpInstance && mpInstance == other.mpInstance && mGeneration == other.mGeneration;
    }
    bool operator==(const JobInstanceHandle& other) const { return Equals(other); }
    bool operator!=(const JobInstanceHandle& other) const { return !Equals(other); }

    JobEnvironment GetJobEnvironment() const { return kJobEnvironmentLocal; }  // One environment: the local processor.
    Detail::JobInstance* GetInstance() const { return mpInstance; }
    uint32_t GetGeneration() const { return mGeneration; }

    // The operations below act on the handle's own job and need a valid handle.
    JobParam& GetParamRef(int index) const;
    JobScheduler* GetOwner() const;
    // Makes an instance created not ready (with no open hold) ready.
    void Enable() const;
    // One more hold on the job; running the returned event (directly or through AddEvent) releases it.
    Event AddBarrier() const;
    // Runs the event when the job reaches the moment, or now if it has passed. Nothing for an invalid handle.
    void AddEvent(const Event& event, Event::When when) const;
    // An invalid other handle counts as satisfied at once.
    void DependsOn(JobInstanceHandle other, Event::When when = Event::kWhenDone) const;
    void DependsOn(const JobInstanceHandle* pOther, Event::When when = Event::kWhenDone) const;
    // Waits for the job running in the context, and every continuation of it. From inside that job's code.
    void DependsOn(JobContext& context) const;
    void DependsOn(SyncObject* pObject) const;
    void DependsOn(const JobInstanceHandle* pHandles, int count, Event::When when) const;
    void DependsOn(const JobInstanceHandle* const* ppHandles, int count, Event::When when) const;
    void DependsOn(SyncObject* const* ppObjects, int count) const;
    // True, adding nothing, when this job already waits on other's moment; else DependsOn and false. Only while
    // no other thread starts or completes other's job.
    bool UniqueDependsOn(JobInstanceHandle other, Event::When when) const;
    // A word whose writing (value to *address, with an atomic store) enables the job, for a producer that cannot
    // call the job system. Needs an enablable slot in the priority queue; retries until one is free.
    void GetEnabler(uint32_t*& address, uint32_t& value) const;

    // These accept an invalid handle and then do nothing.
    void SleepOn() const;
    void WaitOn(WaitOnControlFunction pControl, void* pContext, int sleepMs) const;
    void WaitOnOrSleepOn(WaitOnControlFunction, void*, int) const { SleepOn(); }

    static void AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter);
    static const TypeDescriptor sTypeDesc;

private:
    SyncWaiterList& ListOf(Event::When when) const;
    void AddBarrierWaiter(Detail::JobInstance* pTarget, uint64_t id, const JobInstanceHandle& on,
                          Event::When when) const;

    Detail::JobInstance* mpInstance;
    uint32_t mGeneration;
};

}  // namespace Qel::Jobs
