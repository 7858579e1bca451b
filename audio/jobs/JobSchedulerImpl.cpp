/*
 * Creates job instances, runs or queues them, and puts threads to sleep until work is done. A job
 * becomes a JobInstance in Create; once ready it passes through AddReady, which either dispatches
 * it on the spot in a temporary JobContextImpl or pushes it on one of three queues chosen by
 * priority. JoinLocalQueueForOneJob and WaitOnAllJobs take queued jobs out again on the calling
 * thread. Instances, metrics, waiters and contexts are recycled through chunk allocators,
 * semaphores through a separate pool. Completed metrics collect in a list until FlushProfile
 * passes copies to the callbacks.
 */
#include "audio/jobs/JobSchedulerImpl.h"

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "audio/jobs/Job.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobContext.h"
#include "audio/jobs/JobInstance.h"
#include "audio/jobs/Wait.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Jobs::Detail {

using Parameters = JobScheduler::Parameters;

// Indexed by Parameters::Allocator, like the two tables below. A new kind or a changed order must
// be carried through all three tables and the constructor's mAllocators list, which picks its
// entries by literal index.
const unsigned JobSchedulerImpl::kAllocatorChunkSize[Parameters::kAllocatorCount] = {
    sizeof(JobInstance), sizeof(JobMetrics), kSyncWaiterChunkSize, sizeof(JobContextImpl)};
// Waiters start on a line of their own: the submitting thread fills one while another thread runs and frees its
// neighbour, and a dependency's waiter then fits one line instead of straddling two.
const unsigned JobSchedulerImpl::kAllocatorAlignment[Parameters::kAllocatorCount] = {128, 128, 64, 64};
// Byte offset of the list link inside a chunk. Contexts use 0, so the link lies over their first
// bytes; that works because AllocJobContext constructs the object anew and FreeJobContext destroys
// it before the chunk goes back.
const uintptr_t JobSchedulerImpl::kAllocatorLinkPosition[Parameters::kAllocatorCount] = {
    kJobInstanceLinkPosition, offsetof(JobMetrics, mLink), SyncWaiter::kLinkPosition, 0};

namespace {

// An allocator given in the parameters wins over the jobs allocator; JobsAllocatorOr below has the
// opposite preference.
Allocator::ICoreAllocator* ChooseAllocator(const Parameters& p) {
    return p.GetAllocator() ? p.GetAllocator() : Jobs::GetAllocatorPtr();
}

// The jobs allocator when one is set, else the scheduler's own, for the parts that always use the jobs allocator.
Allocator::ICoreAllocator* JobsAllocatorOr(Allocator::ICoreAllocator* pOwn) {
    return Jobs::GetAllocatorPtr() ? Jobs::GetAllocatorPtr() : pOwn;
}

// Every push to and pop from the semaphore pool must use this same offset, or the list would read
// its link from the wrong bytes.
constexpr uintptr_t kSemaphoreLinkPosition = offsetof(SemaphoreNode, mLink);

}  // namespace

