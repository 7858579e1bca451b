/*
 * Wraps a pthread condition variable and keeps the lock count of the Mutex it is used with in
 * step. The native wait releases and retakes the pthread mutex without going through Mutex::Lock
 * and Unlock, so Wait adjusts the count itself on both sides of it. The factory functions either
 * allocate the object or build it in memory the caller supplies.
 */
#include "runtime/thread/Condition.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/thread/Mutex.h"
#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

ConditionParameters::ConditionParameters(bool bIntraProcess, const char*) : mbIntraProcess(bIntraProcess) {}

QelConditionData::QelConditionData() {
    std::memset(&mCV, 0, sizeof(mCV));
}

Condition::Condition(const ConditionParameters* pParameters, bool bDefaultParameters) {
    if (pParameters) {
        Init(pParameters);
    } else if (bDefaultParameters) {
        ConditionParameters defaults;
        Init(&defaults);
    }
}

Condition::~Condition() {
    pthread_cond_destroy(&mConditionData.mCV);
}

bool Condition::Init(const ConditionParameters* pParameters) {
    if (!pParameters) return false;
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setpshared(&attr, pParameters->mbIntraProcess ? PTHREAD_PROCESS_PRIVATE : PTHREAD_PROCESS_SHARED);
    const int rc = pthread_cond_init(&mConditionData.mCV, &attr);
    pthread_condattr_destroy(&attr);
    return rc == 0;
}

// A return of 0 may also be a spurious wake-up, so callers test their own condition again in a
// loop.
int Condition::Wait(Mutex* pMutex, const ThreadTime& timeoutAbsolute) {
    QelMutexData* pData = pMutex->GetPlatformData();
    // Lowered while the mutex is still held. With a count of 1 it drops to 0, so a thread that
    // locks during the wait gets 1 from Lock, not 2.
    pData->SimulateLock(false);
    int rc;
    if (timeoutAbsolute == kTimeoutNone)
        rc = pthread_cond_wait(&mConditionData.mCV, &pData->mMutex);
    else
        rc = pthread_cond_timedwait(&mConditionData.mCV, &pData->mMutex, &timeoutAbsolute);
    pData->SimulateLock(true);
    if (rc == 0) return 0;
    return rc == ETIMEDOUT ? -2 : -1;
}

// A signal is not stored: with no thread waiting it has no effect.
bool Condition::Signal(bool bBroadcast) {
    const int rc = bBroadcast ? pthread_cond_broadcast(&mConditionData.mCV) : pthread_cond_signal(&mConditionData.mCV);
    return rc == 0;
}

Condition* ConditionFactory::CreateCondition() {
    void* p = Detail::AllocObject(sizeof(Condition));
    return p ? new (p) Condition : nullptr;
}

void ConditionFactory::DestroyCondition(Condition* pCondition) {
    if (!pCondition) return;
    pCondition->~Condition();
    Detail::FreeObject(pCondition);
}

size_t ConditionFactory::GetConditionSize() {
    return sizeof(Condition);
}

Condition* ConditionFactory::ConstructCondition(void* pMemory) {
    return new (pMemory) Condition;
}

void ConditionFactory::DestructCondition(Condition* pCondition) {
    pCondition->~Condition();
}

}  // namespace Qel::Thread
