// A barrier that releases a group of threads together: each Wait blocks until height threads have arrived, the
// last of them completes the cycle and the barrier is ready for the next one at once.
#pragma once

#include <pthread.h>

#include "runtime/thread/ThreadTime.h"

namespace Qel::Thread {

struct BarrierParameters {
    int mHeight;  // the number of threads a cycle waits for
    bool mbIntraProcess;
    char mName[16];  // at most 15 characters are kept; not used

    explicit BarrierParameters(int height = 0, bool bIntraProcess = true, const char* pName = nullptr);
};

struct QelBarrierData {
    pthread_cond_t mCV;
    pthread_mutex_t mMutex;
    int mnHeight = 0;
    int mnCurrent = 0;  // threads still missing in this cycle
    int mnCycle = 0;
    bool mbValid = false;
};

class Barrier {
public:
    explicit Barrier(int height);
    explicit Barrier(const BarrierParameters* pParameters = nullptr, bool bDefaultParameters = true);
    ~Barrier();
    Barrier(const Barrier&) = delete;
    Barrier& operator=(const Barrier&) = delete;

    // False for null parameters, an already valid barrier, or native objects that cannot be made.
    bool Init(const BarrierParameters* pParameters);
    // 0 for the one thread that completed the cycle, 1 for the others it released, -2 when the absolute time-out
    // passed first (the thread then no longer counts as arrived), -1 on error or for a barrier that is not valid.
    int Wait(const ThreadTime& timeoutAbsolute = kTimeoutNone);

private:
    QelBarrierData mBarrierData;
};

struct BarrierFactory {
    static Barrier* CreateBarrier();
    static void DestroyBarrier(Barrier* pBarrier);
};

}  // namespace Qel::Thread