// Setup can stop early when memory is refused. mbUsable then stays false, and the destructor
// checks mpThreads and the priority queue before it takes them down.
JobSchedulerImpl::JobSchedulerImpl(JobScheduler* pOwner, const Parameters& p)
    : mbDeferred(p.GetCallingThreadMayRunJobsDeferred()),
      mbImmediate(p.GetCallingThreadMayRunJobsImmediate()),
      mbProfiling(p.GetProfilingEnabled()),
      mAffinityErrorHandling(p.GetAffinityErrorHandling()),
      mThreadSleepTimeoutMs(p.GetThreadSleepTimeoutMs()),
      mThreadYieldTimeUs(p.GetThreadYieldTimeUs()),
      mpOwner(pOwner),
      mpAllocator(ChooseAllocator(p)),
      mAllocators{
          {mpAllocator, p.GetAtomicAllocatorInitialSize(Parameters::kAllocatorJobInstance),
           p.GetAtomicAllocatorGrowthDelta(Parameters::kAllocatorJobInstance), kAllocatorChunkSize[0],
           kAllocatorAlignment[0], kAllocatorLinkPosition[0]},
          {mpAllocator, p.GetAtomicAllocatorInitialSize(Parameters::kAllocatorJobMetrics),
           p.GetAtomicAllocatorGrowthDelta(Parameters::kAllocatorJobMetrics), kAllocatorChunkSize[1],
           kAllocatorAlignment[1], kAllocatorLinkPosition[1], &MetricsFlushAllocatorCallback, this},
          {mpAllocator, p.GetAtomicAllocatorInitialSize(Parameters::kAllocatorSyncWaiter),
           p.GetAtomicAllocatorGrowthDelta(Parameters::kAllocatorSyncWaiter), kAllocatorChunkSize[2],
           kAllocatorAlignment[2], kAllocatorLinkPosition[2]},
          {mpAllocator, p.GetAtomicAllocatorInitialSize(Parameters::kAllocatorJobContext),
           p.GetAtomicAllocatorGrowthDelta(Parameters::kAllocatorJobContext), kAllocatorChunkSize[3],
           kAllocatorAlignment[3], kAllocatorLinkPosition[3]},
      },
      mSequence(0),
      mRecordNumbers(0),
      mTerminationBarrier(0),
      mCallbacks(JobsAllocatorOr(mpAllocator)),
      mpThreads(nullptr),
      mbUsable(false) {
    void* threads =
        mpAllocator->Alloc(sizeof(LocalJobThread) * kMaxThreads, "Qel::Jobs::Detail::LocalJobThread", 1, 16, 0);
    if (!threads) {
        Qel::Log::Error("jobs: no memory for the scheduler's thread table");
        return;
    }
    mpThreads = static_cast<LocalJobThread*>(threads);
    cpu_set_t cpus;
    // Counts the processors the calling thread may run on, not those of the machine: a thread
    // restricted to 4 of 16 gives 4. If the call fails, mProcessors is left as it was.
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) mProcessors = std::max(1, CPU_COUNT(&cpus));
    // All slots are constructed now, started or not, so that later loops and the destructor can
    // treat them alike.
    for (int i = 0; i < kMaxThreads; ++i) new (&mpThreads[i]) LocalJobThread();
    if (p.GetProfilingCallback()) mCallbacks.Add(p.GetProfilingCallback(), p.GetProfilingContext());
    if (!mPriorityQueue.Initialize(p.GetPriorityJobQueueSize(0), p.GetEnablableJobQueueSize(0),
                                   p.GetThreadYieldTimeUs(), JobsAllocatorOr(mpAllocator)))
        return;
    mCompletedMetrics.Clear();
    mSemaphores.Clear();
    // Each made anew: taking them from the pool would hand the first one back every time.
    for (unsigned i = 0; i < p.GetInitialSleepOnSemaphoreCount(); ++i) {
        // A refused semaphore is skipped, not treated as failure: the pool just starts smaller,
        // and AcquireSemaphore makes more on demand.
        if (Thread::Semaphore* s = AllocateSemaphore()) ReleaseSemaphore(s);
    }
    mbUsable = true;
}

JobSchedulerImpl::~JobSchedulerImpl() {
    FlushProfile();
    if (mpThreads) {
        // Ask all threads to end before waiting for the first, so that they wind down side by side
        // and not one after another.
        for (int i = 0; i < kMaxThreads; ++i) mpThreads[i].RequestEnd();
        for (int i = 0; i < kMaxThreads; ++i) mpThreads[i].WaitForEnd();
    }
    // The queue goes only after the workers have ended, since a running worker could still take
    // jobs from it.
    if (mPriorityQueue.IsInitialized()) mPriorityQueue.Destroy();
    if (mpThreads) {
        for (int i = 0; i < kMaxThreads; ++i) mpThreads[i].~LocalJobThread();
        mpAllocator->Free(mpThreads, 0);
        mpThreads = nullptr;
    }
    // Frees the semaphores that lie in the pool; one still held by a sleeper is not in this list,
    // so no thread may be inside SleepOn by now.
    while (void* node = mSemaphores.Pop(kSemaphoreLinkPosition)) {
        auto* n = static_cast<SemaphoreNode*>(node);
        n->~SemaphoreNode();
        mpAllocator->Free(n, 0);
    }
}

