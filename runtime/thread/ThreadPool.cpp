/*
 * Runs queued jobs on worker threads that share one job list, one mutex and one condition. Begin
 * numbers a job and QueueJob appends it, first adding a thread when none looks free;
 * ThreadFunction, the workers' loop, takes jobs from the front and runs them with the mutex
 * released. Helpers such as AddThread and RemoveThread lock the mutex again under callers that
 * hold it, so it has to be recursive. Waits for jobs poll the lists and counters. Shutdown returns
 * with the thread list empty, after which Init may start the pool again.
 */
#include "runtime/thread/ThreadPool.h"

#include <new>

#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

namespace {

const ThreadTime kPollInterval(0, 10000000);  // 10 ms
const ThreadTime kShutdownPoll(0, 1000000);   // 1 ms

// A time-out equal to the present moment counts as passed, so kTimeoutImmediate allows exactly one
// test of the awaited state.
bool TimedOut(const ThreadTime& timeoutAbsolute) {
    return !(GetThreadTime() < timeoutAbsolute);
}

}  // namespace

// With null parameters and bDefaultParameters false the pool stays uninitialised, and Begin
// answers -1 until Init is called.
ThreadPool::ThreadPool(const ThreadPoolParameters* pParameters, bool bDefaultParameters)
    : mThreadCondition(nullptr, false), mThreadMutex(nullptr, false) {
    if (pParameters) {
        Init(pParameters);
    } else if (bDefaultParameters) {
        ThreadPoolParameters defaults;
        Init(&defaults);
    }
}

ThreadPool::~ThreadPool() {
    Shutdown(kJobWaitAll, kTimeoutNone);
    // The lists, the mutex and the condition go with their members.
}

bool ThreadPool::Init(const ThreadPoolParameters* pParameters) {
    if (mbInitialized.load() || !pParameters || mnCurrentCount.GetValue() > 0) return false;
    mnMinCount = pParameters->mnMinCount;
    mnMaxCount = pParameters->mnMaxCount;
    mnIdleTimeoutMilliseconds = pParameters->mnIdleTimeoutMilliseconds;
    mnProcessorMask = pParameters->mnProcessorMask;
    mDefaultThreadParameters = pParameters->mDefaultThreadParameters;
    mnProcessorCount = GetProcessorCount();
    if (mnMaxCount > kMaxThreadCount) mnMaxCount = kMaxThreadCount;
    int initial = pParameters->mnInitialCount;
    if (initial < mnMinCount) initial = mnMinCount;
    // The maximum is applied last and wins: a minimum of 6 with a maximum of 4 gives 4.
    if (initial > mnMaxCount) initial = mnMaxCount;
    // With 4 processors this is binary 1111; from 32 on the shift would be undefined, so all bits
    // are set. A mask that names none of them becomes -1, or the search in SetupThreadParameters
    // would never end.
    const unsigned existing = mnProcessorCount >= 32 ? ~0u : (1u << mnProcessorCount) - 1;
    if ((static_cast<unsigned>(mnProcessorMask) & existing) == 0) mnProcessorMask = -1;
    // One stack buffer cannot serve several threads, so the pool's threads use system stacks.
    mDefaultThreadParameters.mpStack = nullptr;
    mDefaultThreadParameters.mnProcessor = -1;
    mDefaultThreadParameters.mbDisablePriorityBoost = false;

    const ConditionParameters conditionParameters(true);
    const MutexParameters mutexParameters(true);
    mThreadCondition.Init(&conditionParameters);
    mThreadMutex.Init(&mutexParameters);
    // Set only once the condition and the mutex are ready, because Begin and QueueJob test this
    // flag before they lock.
    mbInitialized.store(true);

    AutoMutex lock(mThreadMutex);
    AdjustThreadCount(initial);
    return true;
}

