// Runs small units of work (jobs) that callers build as trees with dependencies. A thin facade over one
// implementation object, which owns the job queues, four lock-free chunk allocators, up to 32 worker threads, a
// pool of semaphores for blocking waits, a termination barrier and the profiling machinery.
//
// Without worker threads jobs run in two ways. With the immediate switch on, a job that becomes ready runs at once
// on the thread that made it ready, before the releasing call returns (job code must then not need a lock the
// submitting code holds). With the deferred switch on, a thread that waits for jobs, or that finds the priority
// queue full, runs queued jobs itself. The audio engine uses both switches, no worker thread and no profiling.
//
// Queues, allocators, the semaphore pool, the callback list and the counters are lock-free: any thread may
// submit, run and wait at the same time. The switches, yield time, sleep time-out and profiling flag are plain
// fields, set before jobs run.
#pragma once

#include <cstdint>

#include "audio/jobs/EntryPoint.h"
#include "audio/jobs/JobInstanceHandle.h"
#include "audio/jobs/JobThread.h"
#include "audio/jobs/JobTypes.h"
#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Jobs {

class JobScheduler {
public:
    class Parameters {
    public:
        // The four chunk allocators.
        enum Allocator : int {
            kAllocatorJobInstance = 0,
            kAllocatorJobMetrics = 1,
            kAllocatorSyncWaiter = 2,
            kAllocatorJobContext = 3,
            kAllocatorCount = 4,
        };
        struct AtomicAllocatorParameters {
            unsigned mInitialCount = 0;
            unsigned mGrowthCount = 0;
        };

        Parameters();

        void SetAllocator(Qel::Allocator::ICoreAllocator* p) { mpAllocator = p; }
        Qel::Allocator::ICoreAllocator* GetAllocator() const { return mpAllocator; }
        void SetCallingThreadMayRunJobsDeferred(bool b) { mbDeferred = b; }
        bool GetCallingThreadMayRunJobsDeferred() const { return mbDeferred; }
        void SetCallingThreadMayRunJobsImmediate(bool b) { mbImmediate = b; }
        bool GetCallingThreadMayRunJobsImmediate() const { return mbImmediate; }
        void SetAffinityErrorHandling(JobAffinityErrorHandling h) { mAffinityErrorHandling = h; }
        JobAffinityErrorHandling GetAffinityErrorHandling() const { return mAffinityErrorHandling; }
        void SetProfilingEnabled(bool b) { mbProfilingEnabled = b; }
        bool GetProfilingEnabled() const { return mbProfilingEnabled; }
        void SetProfilingCallback(ProfilingCallback p) { mpProfilingCallback = p; }
        ProfilingCallback GetProfilingCallback() const { return mpProfilingCallback; }
        void SetProfilingContext(void* p) { mpProfilingContext = p; }
        void* GetProfilingContext() const { return mpProfilingContext; }
        void SetProfilingParameters(bool enabled, ProfilingCallback callback, void* context);
        // The per-environment accessors ignore an environment other than 0 (the getters answer 0 for it).
        void SetPriorityJobQueueSize(JobEnvironment environment, int size);
        int GetPriorityJobQueueSize(JobEnvironment environment) const;
        void SetPriorityJobQueueSizeAll(int size) { mPriorityJobQueueSize = size; }
        void SetEnablableJobQueueSize(JobEnvironment environment, int size);
        int GetEnablableJobQueueSize(JobEnvironment environment) const;
        void SetThreadYieldTimeUs(unsigned us) { mThreadYieldTimeUs = us; }
        unsigned GetThreadYieldTimeUs() const { return mThreadYieldTimeUs; }
        void SetThreadSleepTimeoutMs(unsigned ms) { mThreadSleepTimeoutMs = ms; }
        unsigned GetThreadSleepTimeoutMs() const { return mThreadSleepTimeoutMs; }
        void SetInitialSleepOnSemaphoreCount(unsigned n) { mInitialSleepOnSemaphoreCount = n; }
        unsigned GetInitialSleepOnSemaphoreCount() const { return mInitialSleepOnSemaphoreCount; }
        // Bytes, stored as whole chunks of that allocator (rounded down).
        void SetAtomicAllocatorParameters(Allocator allocator, unsigned initialBytes, unsigned growthBytes);
        unsigned GetAtomicAllocatorInitialSize(Allocator allocator) const;
        unsigned GetAtomicAllocatorGrowthDelta(Allocator allocator) const;