JobInstance* JobSchedulerImpl::AllocJobInstance() {
    auto* i = mAllocators[Parameters::kAllocatorJobInstance].Alloc<JobInstance>();
    if (!i) return nullptr;
    // The chunk may have served an earlier job, so what that job left in these fields is reset
    // here.
    i->SetBarrierCount(0);
    i->mReleasedById = 0;
    i->mpMetrics = nullptr;
    uint32_t record = i->GetRecordNumber();
    // A nonzero record number found in the chunk is kept; zero means it has none yet and draws a
    // new one. The id holds the record in its upper 32 bits and the start list's sequence in the
    // lower: record 5 with sequence 3 gives 0x0000000500000003.
    if (record == 0) record = NextRecordNumber();
    i->StoreId((uint64_t(record) << 32) | i->mStartList.GetSequence());
    return i;
}

JobInstance* JobSchedulerImpl::Create(const EntryPoint& entryPoint, const JobParam params[4]) {
    JobInstance* i = AllocJobInstance();
    if (!i) {
        Qel::Log::Error("jobs: no memory for a job instance of \"%s\"; the job is not run", entryPoint.GetName());
        return nullptr;
    }
    i->Init(this, entryPoint, params);
    // Metrics are optional: if none can be allocated, AttachMetrics leaves mpMetrics null and the
    // job still runs.
    if (mbProfiling) AttachMetrics(i, entryPoint);
    return i;
}

void JobSchedulerImpl::FreeJobInstance(JobInstance* pInstance) {
    mAllocators[Parameters::kAllocatorJobInstance].Free(pInstance);
}

void JobSchedulerImpl::AddReady(JobInstance* pInstance) {
    // In immediate mode the job runs inside this call, on this thread's stack, so jobs that
    // release further jobs nest. If no context can be had, the job falls through to the queues
    // instead of being lost.
    if (pInstance->GetEnvironment() == kJobEnvironmentLocal && mbImmediate) {
        if (JobContextImpl* context = AllocJobContext()) {
            context->DispatchJob(pInstance);
            FreeJobContext(context);
            return;
        }
    }
    if (pInstance->IsHighPriorityJob())
        AddToPriorityJobQueue(pInstance);
    else if (pInstance->IsLowPriorityJob())
        mLowPriorityQueue.Push(pInstance);
    else
        mNormalQueue.Push(pInstance);
}

// The priority queue has a fixed size, so a push can fail and is retried until a slot comes free.
void JobSchedulerImpl::AddToPriorityJobQueue(JobInstance* pInstance) {
    const TimeOutCallback timeOut = GetTimeOutCallback();
    const uint64_t start = timeOut ? GetTicks() : 0;
    for (;;) {
        if (mPriorityQueue.TryPushEntry(pInstance) >= 0) return;
        // Running one queued job here may free a slot, so the push is retried at once, without the
        // time check or the yield. The job runs inside the caller's submission.
        if (mbDeferred && mpOwner->JoinLocalQueueForOneJob(kJobAffinityAll)) continue;
        // Time counts from the first attempt and is never restarted, so once 12 seconds have
        // passed the callback is asked on each pass that gets here. Answering true keeps the loop
        // trying.
        if (timeOut && TicksToSeconds(GetTicks() - start) >= 12.0f && !timeOut()) return;
        ThreadYield(mThreadYieldTimeUs);
    }
}

