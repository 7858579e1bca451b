/*
 * Runs queued file operations on a thread for each physical device, and maps path names to
 * devices. InsertOp ranks a record in the queue and begins the thread when it is not running.
 * ThreadEntry takes a record, runs one step with the queue mutex released and hands a non-zero
 * result to Complete, which sets the status, runs the callback and wakes the waiters. The queue
 * mutex guards the queue and the running record; the completion mutex covers the status change and
 * the waiting for it. Unregister lets the queue drain before it ends the thread and detaches the
 * driver.
 */
#include "audio/filesys/Device.h"

#include <cstring>

#include "audio/filesys/AsyncOp.h"
#include "audio/filesys/DeviceDriver.h"
#include "audio/filesys/Handle.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Path.h"
#include "runtime/stdc/String.h"

namespace vx::core::filesys {

namespace {

using Qel::Thread::AutoMutex;
using Qel::Thread::ThreadTime;

// The seconds are widened before the multiplication, so a narrow second count cannot overflow: 2 s
// and 345678901 ns give 2000 + 345 = 2345.
long long NowMs() {
    const ThreadTime t = Qel::Thread::GetThreadTime();
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void SleepMs(long long ms) {
    Qel::Thread::ThreadSleep(ThreadTime(ms));
}

}  // namespace

// Because this is noexcept, a null result makes the whole new expression null without running the
// constructor, so a creator has to test the pointer.
void* Device::operator new(size_t size) noexcept {
    return Manager::Allocate(static_cast<unsigned>(size));
}
void Device::operator delete(void* p) {
    Manager::Free(p);
}

Device::Device(DeviceDriver* driver, unsigned flags) : mVirtual((flags & kVirtual) != 0), mpDriver(driver) {
    // A virtual device has no thread to begin and counts as running from construction; a physical
    // one waits until somebody calls Start, at the latest InsertOp.
    if (mVirtual) Start();
}

Device::~Device() = default;

void Device::Start() {
    AutoMutex lock(mQueueMutex);
    // Init comes before the thread begins, so that the first step finds the driver set up.
    if (DeviceDriver* d = GetDriver()) d->Init();
    if (mVirtual) {
        mRunning.store(true);
        return;
    }
    // Under the queue mutex, so that two starters never begin two threads.
    if (mRunning.load()) return;
    Manager* m = Manager::GetInstance();
    Qel::Thread::ThreadParameters parameters;
    if (m) parameters = m->GetThreadParameters();
    // The priority is taken by the thread itself (ThreadEntry), which can fall back to time-sharing.
    const char* name = GetDriver() ? GetDriver()->GetName() : nullptr;
    if ((!parameters.mpName || !*parameters.mpName) && name) parameters.mpName = name;
    // A failed begin leaves mRunning false. InsertOp still queues its record then, and the next
    // InsertOp tries to start again.
    if (mThread.Begin(&Device::ThreadEntry, this, &parameters,
                      Qel::Thread::Thread::GetGlobalRunnableFunctionUserWrapper()) == Qel::Thread::kThreadIdInvalid)
        return;
    const long long begun = NowMs();
    while (!mRunning.load() && NowMs() - begun < 5000) SleepMs(1);
}

int Device::ThreadEntry(void* context) {
    Device* self = static_cast<Device*>(context);
    if (Manager* m = Manager::GetInstance()) {
        const int priority = m->GetThreadParameters().mnPriority;
        // Real time when the process may have it; otherwise the thread stays time-sharing and works the same.
        if (priority != 0) Qel::Thread::SetThreadPriority(priority);
    }
    // Set before the queue mutex is taken: InsertOp holds that mutex while Start waits for this
    // flag, and the other order would stall it for the full 5 seconds.
    self->mRunning.store(true);
    self->mQueueMutex.Lock();
    for (;;) {
        if (self->mQueue.Empty()) {
            if (self->mStopRequested.load()) break;
            if (self->mQueueCondition.Wait(&self->mQueueMutex, Qel::Thread::kTimeoutNone) != 0) break;
        } else {
            AsyncOp* op = self->CheckForOptimalReadOp(self->mQueue.PopFront());
            // These two marks stand for a record that is off the queue but still in use: RemoveOp
            // leaves its completion to this thread, and WaitWhileAsyncOpsExist goes on waiting.
            op->mbInStep = true;
            self->mpRunningOp = op;
            self->mQueueMutex.Unlock();
            int result = op->mpStep(op);
            self->mQueueMutex.Lock();
            op->mbInStep = false;
            self->mpRunningOp = nullptr;
            if (op->mStatus.load() == -1) {
                // Cancelled while its step ran: a step that queued it again is taken back, and the thread completes
                // it, since the canceller found it running and called nobody.
                self->mQueue.Remove(op);
                result = -1;
            }
            // A result of 0 means that the operation goes on: its status stays 0 and nobody is
            // called.
            if (result != 0) {
                // Released first because Complete takes the completion mutex, and a callback
                // running under that one may take the queue mutex through InsertOp. Taking the two
                // in opposite orders could deadlock.
                self->mQueueMutex.Unlock();
                self->Complete(op, result);
                self->mQueueMutex.Lock();
            }
        }
        if (self->mStopRequested.load() && self->mQueue.Empty()) break;
    }
    // Whatever is still queued will never run: fail it, so that nobody waits for it for ever.
    while (AsyncOp* op = self->mQueue.PopFront()) {
        self->mQueueMutex.Unlock();
        self->Complete(op, -2);
        self->mQueueMutex.Lock();
    }
    self->mRunning.store(false);
    self->mQueueMutex.Unlock();
    return 0;
}

void Device::Complete(AsyncOp* op, int result) {
    Device* opDevice;
    {
        AutoMutex lock(mCompletionMutex);
        AsyncOp::Callback callback = op->mpCallback;
        opDevice = op->mpDevice;
        op->mStatus.store(result);
        mLastActivityMs.store(NowMs());
        // The callback may start the record again; op is not touched after it.
        callback(op);
        mCompletionCondition.Signal(true);
    }
    // Clients may be waiting on a device other than the one that ran the step. Its completion
    // mutex is taken only after this device's is released, so the two are not nested.
    if (opDevice && opDevice != this) opDevice->SignalCompletion();
}

void Device::SignalCompletion() {
    // With the mutex held, a waiter that has just read status 0 in Wait is already asleep on the
    // condition, so the signal cannot slip in between.
    AutoMutex lock(mCompletionMutex);
    mCompletionCondition.Signal(true);
}

// The key for read scheduling: a base of 4096 and a position of 100 give 4196. Without a handle or
// driver the base is 0.
uint64_t Device::LocationOf(const AsyncOp* op) const {
    uint64_t base = 0;
    if (op->mpHandle && op->mpHandle->GetDriver())
        base = op->mpHandle->GetDriver()->QueryLocation(op->mpHandle->GetFileHandle());
    return base + op->mPosition;
}

// Start locks the queue mutex again, and ChangeOpPriority calls in with it held, so the mutex has
// to be recursive.
void Device::InsertOp(AsyncOp* op, bool atFront) {
    {
        AutoMutex lock(mQueueMutex);
        if (op->mStatus.load() == -1) return;
        if (!mRunning.load()) Start();
        if (op->mbIsRead) op->mLocation = LocationOf(op);
        if (op->mbTouch) mLastActivityMs.store(NowMs());
        const bool byLocation = Manager::GetInstance() && Manager::GetInstance()->GetReadSchedulePolicy() == 1;
        AsyncOp* e = mQueue.Front();
        // Higher priority comes first, and equals keep their order of arrival. With 5, 3, 3, 1
        // queued, a new 3 goes before the 1, or before the first 3 when atFront is set. Under
        // policy 1 a read also goes before the first equal-priority read that lies further along
        // the medium.
        for (; e; e = List<AsyncOp>::Next(e)) {
            if (op->mPriority > e->mPriority) break;
            if (op->mPriority == e->mPriority) {
                if (byLocation && op->mbIsRead && e->mbIsRead && e->mLocation > op->mLocation) break;
                if (atFront) break;
            }
        }
        mQueue.InsertBefore(op, e);
    }
    mQueueCondition.Signal(false);
}

void Device::ChangeOpPriority(AsyncOp* op, int priority) {
    AutoMutex lock(mQueueMutex);
    if (!mQueue.Contains(op)) return;
    // Rank is decided only at insertion, so the record is taken out and inserted anew, behind its
    // new equals unless location decides. A record off the queue is left alone here.
    mQueue.Remove(op);
    op->mPriority = priority;
    InsertOp(op, false);
}

void Device::RemoveOp(AsyncOp* op) {
    // Carries the outcome out of the locked block, so that SignalCompletion takes the completion
    // mutex only after the queue mutex is released.
    bool removed = false;
    {
        AutoMutex lock(mQueueMutex);
        // Only an operation still pending is cancelled: one that ended meanwhile keeps its result.
        int pending = 0;
        if (!op->mStatus.compare_exchange_strong(pending, -1)) return;
        // A step in progress that has queued its operation again is completed by the device thread.
        if (mQueue.Contains(op)) {
            mQueue.Remove(op);
            if (!op->mbInStep) {
                removed = true;
                op->mpCallback(op);
            }
        }
    }
    // Waiters learn of the cancel too.
    if (removed) SignalCompletion();
}

// Under policy 1 this makes reads of equal priority sweep forward over the medium. The caller
// holds the queue mutex and has already popped op.
AsyncOp* Device::CheckForOptimalReadOp(AsyncOp* op) {
    Manager* m = Manager::GetInstance();
    if (!op->mbIsRead || !m || m->GetReadSchedulePolicy() != 1) return op;
    uint64_t location = op->mLocation;
    // Only a read behind the last one is reconsidered; 0 means that no location is remembered yet.
    // With the last at 500, op at 100 and 300, 700 queued, 700 runs and 100 goes back to the
    // front. Next time nothing lies beyond 700, so 100 runs and a new sweep begins.
    if (mLastReadLocation != 0 && location < mLastReadLocation) {
        AsyncOp* chosen = nullptr;
        for (AsyncOp* e = mQueue.Front(); e && e->mbIsRead && e->mPriority == op->mPriority;
             e = List<AsyncOp>::Next(e)) {
            if (e->mLocation > mLastReadLocation) {
                chosen = e;
                break;
            }
        }
        if (chosen) {
            mQueue.Remove(chosen);
            mQueue.PushFront(op);
            op = chosen;
            location = chosen->mLocation;
        }
    }
    mLastReadLocation = location;
    return op;
}

bool Device::Wait(const AsyncOp* op, const ThreadTime& timeout) {
    AutoMutex lock(mCompletionMutex);
    // The condition is tested again after each wake-up, since the signal goes to all waiters of
    // the device and may concern another record.
    while (op->mStatus.load() == 0 && timeout > Qel::Thread::GetThreadTime())
        mCompletionCondition.Wait(&mCompletionMutex, timeout);
    return timeout == Qel::Thread::kTimeoutNone;
}

void Device::WaitWhileAsyncOpsExist() {
    for (;;) {
        {
            AutoMutex lock(mQueueMutex);
            if (mQueue.Empty() && !mpRunningOp) return;
        }
        // Sleeps with the queue mutex released, so that the device thread can get on.
        SleepMs(1);
    }
}

// Before the first activity the stamp is 0, and the result is the clock reading itself.
unsigned Device::GetIdleTime() const {
    return static_cast<unsigned>(NowMs() - mLastActivityMs.load());
}

void Device::Unregister() {
    if (mRunning.load()) {
        WaitWhileAsyncOpsExist();
        if (!mVirtual) {
            {
                AutoMutex lock(mQueueMutex);
                // ThreadEntry tests the flag and begins to wait under this mutex; set without it,
                // the flag and its signal could fall between the two and the thread would sleep
                // on.
                mStopRequested.store(true);
            }
            mQueueCondition.Signal(true);
            while (mRunning.load()) SleepMs(1);
        }
        // A device thread clears mRunning after its last step and callback, so it no longer uses
        // the driver when the roots are freed.
        if (DeviceDriver* d = GetDriver()) d->Restore();
    } else if (!mVirtual) {
        mStopRequested.store(true);
    }
    mpDriver.store(nullptr);
}

Device* Device::GetInstance(const char* path, char* fullPath, unsigned fullPathSize) {
    Manager* m = Manager::GetInstance();
    if (!m || !path) return nullptr;
    const char* text = path;
    if (fullPath) {
        if (PathIsRooted(path)) {
            if (std::strlen(path) >= fullPathSize) return nullptr;
            std::strcpy(fullPath, path);
        } else {
            // With "cd:/data" as working directory, "./a.snd" becomes "cd:/data/a.snd". A path
            // that starts with a separator keeps only the "cd:" part.
            const char* cwd = m->GetCWD();
            if (path[0] == '.' && (path[1] == '/' || path[1] == '\\')) path += 2;
            size_t keep = std::strlen(cwd);
            const bool fromRoot = path[0] == '/' || path[0] == '\\';
            if (fromRoot) {
                const char* colon = std::strchr(cwd, ':');
                if (colon) keep = static_cast<size_t>(colon - cwd) + 1;
            }
            const size_t total = keep + (fromRoot ? 0 : 1) + std::strlen(path);
            // The terminator needs a byte too, so a total equal to the buffer size is already too
            // long.
            if (total >= fullPathSize) return nullptr;
            std::memcpy(fullPath, cwd, keep);
            fullPath[keep] = 0;
            if (!fromRoot) std::strcat(fullPath, "/");
            std::strcat(fullPath, path);
        }
        text = fullPath;
    }
    char deviceName[16] = {};
    if (const char* colon = std::strchr(text, ':')) {
        size_t n = static_cast<size_t>(colon - text) + 1;
        // Root names keep at most 15 characters (AddRoot), so the name is cut to the same length
        // before it is compared.
        if (n > 15) n = 15;
        std::memcpy(deviceName, text, n);
    }
    // The lock covers the search only, not the caller's later use of the device.
    Qel::Thread::AutoMutex lock(m->GetDeviceListMutex());
    if (deviceName[0]) {
        for (Device* d = m->GetDeviceList().Front(); d; d = List<Device>::Next(d)) {
            DeviceDriver* driver = d->GetDriver();
            if (!driver) continue;
            for (const DeviceRoot* r = driver->GetRootList().Front(); r; r = List<DeviceRoot>::Next(r))
                if (Qel::StdC::Stricmp(r->mName, deviceName) == 0) return d;
        }
        return nullptr;
    }
    if (text[0] == '/' || text[0] == '\\' || (text[0] == '.' && text[1] == '/')) {
        for (Device* d = m->GetDeviceList().Front(); d; d = List<Device>::Next(d)) {
            DeviceDriver* driver = d->GetDriver();
            if (!driver) break;
            if (!driver->GetRootList().Empty() && d != m->GetNullDevice()) return d;
        }
        return nullptr;
    }
    // Reached by a relative name when no fullPath was given; the null device then stands for the
    // search path.
    return m->GetNullDevice();
}

}  // namespace vx::core::filesys
