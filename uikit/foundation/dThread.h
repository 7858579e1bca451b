#pragma once
// The thread object. The toolkit runs on the main thread only, so there is exactly one thread object for the
// whole process (identifier 0xDEADBEAF), kept in the thread table, and its run loop. Both are made while the
// class records are built, before main, so the timers and the root view always find them.

#include <cstdint>

#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dRunLoop;

class dThread : public dObject {
    D_DECLARE_CLASS(dThread, dObject)

public:
    static constexpr int32_t kMainThreadIdentifier = int32_t(0xDEADBEAF);

    // The thread object of the caller: the one thread object, made on the first call.
    static dThread* currentThread();
    // The same object on every call (until shutdown_dThread, after which a new one is made on demand).
    static dThread* mainThread();
    bool isMainThread() const;
    // Made on first use and kept.
    dRunLoop* runLoop();
    int32_t threadIdentifier() const { return m_threadIdentifier; }

    void dealloc() override;

    // The record's hooks: the constructor makes the main thread and its run loop, the destructor drops the
    // thread table if shutdown_dThread has not.
    static void _staticCtor();
    static void _staticDtor();

private:
    dRunLoop* m_runLoop = nullptr;
    int32_t m_threadIdentifier = 0;
};

// Releases the thread table, hence the thread, its run loop and every timer still installed.
void shutdown_dThread();

}  // namespace Kestrin