void JobSchedulerImpl::AddTree(Job& root) {
    // Up to JobScheduler::maxJobsAddTreeCanDo jobs are collected on the stack; a larger tree moves the list to
    // the scheduler's allocator and doubles it as often as needed, so no tree is cut short.
    Job* local[JobScheduler::maxJobsAddTreeCanDo];
    // Serves as both result list and breadth-first work queue: entries before head have had their
    // neighbours collected, those from head to tail have not.
    Job** jobs = local;
    int capacity = JobScheduler::maxJobsAddTreeCanDo;
    int head = 0;
    int tail = 0;
    bool complete = true;
    auto collect = [&](Job* j) {
        // The seen mark keeps a job that is reachable by several paths, or through a cycle, from
        // being added twice.
        if (!j || j->INTERNAL_IsSeen()) return;
        if (tail == capacity) {
            auto* grown = static_cast<Job**>(
                mpAllocator->Alloc(sizeof(Job*) * size_t(capacity) * 2, "Qel::Jobs::AddTree", 0, 16, 0));
            if (!grown) {
                complete = false;
                return;
            }
            std::memcpy(grown, jobs, sizeof(Job*) * size_t(capacity));
            // The first array is on the stack and must not reach the allocator; only a grown one
            // is freed. Capacity goes 1024, 2048, 4096 and so on.
            if (jobs != local) mpAllocator->Free(jobs, 0);
            jobs = grown;
            capacity *= 2;
        }
        j->INTERNAL_SetSeen();
        j->INTERNAL_AddNotReady(*mpOwner);
        jobs[tail++] = j;
    };
    collect(&root);
    while (head != tail) {
        // The pointer is copied out because collect may replace the array while this job's
        // neighbours are being walked.
        Job* j = jobs[head];
        for (int k = 0; k < j->GetNumDependencies(); ++k) collect(j->GetDependency(k));
        for (int k = 0; k < j->GetNumDependents(); ++k) collect(j->GetDependent(k));
        ++head;
    }
    if (!complete) Qel::Log::Error("jobs: no memory to collect a tree past %d jobs; the rest is not submitted", tail);
    // Two passes are needed: all dependencies are in place before any job is enabled. In a single
    // pass an enabled job could run at once, before a later job in the list had been hooked up to
    // it.
    for (int k = 0; k < tail; ++k) jobs[k]->INTERNAL_SubmitEventsAndDeps();
    for (int k = 0; k < tail; ++k) {
        jobs[k]->INTERNAL_EnableIfZeroDeps();
        jobs[k]->INTERNAL_ClearSeen();
    }
    if (jobs != local) mpAllocator->Free(jobs, 0);
}

JobContextImpl* JobSchedulerImpl::AllocJobContext() {
    void* chunk = mAllocators[Parameters::kAllocatorJobContext].Alloc(false);
    if (!chunk) return nullptr;
    // The allocator hands out raw memory here, so the context is constructed in place and
    // FreeJobContext has to call the destructor by hand.
    return new (chunk) JobContextImpl(this);
}

void JobSchedulerImpl::FreeJobContext(JobContextImpl* pContext) {
    if (!pContext) return;
    pContext->~JobContextImpl();
    mAllocators[Parameters::kAllocatorJobContext].Free(pContext);
}

SyncWaiter* JobSchedulerImpl::AllocSyncWaiter() {
    AtomicAllocator& a = mAllocators[Parameters::kAllocatorSyncWaiter];
    auto* w = a.Alloc<SyncWaiter>();
    // The waiter remembers its allocator, so whoever finishes with it can call Free without
    // knowing the scheduler.
    if (w) w->SetAllocator(&a);
    return w;
}

JobMetrics* JobSchedulerImpl::AllocJobMetrics() {
    return mAllocators[Parameters::kAllocatorJobMetrics].Alloc<JobMetrics>();
}

void JobSchedulerImpl::FreeJobMetrics(JobMetrics* pMetrics) {
    mAllocators[Parameters::kAllocatorJobMetrics].Free(pMetrics);
}

void JobSchedulerImpl::AttachMetrics(JobInstance* pInstance, const EntryPoint& entryPoint) {
    JobMetrics* m = AllocJobMetrics();
    if (!m) return;
    m->mTimeAdded = GetTicks();
    m->mEntryPoint = entryPoint;
    m->mJobId = pInstance->LoadId();
    pInstance->mpMetrics = m;
}

void JobSchedulerImpl::PushCompletedMetrics(JobMetrics* pMetrics) {
    mCompletedMetrics.Push(pMetrics, offsetof(JobMetrics, mLink));
}

void JobSchedulerImpl::PushMetrics(const JobMetrics* pMetrics, int count) {
    if (mbProfiling) mCallbacks.Invoke(pMetrics, count);
}

void JobSchedulerImpl::FlushProfile() {
    // With profiling off nothing is delivered, and records already in the list stay there.
    if (!mbProfiling || mCompletedMetrics.IsEmpty()) return;
    JobMetrics batch[32];
    int remaining = 32;
    // Detaches the list from mCompletedMetrics first; the loop then works through its own chain
    // while other threads go on pushing.
    auto* m = static_cast<JobMetrics*>(mCompletedMetrics.PeelOff());
    while (m) {
        // The link is read before FreeJobMetrics, after which another thread may reuse the chunk.
        auto* next = reinterpret_cast<JobMetrics*>(LoadLink(m, offsetof(JobMetrics, mLink)));
        StoreLink(m, offsetof(JobMetrics, mLink), 0);
        --remaining;
        // The batch fills from the back, which reverses the list order within each batch. With 40
        // records, the first 32 go out as a full batch and the other 8 fill slots 31 down to 24.
        batch[remaining] = *m;
        FreeJobMetrics(m);
        if (remaining == 0) {
            PushMetrics(batch, 32);
            remaining = 32;
        }
        m = next;
    }
    // The used part starts at remaining: with 8 records left over, remaining is 24 and the call
    // passes batch + 24 with count 8.
    if (remaining < 32) PushMetrics(batch + remaining, 32 - remaining);
}

