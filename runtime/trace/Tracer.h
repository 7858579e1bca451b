// The default tracer: prints each message to standard output, with a location line for levels of 100 and
// above, and shows dialog messages through the display function. It filters nothing.
#pragma once

#include "runtime/thread/Atomic.h"
#include "runtime/thread/Mutex.h"
#include "runtime/trace/Trace.h"

namespace Qel::Trace {

class Tracer : public ITracer, public ZoneObject {
public:
    static constexpr size_t kBufferSize = 2048;

    Tracer();
    ~Tracer() override;

    int AddRef() override;
    int Release() override;
    void* AsInterface(InterfaceId iid) override;

    int Trace(const TraceHelper& helper, const char* pText) override;
    // Messages of kBufferSize characters or more are dropped (result 0).
    int TraceV(const TraceHelper& helper, const char* pFormat, va_list args) override;
    bool IsFiltered(const TraceHelper&) override { return false; }  // The default tracer filters nothing.
    void SetFlushOnWrite(bool bFlush) override { mbFlushOnWrite = bFlush; }
    bool GetFlushOnWrite() const override { return mbFlushOnWrite; }

    virtual void FinalRelease();

private:
    char mBuffer[kBufferSize];
    bool mbBusy = false;  // a message of the locking thread is being written; guarded by mMutex
    bool mbFlushOnWrite = true;
    Qel::Thread::AtomicInt<int> mnRefCount{0};
    Qel::Thread::Mutex mMutex;
};

}  // namespace Qel::Trace
