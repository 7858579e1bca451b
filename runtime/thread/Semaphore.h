// A counting semaphore that also tracks its count and respects a maximum.
#pragma once

#include <semaphore.h>

#include <cstddef>

#include "runtime/thread/Atomic.h"
#include "runtime/thread/ThreadTime.h"

namespace Qel::Thread {

struct SemaphoreParameters {
    int mInitialCount;
    int mMaxCount;  // 2147483647 after construction; callers may lower it before Init
    bool mbShared;  // shared between processes (falls back to private when that is refused)

    // The name is accepted and not kept.
    explicit SemaphoreParameters(int initialCount = 0, bool bShared = true, const char* pName = nullptr);
};

struct QelSemaphoreData {
    sem_t mSemaphore;
    AtomicInt<int> mnCount;  // moves before the native post and after the native wait
    int mnMaxCount;
    bool mbShared;

    QelSemaphoreData();
};

class Semaphore {
public:
    explicit Semaphore(const SemaphoreParameters* pParameters = nullptr, bool bDefaultParameters = true);
    explicit Semaphore(int initialCount);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // A negative initial count becomes 0. True when a native semaphore exists.
    bool Init(const SemaphoreParameters* pParameters);

    // The tracked count after the decrement (0 or more); -2 on time-out; -1 on error. The time-out is absolute.
    int Wait(const ThreadTime& timeoutAbsolute = kTimeoutNone);
    // Releases up to count units without letting the tracked count pass the maximum. The tracked count after the
    // last post; 0 when nothing was to be posted; -1 when a native post failed or the request (after lowering to
    // the room left) was negative.
    int Post(int count = 1);
    int GetCount() const { return mSemaphoreData.mnCount.GetValue(); }

private:
    QelSemaphoreData mSemaphoreData;
};

struct SemaphoreFactory {
    static Semaphore* CreateSemaphore();
    static void DestroySemaphore(Semaphore* pSemaphore);
    static size_t GetSemaphoreSize();
    static Semaphore* ConstructSemaphore(void* pMemory);
    static void DestructSemaphore(Semaphore* pSemaphore);
};

}  // namespace Qel::Thread