// Given to the metrics allocator alone. Flushing returns the chunks of completed records to that
// same allocator.
void JobSchedulerImpl::MetricsFlushAllocatorCallback(void* pContext) {
    static_cast<JobSchedulerImpl*>(pContext)->FlushProfile();
}

bool JobSchedulerImpl::JoinLocalQueueForOneJob(JobAffinity mask) {
    JobContextImpl* context = AllocJobContext();
    // False can also mean that no context was available, so it does not prove the queues empty.
    if (!context) return false;
    // The cast selects the base class's RunOneJob, the one that takes an affinity mask.
    const bool ran = static_cast<JobContext*>(context)->RunOneJob(mask);
    FreeJobContext(context);
    return ran;
}

void JobSchedulerImpl::WaitOnAllJobs(WaitOnControlFunction pControl, void* pContext, int sleepMs) {
    const uint64_t start = GetTicks();
    bool bYielded = false;
    for (;;) {
        const bool empty = mPriorityQueue.IsEmpty() && mNormalQueue.IsEmpty() && mLowPriorityQueue.IsEmpty();
        // The control function can end this loop early, but not the wait on the termination
        // barrier that follows.
        if (empty || !WaitOnYieldHelper(pControl, pContext, sleepMs, start, bYielded)) break;
        if (mbDeferred) {
            if (JobContextImpl* context = AllocJobContext()) {
                context->RunOneJob();
                FreeJobContext(context);
            }
        }
    }
    // Empty queues are not enough: a job already taken out may still be running on another thread.
    SleepOn(&mTerminationBarrier);
}

void JobSchedulerImpl::SleepOn(SyncObject* pObject) {
    Thread::Semaphore* s = AcquireSemaphore();
    SyncWaiter* w = AllocSyncWaiter();
    if (!s || !w) {
        Qel::Log::Error("jobs: no memory to sleep on a job; the wait is not kept");
        // Either allocation may have succeeded alone, so each is given back on its own.
        if (w) w->Free();
        if (s) ReleaseSemaphore(s);
        return;
    }
    // The callback must be set before AddWaiter, because the object may signal as soon as it knows
    // the waiter. A post that comes before Wait is not lost, as the semaphore counts it.
    w->SetCallback(&PostToSemaphoreHandler, s);
    pObject->AddWaiter(w);
    s->Wait(Thread::kTimeoutNone);
    // Returned only after Wait has used up the post, so the next sleeper does not wake on an old
    // one. The waiter is not freed here; that falls to the signalling side.
    ReleaseSemaphore(s);
}

void JobSchedulerImpl::PostToSemaphoreHandler(void* pUserData, SyncWaiter*, SyncObject*) {
    static_cast<Thread::Semaphore*>(pUserData)->Post(1);
}

Thread::Semaphore* JobSchedulerImpl::AcquireSemaphore() {
    if (void* node = mSemaphores.Pop(kSemaphoreLinkPosition)) return &static_cast<SemaphoreNode*>(node)->mSemaphore;
    return AllocateSemaphore();
}

Thread::Semaphore* JobSchedulerImpl::AllocateSemaphore() {
    void* p = mpAllocator->Alloc(sizeof(SemaphoreNode), "[JobManager] SleepOn Semaphore", 1, 16, 0);
    if (!p) return nullptr;
    return &(new (p) SemaphoreNode)->mSemaphore;
}

void JobSchedulerImpl::ReleaseSemaphore(Thread::Semaphore* pSemaphore) {
    // Steps back from the member to the node around it, so only semaphores obtained from
    // AllocateSemaphore may be passed in.
    auto* node =
        reinterpret_cast<SemaphoreNode*>(reinterpret_cast<char*>(pSemaphore) - offsetof(SemaphoreNode, mSemaphore));
    mSemaphores.Push(node, kSemaphoreLinkPosition);
}

