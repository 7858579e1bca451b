// The job scheduler's implementation: its queues, chunk allocators, threads, semaphore pool and profiling.
#pragma once

#include <cstdint>

#include "audio/jobs/AtomicAllocator.h"
#include "audio/jobs/AtomicStack.h"
#include "audio/jobs/JobProfiling.h"
#include "audio/jobs/JobQueues.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/jobs/JobThread.h"
#include "runtime/thread/Futex.h"
#include "runtime/thread/Semaphore.h"

namespace Qel::Jobs::Detail {

// A pooled semaphore of the blocking waits.
struct SemaphoreNode {
    Thread::Semaphore mSemaphore;
    uintptr_t mLink = 0;
};

class JobSchedulerImpl {
public:
    static constexpr int kMaxThreads = 32;

    // Chunk sizes and alignments of the four chunk allocators, in allocator order.
    static const unsigned kAllocatorChunkSize[JobScheduler::Parameters::kAllocatorCount];
    static const unsigned kAllocatorAlignment[JobScheduler::Parameters::kAllocatorCount];
    static const uintptr_t kAllocatorLinkPosition[JobScheduler::Parameters::kAllocatorCount];

    JobSchedulerImpl(JobScheduler* pOwner, const JobScheduler::Parameters& parameters);
    ~JobSchedulerImpl();
    JobSchedulerImpl(const JobSchedulerImpl&) = delete;
    JobSchedulerImpl& operator=(const JobSchedulerImpl&) = delete;

    // False when construction could not get its memory; the object must then be destroyed unused.
    bool IsUsable() const { return mbUsable; }

    JobScheduler* GetOwner() const { return mpOwner; }
    Allocator::ICoreAllocator* GetAllocatorPtr() const { return mpAllocator; }

    // A new instance, not ready; null (with an "ERROR:  " line) when the pool could not grow.
    JobInstance* Create(const EntryPoint& entryPoint, const JobParam params[4]);
    // A record from the instance allocator with its run state cleared and its id stamped (null when refused).
    JobInstance* AllocJobInstance();
    void FreeJobInstance(JobInstance* pInstance);
    // Makes a ready instance run: at once with immediate dispatch, else into its queue.
    void AddReady(JobInstance* pInstance);
    void AddToPriorityJobQueue(JobInstance* pInstance);
    void AddTree(Job& root);

    JobContextImpl* AllocJobContext();
    void FreeJobContext(JobContextImpl* pContext);
    SyncWaiter* AllocSyncWaiter();
    JobMetrics* AllocJobMetrics();
    void FreeJobMetrics(JobMetrics* pMetrics);
    void AttachMetrics(JobInstance* pInstance, const EntryPoint& entryPoint);
    void PushCompletedMetrics(JobMetrics* pMetrics);
    void PushMetrics(const JobMetrics* pMetrics, int count);
    void FlushProfile();
    static void MetricsFlushAllocatorCallback(void* pContext);

    bool JoinLocalQueueForOneJob(JobAffinity mask);
    void WaitOnAllJobs(WaitOnControlFunction pControl, void* pContext, int sleepMs);
    void SleepOn(SyncObject* pObject);
    // Returns at once when the handle is done.
    void SleepOn(const JobInstanceHandle& handle) {
        if (handle.IsDone()) return;
        JobInstanceHandle copy(handle);
        SleepOn(static_cast<SyncObject*>(&copy));
    }
    Thread::Semaphore* AcquireSemaphore();
    // A new semaphore, outside the pool.
    Thread::Semaphore* AllocateSemaphore();
    void ReleaseSemaphore(Thread::Semaphore* pSemaphore);
    static void PostToSemaphoreHandler(void* pUserData, SyncWaiter* pWaiter, SyncObject* pObject);

    JobThreadHandle AddThread(const JobThreadParameters& parameters);
    JobThreadHandle GetThreadHandle(JobEnvironment environment, int index) const;
    int GetNumThreads(JobEnvironment environment) const;
    void WakeThreads(JobEnvironment environment);
    int GetRunningJobNames(const char** ppNames, int capacity) const;
    void WaitForStart(const JobThreadHandle& handle);
    void RequestEnd(const JobThreadHandle& handle);
    void WaitForEnd(const JobThreadHandle& handle);
    uint64_t GetThreadId(const JobThreadHandle& handle) const;

    PriorityJobQueue& GetPriorityQueue() { return mPriorityQueue; }
    NormalJobQueue& GetNormalQueue() { return mNormalQueue; }
    NormalJobQueue& GetLowPriorityQueue() { return mLowPriorityQueue; }
    int GetNumPriorityJobsInFlight(JobEnvironment environment) const;
    TerminationBarrier& GetTerminationBarrier() { return mTerminationBarrier; }
    AtomicAllocator& GetAtomicAllocator(int index) { return mAllocators[index]; }
    ProfilingCallbackList& GetCallbackList() { return mCallbacks; }

    uint32_t NextSequence() { return mSequence.Increment(); }
    uint32_t NextRecordNumber() { return mRecordNumbers.Increment(); }

    // Workers that are spinning for a job just now, and the processors this process may run on: more spinners
    // than processors yield the processor on every round, so that the threads with work get it.
    int AddSpinner(int n) { return __atomic_add_fetch(&mSpinners, n, __ATOMIC_RELAXED); }
    int GetProcessors() const { return mProcessors; }

    bool mbDeferred;
    bool mbImmediate;
    bool mbProfiling;
    JobAffinityErrorHandling mAffinityErrorHandling;
    unsigned mThreadSleepTimeoutMs;
    unsigned mThreadYieldTimeUs;

private:
    JobScheduler* mpOwner;
    Allocator::ICoreAllocator* mpAllocator;
    PriorityJobQueue mPriorityQueue;
    NormalJobQueue mNormalQueue;
    NormalJobQueue mLowPriorityQueue;
    AtomicAllocator mAllocators[JobScheduler::Parameters::kAllocatorCount];
    AtomicStack mCompletedMetrics;
    Thread::AtomicInt<unsigned> mSequence;
    Thread::AtomicInt<unsigned> mRecordNumbers;
    TerminationBarrier mTerminationBarrier;
    JobThreadParameters mThreadParameters[kMaxThreads];
    ProfilingCallbackList mCallbacks;
    mutable Thread::Futex mThreadLock;
    LocalJobThread* mpThreads;
    AtomicStack mSemaphores;
    bool mbUsable;
    alignas(64) int mSpinners = 0;
    int mProcessors = 1;
};

}  // namespace Qel::Jobs::Detail
