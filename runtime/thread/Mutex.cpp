/*
 * Adds a lock count and a polled time-out to a recursive pthread mutex. Lock raises the count
 * after the native lock succeeds and Unlock lowers it before the native release, so a holder
 * changes it only while it owns the mutex; that is why relaxed atomics suffice. Condition waits
 * shift the same count through SimulateLock.
 */
#include "runtime/thread/Mutex.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/thread/Thread.h"
#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

MutexParameters::MutexParameters(bool bIntraProcess, const char*) : mbIntraProcess(bIntraProcess) {}

QelMutexData::QelMutexData() : mnLockCount(0) {
    std::memset(&mMutex, 0, sizeof(mMutex));
}

void QelMutexData::SimulateLock(bool bLock) {
    mnLockCount.store(mnLockCount.load(std::memory_order_relaxed) + (bLock ? 1 : -1), std::memory_order_relaxed);
}

Mutex::Mutex(const MutexParameters* pParameters, bool bDefaultParameters) {
    if (pParameters) {
        Init(pParameters);
    } else if (bDefaultParameters) {
        MutexParameters defaults;
        Init(&defaults);
    }
}

Mutex::~Mutex() {
    pthread_mutex_destroy(&mMutexData.mMutex);
}

bool Mutex::Init(const MutexParameters* pParameters) {
    if (!pParameters) return false;
    mMutexData.mnLockCount.store(0, std::memory_order_relaxed);
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Lets the holder lock again without deadlock, also through the trylock used for time-outs.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setpshared(&attr, pParameters->mbIntraProcess ? PTHREAD_PROCESS_PRIVATE : PTHREAD_PROCESS_SHARED);
    const int rc = pthread_mutex_init(&mMutexData.mMutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return rc == 0;
}

int Mutex::Lock(const ThreadTime& timeoutAbsolute) {
    int rc;
    if (timeoutAbsolute == kTimeoutNone) {
        rc = pthread_mutex_lock(&mMutexData.mMutex);
        if (rc != 0) return -1;
    } else {
        // Tried once before the clock is read, so a free mutex is taken even when the time-out has
        // already passed.
        rc = pthread_mutex_trylock(&mMutexData.mMutex);
        if (!(timeoutAbsolute == kTimeoutImmediate)) {
            while (rc != 0 && GetThreadTime() < timeoutAbsolute) {
                // Waiting is polling in steps of one millisecond, so a release or the deadline is
                // noticed up to about a step late, and waiters have no queue order.
                ThreadSleep(ThreadTime(0, 1000000));
                rc = pthread_mutex_trylock(&mMutexData.mMutex);
            }
        }
        if (rc != 0) return rc == EBUSY ? -2 : -1;
    }
    // A first lock returns 1, and a nested one by the same thread returns 2.
    const int n = mMutexData.mnLockCount.load(std::memory_order_relaxed) + 1;
    mMutexData.mnLockCount.store(n, std::memory_order_relaxed);
    return n;
}

int Mutex::Unlock() {
    const int before = mMutexData.mnLockCount.load(std::memory_order_relaxed);
    // Written before the release because another thread may own the mutex, and the count,
    // immediately afterwards. From a count of 2 this stores 1 and the mutex stays held.
    mMutexData.mnLockCount.store(before - 1, std::memory_order_relaxed);
    if (pthread_mutex_unlock(&mMutexData.mMutex) != 0) {
        mMutexData.mnLockCount.store(before, std::memory_order_relaxed);
        return before;
    }
    return before - 1;
}

Mutex* MutexFactory::CreateMutex() {
    void* p = Detail::AllocObject(sizeof(Mutex));
    return p ? new (p) Mutex : nullptr;
}

void MutexFactory::DestroyMutex(Mutex* pMutex) {
    if (!pMutex) return;
    pMutex->~Mutex();
    Detail::FreeObject(pMutex);
}

size_t MutexFactory::GetMutexSize() {
    return sizeof(Mutex);
}

Mutex* MutexFactory::ConstructMutex(void* pMemory) {
    return new (pMemory) Mutex;
}

// Ends the object's life but leaves its memory to the caller, as the counterpart of
// ConstructMutex; DestroyMutex also frees the memory.
void MutexFactory::DestructMutex(Mutex* pMutex) {
    pMutex->~Mutex();
}

}  // namespace Qel::Thread
