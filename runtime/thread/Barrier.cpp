/*
 * Counts arrivals down under a pthread mutex and parks early threads on a condition variable until
 * the last arrival advances a cycle number. Init builds both native objects and sets the valid
 * flag last. Wait and the destructor test that flag, so a barrier without a successful Init fails
 * its waits and destroys nothing.
 */
#include "runtime/thread/Barrier.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

BarrierParameters::BarrierParameters(int height, bool bIntraProcess, const char* pName)
    : mHeight(height), mbIntraProcess(bIntraProcess), mName() {
    // The array starts zeroed and its last byte is never written, so a longer name still ends in a
    // terminator.
    if (pName) std::strncpy(mName, pName, sizeof(mName) - 1);
}

Barrier::Barrier(int height) {
    const BarrierParameters parameters(height);
    Init(&parameters);
}

Barrier::Barrier(const BarrierParameters* pParameters, bool bDefaultParameters) {
    if (pParameters) {
        Init(pParameters);
    } else if (bDefaultParameters) {
        const BarrierParameters defaults;
        Init(&defaults);
    }
}

Barrier::~Barrier() {
    if (mBarrierData.mbValid) {
        pthread_cond_destroy(&mBarrierData.mCV);
        pthread_mutex_destroy(&mBarrierData.mMutex);
    }
}

bool Barrier::Init(const BarrierParameters* pParameters) {
    QelBarrierData& d = mBarrierData;
    if (!pParameters || d.mbValid) return false;
    const int shared = pParameters->mbIntraProcess ? PTHREAD_PROCESS_PRIVATE : PTHREAD_PROCESS_SHARED;
    pthread_mutexattr_t mutexAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_mutexattr_setpshared(&mutexAttributes, shared);
    const int mutexResult = pthread_mutex_init(&d.mMutex, &mutexAttributes);
    pthread_mutexattr_destroy(&mutexAttributes);
    if (mutexResult != 0) return false;
    pthread_condattr_t conditionAttributes;
    pthread_condattr_init(&conditionAttributes);
    pthread_condattr_setpshared(&conditionAttributes, shared);
    const int conditionResult = pthread_cond_init(&d.mCV, &conditionAttributes);
    pthread_condattr_destroy(&conditionAttributes);
    if (conditionResult != 0) {
        // Undone here because the destructor skips a barrier that never became valid.
        pthread_mutex_destroy(&d.mMutex);
        return false;
    }
    d.mnHeight = pParameters->mHeight;
    d.mnCurrent = pParameters->mHeight;
    d.mnCycle = 0;
    d.mbValid = true;
    return true;
}

int Barrier::Wait(const ThreadTime& timeoutAbsolute) {
    QelBarrierData& d = mBarrierData;
    if (!d.mbValid) return -1;
    if (pthread_mutex_lock(&d.mMutex) != 0) return -1;
    // Remembered under the mutex: a changed cycle number is what proves release. The arrival count
    // cannot, as it is refilled the moment a cycle completes, and a wake-up alone may be spurious.
    const int cycle = d.mnCycle;
    int result;
    // With height 3 the count goes 3, 2, 1 and the first two threads wait; the third brings it to
    // 0 and takes the other branch. With height 0 or 1 no caller waits.
    if (--d.mnCurrent > 0) {
        int oldState;
        // The native waits are cancellation points. A thread cancelled there would leave with the
        // mutex held and its arrival still counted.
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState);
        int rc = 0;
        while (cycle == d.mnCycle && rc == 0) {
            // The "none" time-out is no valid absolute time for the native timed wait.
            rc = timeoutAbsolute == kTimeoutNone ? pthread_cond_wait(&d.mCV, &d.mMutex)
                                                 : pthread_cond_timedwait(&d.mCV, &d.mMutex, &timeoutAbsolute);
        }
        pthread_setcancelstate(oldState, nullptr);
        if (cycle != d.mnCycle) {
            result = 1;  // released, even when the time-out passed at the same moment
        } else {
            // Gone without completing the cycle: the place is free again, or the next cycle would start early.
            ++d.mnCurrent;
            result = rc == ETIMEDOUT ? -2 : -1;
        }
    } else {
        // Both fields change before the mutex is released, so a thread may arrive for the next
        // cycle while slower ones have yet to wake; those still see a different cycle number.
        ++d.mnCycle;
        d.mnCurrent = d.mnHeight;
        result = pthread_cond_broadcast(&d.mCV) == 0 ? 0 : -1;
    }
    pthread_mutex_unlock(&d.mMutex);
    return result;
}

Barrier* BarrierFactory::CreateBarrier() {
    void* p = Detail::AllocObject(sizeof(Barrier));
    return p ? new (p) Barrier : nullptr;
}

void BarrierFactory::DestroyBarrier(Barrier* pBarrier) {
    if (!pBarrier) return;
    pBarrier->~Barrier();
    Detail::FreeObject(pBarrier);
}

}  // namespace Qel::Thread
