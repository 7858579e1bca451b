// A Device puts one DeviceDriver behind a queue of asynchronous operations and a thread of its own that runs
// them one step at a time, highest priority first. A virtual device (flag bit 0) has no thread: its files live
// inside files of another device, its opens run on the null device's thread. Device::GetInstance maps a name to
// the device that serves it.
//
// Threads: any thread may queue, re-prioritise, remove and wait for operations. The queue, running and stop
// requested are guarded by the queue mutex; completion status and callbacks by the completion mutex of the
// executing device, with which held the completion callback runs on the device thread. A callback may start
// a new operation but must not wait for one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "audio/filesys/FsList.h"
#include "runtime/thread/Condition.h"
#include "runtime/thread/Mutex.h"
#include "runtime/thread/Thread.h"

namespace vx::core::filesys {

class AsyncOp;
class DeviceDriver;

class Device {
public:
    enum : unsigned { kVirtual = 1 };

    Device(DeviceDriver* driver, unsigned flags);
    // Neither stops the thread nor waits: the manager does that first.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void Start();
    static int ThreadEntry(void* device);
    void InsertOp(AsyncOp* op, bool atFront);
    void ChangeOpPriority(AsyncOp* op, int priority);
    void RemoveOp(AsyncOp* op);
    AsyncOp* CheckForOptimalReadOp(AsyncOp* op);
    // True only for the infinite time-out; the caller reads the status to learn whether the operation ended.
    bool Wait(const AsyncOp* op, const Qel::Thread::ThreadTime& timeout);
    void WaitWhileAsyncOpsExist();
    unsigned GetIdleTime() const;
    void Unregister();

    // Absolute form of path in fullPath (fullPathSize bytes) when given; null when no device serves the name, or
    // when the absolute form does not fit.
    static Device* GetInstance(const char* path, char* fullPath, unsigned fullPathSize = 256);

    bool IsRunning() const { return mRunning.load(); }
    Qel::Thread::Thread* GetThread() { return &mThread; }
    const Qel::Thread::Thread* GetThread() const { return &mThread; }
    bool IsVirtual() const { return mVirtual; }
    bool IsRegistered() const { return !mStopRequested.load(); }
    DeviceDriver* GetDriver() const { return mpDriver.load(); }
    // Signals every waiter for a result of this device.
    void SignalCompletion();

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    ListLinks<Device> mLinks;

private:
    void Complete(AsyncOp* op, int result);
    uint64_t LocationOf(const AsyncOp* op) const;

    std::atomic<bool> mRunning{false};
    std::atomic<bool> mStopRequested{false};
    bool mVirtual;
    List<AsyncOp> mQueue;
    // The operation whose step runs now, off the queue; guarded by the queue mutex.
    AsyncOp* mpRunningOp = nullptr;
    Qel::Thread::Mutex mQueueMutex;
    Qel::Thread::Condition mQueueCondition;
    Qel::Thread::Thread mThread;
    Qel::Thread::Mutex mCompletionMutex;
    Qel::Thread::Condition mCompletionCondition;
    // Milliseconds of the thread clock; 0 until the first activity.
    std::atomic<long long> mLastActivityMs{0};
    std::atomic<DeviceDriver*> mpDriver;
    uint64_t mLastReadLocation = 0;
};

}  // namespace vx::core::filesys
