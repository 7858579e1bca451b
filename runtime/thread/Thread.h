// Threads of the thread package: a Thread object starts a detached POSIX thread on a function or an IRunnable
// and describes it through a shared, reference-counted record, so that other threads can ask for its state,
// wait for its end and read its return value. Records come from a static pool of 32; more come from the heap.
//
// Results follow the package's convention: a count or 0 on success, -1 for an error, -2 for a time-out. Waits
// take absolute time-outs (GetThreadTime() + milliseconds); only ThreadSleep takes a relative time.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>

#include "runtime/thread/Atomic.h"
#include "runtime/thread/ThreadTime.h"

namespace Qel::Thread {

using ThreadId = pthread_t;
inline constexpr ThreadId kThreadIdInvalid = 0;

// The package's priority scale: 0 is the middle of the native FIFO range, positive values are higher.
inline constexpr int kThreadPriorityDefault = 0;
inline constexpr int kThreadPriorityUnknown = -2147483647 - 1;

struct ThreadParameters {
    void* mpStack = nullptr;                  // caller's stack buffer, or null for a system stack
    size_t mnStackSize = 0;                   // 0: the system default
    int mnPriority = kThreadPriorityDefault;  // 0 leaves the priority as inherited
    int mnProcessor = -1;                     // not used on this platform
    bool mbDisablePriorityBoost = false;      // not used on this platform
    const char* mpName = "";

    ThreadParameters() = default;
};

// The body of a thread as an object.
class IRunnable {
public:
    virtual ~IRunnable() {}
    virtual int Run(void* pContext) = 0;
};

using RunnableFunction = int (*)(void* pContext);
using RunnableFunctionUserWrapper = int (*)(RunnableFunction pFunction, void* pContext);
using RunnableClassUserWrapper = int (*)(IRunnable* pRunnable, void* pContext);
using AssertionFailureFunction = void (*)(const char* pExpression, void* pContext);

struct QelThreadDynamicData;

class Thread {
public:
    enum Status { kStatusNone = 0, kStatusRunning = 1, kStatusEnded = 2 };

    Thread();
    Thread(const Thread& other);
    Thread& operator=(const Thread& other);
    ~Thread();

    // The new native thread id, or 0 when the thread could not be started (the object then has no record).
    ThreadId Begin(RunnableFunction pFunction, void* pContext = nullptr, const ThreadParameters* pTP = nullptr,
                   RunnableFunctionUserWrapper pUserWrapper = GetGlobalRunnableFunctionUserWrapper());
    ThreadId Begin(IRunnable* pRunnable, void* pContext = nullptr, const ThreadParameters* pTP = nullptr,
                   RunnableClassUserWrapper pUserWrapper = GetGlobalRunnableClassUserWrapper());

    // Status when the wait ends: 2 ended (the return value is stored), 1 still running at the time-out, 0 not
    // started. Afterwards GetId answers 0 and the object may be begun again.
    Status WaitForEnd(const ThreadTime& timeoutAbsolute = kTimeoutNone, int* pThreadReturnValue = nullptr);
    Status GetStatus(int* pThreadReturnValue = nullptr) const;
    ThreadId GetId() const;

    // kThreadPriorityUnknown without a record; 0 when the native query fails.
    int GetPriority() const;
    bool SetPriority(int priority);
    // Threads are not pinned to processors, and a sleeping thread is not woken early.
    void SetProcessor(int) {}
    void Wake() {}

    const char* GetName() const;
    // Keeps at most 31 characters; renames the native thread while it runs.
    void SetName(const char* pName);

    static RunnableFunctionUserWrapper GetGlobalRunnableFunctionUserWrapper();
    static RunnableClassUserWrapper GetGlobalRunnableClassUserWrapper();
    // The first wrapper set stays.
    static void SetGlobalRunnableFunctionUserWrapper(RunnableFunctionUserWrapper pWrapper);
    static void SetGlobalRunnableClassUserWrapper(RunnableClassUserWrapper pWrapper);

    static RunnableFunctionUserWrapper sGlobalRunnableFunctionUserWrapper;
    static RunnableClassUserWrapper sGlobalRunnableClassUserWrapper;
    static AtomicInt<int> sDefaultProcessor;                     // not read on this platform
    static AtomicInt<unsigned long long> sDefaultProcessorMask;  // not read on this platform

private:
    ThreadId BeginInternal(void* pStart, bool bRunnable, void* pContext, const ThreadParameters* pTP,
                           void* pUserWrapper);

    // Atomic because another thread may wait on this object while it is begun.
    std::atomic<QelThreadDynamicData*> mThreadData;
};

struct ThreadFactory {
    static Thread* CreateThread();
    static void DestroyThread(Thread* pThread);
    static size_t GetThreadSize();
    static Thread* ConstructThread(void* pMemory);
    static void DestructThread(Thread* pThread);
};

// Functions on the calling thread.
ThreadId GetThreadId();
int GetThreadPriority();
bool SetThreadPriority(int priority);
// kTimeoutImmediate (and so kTimeoutYield) gives up the processor once; any other value sleeps that long.
void ThreadSleep(const ThreadTime& timeRelative = kTimeoutImmediate);
// Ends the calling thread as if its entry function had returned returnValue.
[[noreturn]] void ThreadEnd(int returnValue);
void* GetThreadStackBase();
void SetThreadProcessor(int processor);
int GetThreadProcessor();
int GetProcessorCount();
// How many records of the static pool are taken (by threads running or not yet released); for diagnostics.
int GetThreadRecordsInUse();

// Mapping between the package's scale and a native range [minimum, maximum]. When minimum > maximum the bounds
// are swapped and the scale runs the other way. The native result is clamped to the range.
int ConvertToNativePriority(int priority, int nativeMinimum, int nativeMaximum);
int ConvertFromNativePriority(int nativePriority, int nativeMinimum, int nativeMaximum);

void SetAssertionFailureFunction(AssertionFailureFunction pFunction, void* pContext);
void AssertionFailure(const char* pExpression);
extern AssertionFailureFunction gpAssertionFailureFunction;
extern void* gpAssertionFailureContext;

struct Version {
    int mMajor;
    int mMinor;
    int mPatch;
};
extern const Version gVersion;
const Version* GetVersion();
bool CheckVersion(int major, int minor, int patch);

}  // namespace Qel::Thread
