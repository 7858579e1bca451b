#include "runtime/stdc/TimedCallback.h"

#include <chrono>
#include <climits>

#include "runtime/stdc/DateTime.h"

namespace Qel::StdC {

namespace {

std::atomic<ICallbackManager*> gpCallbackManager{nullptr};

void DefaultCallback(Callback* pCallback, void*, uint64_t, uint64_t) {
    pCallback->Stop();
}

// A spread in [-p, p - 1] for the low 32 bits of the precision read as a signed value; 0 without a spread.
int64_t Jitter(RandomLinearCongruential& rng, uint64_t precision) {
    const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(precision));
    if (p == 0) return 0;
    const int32_t lo = p > 0 ? -p : p, hi = p > 0 ? p - 1 : -p - 1;
    return RandomInt32UniformRange(rng, lo, hi);
}

}  // namespace

ICallbackManager* GetCallbackManager() {
    return gpCallbackManager.load();
}
void SetCallbackManager(ICallbackManager* pManager) {
    gpCallbackManager.store(pManager);
}

int64_t GetTime() {
    static Stopwatch sStopwatch(Stopwatch::kUnitNanoseconds, true);
    static const int64_t sInitialTime = [] {
        timeval tv;
        GetTimeOfDay(&tv, nullptr, true);
        return static_cast<int64_t>(tv.tv_sec) * 1000000000 + static_cast<int64_t>(tv.tv_usec) * 1000;
    }();
    return sInitialTime + static_cast<int64_t>(sStopwatch.GetElapsedTime());
}

// Callback.

Callback::Callback()
    : mnPeriodValue(1000000000),
      mnPrecisionValue(500000),
      mpManager(nullptr),
      mpCallbackFunction(nullptr),
      mpCallbackContext(nullptr),
      mnCallbackType(kCallbackTypeTime),
      mStartedFlag(0),
      mbFireOnce(false),
      mbSendRefMessages(false),
      mnDueValue(0),
      mnLastFiredValue(0) {
    SetFunctionInfo(nullptr, nullptr, false);
}

Callback::Callback(CallbackFunctionType pFunction, void* pContext, uint64_t nPeriod, uint64_t nPrecision, Type type,
                   bool bEnableRefCount)
    : mnPeriodValue(nPeriod),
      mnPrecisionValue(nPrecision),
      mpManager(nullptr),
      mpCallbackFunction(nullptr),
      mpCallbackContext(nullptr),
      mnCallbackType(type),
      mStartedFlag(0),
      mbFireOnce(false),
      mbSendRefMessages(false),
      mnDueValue(0),
      mnLastFiredValue(0) {
    SetFunctionInfo(pFunction, pContext, bEnableRefCount);
}

Callback::~Callback() {
    if (IsStarted()) Stop();
}

bool Callback::SetFunctionInfo(CallbackFunctionType pFunction, void* pContext, bool bEnableRefCount) {
    if (pFunction) {
        mpCallbackFunction = pFunction;
        mpCallbackContext = pContext;
    } else {
        mpCallbackFunction = DefaultCallback;
        mpCallbackContext = this;
    }
    if (bEnableRefCount) {
        mbSendRefMessages = true;
        AddRefCallback();
    }
    return true;
}

void Callback::GetFunctionInfo(CallbackFunctionType& pFunction, void*& pContext) const {
    pFunction = mpCallbackFunction;
    pContext = mpCallbackContext;
}

void Callback::Call(uint64_t nValue, uint64_t nDelta) {
    if (mpCallbackFunction) mpCallbackFunction(this, mpCallbackContext, nValue, nDelta);
}

bool Callback::Start(ICallbackManager* pManager, bool bOnce) {
    if (IsStarted()) return true;
    ICallbackManager* manager = pManager ? pManager : GetCallbackManager();
    mpManager = manager;
    if (!manager) return false;
    // Marked started before the manager can fire it (a worker may run a pass as soon as Add returns), and
    // unmarked again when the manager refuses it.
    // The answer is the manager's, not the flag's: a callback that fires and stops (or shuts the manager down)
    // before Add returns was still started.
    mStartedFlag = 1;
    const bool added = manager->Add(this, bOnce);
    if (!added) mStartedFlag = 0;
    return added;
}

