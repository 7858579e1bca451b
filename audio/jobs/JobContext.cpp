#include "audio/jobs/JobContext.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobInstance.h"
#include "audio/jobs/JobProfiling.h"
#include "audio/jobs/JobSchedulerImpl.h"
#include "audio/jobs/Wait.h"
#include "runtime/thread/Thread.h"
#include "runtime/trace/Log.h"

namespace Qel::Jobs {

using Detail::JobContextImpl;
using Detail::JobInstance;

namespace {

JobContextImpl& Impl(JobContext* c) {
    return *static_cast<JobContextImpl*>(c);
}
const JobContextImpl& Impl(const JobContext* c) {
    return *static_cast<const JobContextImpl*>(c);
}

// The ticks of the last affinity warning, shared by all contexts; a duplicate warning from a race is harmless.
uint64_t gLastAffinityWarning = 0;

}  // namespace

JobInstanceHandle JobContext::Add(const EntryPoint& e, JobParam p0, JobParam p1, JobParam p2, JobParam p3) {
    const JobParam params[4] = {p0, p1, p2, p3};
    return Add(e, params);
}

JobInstanceHandle JobContext::Add(const EntryPoint& e, const JobParam params[4]) {
    JobInstance* i = Impl(this).Create(e, params);
    if (!i) return JobInstanceHandle();
    JobInstanceHandle h(i);
    Impl(this).AddReady(i);
    return h;
}

JobInstanceHandle JobContext::AddNotReady(const EntryPoint& e, JobParam p0, JobParam p1, JobParam p2, JobParam p3) {
    const JobParam params[4] = {p0, p1, p2, p3};
    return AddNotReady(e, params);
}

JobInstanceHandle JobContext::AddNotReady(const EntryPoint& e, const JobParam params[4]) {
    return JobInstanceHandle(Impl(this).Create(e, params));
}

JobInstanceHandle JobContext::SetContinuation(const EntryPoint& e, JobParam p0, JobParam p1, JobParam p2, JobParam p3) {
    const JobParam params[4] = {p0, p1, p2, p3};
    return SetContinuation(e, params);
}

JobInstanceHandle JobContext::SetContinuation(const EntryPoint& e, const JobParam params[4]) {
    return JobInstanceHandle(Impl(this).SetContinuation(e, params));
}

void JobContext::SetContinuationToSelf(JobParam p0, JobParam p1, JobParam p2, JobParam p3) {
    JobInstance* i = Impl(this).GetCurrentInstance();
    EntryPoint e(0);
    i->GetEntryPoint(&e);
    // The continuation keeps the name text it had: the rebuilt entry point is a local whose name buffer ends
    // with this call, and the instance refers to its entry point's name.
    const char* name = i->mpName;
    const JobParam params[4] = {p0, p1, p2, p3};
    Impl(this).SetContinuation(e, params);
    i->mpName = name;
}

bool JobContext::IsContinued() const {
    return Impl(this).GetCurrentRecord()->mbContinued;
}

bool JobContext::TryYieldAndContinue(const EntryPoint& e, JobParam p0, JobParam p1, JobParam p2, JobParam p3,
                                     JobQueueScanPolicy policy) {
    JobContextImpl& c = Impl(this);
    const unsigned p = c.GetCurrentInstance()->mPriority;
    Detail::JobSchedulerImpl* owner = c.GetOwnerImpl();
    const bool yield = (p != 0 && (policy & 1) != 0 && !owner->GetPriorityQueue().IsEmpty()) ||
                       (p > 128 && !owner->GetNormalQueue().IsEmpty());
    if (!yield) return false;
    const JobParam params[4] = {p0, p1, p2, p3};
    c.SetContinuation(e, params);
    return true;
}

bool JobContext::TryYieldAndContinueToSelf(JobParam p0, JobParam p1, JobParam p2, JobParam p3,
                                           JobQueueScanPolicy policy) {
    JobInstance* i = Impl(this).GetCurrentInstance();
    EntryPoint e(0);
    i->GetEntryPoint(&e);
    const char* name = i->mpName;
    const bool yielded = TryYieldAndContinue(e, p0, p1, p2, p3, policy);
    if (yielded) i->mpName = name;
    return yielded;
}

bool JobContext::RunOneJob() {
    return Impl(this).RunOneJob();
}

bool JobContext::RunOneJob(JobAffinity mask) {
    JobContextImpl& c = Impl(this);
    const JobAffinity own = c.GetAffinity();
    if (own != 0 && (mask & ~own) != 0 && c.GetOwnerImpl()->mAffinityErrorHandling == kJobAffinityErrorWarn) {
        const uint64_t now = GetTicks();
        if (TicksToSeconds(now - __atomic_load_n(&gLastAffinityWarning, __ATOMIC_RELAXED)) > 1.0f) {
            Qel::Log::Note(
                "[WARNING]: JobManager running jobs with affinity more relaxed than the thread's target "
                "affinity.");
            __atomic_store_n(&gLastAffinityWarning, now, __ATOMIC_RELAXED);
        }
    }
    c.SetAffinity(mask);
    const bool ran = c.RunOneJob();
    c.SetAffinity(own);
    return ran;
}

void JobContext::RunUntil(SyncObject* pStop) {
    Impl(this).RunUntil(pStop);
}

SyncWaiter* JobContext::AllocSyncWaiter(unsigned) {
    return Impl(this).AllocSyncWaiter();
}

namespace Detail {

JobContextImpl::JobContextImpl(JobSchedulerImpl* pOwner)
    : mpOwner(pOwner),
      mAffinity(0),
      mpCurrent(&mDefaultRecord),
      mbConditionMet(false),
      mpCurrentName(nullptr),
      mpSystemEvent(nullptr) {}

JobContextImpl::~JobContextImpl() {
    FlushMetrics();
}

JobInstance* JobContextImpl::Create(const EntryPoint& e, const JobParam params[4]) {
    return mpOwner->Create(e, params);
}

SyncWaiter* JobContextImpl::AllocSyncWaiter() {
    return mpOwner->AllocSyncWaiter();
}

void JobContextImpl::FlushMetrics() {
    mpOwner->FlushProfile();
}

void JobContextImpl::AddReady(JobInstance* pInstance) {
    if (pInstance->GetEnvironment() == kJobEnvironmentLocal && mpOwner->mbImmediate)
        DispatchJob(pInstance);
    else
        mpOwner->AddReady(pInstance);
}

void JobContextImpl::DispatchJob(JobInstance* i) {
    DispatchRecord record;
    record.mpInstance = i;
    record.mpMetrics = i->mpMetrics;
    i->mpMetrics = nullptr;
    record.mbContinued = false;
    record.mpPrevious = mpCurrent;
    mpCurrent = &record;
    // The dispatch's own hold: a continued job does not run again before its code has returned.
    i->SetBarrierCount(1);
    __atomic_store_n(&mpCurrentName, i->mpName, __ATOMIC_RELAXED);
    if (record.mpMetrics) {
        ProfileBeginJob(record.mpMetrics, i);
        i->Run(*this);
        ProfileEndJob(record.mpMetrics);
    } else {
        i->Run(*this);
    }
    JobInstance* outer = record.mpPrevious->mpInstance;
    __atomic_store_n(&mpCurrentName, outer ? outer->mpName : nullptr, __ATOMIC_RELAXED);
    if (!record.mbContinued) {
        // Every waiter of the completion runs before the record can be reused.
        i->mDoneList.Run(nullptr);
        mpOwner->FreeJobInstance(i);
    } else if (i->RemoveHold() == 0) {
        AddReady(i);
    }
    mpCurrent = record.mpPrevious;
}

JobInstance* JobContextImpl::SetContinuation(const EntryPoint& e, const JobParam params[4]) {
    JobInstance* i = mpCurrent->mpInstance;
    mpCurrent->mbContinued = true;
    i->Bind(e, params);
    i->mReleasedById = 0;
    if (mpOwner->mbProfiling) mpOwner->AttachMetrics(i, e);
    return i;
}

JobInstance* JobContextImpl::TakeOneJob() {
    JobInstance* j =
        mAffinity != 0 ? mpOwner->GetPriorityQueue().TryPopEntry(mAffinity) : mpOwner->GetPriorityQueue().TryPopEntry();
    if (!j) j = mpOwner->GetNormalQueue().Pop();
    if (!j) j = mpOwner->GetLowPriorityQueue().Pop();
    return j;
}

bool JobContextImpl::RunOneJob() {
    TerminationBarrier& barrier = mpOwner->GetTerminationBarrier();
    barrier.SetActive(true);
    JobInstance* j = TakeOneJob();
    if (j) DispatchJob(j);
    barrier.SetActive(false);
    return j != nullptr;
}

void JobContextImpl::RunUntil(SyncObject* pStop) {
    TerminationBarrier& barrier = mpOwner->GetTerminationBarrier();
    barrier.SetActive(true);
    __atomic_store_n(&mbConditionMet, false, __ATOMIC_RELEASE);
    if (SyncWaiter* w = AllocSyncWaiter()) {
        w->SetCallback(&RunConditionCallback, this);
        pStop->AddWaiter(w);
    }
    struct Armed {
        SyncWaiter* mpWaiter = nullptr;
        uint32_t mState = 0;
    };
    Armed armed[3];
    SyncObject* queues[3] = {&mpOwner->GetPriorityQueue(), &mpOwner->GetNormalQueue(), &mpOwner->GetLowPriorityQueue()};
    while (!__atomic_load_n(&mbConditionMet, __ATOMIC_ACQUIRE)) {
        JobInstance* j = TakeOneJob();
        if (!j) j = SpinForJob();
        if (j) {
            DispatchJob(j);
            continue;
        }
        for (int q = 0; q < 3; ++q) {
            if (armed[q].mpWaiter && (armed[q].mpWaiter->GetState() & ~1u) == armed[q].mState) continue;
            SyncWaiter* w = AllocSyncWaiter();
            if (!w) {
                armed[q].mpWaiter = nullptr;
                continue;
            }
            armed[q] = {w, w->GetState() & ~1u};
            w->SetCallback(&WakeUpCallback, this);
            queues[q]->AddWaiter(w);
        }
        mpOwner->FlushProfile();
        barrier.SetActive(false);
        SleepOnSystemEvent(mpOwner->mThreadSleepTimeoutMs);
        barrier.SetActive(true);
        ResetSystemEvent();
    }
    barrier.SetActive(false);
    for (int q = 2; q >= 0; --q)
        if (armed[q].mpWaiter) armed[q].mpWaiter->Run(armed[q].mState, nullptr);
}

JobInstance* JobContextImpl::SpinForJob() {
    // Work usually comes in bursts: a worker that has just run out looks again for a few tens of microseconds
    // before it arms its wake-up waiters and sleeps, since a sleep and a wake-up cost far more than the wait.
    // Now and then the processor goes to whoever else wants it: a spinning worker would otherwise hold the core
    // of the thread that submits its next job. Spinners beyond one per processor but one (which the submitting
    // thread needs) look at the queues between short sleeps instead: their spinning would take the processors the
    // others run jobs on.
    const bool crowded = mpOwner->AddSpinner(1) > std::max(1, mpOwner->GetProcessors() - 1);
    JobInstance* found = nullptr;
    for (int round = 0; round < kSpinRounds && !found; ++round) {
        if (crowded) {
            if (round >= kSpinRounds / 8) break;
            Thread::ThreadSleep(Thread::ThreadTime(0, kCrowdedPollUs * 1000));
        } else if (round % 8 == 7) {
            ThreadYield(0);
        } else {
            for (int i = 0; i < 32; ++i) __builtin_ia32_pause();
        }
        if (__atomic_load_n(&mbConditionMet, __ATOMIC_ACQUIRE)) break;
        if (mpOwner->GetPriorityQueue().GetEntryCount() == 0 && mpOwner->GetNormalQueue().IsEmptyNoWaiters() &&
            mpOwner->GetLowPriorityQueue().IsEmptyNoWaiters())
            continue;
        found = TakeOneJob();
    }
    mpOwner->AddSpinner(-1);
    return found;
}

void JobContextImpl::ProfileBeginJob(JobMetrics* m, JobInstance* i) {
    m->mJobThreadId = GetJobThreadId();
    m->mTimeStarted = GetTicks();
    m->mReleasedById = i->mReleasedById;
    m->mProcessor = GetProcessorNumber();
}

void JobContextImpl::ProfileEndJob(JobMetrics* m) {
    m->mTimeFinished = GetTicks();
    mpOwner->PushCompletedMetrics(m);
}

void JobContextImpl::WakeUpCallback(void* pUserData, SyncWaiter*, SyncObject*) {
    static_cast<JobContextImpl*>(pUserData)->PostSystemEvent();
}

void JobContextImpl::RunConditionCallback(void* pUserData, SyncWaiter*, SyncObject*) {
    auto* c = static_cast<JobContextImpl*>(pUserData);
    __atomic_store_n(&c->mbConditionMet, true, __ATOMIC_RELEASE);
    c->PostSystemEvent();
}

// A real event per context, where an empty one would leave a worker with no job spinning through its queues
// until one came: it sleeps here until a wake-up posts it or its time-out passes.
void JobContextImpl::ResetSystemEvent() {
    if (mpSystemEvent) mpSystemEvent->Reset();
}

void JobContextImpl::SleepOnSystemEvent(unsigned ms) {
    if (mpSystemEvent) mpSystemEvent->Wait(ms);
}

void JobContextImpl::PostSystemEvent() {
    if (mpSystemEvent) mpSystemEvent->Post();
}

uint64_t ToJobThreadId(int threadId) {
    return static_cast<uint64_t>(static_cast<uint32_t>(threadId));
}

uint64_t GetJobThreadId() {
    return ToJobThreadId(static_cast<int>(syscall(SYS_gettid)));
}

int GetProcessorNumber() {
    // The processor a job ran on is not asked of the machine: unknown.
    return -1;
}

}  // namespace Detail
}  // namespace Qel::Jobs
