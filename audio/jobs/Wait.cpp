/*
 * Implements the polling waits: the public overloads all lead to one template, which tests the
 * items, may run one queued job and then lets the helper decide whether to go on. A wait ends when
 * its items satisfy it or when the helper says stop; nothing is returned, so a caller that can
 * stop the wait must test the items itself afterwards.
 */
#include "audio/jobs/Wait.h"

#include "audio/jobs/Job.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobContext.h"
#include "audio/jobs/JobInstanceHandle.h"
#include "audio/jobs/JobScheduler.h"
#include "runtime/thread/Thread.h"

namespace Qel::Jobs {

namespace Detail {

void ThreadYield(unsigned) {
    Thread::ThreadSleep(Thread::kTimeoutImmediate);
}

bool WaitOnYieldHelper(WaitOnControlFunction pControl, void* pContext, int sleepMs, uint64_t startTicks,
                       bool& bSkipTimeOut) {
    WaitOnControl c = kWaitOnControlYield;
    if (pControl) c = pControl(pContext);
    if (c == kWaitOnControlStop) return false;
    // With sleepMs below 0 and kWaitOnControlContinue a pass neither sleeps nor yields, so the
    // wait spins.
    if (sleepMs >= 0) Thread::ThreadSleep(Thread::ThreadTime(static_cast<long long>(sleepMs)));
    if (c == kWaitOnControlYield) ThreadYield(0);
    // Tested once a pass, after the sleep: with sleepMs 5000 and no other delay, the callback is
    // first asked at about 10 seconds, not 8. From then on it is asked on every pass until it
    // declines; without a callback the wait has no time limit.
    if (!bSkipTimeOut && TicksToSeconds(GetTicks() - startTicks) > 8.0f) {
        if (TimeOutCallback pTimeOut = GetTimeOutCallback()) {
            if (!pTimeOut()) return false;
        }
    }
    return true;
}

}  // namespace Detail

namespace {

// These overloads let one template serve handles and jobs, each held by value or by pointer.
const JobInstanceHandle* HandleOf(const JobInstanceHandle& h) {
    return &h;
}
const JobInstanceHandle* HandleOf(const JobInstanceHandle* h) {
    return h;
}
const JobInstanceHandle* HandleOf(const Job& j) {
    return j.GetJobInstanceHandle();
}
const JobInstanceHandle* HandleOf(const Job* j) {
    return j ? j->GetJobInstanceHandle() : nullptr;
}

// What is waited on by reference is never null; only the pointer forms can be.
bool IsNull(const JobInstanceHandle&) {
    return false;
}
bool IsNull(const Job&) {
    return false;
}
template <typename T>
bool IsNull(const T* p) {
    return p == nullptr;
}

bool ItemIsDone(const JobInstanceHandle& h) {
    return h.IsDone();
}
// The pointer forms do not test for null; WaitOnImpl skips null items first.
bool ItemIsDone(const JobInstanceHandle* h) {
    return h->IsDone();
}
bool ItemIsDone(const Job& j) {
    return j.IsDone();
}
bool ItemIsDone(const Job* j) {
    return j->IsDone();
}

template <typename Item>
void WaitOnImpl(const Item* pItems, int count, bool bAll, WaitOnControlFunction pControl, void* pContext, int sleepMs) {
    const uint64_t start = GetTicks();
    bool bContinue = true;
    bool bSkip = false;
    JobScheduler* owner = nullptr;
    // Only the first item is asked for the owner. If it is null or has no valid handle, no context
    // is acquired and the wait merely polls, even when later items have an owner.
    if (count > 0 && !IsNull(pItems[0])) {
        const JobInstanceHandle* h = HandleOf(pItems[0]);
        if (h && h->Valid()) owner = h->GetOwner();
    }
    JobContext* context = owner ? owner->AcquireContext() : nullptr;
    bool result;
    do {
        // Starts at the neutral value: true for the all form, which one unfinished item turns
        // false, and false for the any form, which one finished item turns true.
        result = bAll;
        for (int i = 0; i < count; ++i) {
            if (IsNull(pItems[i])) continue;
            const bool done = ItemIsDone(pItems[i]);
            result = bAll ? (result && done) : (result || done);
        }
        // Runs after the test, so an item finished by this job is noticed only on the next pass.
        if (context && owner->GetCallingThreadMayRunJobsDeferred()) context->RunOneJob();
        bContinue = Detail::WaitOnYieldHelper(pControl, pContext, sleepMs, start, bSkip);
    } while (!result && bContinue);
    if (context) owner->ReleaseContext(context);
}

}  // namespace

void WaitOnAny(const JobInstanceHandle* p, int n, WaitOnControlFunction c, void* x, int s) {
    WaitOnImpl(p, n, false, c, x, s);
}
void WaitOnAny(const JobInstanceHandle* const* p, int n, WaitOnControlFunction c, void* x, int s) {
    WaitOnImpl(p, n, false, c, x, s);
}
void WaitOnAny(const Job* p, int n, WaitOnControlFunction c, void* x, int s) {
    WaitOnImpl(p, n, false, c, x, s);
}
void WaitOnAny(const Job* const* p, int n, WaitOnControlFunction c, void* x, int s) {
    WaitOnImpl(p, n, false, c, x, s);
}
void WaitOnAll(const JobInstanceHandle* p, int n, WaitOnControlFunction c, void* x, int s) {
    WaitOnImpl(p, n, true, c, x, s);
}
void WaitOnAll(const JobInstanceHandle* const* p, int n, WaitOnControlFunction c, void* x, int s) {
    WaitOnImpl(p, n, true, c, x, s);
}
void WaitOnAll(const Job* p, int n, WaitOnControlFunction c, void* x, int s) {
    WaitOnImpl(p, n, true, c, x, s);
}
void WaitOnAll(const Job* const* p, int n, WaitOnControlFunction c, void* x, int s) {
    WaitOnImpl(p, n, true, c, x, s);
}

}  // namespace Qel::Jobs