void Callback::Stop() {
    if (!mStartedFlag.SetValueConditional(0, 1)) return;
    if (mpManager) mpManager->Remove(this);
    if (mbSendRefMessages) ReleaseCallback();
}

// Slot list.

CallbackManager::CallbackVector::~CallbackVector() {
    if (mpBegin != mInlineSlots) delete[] mpBegin;
}

void CallbackManager::CallbackVector::push_back(Callback* p) {
    if (mpEnd + 1 >= mpCapacityEnd) {
        const uint32_t n = size();
        const uint32_t cap = capacity() < 2 ? 4 : capacity() * 2;
        Callback** block = new Callback*[cap];
        for (uint32_t i = 0; i < n; ++i) block[i] = mpBegin[i];
        if (mpBegin != mInlineSlots) delete[] mpBegin;
        mpBegin = block;
        mpEnd = block + n;
        mpCapacityEnd = block + cap;
    }
    *mpEnd++ = p;
}

void CallbackManager::CallbackVector::erase(uint32_t i) {
    for (Callback** p = mpBegin + i; p + 1 < mpEnd; ++p) *p = p[1];
    --mpEnd;
}

// Manager.

CallbackManager::CallbackManager()
    : mClock(Stopwatch::kUnitNanoseconds, false),
      mnTickCount(0),
      mnUserEventCount(0),
      mbRunning(false),
      mbUseThread(false),
      mJitterRandom(kRandomSeedFromClock),
      mfNsPerTick(10000000.0),
      mnCalibrationTime(LLONG_MIN),
      mnCalibrationTick(LLONG_MIN),
      mnNextTimeEvent(0),
      mnNextTickEvent(0),
      mThreadActive(0),
      mbWakeRequested(false) {}

CallbackManager::~CallbackManager() {
    Shutdown();
    // A worker told to stop from one of its own callbacks may still be on its way out.
    JoinWorker();
}

void CallbackManager::JoinWorker() {
    // Only a begun worker can be waited for; an object never begun has nothing to wait on.
    if (!OnWorkerThread() && mThread.GetId() != Qel::Thread::kThreadIdInvalid)
        mThread.WaitForEnd(Qel::Thread::kTimeoutNone);
}

bool CallbackManager::Init(bool bUseThread, bool bStartThread) {
    Lock();
    bool start = false;
    if (!mbRunning) {
        mbUseThread = bUseThread;
        mbRunning = true;
        mClock.Restart();
        start = bUseThread && bStartThread;
    }
    Unlock();
    // Started with the lock released, as in Add.
    if (start && !StartThread()) mbRunning = false;
    return mbRunning;
}

void CallbackManager::Shutdown() {
    Lock();
    if (!mbRunning) {
        Unlock();
        return;
    }
    mbRunning = false;
    // The worker takes the lock in every pass: release it before waiting for the worker's end.
    Unlock();
    StopThread();
    Lock();
    mClock.Stop();
    for (uint32_t i = 0; i < mCallbacks.size(); ++i) {
        Callback* cb = mCallbacks[i];
        if (!cb) continue;
        mCallbacks[i] = nullptr;
        Unlock();
        cb->Stop();
        Lock();
    }
    mCallbacks.clear();
    Unlock();
}

bool CallbackManager::StartThread() {
    if (!mbUseThread) return false;
    if (mThreadActive.GetValue() == 1) return true;
    if (!mThreadActive.SetValueConditional(1, 0)) return mThreadActive.GetValue() == 1;
    // A worker that was asked to stop may not have been waited for (a stop from a callback on the worker). The
    // lock is not held here: that worker may take it once more on its way out.
    JoinWorker();
    if (!mbRunning) {
        // Shut down meanwhile: no worker is begun, and the next start finds none active.
        mThreadActive.SetValueConditional(0, 1);
        return false;
    }
    // The old worker has read its own turn by now (it was waited for, or it is this thread); the new one reads
    // this one when it begins.
    mWorkerTurn.store(mStopCount.load());
    Qel::Thread::ThreadParameters params;
    params.mpName = "CallbackManager";
    if (mThread.Begin(&CallbackManager::RunStatic, this, &params) == Qel::Thread::kThreadIdInvalid) {
        mThreadActive = 0;
        return false;
    }
    return true;
}

