#include "runtime/thread/Thread.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Mutex.h"
#include "runtime/thread/Semaphore.h"
#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

// The shared description of one started thread. The Thread objects that describe it and the running thread
// each hold a reference; the last release destroys it and gives its memory back.
struct QelThreadDynamicData {
    std::atomic<ThreadId> mThreadId{0};
    std::atomic<int> mnStatus{Thread::kStatusNone};  // written only by the described thread
    std::atomic<int> mnReturnValue{0};
    void* mpStart = nullptr;  // a RunnableFunction or an IRunnable*
    bool mbRunnable = false;
    void* mpContext = nullptr;
    void* mpUserWrapper = nullptr;
    AtomicInt<int> mnRefCount{0};
    char mName[32] = {};
    Mutex mRunMutex;  // held by the thread from its start until its function has returned
    Semaphore mStartedSemaphore{nullptr, true};
    // Where the memory came from: a pool slot, or the heap through this allocator (null: operator new[]).
    int mnPoolIndex;
    Qel::Allocator::ICoreAllocator* mpAllocator;

    QelThreadDynamicData(int poolIndex, Qel::Allocator::ICoreAllocator* pAllocator)
        : mnPoolIndex(poolIndex), mpAllocator(pAllocator) {}

    void AddRef() { mnRefCount.Increment(); }
    void Release();
};

