// A recursive native mutex with a lock count and a lock with time-out.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>

#include "runtime/thread/ThreadTime.h"

namespace Qel::Thread {

struct MutexParameters {
    bool mbIntraProcess;  // true: private to the process; false: shared between processes

    // The name is accepted for callers that label their locks; it is not kept.
    explicit MutexParameters(bool bIntraProcess = true, const char* pName = nullptr);
};

struct QelMutexData {
    pthread_mutex_t mMutex;
    std::atomic<int> mnLockCount;  // lock levels held; changed only by the holder

    QelMutexData();
    // Moves the count without touching the native mutex: a condition wait gives up and retakes one level inside
    // the native wait.
    void SimulateLock(bool bLock);
};

class Mutex {
public:
    // Given parameters, Init runs with them; without parameters and with bDefaultParameters, with the defaults;
    // otherwise the owner calls Init itself.
    explicit Mutex(const MutexParameters* pParameters = nullptr, bool bDefaultParameters = true);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    bool Init(const MutexParameters* pParameters);

    // The new lock count (1 or more); -2 when the time-out passed while another thread held the mutex; -1 on any
    // other failure. The time-out is absolute.
    int Lock(const ThreadTime& timeoutAbsolute = kTimeoutNone);
    // The new lock count; when the native release fails (the caller does not hold it) the count is unchanged.
    int Unlock();

    int GetLockCount() const { return mMutexData.mnLockCount.load(std::memory_order_relaxed); }
    bool HasLock() const { return GetLockCount() > 0; }
    QelMutexData* GetPlatformData() { return &mMutexData; }

private:
    QelMutexData mMutexData;
};

// Holds the mutex locked (without time-out) for its scope.
class AutoMutex {
public:
    explicit AutoMutex(Mutex& mutex) : mpMutex(&mutex) { mpMutex->Lock(kTimeoutNone); }
    ~AutoMutex() { mpMutex->Unlock(); }
    AutoMutex(const AutoMutex&) = delete;
    AutoMutex& operator=(const AutoMutex&) = delete;

private:
    Mutex* mpMutex;
};

struct MutexFactory {
    static Mutex* CreateMutex();
    static void DestroyMutex(Mutex* pMutex);
    static size_t GetMutexSize();
    static Mutex* ConstructMutex(void* pMemory);
    static void DestructMutex(Mutex* pMutex);
};

}  // namespace Qel::Thread
