#include "runtime/thread/Futex.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

void Futex::Lock() {
    const pthread_t self = GetThreadId();
    if (mUseCount.Increment() != 1 && mOwner.load(std::memory_order_relaxed) != self) {
        // Our increment already counts us as a waiter, so the owner's unlock posts exactly once for us (possibly
        // before we sleep; the post then stays in the semaphore). Without that post we do not own the lock, and
        // taking it anyway would let two threads in, so a broken semaphore ends the process.
        if (!WaitFSemaphore()) {
            std::fprintf(stderr, "Qel::Thread::Futex: the wait semaphore failed (errno %d); cannot take the lock\n",
                         errno);
            std::abort();
        }
    }
    mOwner.store(self, std::memory_order_relaxed);
    mnLockCount.store(mnLockCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void Futex::Unlock() {
    const int depth = mnLockCount.load(std::memory_order_relaxed) - 1;
    mnLockCount.store(depth, std::memory_order_relaxed);
    if (depth > 0) {
        mUseCount.Decrement();
        return;
    }
    mOwner.store(0, std::memory_order_relaxed);
    if (mUseCount.Decrement() != 0) SignalFSemaphore();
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
