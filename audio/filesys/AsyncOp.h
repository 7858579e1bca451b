// One asynchronous open, close, read or write. The client owns the record and starts it with Open, Close, Read
// or Write; a device thread runs it in steps (a read moves at most one read quantum per step and goes back into
// the queue between steps). When it ends, its status is set and the client's callback runs on the device thread.
//
// Status: -3 never started, 0 queued or in progress, 1 done, -1 cancelled, -2 failed (no file, the device is
// gone, or the driver gave up on a read after an error). The callback runs once per start that reached a queue.
//
// Threads: starts, SetPriority, Cancel and the result queries from any thread; one operation per record at a
// time (never restarted while its status is 0, except from its own callback).
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/filesys/FsList.h"
#include "runtime/thread/ThreadTime.h"

namespace vx::core::filesys {

class Device;
class Handle;

class AsyncOp {
public:
    using Callback = void (*)(AsyncOp* op);

    AsyncOp();
    ~AsyncOp();
    AsyncOp(const AsyncOp&) = delete;
    AsyncOp& operator=(const AsyncOp&) = delete;

    void Open(const char* name, unsigned flags, Callback callback, void* context, int priority);
    void Close(Handle* handle, Callback callback, void* context, int priority);
    void Read(Handle* handle, void* buffer, uint64_t position, uint64_t size, Callback callback, void* context,
              int priority);
    void Write(Handle* handle, const void* data, uint64_t position, uint64_t size, Callback callback, void* context,
               int priority);

    void SetPriority(int priority);
    void Cancel();
    // The time-out is absolute; kTimeoutImmediate answers at once, kTimeoutNone waits without limit.
    int GetStatus(const Qel::Thread::ThreadTime& timeout);
    int Wait() { return GetStatus(Qel::Thread::kTimeoutNone); }
    Handle* GetResultHandle() const;
    uint64_t GetResultSize() const;
    void* GetContext() const { return mpContext; }
    int GetPriority() const { return mPriority; }
    bool IsRead() const { return mbIsRead; }
    uint64_t GetPosition() const { return mPosition; }
    Handle* GetHandle() const { return mpHandle; }
    const char* GetName() const { return mName; }

    static int DoOpen(AsyncOp* op);
    static int DoClose(AsyncOp* op);
    static int DoRead(AsyncOp* op);
    static int ProcessRead(AsyncOp* op);
    static int DoWrite(AsyncOp* op);
    static unsigned GetNumberOfBytesToRead(AsyncOp* op);

    ListLinks<AsyncOp> mLinks;

private:
    friend class Device;
    friend int InsertOpWithStatusUpdate(AsyncOp* op);
    Device* EffectiveDevice() const;
    void ClearProcessing();

    std::atomic<int> mStatus{-3};
    bool mbIsRead = false;
    std::atomic<int> mPriority{0};
    Handle* mpHandle = nullptr;
    void* mpContext = nullptr;
    Callback mpCallback;
    unsigned mOpenFlags = 0;
    uint64_t mPosition = 0;
    uint64_t mRemaining = 0;
    uint8_t* mpBuffer = nullptr;
    uint64_t mBytesDone = 0;
    // Atomic: an open found along the search path moves to the device that opened it while clients wait.
    std::atomic<Device*> mpDevice{nullptr};
    int (*mpStep)(AsyncOp*) = nullptr;
    void* mpProcessingContext = nullptr;
    Device* mpProcessingDevice = nullptr;
    bool mbTouch = true;
    // Set by the device when a read is queued: where its bytes lie on the medium.
    uint64_t mLocation = 0;
    // Guarded by the queue mutex of the device that runs the step.
    bool mbInStep = false;
    char mName[256] = {};
};

void DefaultAsyncOpCallback(AsyncOp* op);
int InsertOpWithStatusUpdate(AsyncOp* op);

}  // namespace vx::core::filesys
