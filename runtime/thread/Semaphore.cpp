/*
 * Pairs a native POSIX semaphore, which does the blocking, with an atomic count that callers can
 * read and that Post checks against the maximum. Post raises the count before each native post and
 * Wait lowers it after a native wait succeeds, so a woken waiter finds its unit already counted.
 * Init gives both the same start value and has to succeed before either is used.
 */
#include "runtime/thread/Semaphore.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/thread/Thread.h"
#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

SemaphoreParameters::SemaphoreParameters(int initialCount, bool bShared, const char*)
    : mInitialCount(initialCount), mMaxCount(2147483647), mbShared(bShared) {}

QelSemaphoreData::QelSemaphoreData() : mnCount(0), mnMaxCount(2147483647), mbShared(false) {
    std::memset(&mSemaphore, 0, sizeof(mSemaphore));
}

Semaphore::Semaphore(const SemaphoreParameters* pParameters, bool bDefaultParameters) {
    if (pParameters) {
        Init(pParameters);
    } else if (bDefaultParameters) {
        SemaphoreParameters defaults;
        Init(&defaults);
    }
}

Semaphore::Semaphore(int initialCount) {
    SemaphoreParameters parameters(initialCount, true);
    Init(&parameters);
}

Semaphore::~Semaphore() {
    while (sem_destroy(&mSemaphoreData.mSemaphore) != 0 && errno == EBUSY) ThreadSleep(kTimeoutYield);
}

bool Semaphore::Init(const SemaphoreParameters* pParameters) {
    if (!pParameters) return false;
    const int initial = pParameters->mInitialCount < 0 ? 0 : pParameters->mInitialCount;
    mSemaphoreData.mnCount = initial;
    mSemaphoreData.mnMaxCount = pParameters->mMaxCount;
    mSemaphoreData.mbShared = pParameters->mbShared;
    if (sem_init(&mSemaphoreData.mSemaphore, mSemaphoreData.mbShared ? 1 : 0, static_cast<unsigned>(initial)) == 0)
        return true;
    // A refused shared semaphore is tried again as a private one, and mbShared then records what
    // was obtained.
    if (mSemaphoreData.mbShared && sem_init(&mSemaphoreData.mSemaphore, 0, static_cast<unsigned>(initial)) == 0) {
        mSemaphoreData.mbShared = false;
        return true;
    }
    std::memset(&mSemaphoreData.mSemaphore, 0, sizeof(mSemaphoreData.mSemaphore));
    return false;
}

int Semaphore::Wait(const ThreadTime& timeoutAbsolute) {
    sem_t* s = &mSemaphoreData.mSemaphore;
    if (timeoutAbsolute == kTimeoutNone) {
        int rc;
        while ((rc = sem_wait(s)) != 0 && errno == EINTR) {
        }
        if (rc != 0) return -1;
    } else if (timeoutAbsolute == kTimeoutImmediate) {
        if (sem_trywait(s) != 0) return errno == EAGAIN ? -2 : -1;
    } else {
        // The timed wait polls: one try comes before the clock is read, so a time-out already past
        // can still take a free unit, and later tries follow sleeps of a millisecond.
        int rc = sem_trywait(s);
        // errno is copied at once because the clock and sleep calls below may change it.
        int err = rc != 0 ? errno : 0;
        while (rc != 0 && (err == EAGAIN || err == EINTR) && GetThreadTime() < timeoutAbsolute) {
            ThreadSleep(ThreadTime(0, 1000000));
            rc = sem_trywait(s);
            err = rc != 0 ? errno : 0;
        }
        if (rc != 0) return err == EAGAIN ? -2 : -1;
    }
    return mSemaphoreData.mnCount.Decrement();
}

int Semaphore::Post(int count) {
    const long long c = mSemaphoreData.mnCount.GetValue();
    long long request = count;
    if (request < 0) return -1;
    // Cuts the request to the room left: with a maximum of 5, a count of 4 and a request of 3, 5 -
    // 3 = 2 is below 4, so 1 unit is posted. A count already above the maximum makes the request
    // negative.
    if (static_cast<long long>(mSemaphoreData.mnMaxCount) - request < c) request = mSemaphoreData.mnMaxCount - c;
    if (request < 0) return -1;
    int result = 0;
    for (; request > 0; --request) {
        result = mSemaphoreData.mnCount.Increment();
        if (sem_post(&mSemaphoreData.mSemaphore) != 0) {
            // Takes back only the unit that failed; units posted earlier in the loop stay
            // released.
            mSemaphoreData.mnCount.Decrement();
            return -1;
        }
    }
    return result;
}

Semaphore* SemaphoreFactory::CreateSemaphore() {
    void* p = Detail::AllocObject(sizeof(Semaphore));
    return p ? new (p) Semaphore : nullptr;
}

void SemaphoreFactory::DestroySemaphore(Semaphore* pSemaphore) {
    if (!pSemaphore) return;
    pSemaphore->~Semaphore();
    Detail::FreeObject(pSemaphore);
}

size_t SemaphoreFactory::GetSemaphoreSize() {
    return sizeof(Semaphore);
}

Semaphore* SemaphoreFactory::ConstructSemaphore(void* pMemory) {
    return new (pMemory) Semaphore;
}

// Runs the destructor only; memory given to ConstructSemaphore stays with the caller.
void SemaphoreFactory::DestructSemaphore(Semaphore* pSemaphore) {
    pSemaphore->~Semaphore();
}

}  // namespace Qel::Thread