namespace {

constexpr int kThreadDynamicDataCount = 32;

// AddressSanitizer's instrumentation (guard zones around the locals, its interceptors and allocator running on
// the caller's stack) takes a few times the stack the same code takes without it, so a thread that asks for a
// tight stack gets a larger one there. Stacks the caller supplies keep their size.
#if defined(QV_SANITIZER_ADDRESS)
constexpr size_t kSanitizerStackFactor = 4;
#else
constexpr size_t kSanitizerStackFactor = 1;
#endif

alignas(QelThreadDynamicData) unsigned char gThreadDynamicData[kThreadDynamicDataCount][sizeof(QelThreadDynamicData)];
AtomicInt<int> gThreadDynamicDataAllocated[kThreadDynamicDataCount];

// The record of the calling thread when the package started it; ThreadEnd finds its record here, whether the
// record lives in the pool or on the heap.
thread_local QelThreadDynamicData* tpCurrentThreadData = nullptr;

QelThreadDynamicData* AllocateThreadDynamicData() {
    for (int i = 0; i < kThreadDynamicDataCount; ++i) {
        if (gThreadDynamicDataAllocated[i].SetValueConditional(1, 0))
            return new (gThreadDynamicData[i]) QelThreadDynamicData(i, nullptr);
    }
    Qel::Allocator::ICoreAllocator* pAllocator = gpAllocator;
    void* p = pAllocator ? pAllocator->Alloc(sizeof(QelThreadDynamicData), nullptr, 0)
                         : new (std::nothrow) char[sizeof(QelThreadDynamicData)];
    return p ? new (p) QelThreadDynamicData(-1, pAllocator) : nullptr;
}

// The native name limit is 15 characters; the record keeps 31, so only the native call sees a cut name.
void SetNativeThreadName(ThreadId id, const char* pName) {
    char native[16];
    std::strncpy(native, pName, sizeof(native) - 1);
    native[sizeof(native) - 1] = 0;
    pthread_setname_np(id, native);
}

void CopyName(char (&dest)[32], const char* pName) {
    const size_t n = strnlen(pName, sizeof(dest) - 1);
    std::memcpy(dest, pName, n);
    std::memset(dest + n, 0, sizeof(dest) - n);
}

void FinishThread(QelThreadDynamicData* d, int returnValue) {
    d->mnReturnValue.store(returnValue);
    d->mnStatus.store(Thread::kStatusEnded);
    d->mRunMutex.Unlock();
    tpCurrentThreadData = nullptr;
    d->Release();
}

void* ThreadFunc(void* pArgument) {
    QelThreadDynamicData* d = static_cast<QelThreadDynamicData*>(pArgument);
    tpCurrentThreadData = d;
    void* pStart = d->mpStart;
    void* pContext = d->mpContext;
    d->mRunMutex.Lock(kTimeoutNone);
    // The name is read before the status says "running", so that a SetName after that point never races with it.
    char name[32];
    std::memcpy(name, d->mName, sizeof(name));
    d->mStartedSemaphore.Post(1);
    d->mnStatus.store(Thread::kStatusRunning);
    if (name[0]) SetNativeThreadName(pthread_self(), name);

    int result;
    if (d->mbRunnable) {
        IRunnable* pRunnable = static_cast<IRunnable*>(pStart);
        if (d->mpUserWrapper)
            result = reinterpret_cast<RunnableClassUserWrapper>(d->mpUserWrapper)(pRunnable, pContext);
        else
            result = pRunnable->Run(pContext);
    } else {
        RunnableFunction pFunction = reinterpret_cast<RunnableFunction>(pStart);
        if (d->mpUserWrapper)
            result = reinterpret_cast<RunnableFunctionUserWrapper>(d->mpUserWrapper)(pFunction, pContext);
        else
            result = pFunction(pContext);
    }
    FinishThread(d, result);
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

int FifoMinimum() {
    return sched_get_priority_min(SCHED_FIFO);
}
int FifoMaximum() {
    return sched_get_priority_max(SCHED_FIFO);
}

}  // namespace

void QelThreadDynamicData::Release() {
    if (mnRefCount.Decrement() != 0) return;
    const int poolIndex = mnPoolIndex;
    Qel::Allocator::ICoreAllocator* pAllocator = mpAllocator;
    void* pMemory = this;
    this->~QelThreadDynamicData();
    if (poolIndex >= 0)
        gThreadDynamicDataAllocated[poolIndex].SetValue(0);
    else if (pAllocator)
        pAllocator->Free(pMemory, 0);
    else
        delete[] static_cast<char*>(pMemory);
}

// ---- Package globals ----

RunnableFunctionUserWrapper Thread::sGlobalRunnableFunctionUserWrapper = nullptr;
RunnableClassUserWrapper Thread::sGlobalRunnableClassUserWrapper = nullptr;
AtomicInt<int> Thread::sDefaultProcessor(-2);
AtomicInt<unsigned long long> Thread::sDefaultProcessorMask(~0ull);

AssertionFailureFunction gpAssertionFailureFunction = nullptr;
void* gpAssertionFailureContext = nullptr;
const Version gVersion = {1, 16, 4};

// ---- Thread ----

Thread::Thread() : mThreadData(nullptr) {}

Thread::Thread(const Thread& other) : mThreadData(other.mThreadData.load()) {
    if (QelThreadDynamicData* d = mThreadData.load()) d->AddRef();
}

Thread& Thread::operator=(const Thread& other) {
    QelThreadDynamicData* pNew = other.mThreadData.load();
    if (pNew) pNew->AddRef();
    if (QelThreadDynamicData* pOld = mThreadData.exchange(pNew)) pOld->Release();
    return *this;
}

Thread::~Thread() {
    if (QelThreadDynamicData* d = mThreadData.exchange(nullptr)) d->Release();
}

ThreadId Thread::Begin(RunnableFunction pFunction, void* pContext, const ThreadParameters* pTP,
                       RunnableFunctionUserWrapper pUserWrapper) {
    return BeginInternal(reinterpret_cast<void*>(pFunction), false, pContext, pTP,
                         reinterpret_cast<void*>(pUserWrapper));
}

ThreadId Thread::Begin(IRunnable* pRunnable, void* pContext, const ThreadParameters* pTP,
                       RunnableClassUserWrapper pUserWrapper) {
    return BeginInternal(pRunnable, true, pContext, pTP, reinterpret_cast<void*>(pUserWrapper));
}

ThreadId Thread::BeginInternal(void* pStart, bool bRunnable, void* pContext, const ThreadParameters* pTP,
                               void* pUserWrapper) {
    // A thread that still runs keeps its record alive through its own reference.
    if (QelThreadDynamicData* pOld = mThreadData.exchange(nullptr)) pOld->Release();

    QelThreadDynamicData* d = AllocateThreadDynamicData();
    if (!d) return kThreadIdInvalid;
    d->AddRef();  // this object's
    d->AddRef();  // the new thread's
    d->mpStart = pStart;
    d->mbRunnable = bRunnable;
    d->mpContext = pContext;
    d->mpUserWrapper = pUserWrapper;
    if (pTP && pTP->mpName && pTP->mpName[0]) CopyName(d->mName, pTP->mpName);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (pTP) {
        if (pTP->mpStack)
            pthread_attr_setstack(&attr, pTP->mpStack, pTP->mnStackSize);
        else if (pTP->mnStackSize)
            pthread_attr_setstacksize(&attr, pTP->mnStackSize * kSanitizerStackFactor);
        if (pTP->mnPriority != 0) {
            // Only the parameter is set, not the policy or the inheritance; a priority the attribute refuses (or
            // that the process may not have) leaves the thread at its inherited priority, and it still starts.
            sched_param sp{};
            sp.sched_priority = ConvertToNativePriority(pTP->mnPriority, FifoMinimum(), FifoMaximum());
            pthread_attr_setschedparam(&attr, &sp);
        }
    }
    pthread_t id;
    const int rc = pthread_create(&id, &attr, ThreadFunc, d);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        d->Release();
        d->Release();
        return kThreadIdInvalid;
    }
    d->mThreadId.store(id);
    mThreadData.store(d);
    return id;
}