bool ThreadPool::Shutdown(JobWait jobWait, const ThreadTime& timeoutAbsolute) {
    // The exchange lets a single caller through and turns new jobs away before the wait for the
    // old ones starts.
    if (!mbInitialized.exchange(false)) return true;
    const int waitResult = WaitForJobCompletion(-1, jobWait, timeoutAbsolute);
    {
        AutoMutex lock(mThreadMutex);
        if (jobWait == kJobWaitNone) mJobList.clear();
        for (auto* node = mThreadInfoList.first(); node != mThreadInfoList.end();) {
            ThreadInfo* info = node->mValue;
            info->mbQuit = true;
            // A thread that has ended, or was never begun, will not remove itself. One that was begun but has not
            // run yet will, so its record stays until it does.
            const Thread::Status status = info->mpThread->GetStatus();
            const bool never = status == Thread::kStatusNone && info->mpThread->GetId() == kThreadIdInvalid;
            if (status == Thread::kStatusEnded || never) {
                // Step on first: RemoveThread erases this node and frees info.
                node = node->mpNext;
                RemoveThread(info);
            } else {
                node = node->mpNext;
            }
        }
        mThreadCondition.Signal(true);
    }
    // The time-out covers the wait for jobs, not this loop, which lasts until the workers have
    // finished their current jobs and removed themselves. A worker holds the mutex from its
    // removal to its final Unlock, so a list seen empty under the mutex means that no worker still
    // needs the pool.
    for (;;) {
        {
            AutoMutex lock(mThreadMutex);
            if (mThreadInfoList.empty()) break;
        }
        ThreadSleep(kShutdownPoll);
    }
    {
        AutoMutex lock(mThreadMutex);
        mnPauseCount.SetValue(0);
    }
    return waitResult == 0;
}

int ThreadPool::Begin(IRunnable* pRunnable, void* pContext, Thread** ppThread, bool bEnableDeferred) {
    if (!mbInitialized.load()) return -1;
    Job job;
    job.mnJobID = mnLastJobID.Increment();
    job.mpRunnable = pRunnable;
    job.mpContext = pContext;
    QueueJob(job, ppThread, bEnableDeferred);
    return job.mnJobID;
}

int ThreadPool::Begin(RunnableFunction pFunction, void* pContext, Thread** ppThread, bool bEnableDeferred) {
    if (!mbInitialized.load()) return -1;
    Job job;
    job.mnJobID = mnLastJobID.Increment();
    job.mpFunction = pFunction;
    job.mpContext = pContext;
    QueueJob(job, ppThread, bEnableDeferred);
    return job.mnJobID;
}

int ThreadPool::QueueJob(const Job& job, Thread** ppThread, bool) {
    if (!mbInitialized.load()) return -1;
    {
        AutoMutex lock(mThreadMutex);
        const int count = mnCurrentCount.GetValue();
        // Jobs still queued are counted on to occupy the idle threads. With 2 threads, 1 active
        // and an empty list, one is free; with a job already waiting, a third thread is added. An
        // empty pool has 0 >= 0 and so starts its first thread.
        const bool noneFree = mnActiveCount.GetValue() >= count || !mJobList.empty();
        if (noneFree && count < mnMaxCount) AdjustThreadCount(count + 1);
        if (!mJobList.push_back(job)) return -1;
        FixThreads();
        // A thread just started needs no signal: it blocks on the mutex held here and looks at the
        // list before it waits.
        if (mnPauseCount.GetValue() == 0) mThreadCondition.Signal(false);
    }
    if (ppThread) *ppThread = nullptr;
    return -3;
}

int ThreadPool::WaitForJobCompletion(int nJob, JobWait jobWait, const ThreadTime& timeoutAbsolute) {
    if (nJob == -1) {
        if (jobWait == kJobWaitNone) return 0;
        if (jobWait == kJobWaitCurrent) {
            while (mnActiveCount.GetValue() != 0 && !TimedOut(timeoutAbsolute)) ThreadSleep(kPollInterval);
            return mnActiveCount.GetValue() == 0 ? 0 : -2;
        }
        for (;;) {
            bool busy;
            {
                AutoMutex lock(mThreadMutex);
                // Both are read under one lock because a worker takes a job off the list and
                // raises the active count without releasing the mutex between; otherwise a job on
                // its way could be missed.
                busy = mnActiveCount.GetValue() != 0 || !mJobList.empty();
            }
            if (!busy) return 0;
            if (TimedOut(timeoutAbsolute)) return -2;
            ThreadSleep(kPollInterval);
        }
    }
    for (;;) {
        bool found = false;
        {
            AutoMutex lock(mThreadMutex);
            for (auto* node = mJobList.first(); node != mJobList.end() && !found; node = node->mpNext)
                found = node->mValue.mnJobID == nJob;
            // mCurrentJob keeps its value after the job ends, hence the test of mbActive. An
            // identifier found in neither list counts as done, even one that was never given out.
            for (auto* node = mThreadInfoList.first(); node != mThreadInfoList.end() && !found; node = node->mpNext)
                found = node->mValue->mbActive && node->mValue->mCurrentJob.mnJobID == nJob;
        }
        if (!found) return 0;
        if (TimedOut(timeoutAbsolute)) return -2;
        ThreadSleep(kPollInterval);
    }
}

