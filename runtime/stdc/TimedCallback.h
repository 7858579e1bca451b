// Periodic and one-shot callbacks driven by one of three clocks: elapsed nanoseconds, update passes (ticks) or
// user events. A manager runs them either from the application's Update calls or from a worker thread of its
// own. Callback functions run inside a pass with the manager's (recursive) lock held, so they may start, stop,
// add and remove callbacks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "runtime/stdc/Random.h"
#include "runtime/stdc/Stopwatch.h"
#include "runtime/thread/Atomic.h"
#include "runtime/thread/Mutex.h"
#include "runtime/thread/Thread.h"

namespace Qel::StdC {

class Callback;
class ICallbackManager;

// Called with the clock value of the pass and the clock's advance since the last firing. With reference messages
// enabled it also receives (0, 0), take a reference, and (1, 0), release one.
using CallbackFunctionType = void (*)(Callback* pCallback, void* pContext, uint64_t nValue, uint64_t nDelta);

class Callback {
public:
    enum Type : int32_t {
        kCallbackTypeTime = 0,       // nanoseconds of the manager's clock
        kCallbackTypeTick = 1,       // the manager's pass count
        kCallbackTypeUserEvent = 2,  // the manager's user-event count
    };

    Callback();
    Callback(CallbackFunctionType pFunction, void* pContext, uint64_t nPeriod, uint64_t nPrecision = 500000,
             Type type = kCallbackTypeTime, bool bEnableRefCount = false);
    virtual ~Callback();
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;

    // A null function installs one that stops the callback at its first firing.
    bool SetFunctionInfo(CallbackFunctionType pFunction, void* pContext, bool bEnableRefCount);
    void GetFunctionInfo(CallbackFunctionType& pFunction, void*& pContext) const;
    void Call(uint64_t nValue, uint64_t nDelta);

    uint64_t GetPeriod() const { return mnPeriodValue; }
    bool SetPeriod(uint64_t n) {
        mnPeriodValue = n;
        return true;
    }
    uint64_t GetPrecision() const { return mnPrecisionValue; }
    bool SetPrecision(uint64_t n) {
        mnPrecisionValue = n;
        return true;
    }
    Type GetType() const { return mnCallbackType; }
    bool SetType(Type t) {
        mnCallbackType = t;
        return true;
    }
    bool IsStarted() const { return mStartedFlag.GetValue() != 0; }

    // On the given manager, or on the default manager when none is given. True when the manager accepted it.
    bool Start(ICallbackManager* pManager, bool bOnce = false);
    void Stop();

    void AddRefCallback() { Call(0, 0); }
    void ReleaseCallback() { Call(1, 0); }

protected:
    friend class CallbackManager;

    uint64_t mnPeriodValue;
    uint64_t mnPrecisionValue;  // only the low 32 bits are used, as a signed spread
    ICallbackManager* mpManager;
    CallbackFunctionType mpCallbackFunction;
    void* mpCallbackContext;
    Type mnCallbackType;
    Qel::Thread::AtomicInt<int> mStartedFlag;
    bool mbFireOnce;
    bool mbSendRefMessages;
    int64_t mnDueValue;        // guarded by the manager's lock
    int64_t mnLastFiredValue;  // guarded by the manager's lock
};

class ICallbackManager {
public:
    virtual ~ICallbackManager() {}
    virtual void Update() = 0;
    virtual void OnUserEvent() = 0;
    virtual int64_t GetTime() = 0;
    virtual bool Add(Callback* pCallback, bool bOnce) = 0;
    virtual bool Remove(Callback* pCallback) = 0;
};

class CallbackManager : public ICallbackManager {
public:
    // Slots for the callbacks; 8 live inside the manager so that small sets need no heap. A slot may hold null
    // (a removed callback waiting for the next pass to compact it).
    class CallbackVector {
    public:
        CallbackVector() : mpBegin(mInlineSlots), mpEnd(mInlineSlots), mpCapacityEnd(mInlineSlots + kInlineCount) {}
        ~CallbackVector();
        CallbackVector(const CallbackVector&) = delete;
        CallbackVector& operator=(const CallbackVector&) = delete;
        uint32_t size() const { return static_cast<uint32_t>(mpEnd - mpBegin); }
        uint32_t capacity() const { return static_cast<uint32_t>(mpCapacityEnd - mpBegin); }
        bool empty() const { return mpEnd == mpBegin; }
        Callback*& operator[](uint32_t i) { return mpBegin[i]; }
        void push_back(Callback* p);
        void erase(uint32_t i);
        void clear() { mpEnd = mpBegin; }

    private:
        static constexpr int kInlineCount = 8;
        Callback** mpBegin;
        Callback** mpEnd;
        Callback** mpCapacityEnd;
        Callback* mInlineSlots[kInlineCount];
    };

    CallbackManager();
    ~CallbackManager() override;
    CallbackManager(const CallbackManager&) = delete;
    CallbackManager& operator=(const CallbackManager&) = delete;

    // Makes the manager run; with bUseThread a worker thread runs the passes (started now with bStartThread, else
    // at the first Add). Returns whether the manager runs.
    bool Init(bool bUseThread = false, bool bStartThread = false);
    // Stops the worker and every callback. Safe from any thread, also from a callback on the worker.
    void Shutdown();
    bool StartThread();
    void StopThread();

    void Update() override;
    void UpdateInternal(int64_t& nTick, int64_t& nTime, int64_t& nUserEvents);
    void OnUserEvent() override;
    int64_t GetTime() override;
    bool Add(Callback* pCallback, bool bOnce) override;
    bool Remove(Callback* pCallback) override;

    int Run();
    static int RunStatic(void* pManager);

    Qel::Thread::Thread& GetThread() { return mThread; }
    void Lock() { mMutex.Lock(Qel::Thread::kTimeoutNone); }
    void Unlock() { mMutex.Unlock(); }

protected:
    // Called on the worker after each pass, before it decides whether to go on; a test's manager holds it there.
    virtual void PassEnded() {}
    void WakeWorker();
    void SleepWorker(int64_t nMilliseconds);
    bool OnWorkerThread() const;
    void JoinWorker();

    CallbackVector mCallbacks;
    Stopwatch mClock;
    Qel::Thread::AtomicInt<long long> mnTickCount;
    Qel::Thread::AtomicInt<long long> mnUserEventCount;
    std::atomic<bool> mbRunning;  // read by the worker between passes
    bool mbUseThread;
    RandomLinearCongruential mJitterRandom;
    double mfNsPerTick;
    int64_t mnCalibrationTime;
    int64_t mnCalibrationTick;
    int64_t mnNextTimeEvent;
    int64_t mnNextTickEvent;
    Qel::Thread::Mutex mMutex;
    Qel::Thread::Thread mThread;
    Qel::Thread::AtomicInt<int> mThreadActive;
    std::atomic<uint32_t> mStopCount{0};   // the worker stops made so far
    std::atomic<uint32_t> mWorkerTurn{0};  // the stop count when the newest worker was begun

    // The worker sleeps on this, so that a stop, a new callback or a user event ends its sleep at once.
    std::mutex mWakeMutex;
    std::condition_variable mWakeCondition;
    bool mbWakeRequested;
};

ICallbackManager* GetCallbackManager();
void SetCallbackManager(ICallbackManager* pManager);

// Nanoseconds since 1970 (the first call's time taken to the second, then the monotonic clock).
int64_t GetTime();
inline constexpr int64_t GetTimePrecision() {
    return 1000000000;
}

}  // namespace Qel::StdC
