// A lock for many readers or one writer, and a placeholder for one shared between processes, which this platform
// does not offer. Readers are held back only by a writer that holds the lock; a release wakes a waiting writer
// first and otherwise every waiting reader. Neither kind of lock is recursive.
#pragma once

#include <cstddef>

#include "runtime/thread/Condition.h"
#include "runtime/thread/Mutex.h"
#include "runtime/thread/Thread.h"

namespace Qel::Thread {

struct RWMutexParameters {
    bool mbIntraProcess;

    // The name is accepted and not kept.
    explicit RWMutexParameters(bool bIntraProcess = true, const char* pName = nullptr);
};

struct QelRWMutexData {
    int mnReadWaiters = 0;
    int mnWriteWaiters = 0;
    int mnReaders = 0;
    ThreadId mThreadIdWriter = kThreadIdInvalid;
    Mutex mMutex{nullptr, false};
    Condition mReadCondition{nullptr, false};
    Condition mWriteCondition{nullptr, false};
};

class RWMutex {
public:
    enum LockType { kLockTypeNone = 0, kLockTypeRead = 1, kLockTypeWrite = 2 };

    explicit RWMutex(const RWMutexParameters* pParameters = nullptr, bool bDefaultParameters = true);
    RWMutex(const RWMutex&) = delete;
    RWMutex& operator=(const RWMutex&) = delete;

    bool Init(const RWMutexParameters* pParameters);
    // Read: the number of readers holding it now; write: 1. -2 when the absolute time-out passed first, -1 on any
    // other failure, 0 for another lock type. A waiter that gives up leaves the lock's counts as it found them.
    int Lock(LockType lockType, const ThreadTime& timeoutAbsolute = kTimeoutNone);
    // The number of readers still holding it when a reader releases and others remain, else 0.
    int Unlock();
    // Read: the number of readers; write: 1 when a writer holds it; other types 0.
    int GetLockCount(LockType lockType);

    QelRWMutexData* GetPlatformData() { return &mRWMutexData; }

private:
    // With the mutex held: hands a wake-up on when the lock is free for those still waiting.
    void WakeWaiters();

    QelRWMutexData mRWMutexData;
};

// Processes share no read-write lock on this platform: Init answers false and the rest does nothing.
struct RWMutexIPParameters {
    explicit RWMutexIPParameters(bool = false, const char* = nullptr) {}
};
struct QelRWMutexIPData {};

class RWMutexIP {
public:
    enum LockType { kLockTypeNone = 0, kLockTypeRead = 1, kLockTypeWrite = 2 };

    explicit RWMutexIP(const RWMutexIPParameters* = nullptr, bool = true) {}
    // No lock shared between processes on this platform: a placeholder that refuses to start and locks nothing.
    bool Init(const RWMutexIPParameters*) { return false; }
    int Lock(LockType, const ThreadTime& = kTimeoutNone) { return 0; }
    int Unlock() { return 0; }
    int GetLockCount(LockType) { return 0; }

private:
    [[maybe_unused]] QelRWMutexIPData mRWMutexIPData;
};

struct RWMutexFactory {
    static RWMutex* CreateRWMutex();
    static void DestroyRWMutex(RWMutex* pRWMutex);
    static size_t GetRWMutexSize();
    static RWMutex* ConstructRWMutex(void* pMemory);
    static void DestructRWMutex(RWMutex* pRWMutex);
};

struct RWMutexIPFactory {
    static RWMutexIP* CreateRWMutexIP();
    static void DestroyRWMutexIP(RWMutexIP* pRWMutex);
    static size_t GetRWMutexIPSize();
    static RWMutexIP* ConstructRWMutexIP(void* pMemory);
    static void DestructRWMutexIP(RWMutexIP* pRWMutex);
};

}  // namespace Qel::Thread