bool ThreadPool::Pause(bool bPause) {
    if (bPause) {
        mnPauseCount.Increment();
        return true;
    }
    if (mnPauseCount.Decrement() == 0) {
        AutoMutex lock(mThreadMutex);
        if (!mJobList.empty()) mThreadCondition.Signal(true);
    }
    return true;
}

void ThreadPool::Lock() {
    mThreadMutex.Lock();
}

void ThreadPool::Unlock() {
    mThreadMutex.Unlock();
}

int ThreadPool::GetThreadCount() {
    AutoMutex lock(mThreadMutex);
    return static_cast<int>(mThreadInfoList.size());
}

// Null when index is out of range. The record is freed when its thread leaves, so hold Lock() from
// this call until the last use of the result.
ThreadPool::ThreadInfo* ThreadPool::GetThreadInfo(int index) {
    AutoMutex lock(mThreadMutex);
    int i = 0;
    for (auto* node = mThreadInfoList.first(); node != mThreadInfoList.end(); node = node->mpNext, ++i)
        if (i == index) return node->mValue;
    return nullptr;
}

ThreadPool::ThreadInfo* ThreadPool::CreateThreadInfo() {
    void* memory = Detail::AllocObject(sizeof(ThreadInfo));
    if (!memory) return nullptr;
    ThreadInfo* info = new (memory) ThreadInfo;
    info->mpThread = ThreadFactory::CreateThread();
    if (!info->mpThread) {
        info->~ThreadInfo();
        Detail::FreeObject(memory);
        return nullptr;
    }
    info->mpThreadPool = this;
    return info;
}

ThreadPool::ThreadInfo* ThreadPool::AddThread(const ThreadParameters& tp, bool bBeginThread) {
    ThreadInfo* info = CreateThreadInfo();
    if (!info) return nullptr;
    AutoMutex lock(mThreadMutex);
    // Listed before it begins, so that the thread can find its own record when it leaves. If it is
    // not begun here, Shutdown removes the record.
    AddThread(info);
    if (bBeginThread) {
        ThreadParameters parameters = tp;
        SetupThreadParameters(parameters);
        info->mpThread->Begin(ThreadFunction, info, &parameters, Thread::GetGlobalRunnableFunctionUserWrapper());
    }
    return info;
}

int ThreadPool::AddThread(ThreadInfo* pThreadInfo) {
    AutoMutex lock(mThreadMutex);
    if (!mThreadInfoList.push_back(pThreadInfo)) return mnCurrentCount.GetValue();
    return mnCurrentCount.Increment();
}

// Frees the record together with its Thread, so pThreadInfo must not be used after a true result.
bool ThreadPool::RemoveThread(ThreadInfo* pThreadInfo) {
    AutoMutex lock(mThreadMutex);
    for (auto* node = mThreadInfoList.first(); node != mThreadInfoList.end(); node = node->mpNext) {
        if (node->mValue != pThreadInfo) continue;
        mThreadInfoList.erase(node);
        mnCurrentCount.Decrement();
        ThreadFactory::DestroyThread(pThreadInfo->mpThread);
        pThreadInfo->~ThreadInfo();
        Detail::FreeObject(pThreadInfo);
        return true;
    }
    return false;
}

bool ThreadPool::BeginThread(ThreadInfo* pThreadInfo) {
    ThreadParameters parameters = mDefaultThreadParameters;
    SetupThreadParameters(parameters);
    return pThreadInfo->mpThread->Begin(ThreadFunction, pThreadInfo, &parameters,
                                        Thread::GetGlobalRunnableFunctionUserWrapper()) != kThreadIdInvalid;
}

// Called with the mutex held.
void ThreadPool::AdjustThreadCount(int nCount) {
    for (int n = mnCurrentCount.GetValue(); n < nCount; ++n) {
        ThreadInfo* info = CreateThreadInfo();
        if (!info) break;
        AddThread(info);
        if (!BeginThread(info)) {
            RemoveThread(info);
            break;
        }
    }
    // Surplus threads are asked to leave through the queue: going from 5 to 3 adds 2 empty jobs
    // behind those waiting. The count falls later, as each thread that takes one removes itself.
    for (int n = mnCurrentCount.GetValue(); n > nCount; --n) mJobList.push_back(Job());
    FixThreads();
}

