// The cheap recursive lock. An uncontended lock or unlock is one atomic operation on the use count; only a
// contended lock reaches the kernel, through a private semaphore that hands the lock from owner to waiter.
#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <atomic>

#include "runtime/thread/Atomic.h"
#include "runtime/thread/ThreadTime.h"

namespace Qel::Thread {

class Futex {
public:
    Futex();
    ~Futex();
    Futex(const Futex&) = delete;
    Futex& operator=(const Futex&) = delete;

    // Recursive: the owner may lock again and must unlock as often, from the same thread.
    void Lock();
    void Unlock();
    // How many times the owner holds the lock.
    int GetLockCount() const { return mnLockCount.load(std::memory_order_relaxed); }

    // Internals of the hand-off, public for the factories and tests.
    void CreateFSemaphore();
    void DestroyFSemaphore();
    void SignalFSemaphore();
    // Waits for one post, again and again while a signal interrupts the wait. False on any other failure.
    bool WaitFSemaphore();
    // The same wait: the futex hand-off never times out.
    bool WaitFSemaphore(const ThreadTime& timeoutAbsolute);

private:
    AtomicInt<unsigned int> mUseCount;  // lock levels held plus threads waiting
    std::atomic<int> mnLockCount;       // written only by the owner
    // 0 when free. Only compared with the caller's own id, which no thread can read stale (it wrote its own
    // clearing store itself), so relaxed order suffices; the use count orders everything else.
    std::atomic<pthread_t> mOwner;
    sem_t mSemaphore;
};

// Holds the futex locked for its scope.
class AutoFutex {
public:
    explicit AutoFutex(Futex& futex) : mFutex(futex) { mFutex.Lock(); }
    ~AutoFutex() { mFutex.Unlock(); }
    AutoFutex(const AutoFutex&) = delete;
    AutoFutex& operator=(const AutoFutex&) = delete;

private:
    Futex& mFutex;
};

struct FutexFactory {
    static Futex* CreateFutex();
    static void DestroyFutex(Futex* pFutex);
    static size_t GetFutexSize();
    static Futex* ConstructFutex(void* pMemory);
    static void DestructFutex(Futex* pFutex);
};

}  // namespace Qel::Thread