    private:
        Qel::Allocator::ICoreAllocator* mpAllocator;
        bool mbDeferred;
        bool mbImmediate;
        JobAffinityErrorHandling mAffinityErrorHandling;
        bool mbProfilingEnabled;
        ProfilingCallback mpProfilingCallback;
        void* mpProfilingContext;
        int mPriorityJobQueueSize;
        int mEnablableJobQueueSize;
        unsigned mThreadYieldTimeUs;
        unsigned mThreadSleepTimeoutMs;
        unsigned mInitialSleepOnSemaphoreCount;
        AtomicAllocatorParameters mAtomicAllocatorParameters[kAllocatorCount];
    };

    JobScheduler();
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // False, with an "ERROR:  " line and the scheduler left uninitialised, when its memory was refused.
    bool Initialize(const Parameters& parameters);
    bool Initialize();
    bool Initialize(int priorityJobQueueSize);
    bool Initialize(int priorityJobQueueSize, int);
    // Waits for every queued job, then frees everything. Jobs added not ready and never enabled are not waited for.
    void Destroy();
    bool IsInitialized() const { return mpImpl != nullptr; }
    Detail::JobSchedulerImpl* GetImpl() const { return mpImpl; }

    // Submission. An invalid handle when no instance could be allocated (with an "ERROR:  " line).
    JobInstanceHandle Add(const EntryPoint& entryPoint, JobParam p0 = 0, JobParam p1 = 0, JobParam p2 = 0,
                          JobParam p3 = 0);
    JobInstanceHandle Add(const EntryPoint& entryPoint, const JobParam params[4]);
    JobInstanceHandle AddNotReady(const EntryPoint& entryPoint, JobParam p0 = 0, JobParam p1 = 0, JobParam p2 = 0,
                                  JobParam p3 = 0);
    JobInstanceHandle AddNotReady(const EntryPoint& entryPoint, const JobParam params[4]);
    JobInstanceHandle Add(Job& job);
    void AddJobs(Job* pJobs, int count);
    // The root and every job reachable from it through dependencies and dependents, each once.
    void AddTree(Job& root);

    // Runs at most one queued job that the mask allows, on the calling thread; true when one ran.
    bool JoinLocalQueueForOneJob(JobAffinity mask);
    void WaitOnAllJobs(WaitOnControlFunction pControl, void* pContext, int sleepMs);
    JobContext* AcquireContext();
    void ReleaseContext(JobContext* pContext);
    SyncWaiter* AllocSyncWaiter(unsigned size);
    // Blocks the calling thread until the object signals.
    void SleepOn(SyncObject* pObject);
    void SleepOn(const JobInstanceHandle& handle);

    // Threads.
    JobThreadHandle AddThread(const JobThreadParameters& parameters);
    JobThreadHandle GetThreadHandle(JobEnvironment environment, int index) const;
    int GetNumThreads(JobEnvironment environment) const;
    void WakeThreads(JobEnvironment environment);
    // Fills at most capacity names (null for an idle slot); always answers 32.
    int GetRunningJobNames(const char** ppNames, int capacity) const;
    void WaitForStart(const JobThreadHandle& handle);
    void RequestEnd(const JobThreadHandle& handle);
    void WaitForEnd(const JobThreadHandle& handle);
    uint64_t GetThreadId(const JobThreadHandle& handle) const;

    // Settings.
    void SetYieldTime(unsigned us);
    unsigned GetYieldTime() const;
    void SetJobThreadSleepTimeoutMS(JobEnvironment environment, unsigned ms);
    unsigned GetJobThreadSleepTimeoutMS(JobEnvironment environment) const;
    // These need an initialised scheduler.
    void SetCallingThreadMayRunJobsDeferred(bool b);
    bool GetCallingThreadMayRunJobsDeferred() const;
    void SetCallingThreadMayRunJobsImmediate(bool b);
    bool GetCallingThreadMayRunJobsImmediate() const;
    void SetProfilingEnabled(bool b);
    bool GetProfilingEnabled() const;

    void AddProfilingCallback(ProfilingCallback pCallback, void* pContext);
    void DisableProfilingCallback(ProfilingCallback pCallback, void* pContext);
    void FlushProfile();
    void PrintQueues() const;

    static constexpr int maxJobsAddTreeCanDo = 1024;

private:
    Detail::JobSchedulerImpl* mpImpl;
    bool mbProfiling;
    unsigned mThreadYieldTimeUs;
    unsigned mThreadSleepTimeoutMs;
    ProfilingCallback mpProfilingCallback;
    void* mpProfilingContext;
};

void SetTimeOutCallback(TimeOutCallback pCallback);
TimeOutCallback GetTimeOutCallback();
// Null restores DefaultSpuPrintCallback.
void SetSpuPrintCallback(SpuPrintCallback pCallback);
SpuPrintCallback GetSpuPrintCallback();
void DefaultSpuPrintCallback(const char* text);
// Adds two worker threads on processors 0 and 1.
void StartWithDefaultThreads(JobScheduler& scheduler);

}  // namespace Qel::Jobs
