// A pool that runs queued jobs on a bounded, self-adjusting set of threads. A job is an IRunnable or a function
// with a context; jobs run first in, first out, each exactly once, on whichever pool thread is free. The pool
// starts a thread when a job finds none free (up to the maximum) and a thread that finds no job for the idle
// time-out leaves. Any thread may queue jobs and wait for them.
#pragma once

#include <atomic>
#include <cstddef>

#include "runtime/thread/Atomic.h"
#include "runtime/thread/Condition.h"
#include "runtime/thread/Mutex.h"
#include "runtime/thread/SimpleList.h"
#include "runtime/thread/Thread.h"

namespace Qel::Thread {

struct ThreadPoolParameters {
    int mnMinCount = 0;
    int mnMaxCount = 4;  // at most 16 are used
    int mnInitialCount = 0;
    int mnIdleTimeoutMilliseconds = 60000;
    int mnProcessorMask = -1;  // bit i names processor i; threads ignore it on this platform
    ThreadParameters mDefaultThreadParameters;

    ThreadPoolParameters() = default;
};

class ThreadPool {
public:
    enum JobWait {
        kJobWaitNone = 0,     // do not wait: queued jobs are dropped at shutdown
        kJobWaitCurrent = 1,  // wait for the jobs being run
        kJobWaitAll = 2,      // wait for the jobs being run and the queued ones
    };

    static constexpr int kMaxThreadCount = 16;

    // A job with neither runnable nor function asks the thread that takes it to quit.
    struct Job {
        int mnJobID = 0;
        IRunnable* mpRunnable = nullptr;
        RunnableFunction mpFunction = nullptr;
        void* mpContext = nullptr;
    };

    struct ThreadInfo {
        bool mbActive = false;  // running a job
        bool mbQuit = false;
        Thread* mpThread = nullptr;  // owned
        ThreadPool* mpThreadPool = nullptr;
        Job mCurrentJob;
    };

    explicit ThreadPool(const ThreadPoolParameters* pParameters = nullptr, bool bDefaultParameters = true);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    bool Init(const ThreadPoolParameters* pParameters);
    // True when the awaited jobs completed within the absolute time-out, or the pool was not running.
    bool Shutdown(JobWait jobWait = kJobWaitAll, const ThreadTime& timeoutAbsolute = kTimeoutNone);

    // The job's identifier (the first job is 1), or -1 when the pool is not initialised. The Thread pointer, when
    // given, receives null: the job runs on a pool thread chosen later.
    int Begin(IRunnable* pRunnable, void* pContext = nullptr, Thread** ppThread = nullptr,
              bool bEnableDeferred = false);
    int Begin(RunnableFunction pFunction, void* pContext = nullptr, Thread** ppThread = nullptr,
              bool bEnableDeferred = false);
    // -1 when not initialised, else -3 (the job is deferred to a pool thread).
    int QueueJob(const Job& job, Thread** ppThread = nullptr, bool bEnableDeferred = false);

    // For one job identifier, or -1 for all: 0 when the awaited work is done, -2 at the absolute time-out.
    int WaitForJobCompletion(int nJob = -1, JobWait jobWait = kJobWaitAll,
                             const ThreadTime& timeoutAbsolute = kTimeoutNone);

    // While paused, queued jobs wake no thread; the last resume wakes them all when jobs wait.
    bool Pause(bool bPause);

    void Lock();
    void Unlock();
    int GetThreadCount();
    ThreadInfo* GetThreadInfo(int index);

    ThreadInfo* AddThread(const ThreadParameters& tp, bool bBeginThread);
    int AddThread(ThreadInfo* pThreadInfo);

protected:
    ThreadInfo* CreateThreadInfo();
    bool RemoveThread(ThreadInfo* pThreadInfo);
    void AdjustThreadCount(int nCount);
    void FixThreads();
    void SetupThreadParameters(ThreadParameters& tp);
    bool BeginThread(ThreadInfo* pThreadInfo);
    static int ThreadFunction(void* pContext);

    std::atomic<bool> mbInitialized{false};
    int mnMinCount = 0;
    int mnMaxCount = 4;
    AtomicInt<int> mnCurrentCount;
    AtomicInt<int> mnActiveCount;
    int mnIdleTimeoutMilliseconds = 60000;
    int mnProcessorMask = -1;
    int mnProcessorCount = 1;
    int mnNextProcessor = 0;
    AtomicInt<int> mnPauseCount;
    AtomicInt<int> mnLastJobID;
    ThreadParameters mDefaultThreadParameters;
    Condition mThreadCondition;
    Mutex mThreadMutex;  // guards both lists and the threads' flags
    simple_list<ThreadInfo*> mThreadInfoList;
    simple_list<Job> mJobList;
};

struct ThreadPoolFactory {
    static ThreadPool* CreateThreadPool();
    static void DestroyThreadPool(ThreadPool* pThreadPool);
    static size_t GetThreadPoolSize();
    static ThreadPool* ConstructThreadPool(void* pMemory);
    static void DestructThreadPool(ThreadPool* pThreadPool);
};

}  // namespace Qel::Thread
