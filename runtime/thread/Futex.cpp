/*
 * Holds the slow path of the lock: waiters count themselves, sleep on a semaphore and compete for
 * the owner word again after each wake-up. An unlock that sees waiters comes through WakeWaiter,
 * which keeps at most one post under way.
 */
#include "runtime/thread/Futex.h"

#include <cerrno>
#include <new>

#include "runtime/thread/Thread.h"
#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

Futex::Futex() : mUseCount(0), mnLockCount(0), mOwner(0) {
    CreateFSemaphore();
}

Futex::~Futex() {
    DestroyFSemaphore();
}

void Futex::CreateFSemaphore() {
    sem_init(&mSemaphore, 0, 0);
}

void Futex::DestroyFSemaphore() {
    while (sem_destroy(&mSemaphore) != 0 && errno == EBUSY) ThreadSleep(kTimeoutYield);
}

void Futex::SignalFSemaphore() {
    sem_post(&mSemaphore);
}

bool Futex::WaitFSemaphore() {
    for (;;) {
        if (sem_wait(&mSemaphore) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool Futex::WaitFSemaphore(const ThreadTime&) {
    return WaitFSemaphore();
}

// Counting comes before the first try, so an unlock that misses this waiter has already freed the
// owner word for that try to find.
void Futex::LockContended(pthread_t self) {
    mUseCount.Increment();
    for (;;) {
        pthread_t expected = 0;
        if (mOwner.compare_exchange_strong(expected, self, std::memory_order_seq_cst, std::memory_order_seq_cst)) break;
        // The lock is taken only by the compare-and-swap above, so a semaphore that fails cannot let two threads
        // in: the waiter then polls every millisecond instead of sleeping until a post.
        if (!WaitFSemaphore()) ThreadSleep(ThreadTime(0, 1000000));
        // Cleared before the retry: if the retry fails, the current owner's later unlock can post
        // again. Cleared after it, that post could be suppressed and the waiter would sleep on.
        mbWakePending.store(false, std::memory_order_seq_cst);
    }
    mUseCount.Decrement();
    // A plain 1 is enough, since the previous owner brought the depth to 0 before freeing the
    // owner word.
    mnLockCount.store(1, std::memory_order_relaxed);
}

void Futex::WakeWaiter() {
    if (!mbWakePending.exchange(true, std::memory_order_seq_cst)) SignalFSemaphore();
}

Futex* FutexFactory::CreateFutex() {
    void* p = Detail::AllocObject(sizeof(Futex));
    return p ? new (p) Futex : nullptr;
}

void FutexFactory::DestroyFutex(Futex* pFutex) {
    if (!pFutex) return;
    pFutex->~Futex();
    Detail::FreeObject(pFutex);
}

size_t FutexFactory::GetFutexSize() {
    return sizeof(Futex);
}

Futex* FutexFactory::ConstructFutex(void* pMemory) {
    return new (pMemory) Futex;
}

void FutexFactory::DestructFutex(Futex* pFutex) {
    pFutex->~Futex();
}

}  // namespace Qel::Thread
