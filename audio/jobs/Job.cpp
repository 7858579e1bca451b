/*
 * Collects what a job needs and turns it into a scheduler instance in three steps: create the
 * instance under a hold, attach dependencies and events, release the hold. The hold keeps the
 * instance from starting while it is still being wired up. When jobs of a group depend on each
 * other, the first step must have run for all of them before the second, which reads the other
 * jobs' handles.
 */
#include "audio/jobs/Job.h"

#include "audio/jobs/JobScheduler.h"

namespace Qel::Jobs {

Job::Job() : mbSeen(false), mParams{0, 0, 0, 0} {
    Clear();
}

Job::Job(const char* name) : Job() {
    SetName(name);
}

void Job::Clear() {
    mEntryPoint = EntryPoint();
    for (JobParam& p : mParams) p = 0;
    mHandle = JobInstanceHandle();
    mbSeen = false;
    mDependencies.Clear();
    mDependents.Clear();
    mEvents[0].Clear();
    mEvents[1].Clear();
}

void Job::SetParams(JobParam p0, JobParam p1, JobParam p2, JobParam p3) {
    mParams[0] = p0;
    mParams[1] = p1;
    mParams[2] = p2;
    mParams[3] = p3;
}

void Job::SetData(void* pData, JobParam size) {
    mParams[1] = reinterpret_cast<JobParam>(pData);
    mParams[2] = size;
}

// Records the edge at both ends, so a group of jobs can be walked in either direction; the
// scheduler learns of it only at submission.
void Job::DependsOn(Job* pOther, Event::When when) {
    mDependencies.Add(Dependency(*pOther, when));
    pOther->mDependents.Add(this);
}

void Job::DependsOn(JobInstanceHandle handle, Event::When when) {
    mDependencies.Add(Dependency(handle, when));
}

void Job::DependsOn(SyncObject* pObject) {
    mDependencies.Add(Dependency(pObject));
}

void Job::AddEvent(const Event& event, Event::When when) {
    mEvents[when == Event::kWhenDone ? 1 : 0].Add(event);
}

void Job::WaitOn(WaitOnControlFunction pControl, void* pContext, int sleepMs) const {
    if (mHandle.Valid()) mHandle.WaitOn(pControl, pContext, sleepMs);
}

void Job::SleepOn() const {
    if (mHandle.Valid()) mHandle.SleepOn();
}

void Job::WaitOnOrSleepOn(WaitOnControlFunction pControl, void* pContext, int sleepMs) const {
    if (mEntryPoint.GetAllowSleepOn())
        SleepOn();
    else
        WaitOn(pControl, pContext, sleepMs);
}

void Job::INTERNAL_AddNotReady(JobScheduler& scheduler) {
    mHandle = scheduler.AddNotReady(mEntryPoint, mParams);
    if (mHandle.Valid()) mReleaseEvent = mHandle.AddBarrier();
}

void Job::INTERNAL_SubmitEventsAndDeps() {
    if (!mHandle.Valid()) return;
    for (auto it = mDependencies.GetIterator(); it.Next();) {
        if (it->mpJob) {
            // A job whose handle is not valid at this point adds no dependency, and this job will
            // not wait for it.
            if (it->mpJob->mHandle.Valid()) mHandle.DependsOn(it->mpJob->mHandle, it->mWhen);
        } else if (it->mpSyncObject) {
            mHandle.DependsOn(it->mpSyncObject);
        } else if (it->mHandle.Valid()) {
            mHandle.DependsOn(it->mHandle, it->mWhen);
        }
    }
    for (auto it = mEvents[0].GetIterator(); it.Next();) mHandle.AddEvent(*it, Event::kWhenStart);
    for (auto it = mEvents[1].GetIterator(); it.Next();) mHandle.AddEvent(*it, Event::kWhenDone);
}

void Job::INTERNAL_EnableIfZeroDeps() {
    // Once the hold is gone the job may run nested in this call, so its dependencies and events
    // must already be attached.
    if (mHandle.Valid()) mReleaseEvent.Run();
}

}  // namespace Qel::Jobs
