// The cheap recursive lock. An uncontended lock is one compare-and-swap of the owner word and an uncontended
// unlock one store and one load; only a contended lock reaches the kernel, through a private semaphore. While
// the process has a single thread (as the C library tells), no other thread can contend, so plain loads and
// stores do, as the C library's own mutexes do then.
#pragma once

#include <pthread.h>
#include <semaphore.h>
#include <sys/single_threaded.h>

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
    void Lock() {
        const pthread_t self = pthread_self();
        if (__libc_single_threaded) {
            const pthread_t owner = mOwner.load(std::memory_order_relaxed);
            if (owner == 0 || owner == self) {
                mOwner.store(self, std::memory_order_relaxed);
                mnLockCount.store(mnLockCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
                return;
            }
        }
        pthread_t expected = 0;
        if (mOwner.compare_exchange_strong(expected, self, std::memory_order_acquire, std::memory_order_relaxed) ||
            expected == self) {
            mnLockCount.store(mnLockCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            return;
        }
        LockContended(self);
    }
    void Unlock() {
        const int depth = mnLockCount.load(std::memory_order_relaxed) - 1;
        mnLockCount.store(depth, std::memory_order_relaxed);
        if (depth > 0) return;
        if (__libc_single_threaded) {
            mOwner.store(0, std::memory_order_relaxed);
            return;
        }
        // Ordered before the load of the waiter count (both sequentially consistent): a waiter that counted
        // itself before this load is woken; one that counts itself later finds the owner word free on its retry.
        mOwner.store(0, std::memory_order_seq_cst);
        if (mUseCount.GetValue() != 0) WakeWaiter();
    }
    // How many times the owner holds the lock.
    int GetLockCount() const { return mnLockCount.load(std::memory_order_relaxed); }
    // How many threads are waiting for the lock (counted before they block).
    unsigned int GetWaiterCount() const { return mUseCount.GetValue(); }

    // Internals of the hand-off, public for the factories and tests.
    void CreateFSemaphore();
    void DestroyFSemaphore();
    void SignalFSemaphore();
    // Waits for one post, again and again while a signal interrupts the wait. False on any other failure.
    bool WaitFSemaphore();
    // The same wait: the futex hand-off never times out.
    bool WaitFSemaphore(const ThreadTime& timeoutAbsolute);

private:
    void LockContended(pthread_t self);
    void WakeWaiter();

    // Threads waiting for the lock (in LockContended). A post wakes one of them to try the owner word again: the
    // lock is not handed over, so a thread that arrives meanwhile may take it first. Unlike a count of lock levels
    // plus waiters, it leaves the uncontended lock and unlock one compare-and-swap on the owner word (measured
    // faster); depth, ownership and the wake after the last unlock behave the same.
    AtomicInt<unsigned int> mUseCount;
    // Set while a post is on its way to a waiter that has not run yet: further unlocks then post nothing, so a
    // burst of unlocks costs one wake-up, not one each.
    std::atomic<bool> mbWakePending{false};
    std::atomic<int> mnLockCount;  // written only by the owner
    // 0 when free, else the owner's native id. Compare-and-swap from 0 takes the lock; an owner recognises itself
    // by its own id, which no other thread can store.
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