Thread::Status Thread::WaitForEnd(const ThreadTime& timeoutAbsolute, int* pThreadReturnValue) {
    QelThreadDynamicData* d = mThreadData.load();
    if (!d) {
        // Another thread may be about to begin this object: look again every millisecond until the time-out.
        for (;;) {
            d = mThreadData.load();
            if (d && d->mThreadId.load() != kThreadIdInvalid) break;
            if (!(GetThreadTime() < timeoutAbsolute)) break;
            ThreadSleep(ThreadTime(0, 1000000));
        }
        if (!d) return kStatusNone;
    }

    int status = d->mnStatus.load();
    bool bRunning = status == kStatusRunning;
    if (status == kStatusNone && d->mStartedSemaphore.Wait(timeoutAbsolute) >= 0) {
        bRunning = true;
        // The start is a one-time event: leave it visible to every later waiter.
        d->mStartedSemaphore.Post(1);
    }
    if (bRunning && d->mRunMutex.Lock(timeoutAbsolute) > 0) d->mRunMutex.Unlock();

    status = d->mnStatus.load();
    if (status == kStatusEnded && pThreadReturnValue) *pThreadReturnValue = d->mnReturnValue.load();
    d->mThreadId.store(kThreadIdInvalid);
    return static_cast<Status>(status);
}

Thread::Status Thread::GetStatus(int* pThreadReturnValue) const {
    QelThreadDynamicData* d = mThreadData.load();
    if (!d) return kStatusNone;
    const int status = d->mnStatus.load();
    if (status == kStatusEnded && pThreadReturnValue) *pThreadReturnValue = d->mnReturnValue.load();
    return static_cast<Status>(status);
}

ThreadId Thread::GetId() const {
    QelThreadDynamicData* d = mThreadData.load();
    return d ? d->mThreadId.load() : kThreadIdInvalid;
}

int Thread::GetPriority() const {
    QelThreadDynamicData* d = mThreadData.load();
    if (!d) return kThreadPriorityUnknown;
    // An ended detached thread's id no longer names a thread: asking the system about it is not allowed.
    const ThreadId id = d->mThreadId.load();
    if (id == kThreadIdInvalid || d->mnStatus.load() == kStatusEnded) return 0;
    int policy;
    sched_param sp;
    if (pthread_getschedparam(id, &policy, &sp) != 0) return 0;
    if (policy == SCHED_OTHER) return 0;
    return ConvertFromNativePriority(sp.sched_priority, sched_get_priority_min(policy), sched_get_priority_max(policy));
}

bool Thread::SetPriority(int priority) {
    QelThreadDynamicData* d = mThreadData.load();
    if (!d) return false;
    const ThreadId id = d->mThreadId.load();
    if (id == kThreadIdInvalid || d->mnStatus.load() == kStatusEnded) return false;
    int policy;
    sched_param sp;
    if (pthread_getschedparam(id, &policy, &sp) != 0) return false;
    sp.sched_priority = ConvertToNativePriority(priority, FifoMinimum(), FifoMaximum());
    return pthread_setschedparam(id, SCHED_FIFO, &sp) == 0;
}

const char* Thread::GetName() const {
    QelThreadDynamicData* d = mThreadData.load();
    return d ? d->mName : "";
}

void Thread::SetName(const char* pName) {
    QelThreadDynamicData* d = mThreadData.load();
    if (!d || !pName) return;
    CopyName(d->mName, pName);
    const ThreadId id = d->mThreadId.load();
    if (id != kThreadIdInvalid && d->mnStatus.load() != kStatusEnded) SetNativeThreadName(id, d->mName);
}

RunnableFunctionUserWrapper Thread::GetGlobalRunnableFunctionUserWrapper() {
    return sGlobalRunnableFunctionUserWrapper;
}
RunnableClassUserWrapper Thread::GetGlobalRunnableClassUserWrapper() {
    return sGlobalRunnableClassUserWrapper;
}