// Called with the mutex held.
void ThreadPool::FixThreads() {
    for (auto* node = mThreadInfoList.first(); node != mThreadInfoList.end(); node = node->mpNext) {
        ThreadInfo* info = node->mValue;
        if (info->mpThread->GetStatus() == Thread::kStatusEnded) {
            // The record is used again for a new thread, which would leave at once if mbQuit were
            // still set.
            info->mbQuit = false;
            info->mbActive = false;
            BeginThread(info);
        }
    }
}

// Deals out the processors of the mask in turn. With 4 processors and mask binary 1010, successive
// calls give 1, 3, 1, 3. A processor already chosen, or a mask of -1, leaves tp unchanged.
// mnNextProcessor has no lock of its own, so callers hold the mutex.
void ThreadPool::SetupThreadParameters(ThreadParameters& tp) {
    if (tp.mnProcessor != -1 || mnProcessorMask == -1) return;
    const int count = mnProcessorCount > 0 ? mnProcessorCount : 1;
    int n = mnNextProcessor;
    // Init made sure that the mask names at least one existing processor.
    while (!(static_cast<unsigned>(mnProcessorMask) & (1u << ((n % count) & 31)))) ++n;
    tp.mnProcessor = n % count;
    mnNextProcessor = n + 1;
}

// Holds the mutex except while it waits or runs a job. mbQuit is looked at between jobs, so a
// shutdown never cuts a running job short.
int ThreadPool::ThreadFunction(void* pContext) {
    ThreadInfo* info = static_cast<ThreadInfo*>(pContext);
    ThreadPool* pool = info->mpThreadPool;
    pool->mThreadMutex.Lock();
    while (!info->mbQuit) {
        if (pool->mJobList.empty()) {
            // Computed anew on each pass, so any wake-up without a job starts a fresh idle period.
            const ThreadTime timeout = GetThreadTime() + static_cast<long long>(pool->mnIdleTimeoutMilliseconds);
            // A wait that times out just as a job is queued leaves the job to this thread rather than to no one.
            if (pool->mThreadCondition.Wait(&pool->mThreadMutex, timeout) != 0 && pool->mJobList.empty())
                info->mbQuit = true;
            continue;
        }
        // Copied into the record before the pop, so the job outlives its list node and
        // WaitForJobCompletion can find it by identifier while it runs.
        info->mCurrentJob = pool->mJobList.front();
        pool->mJobList.pop_front();
        const Job& job = info->mCurrentJob;
        if (!job.mpRunnable && !job.mpFunction) {
            info->mbQuit = true;
            continue;
        }
        info->mbActive = true;
        pool->mnActiveCount.Increment();
        pool->mThreadMutex.Unlock();
        if (job.mpRunnable)
            job.mpRunnable->Run(job.mpContext);
        else
            job.mpFunction(job.mpContext);
        pool->mThreadMutex.Lock();
        pool->mnActiveCount.Decrement();
        info->mbActive = false;
    }
    // This destroys info and the Thread object of the running thread; only the local pool pointer
    // is used afterwards.
    pool->RemoveThread(info);
    pool->mThreadMutex.Unlock();
    return 0;
}

ThreadPool* ThreadPoolFactory::CreateThreadPool() {
    void* p = Detail::AllocObject(sizeof(ThreadPool));
    return p ? new (p) ThreadPool : nullptr;
}

// Only for pools from CreateThreadPool; one built by ConstructThreadPool in the caller's memory
// ends with DestructThreadPool. Both run the destructor, which blocks until all jobs are done.
void ThreadPoolFactory::DestroyThreadPool(ThreadPool* pThreadPool) {
    if (!pThreadPool) return;
    pThreadPool->~ThreadPool();
    Detail::FreeObject(pThreadPool);
}

size_t ThreadPoolFactory::GetThreadPoolSize() {
    return sizeof(ThreadPool);
}

ThreadPool* ThreadPoolFactory::ConstructThreadPool(void* pMemory) {
    return new (pMemory) ThreadPool;
}

void ThreadPoolFactory::DestructThreadPool(ThreadPool* pThreadPool) {
    pThreadPool->~ThreadPool();
}

}  // namespace Qel::Thread
