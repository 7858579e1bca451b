// Worker threads of a scheduler and two small sync objects: SyncEvent, a manual-reset flag (a thread's started
// and end-requested signals), and TerminationBarrier, a counter that releases its waiters whenever it drops to 0
// (the scheduler learns from it that no job context is busy with queued jobs).
#pragma once

#include <cstdint>

#include "audio/jobs/JobTypes.h"
#include "audio/jobs/SyncWaiter.h"
#include "runtime/thread/Atomic.h"
#include "runtime/thread/Condition.h"
#include "runtime/thread/Mutex.h"
#include "runtime/thread/Thread.h"

namespace Qel::Jobs {

struct JobThreadParameters {
    JobEnvironment mEnvironment = kJobEnvironmentLocal;
    size_t mStackSize = 0;
    // 0 leaves the thread at the time-sharing priority it inherits; a real-time priority is only asked for when
    // a caller sets one, and a refusal leaves the thread at its inherited priority.
    int mThreadPriority = 0;
    int mProcessor = -1;
    JobAffinity mAffinity = kJobAffinityAll;
    const char* mpName = "Job Manager - Job Thread";
    bool mbFlag = false;  // travels with the parameters; nothing reads it
};

class JobThreadHandle {
public:
    JobThreadHandle() = default;
    JobThreadHandle(const JobThreadParameters& parameters, int index, Detail::JobSchedulerImpl* pImpl)
        : mpImpl(pImpl), mIndex(index), mParameters(parameters) {}

    const JobThreadParameters& GetParameters() const { return mParameters; }
    int Handle() const { return mIndex; }
    Detail::JobSchedulerImpl* GetImpl() const { return mpImpl; }

private:
    Detail::JobSchedulerImpl* mpImpl = nullptr;
    int mIndex = -1;
    JobThreadParameters mParameters;
};

namespace Detail {

// The sleep of an idle worker: the thread waits here for at most its sleep time-out, and a queue that receives a
// job (through the worker's wake-up waiters) posts it.
class SystemEvent {
public:
    void Reset();
    // Waits until posted or the time-out passes.
    void Wait(unsigned timeoutMs);
    void Post();

private:
    Thread::Mutex mMutex;
    Thread::Condition mCondition;
    bool mbPosted = false;
};

class SyncEvent : public SyncObject {
public:
    SyncEvent();
    void Set();
    void Reset();
    bool GetState() const { return __atomic_load_n(&mbState, __ATOMIC_ACQUIRE); }
    static void AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter);
    static const TypeDescriptor sTypeDesc;

private:
    bool mbState;
    SyncWaiterList mWaiters;
};

class TerminationBarrier : public SyncObject {
public:
    explicit TerminationBarrier(unsigned initialCount);
    void SetActive(bool bActive);
    bool IsTerminated() const { return mActiveCount.GetValue() == 0; }
    unsigned GetActiveCount() const { return mActiveCount.GetValue(); }
    void CheckWaiters();
    static void AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter);
    static const TypeDescriptor sTypeDesc;

private:
    Thread::AtomicInt<unsigned> mActiveCount;
    SyncWaiterList mWaiters;
};

class LocalJobThread : public Thread::IRunnable {
public:
    LocalJobThread();
    ~LocalJobThread() override;

    // Under the scheduler's thread lock. False when no context could be had or the thread did not start.
    bool Start(const JobThreadParameters& parameters, JobSchedulerImpl* pImpl);
    int Run(void* pContext) override;
    void WaitForStart();
    void RequestEnd();
    void WaitForEnd();
    void WakeUp();
    void FlushMetrics();
    const char* GetContextCurrentInstanceName() const;
    Thread::ThreadId GetId() const { return mThread.GetId(); }
    JobThreadParameters GetParameters() const { return mParameters; }
    bool InUse() const { return mbInUse; }
    bool NotInUse() const { return !mbInUse; }

private:
    bool mbInUse;
    SyncEvent mStarted;
    SyncEvent mEndRequest;
    Thread::Thread mThread;
    JobSchedulerImpl* mpImpl;
    JobContextImpl* mpContext;
    JobThreadParameters mParameters;
    SystemEvent mSystemEvent;
};

}  // namespace Detail
}  // namespace Qel::Jobs