void CallbackManager::StopThread() {
    if (!mThreadActive.SetValueConditional(0, 1)) return;
    // Told apart from the active flag, which a start from another thread may set again before this worker has
    // seen it cleared: a worker whose turn has passed never goes on, and never takes the lock again.
    mStopCount.fetch_add(1);
    mThread.Wake();
    WakeWorker();
    // A stop asked for by a callback on the worker itself cannot wait for its own end: the worker leaves its loop
    // when the pass returns.
    JoinWorker();
}

bool CallbackManager::OnWorkerThread() const {
    const Qel::Thread::ThreadId id = mThread.GetId();
    return id != Qel::Thread::kThreadIdInvalid && pthread_equal(id, Qel::Thread::GetThreadId());
}

void CallbackManager::WakeWorker() {
    {
        std::lock_guard<std::mutex> guard(mWakeMutex);
        mbWakeRequested = true;
    }
    mWakeCondition.notify_all();
}

void CallbackManager::SleepWorker(int64_t nMilliseconds) {
    std::unique_lock<std::mutex> lock(mWakeMutex);
    if (nMilliseconds <= 0) {
        lock.unlock();
        Qel::Thread::ThreadSleep(Qel::Thread::kTimeoutYield);
        lock.lock();
    } else {
        mWakeCondition.wait_for(lock, std::chrono::milliseconds(nMilliseconds), [this] { return mbWakeRequested; });
    }
    mbWakeRequested = false;
}

int64_t CallbackManager::GetTime() {
    Lock();
    const int64_t t = static_cast<int64_t>(mClock.GetElapsedTime());
    Unlock();
    return t;
}

void CallbackManager::OnUserEvent() {
    if (mThreadActive.GetValue() == 1) {
        mThread.Wake();
        // Counted before the wake so that the worker's pass sees the new event.
        ++mnUserEventCount;
        WakeWorker();
        return;
    }
    ++mnUserEventCount;
}

bool CallbackManager::Add(Callback* pCallback, bool bOnce) {
    Lock();
    if (!mbRunning) {
        Unlock();
        return false;
    }
    const uint32_t n = mCallbacks.size();
    uint32_t found = n, empty = n;
    for (uint32_t i = 0; i < n; ++i) {
        if (mCallbacks[i] == pCallback) {
            found = i;
            break;
        }
        if (!mCallbacks[i] && empty == n) empty = i;
    }
    if (found == n) {
        if (empty < n)
            mCallbacks[empty] = pCallback;
        else
            mCallbacks.push_back(pCallback);

        int64_t now = 0;
        int64_t* mark = nullptr;
        switch (pCallback->mnCallbackType) {
            case Callback::kCallbackTypeTime:
                now = static_cast<int64_t>(mClock.GetElapsedTime());
                mark = &mnNextTimeEvent;
                break;
            case Callback::kCallbackTypeTick:
                now = mnTickCount.GetValue();
                mark = &mnNextTickEvent;
                break;
            default:
                break;
        }
        pCallback->mbFireOnce = bOnce;
        pCallback->mnDueValue = now + static_cast<int64_t>(pCallback->mnPeriodValue);
        pCallback->mnLastFiredValue = now;
        const int64_t r = Jitter(mJitterRandom, pCallback->mnPrecisionValue);
        if (r > 0) pCallback->mnDueValue += r;  // the spread only delays a first firing
        // The worker sleeps toward the nearest due value: a mark already passed, or later than this callback's
        // due value, moves to it.
        if (mbUseThread && mark && (*mark < now || pCallback->mnDueValue < *mark)) *mark = pCallback->mnDueValue;
    }
    bool start = false;
    if (mbUseThread) {
        start = mThreadActive.GetValue() == 0;
        WakeWorker();
    }
    Unlock();
    // Starting a worker waits for a stopped one's end, which must not wait for this lock.
    return start ? StartThread() : true;
}

bool CallbackManager::Remove(Callback* pCallback) {
    bool found = false;
    Lock();
    if (pCallback && mbRunning) {
        for (uint32_t i = 0; i < mCallbacks.size(); ++i) {
            if (mCallbacks[i] == pCallback) {
                mCallbacks[i] = nullptr;
                found = true;
                break;
            }
        }
    }
    Unlock();
    if (found) pCallback->Stop();
    return found;
}

