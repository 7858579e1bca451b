// The place where job code runs. A context takes ready jobs from the scheduler's queues and dispatches them: it
// runs the job's code, then either completes the job (runs its done waiters and returns the record to the pool)
// or, if the code asked for it, continues the same job with new code. Entry functions that want a context
// receive it, and through it add further jobs, continue themselves or yield to more urgent queued work.
//
// A context is used by one thread at a time: the worker that owns it, a waiting thread that took one, or the
// thread that makes a job ready with immediate dispatch. Jobs that job code adds through its context, and its own
// continuation, run in that context, nested; jobs released by a completion or an event run in a fresh context,
// nested in the releasing call.
#pragma once

#include <cstdint>

#include "audio/jobs/EntryPoint.h"
#include "audio/jobs/JobInstanceHandle.h"
#include "audio/jobs/JobTypes.h"

namespace Qel::Jobs {

class JobContext {
public:
    enum JobQueueScanPolicy : int { kJobQueueScanNormal = 0, kJobQueueScanPriority = 1 };

    JobInstanceHandle Add(const EntryPoint& entryPoint, JobParam p0 = 0, JobParam p1 = 0, JobParam p2 = 0,
                          JobParam p3 = 0);
    JobInstanceHandle Add(const EntryPoint& entryPoint, const JobParam params[4]);
    JobInstanceHandle AddNotReady(const EntryPoint& entryPoint, JobParam p0 = 0, JobParam p1 = 0, JobParam p2 = 0,
                                  JobParam p3 = 0);
    JobInstanceHandle AddNotReady(const EntryPoint& entryPoint, const JobParam params[4]);

    // From inside the running job's code only: the job runs again, as the same instance, with this code and
    // these parameters once its code has returned and every hold added meanwhile is released.
    JobInstanceHandle SetContinuation(const EntryPoint& entryPoint, JobParam p0 = 0, JobParam p1 = 0, JobParam p2 = 0,
                                      JobParam p3 = 0);
    JobInstanceHandle SetContinuation(const EntryPoint& entryPoint, const JobParam params[4]);
    void SetContinuationToSelf(JobParam p0, JobParam p1, JobParam p2, JobParam p3);
    bool IsContinued() const;
    // Continues with the given code and returns true when more urgent work is queued; the caller then returns
    // from its code at once.
    bool TryYieldAndContinue(const EntryPoint& entryPoint, JobParam p0, JobParam p1, JobParam p2, JobParam p3,
                             JobQueueScanPolicy policy);
    bool TryYieldAndContinueToSelf(JobParam p0, JobParam p1, JobParam p2, JobParam p3, JobQueueScanPolicy policy);

    bool RunOneJob();
    bool RunOneJob(JobAffinity mask);
    void RunUntil(SyncObject* pStop);
    SyncWaiter* AllocSyncWaiter(unsigned size);

protected:
    JobContext() = default;
    ~JobContext() = default;
};

namespace Detail {

class SystemEvent;

// Lives on the stack of DispatchJob for one run; nested dispatches chain through mpPrevious.
struct DispatchRecord {
    JobInstance* mpInstance = nullptr;
    JobMetrics* mpMetrics = nullptr;
    bool mbContinued = false;
    DispatchRecord* mpPrevious = nullptr;
};

class JobContextImpl : public JobContext {
public:
    explicit JobContextImpl(JobSchedulerImpl* pOwner);
    ~JobContextImpl();

    JobSchedulerImpl* GetOwnerImpl() const { return mpOwner; }
    void SetAffinity(JobAffinity affinity) { mAffinity = affinity; }
    JobAffinity GetAffinity() const { return mAffinity; }
    // The worker's sleep; null for contexts that never sleep.
    void SetSystemEvent(SystemEvent* pEvent) { mpSystemEvent = pEvent; }

    bool RunOneJob();
    void RunUntil(SyncObject* pStop);
    void DispatchJob(JobInstance* pInstance);
    void AddReady(JobInstance* pInstance);
    JobInstance* Create(const EntryPoint& entryPoint, const JobParam params[4]);
    JobInstance* SetContinuation(const EntryPoint& entryPoint, const JobParam params[4]);
    SyncWaiter* AllocSyncWaiter();
    void FlushMetrics();
    void ProfileBeginJob(JobMetrics* pMetrics, JobInstance* pInstance);
    void ProfileEndJob(JobMetrics* pMetrics);
    const char* GetCurrentInstanceName() const { return __atomic_load_n(&mpCurrentName, __ATOMIC_RELAXED); }
    JobInstance* GetCurrentInstance() const { return mpCurrent->mpInstance; }
    DispatchRecord* GetCurrentRecord() const { return mpCurrent; }
    void WakeUp() { PostSystemEvent(); }
    static void WakeUpCallback(void* pUserData, SyncWaiter* pWaiter, SyncObject* pObject);
    static void RunConditionCallback(void* pUserData, SyncWaiter* pWaiter, SyncObject* pObject);
    void ResetSystemEvent();
    void SleepOnSystemEvent(unsigned ms);
    void PostSystemEvent();

    // A worker that finds no job spins this many rounds (of 32 pauses) before it sleeps; spinners beyond the
    // processors but one poll between sleeps of this many microseconds instead.
    static constexpr int kSpinRounds = 256;
    static constexpr int kCrowdedPollUs = 50;

private:
    JobInstance* TakeOneJob();
    JobInstance* SpinForJob();

    JobSchedulerImpl* mpOwner;
    JobAffinity mAffinity;  // 0: no limit
    DispatchRecord* mpCurrent;
    DispatchRecord mDefaultRecord;
    bool mbConditionMet;  // atomic: set by the stop object's waiter
    const char* mpCurrentName;
    SystemEvent* mpSystemEvent;
};

// The job thread id: the kernel's thread id in the low half, the high half 0.
uint64_t ToJobThreadId(int threadId);
uint64_t GetJobThreadId();
// -1: the processor is not known.
int GetProcessorNumber();

}  // namespace Detail
}  // namespace Qel::Jobs