void Thread::SetGlobalRunnableFunctionUserWrapper(RunnableFunctionUserWrapper pWrapper) {
    if (!sGlobalRunnableFunctionUserWrapper) sGlobalRunnableFunctionUserWrapper = pWrapper;
}
void Thread::SetGlobalRunnableClassUserWrapper(RunnableClassUserWrapper pWrapper) {
    if (!sGlobalRunnableClassUserWrapper) sGlobalRunnableClassUserWrapper = pWrapper;
}

// ---- ThreadFactory ----

Thread* ThreadFactory::CreateThread() {
    void* p = Detail::AllocObject(sizeof(Thread));
    return p ? new (p) Thread : nullptr;
}

void ThreadFactory::DestroyThread(Thread* pThread) {
    if (!pThread) return;
    pThread->~Thread();
    Detail::FreeObject(pThread);
}

size_t ThreadFactory::GetThreadSize() {
    return sizeof(Thread);
}

Thread* ThreadFactory::ConstructThread(void* pMemory) {
    return new (pMemory) Thread;
}

void ThreadFactory::DestructThread(Thread* pThread) {
    pThread->~Thread();
}

// ---- The calling thread ----

ThreadId GetThreadId() {
    return pthread_self();
}

int GetThreadPriority() {
    int policy;
    sched_param sp;
    if (pthread_getschedparam(pthread_self(), &policy, &sp) != 0) return 0;
    if (policy == SCHED_OTHER) return 0;
    return ConvertFromNativePriority(sp.sched_priority, sched_get_priority_min(policy), sched_get_priority_max(policy));
}

bool SetThreadPriority(int priority) {
    int policy;
    sched_param sp;
    if (pthread_getschedparam(pthread_self(), &policy, &sp) != 0) return false;
    // A time-sharing thread has no priority range of its own; it moves to the FIFO range.
    if (policy == SCHED_OTHER) policy = SCHED_FIFO;
    sp.sched_priority =
        ConvertToNativePriority(priority, sched_get_priority_min(policy), sched_get_priority_max(policy));
    return pthread_setschedparam(pthread_self(), policy, &sp) == 0;
}

void ThreadSleep(const ThreadTime& timeRelative) {
    if (timeRelative == kTimeoutImmediate) {
        sched_yield();
        return;
    }
    timespec request = timeRelative;
    timespec remaining;
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

void ThreadEnd(int returnValue) {
    if (QelThreadDynamicData* d = tpCurrentThreadData) FinishThread(d, returnValue);
    pthread_exit(reinterpret_cast<void*>(static_cast<intptr_t>(returnValue)));
}

// Stacks and processors are the kernel's business here: no stack base is reported, threads are not pinned and
// every thread counts as on processor 0.
void* GetThreadStackBase() {
    return nullptr;
}
void SetThreadProcessor(int) {}
int GetThreadProcessor() {
    return 0;
}

int GetProcessorCount() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

int GetThreadRecordsInUse() {
    int n = 0;
    for (int i = 0; i < kThreadDynamicDataCount; ++i) n += gThreadDynamicDataAllocated[i].GetValue() != 0;
    return n;
}

// ---- Priority mapping ----

int ConvertToNativePriority(int priority, int nativeMinimum, int nativeMaximum) {
    long long lo = nativeMinimum, hi = nativeMaximum, direction = 1;
    if (lo > hi) {
        std::swap(lo, hi);
        direction = -1;
    }
    long long native = (lo + hi) / 2 + direction * priority;
    if (native < lo) native = lo;
    if (native > hi) native = hi;
    return static_cast<int>(native);
}

int ConvertFromNativePriority(int nativePriority, int nativeMinimum, int nativeMaximum) {
    const long long direction = nativeMinimum > nativeMaximum ? -1 : 1;
    const long long middle = (static_cast<long long>(nativeMinimum) + nativeMaximum) / 2;
    return static_cast<int>(direction * (nativePriority - middle));
}

// ---- Assertion hook and version ----

void SetAssertionFailureFunction(AssertionFailureFunction pFunction, void* pContext) {
    gpAssertionFailureFunction = pFunction;
    gpAssertionFailureContext = pContext;
}

void AssertionFailure(const char* pExpression) {
    if (gpAssertionFailureFunction) gpAssertionFailureFunction(pExpression, gpAssertionFailureContext);
}

const Version* GetVersion() {
    return &gVersion;
}

bool CheckVersion(int major, int minor, int patch) {
    return major == gVersion.mMajor && minor == gVersion.mMinor && patch == gVersion.mPatch;
}

}  // namespace Qel::Thread