JobThreadHandle JobSchedulerImpl::AddThread(const JobThreadParameters& parameters) {
    // Held from the search through Start, so two callers cannot claim the same slot.
    Thread::AutoFutex lock(mThreadLock);
    if (parameters.mEnvironment != kJobEnvironmentLocal || !mpThreads) return JobThreadHandle();
    for (int i = 0; i < kMaxThreads; ++i) {
        if (mpThreads[i].InUse()) continue;
        // A failed start ends the search; later free slots are not tried.
        if (!mpThreads[i].Start(parameters, this)) {
            Qel::Log::Error("jobs: worker thread %d did not start", i);
            return JobThreadHandle();
        }
        // Kept so that GetThreadHandle can rebuild a handle from the index alone.
        mThreadParameters[i] = parameters;
        return JobThreadHandle(parameters, i, this);
    }
    return JobThreadHandle();
}

JobThreadHandle JobSchedulerImpl::GetThreadHandle(JobEnvironment environment, int index) const {
    // Valid indices are 0 to 31. Whether the slot is in use is not checked, so an idle slot also
    // yields a handle.
    if (environment != kJobEnvironmentLocal || index < 0 || index >= kMaxThreads) return JobThreadHandle();
    return JobThreadHandle(mThreadParameters[index], index, const_cast<JobSchedulerImpl*>(this));
}

int JobSchedulerImpl::GetNumThreads(JobEnvironment environment) const {
    if (environment != kJobEnvironmentLocal || !mpThreads) return 0;
    Thread::AutoFutex lock(mThreadLock);
    int unused = 0;
    for (int i = 0; i < kMaxThreads; ++i)
        if (mpThreads[i].NotInUse()) ++unused;
    // Counts idle slots and subtracts: 30 idle out of 32 gives 2 threads.
    return kMaxThreads - unused;
}

void JobSchedulerImpl::WakeThreads(JobEnvironment environment) {
    if (environment != kJobEnvironmentLocal || !mpThreads) return;
    for (int i = 0; i < kMaxThreads; ++i)
        if (mpThreads[i].InUse()) mpThreads[i].WakeUp();
}

int JobSchedulerImpl::GetRunningJobNames(const char** ppNames, int capacity) const {
    // A null array just asks for the slot count. With a capacity of 40, entries from 32 on are
    // left untouched.
    if (ppNames) {
        const int n = capacity < kMaxThreads ? capacity : kMaxThreads;
        for (int i = 0; i < n; ++i) ppNames[i] = mpThreads ? mpThreads[i].GetContextCurrentInstanceName() : nullptr;
    }
    return kMaxThreads;
}

void JobSchedulerImpl::WaitForStart(const JobThreadHandle& h) {
    if (h.GetParameters().mEnvironment != kJobEnvironmentLocal || h.Handle() < 0) return;
    mpThreads[h.Handle()].WaitForStart();
}

// Does not block; WaitForEnd does the waiting.
void JobSchedulerImpl::RequestEnd(const JobThreadHandle& h) {
    if (h.GetParameters().mEnvironment != kJobEnvironmentLocal || h.Handle() < 0) return;
    mpThreads[h.Handle()].RequestEnd();
}

void JobSchedulerImpl::WaitForEnd(const JobThreadHandle& h) {
    if (h.GetParameters().mEnvironment != kJobEnvironmentLocal || h.Handle() < 0) return;
    // The lock is held for the whole wait, so AddThread and GetNumThreads block until the thread
    // has ended.
    Thread::AutoFutex lock(mThreadLock);
    mpThreads[h.Handle()].WaitForEnd();
}

uint64_t JobSchedulerImpl::GetThreadId(const JobThreadHandle& h) const {
    // 0 stands for no thread: another environment or a negative index.
    if (h.GetParameters().mEnvironment != kJobEnvironmentLocal || h.Handle() < 0) return 0;
    return static_cast<uint64_t>(mpThreads[h.Handle()].GetId());
}

int JobSchedulerImpl::GetNumPriorityJobsInFlight(JobEnvironment environment) const {
    return environment == kJobEnvironmentLocal ? mPriorityQueue.GetNumInFlight() : 0;
}

}  // namespace Qel::Jobs::Detail
