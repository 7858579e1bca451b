// A condition variable used with a Mutex, with an absolute time-out.
#pragma once

#include <pthread.h>

#include <cstddef>

#include "runtime/thread/ThreadTime.h"

namespace Qel::Thread {

class Mutex;

struct ConditionParameters {
    bool mbIntraProcess;  // true: private to the process

    // The name is accepted and not kept.
    explicit ConditionParameters(bool bIntraProcess = true, const char* pName = nullptr);
};

struct QelConditionData {
    pthread_cond_t mCV;
    QelConditionData();
};

class Condition {
public:
    explicit Condition(const ConditionParameters* pParameters = nullptr, bool bDefaultParameters = true);
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    bool Init(const ConditionParameters* pParameters);

    // The caller holds pMutex exactly once: the native wait gives up one level of the recursive mutex only.
    // 0 when woken, -2 when the absolute time-out passed, -1 on any other error; the mutex is held again and its
    // lock count is unchanged in every case.
    int Wait(Mutex* pMutex, const ThreadTime& timeoutAbsolute = kTimeoutNone);
    // Wakes every waiter (broadcast) or one; true on success.
    bool Signal(bool bBroadcast = false);

private:
    QelConditionData mConditionData;
};

struct ConditionFactory {
    static Condition* CreateCondition();
    static void DestroyCondition(Condition* pCondition);
    static size_t GetConditionSize();
    static Condition* ConstructCondition(void* pMemory);
    static void DestructCondition(Condition* pCondition);
};

}  // namespace Qel::Thread