void CallbackManager::Update() {
    int64_t tick, time, events;
    UpdateInternal(tick, time, events);
}

void CallbackManager::UpdateInternal(int64_t& nTick, int64_t& nTime, int64_t& nUserEvents) {
    Lock();
    nTick = ++mnTickCount;
    nTime = static_cast<int64_t>(mClock.GetElapsedTime());
    nUserEvents = mnUserEventCount.GetValue();
    for (uint32_t i = 0; i < mCallbacks.size();) {
        Callback* cb = mCallbacks[i];
        if (!cb) {
            mCallbacks.erase(i);  // the slot moved into place is examined next
            continue;
        }
        int64_t now = nUserEvents;
        if (cb->mnCallbackType == Callback::kCallbackTypeTime)
            now = nTime;
        else if (cb->mnCallbackType == Callback::kCallbackTypeTick)
            now = nTick;
        if (cb->mnDueValue <= now) {
            cb->Call(static_cast<uint64_t>(now), static_cast<uint64_t>(now - cb->mnLastFiredValue));
            if (i < mCallbacks.size() && mCallbacks[i] == cb) {
                cb->mnLastFiredValue = now;
                if (cb->mbFireOnce) {
                    cb->Stop();
                } else {
                    int64_t due = now + static_cast<int64_t>(cb->mnPeriodValue);
                    const int64_t r = Jitter(mJitterRandom, cb->mnPrecisionValue);
                    if (due + r > now) due += r;
                    cb->mnDueValue = due;
                }
            }
        }
        ++i;
    }
    if (mbUseThread) {
        // The worker sleeps toward the nearest due value of each clock, so every callback is seen on time.
        int64_t nextTime = LLONG_MAX, nextTick = LLONG_MAX;
        for (uint32_t i = 0; i < mCallbacks.size(); ++i) {
            const Callback* cb = mCallbacks[i];
            if (!cb) continue;
            if (cb->mnCallbackType == Callback::kCallbackTypeTime && cb->mnDueValue < nextTime)
                nextTime = cb->mnDueValue;
            if (cb->mnCallbackType == Callback::kCallbackTypeTick && cb->mnDueValue < nextTick)
                nextTick = cb->mnDueValue;
        }
        if (nextTime != LLONG_MAX) mnNextTimeEvent = nextTime;
        if (nextTick != LLONG_MAX) mnNextTickEvent = nextTick;
    }
    Unlock();
}

int CallbackManager::RunStatic(void* pManager) {
    return static_cast<CallbackManager*>(pManager)->Run();
}

int CallbackManager::Run() {
    const uint32_t turn = mWorkerTurn.load();
    const auto stopped = [&] { return !mbRunning || mThreadActive.GetValue() != 1 || mStopCount.load() != turn; };
    while (!stopped()) {
        int64_t tick, time, events;
        UpdateInternal(tick, time, events);
        PassEnded();
        // A stop asked for during the pass (perhaps by a callback on this thread) ends the loop before the lock is
        // taken again.
        if (stopped()) break;

        Lock();
        if (mnCalibrationTime == LLONG_MIN) {
            // No measurement yet: start one from here and keep the initial estimate meanwhile.
            mnCalibrationTime = time;
            mnCalibrationTick = tick;
        } else if (time - mnCalibrationTime > 50000000 && tick > mnCalibrationTick) {
            mfNsPerTick = static_cast<double>(time - mnCalibrationTime) / static_cast<double>(tick - mnCalibrationTick);
            mnCalibrationTime = time;
            mnCalibrationTick = tick;
        }
        int64_t sleepMs = 50;
        if (!mCallbacks.empty()) {
            if (mnNextTimeEvent < time) mnNextTimeEvent = time + 100000000;
            if (mnNextTickEvent < tick) mnNextTickEvent = tick + 1000;
            const int64_t a = mnNextTimeEvent - time;
            const int64_t b = static_cast<int64_t>(static_cast<double>(mnNextTickEvent - tick) * mfNsPerTick);
            sleepMs = (a < b ? a : b) / 2000000;
            if (sleepMs < 0) sleepMs = 0;
        }
        Unlock();

        if (stopped()) break;
        SleepWorker(sleepMs);
    }
    return 0;
}

}  // namespace Qel::StdC
