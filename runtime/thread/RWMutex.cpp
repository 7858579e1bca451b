/*
 * Keeps a reader count and a writer id under one mutex, with separate conditions for waiting
 * readers and waiting writers. Lock sleeps on the matching condition until the state lets it in,
 * then records its hold; Unlock removes a hold and lets WakeWaiters choose whom to wake. The mutex
 * is held while that state is read or changed, not for as long as the lock is owned. The factories
 * build the objects in allocated or caller-supplied memory.
 */
#include "runtime/thread/RWMutex.h"

#include <new>

#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

RWMutexParameters::RWMutexParameters(bool bIntraProcess, const char*) : mbIntraProcess(bIntraProcess) {}

// With null parameters and bDefaultParameters false nothing is initialised here, and Init must run
// before the first Lock.
RWMutex::RWMutex(const RWMutexParameters* pParameters, bool bDefaultParameters) {
    if (pParameters) {
        Init(pParameters);
    } else if (bDefaultParameters) {
        RWMutexParameters defaults;
        Init(&defaults);
    }
}

bool RWMutex::Init(const RWMutexParameters* pParameters) {
    if (!pParameters) return false;
    const MutexParameters mutexParameters(pParameters->mbIntraProcess);
    const ConditionParameters conditionParameters(pParameters->mbIntraProcess);
    bool ok = mRWMutexData.mMutex.Init(&mutexParameters);
    // The call stands left of && so that it runs even after an earlier failure; one failure still
    // makes the result false.
    ok = mRWMutexData.mReadCondition.Init(&conditionParameters) && ok;
    ok = mRWMutexData.mWriteCondition.Init(&conditionParameters) && ok;
    return ok;
}

int RWMutex::Lock(LockType lockType, const ThreadTime& timeoutAbsolute) {
    QelRWMutexData& d = mRWMutexData;
    if (lockType != kLockTypeRead && lockType != kLockTypeWrite) return 0;
    if (d.mMutex.Lock() < 0) return -1;
    int result;
    if (lockType == kLockTypeRead) {
        result = 0;
        // A wake-up grants nothing: another thread may take the lock before this one has the mutex
        // again, so the state is tested anew after each wait.
        while (d.mThreadIdWriter != kThreadIdInvalid) {
            ++d.mnReadWaiters;
            const int rc = d.mReadCondition.Wait(&d.mMutex, timeoutAbsolute);
            --d.mnReadWaiters;
            if (rc < 0) {
                result = rc;
                break;
            }
        }
        if (result == 0) result = ++d.mnReaders;
    } else {
        result = 0;
        while (d.mnReaders > 0 || d.mThreadIdWriter != kThreadIdInvalid) {
            ++d.mnWriteWaiters;
            const int rc = d.mWriteCondition.Wait(&d.mMutex, timeoutAbsolute);
            --d.mnWriteWaiters;
            if (rc < 0) {
                result = rc;
                break;
            }
        }
        if (result == 0) {
            d.mThreadIdWriter = GetThreadId();
            result = 1;
        }
    }
    // A waiter that gives up may have been the one a release woke: the wake-up goes on to the others.
    if (result < 0) WakeWaiters();
    d.mMutex.Unlock();
    return result;
}

int RWMutex::Unlock() {
    QelRWMutexData& d = mRWMutexData;
    AutoMutex lock(d.mMutex);
    // The recorded state, not the caller, decides which kind of hold ends.
    if (d.mThreadIdWriter != kThreadIdInvalid) {
        d.mThreadIdWriter = kThreadIdInvalid;
    } else if (d.mnReaders > 0 && --d.mnReaders > 0) {
        // With three readers, the first release returns 2 and wakes nobody, since a writer needs
        // the count at 0.
        return d.mnReaders;
    }
    WakeWaiters();
    return 0;
}

void RWMutex::WakeWaiters() {
    QelRWMutexData& d = mRWMutexData;
    if (d.mThreadIdWriter != kThreadIdInvalid) return;
    if (d.mnWriteWaiters > 0) {
        // While readers remain no writer is woken; the last reader's Unlock comes back here. One
        // signal is enough because only one writer can enter.
        if (d.mnReaders == 0) d.mWriteCondition.Signal(false);
    } else if (d.mnReadWaiters > 0) {
        d.mReadCondition.Signal(true);
    }
}

int RWMutex::GetLockCount(LockType lockType) {
    QelRWMutexData& d = mRWMutexData;
    AutoMutex lock(d.mMutex);
    if (lockType == kLockTypeRead) return d.mnReaders;
    if (lockType == kLockTypeWrite) return d.mThreadIdWriter != kThreadIdInvalid ? 1 : 0;
    return 0;
}

RWMutex* RWMutexFactory::CreateRWMutex() {
    void* p = Detail::AllocObject(sizeof(RWMutex));
    return p ? new (p) RWMutex : nullptr;
}

void RWMutexFactory::DestroyRWMutex(RWMutex* pRWMutex) {
    if (!pRWMutex) return;
    pRWMutex->~RWMutex();
    Detail::FreeObject(pRWMutex);
}

size_t RWMutexFactory::GetRWMutexSize() {
    return sizeof(RWMutex);
}

RWMutex* RWMutexFactory::ConstructRWMutex(void* pMemory) {
    return new (pMemory) RWMutex;
}

// Ends the object but leaves its memory to the caller; the pointer must not be null.
void RWMutexFactory::DestructRWMutex(RWMutex* pRWMutex) {
    pRWMutex->~RWMutex();
}

RWMutexIP* RWMutexIPFactory::CreateRWMutexIP() {
    void* p = Detail::AllocObject(sizeof(RWMutexIP));
    return p ? new (p) RWMutexIP : nullptr;
}

void RWMutexIPFactory::DestroyRWMutexIP(RWMutexIP* pRWMutex) {
    if (!pRWMutex) return;
    pRWMutex->~RWMutexIP();
    Detail::FreeObject(pRWMutex);
}

size_t RWMutexIPFactory::GetRWMutexIPSize() {
    return sizeof(RWMutexIP);
}

RWMutexIP* RWMutexIPFactory::ConstructRWMutexIP(void* pMemory) {
    return new (pMemory) RWMutexIP;
}

void RWMutexIPFactory::DestructRWMutexIP(RWMutexIP* pRWMutex) {
    pRWMutex->~RWMutexIP();
}

}  // namespace Qel::Thread
