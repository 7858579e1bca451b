// A caller-side description of one job: an entry point, four parameters, dependencies on other jobs, on instance
// handles and on sync objects, and events to fire when the job starts or completes. The scheduler turns it into
// an instance (JobScheduler::Add, AddJobs, AddTree). A submitted Job is kept alive, with its entry point
// unchanged, until its instance has completed (the instance refers to the entry point's name); a Job named as a
// dependency or dependent of another stays alive while that one is submitted. One thread builds and submits it.
#pragma once

#include <cstdint>

#include "audio/jobs/BucketListNode.h"
#include "audio/jobs/EntryPoint.h"
#include "audio/jobs/Event.h"
#include "audio/jobs/JobInstanceHandle.h"

namespace Qel::Jobs {

class Job {
public:
    struct Dependency {
        Job* mpJob = nullptr;
        JobInstanceHandle mHandle;
        SyncObject* mpSyncObject = nullptr;
        Event::When mWhen = Event::kWhenDone;

        Dependency() = default;
        Dependency(Job& job, Event::When when) : mpJob(&job), mWhen(when) {}
        Dependency(const JobInstanceHandle& handle, Event::When when) : mHandle(handle), mWhen(when) {}
        explicit Dependency(SyncObject* pObject) : mpSyncObject(pObject) {}
    };

    Job();
    explicit Job(const char* name);
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Entry point defaults, parameters 0, handle invalid, lists emptied (overflow nodes freed); the release
    // event stays as it is.
    void Clear();
    void SetName(const char* name) { mEntryPoint.SetName(name); }
    EntryPoint& GetEntryPoint() { return mEntryPoint; }
    const EntryPoint& GetEntryPoint() const { return mEntryPoint; }
    void SetEntryPoint(const EntryPoint& e) { mEntryPoint = e; }
    void SetParams(JobParam p0, JobParam p1, JobParam p2, JobParam p3);
    // Parameter 1 is the data pointer and parameter 2 its size.
    void SetData(void* pData, JobParam size);
    void* GetData() const { return reinterpret_cast<void*>(mParams[1]); }
    JobParam GetDataSize() const { return mParams[2]; }
    const JobParam* GetParams() const { return mParams; }

    // Also appends this job to the other's dependents.
    void DependsOn(Job* pOther, Event::When when);
    void DependsOn(JobInstanceHandle handle, Event::When when);
    void DependsOn(SyncObject* pObject);
    void AddEvent(const Event& event, Event::When when);

    int GetNumDependencies() const { return mDependencies.ListSize(); }
    int GetNumDependents() const { return mDependents.ListSize(); }
    // The job of that dependency; null for a handle or sync-object dependency.
    Job* GetDependency(int index) const { return mDependencies[index].mpJob; }
    Job* GetDependent(int index) const { return mDependents[index]; }

    JobInstanceHandle* GetJobInstanceHandle() { return &mHandle; }
    const JobInstanceHandle* GetJobInstanceHandle() const { return &mHandle; }
    // A job never submitted is done.
    bool IsDone() const { return !mHandle.Valid() || mHandle.IsDone(); }
    void WaitOn(WaitOnControlFunction pControl, void* pContext, int sleepMs) const;
    void SleepOn() const;
    void WaitOnOrSleepOn(WaitOnControlFunction pControl, void* pContext, int sleepMs) const;
    // Only for a submitted job.
    void GetEnabler(uint32_t*& address, uint32_t& value) const { mHandle.GetEnabler(address, value); }

    // The scheduler's three submission steps.
    void INTERNAL_AddNotReady(JobScheduler& scheduler);
    void INTERNAL_SubmitEventsAndDeps();
    void INTERNAL_EnableIfZeroDeps();
    void INTERNAL_SetSeen() { mbSeen = true; }
    void INTERNAL_ClearSeen() { mbSeen = false; }
    bool INTERNAL_IsSeen() const { return mbSeen; }

private:
    bool mbSeen;
    EntryPoint mEntryPoint;
    JobParam mParams[4];
    JobInstanceHandle mHandle;
    Detail::BucketListNode<Dependency, 10> mDependencies;
    Detail::BucketListNode<Job*, 6> mDependents;
    Detail::BucketListNode<Event, 10> mEvents[2];
    Event mReleaseEvent;
};

}  // namespace Qel::Jobs
