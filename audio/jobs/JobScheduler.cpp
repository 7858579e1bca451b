/*
 * Public face of the job system: it completes the settings, builds a JobSchedulerImpl in memory
 * from the chosen allocator and forwards jobs, waits and thread requests to it. Initialize must
 * succeed before jobs are added, since those calls use mpImpl without a check; Destroy waits for
 * the jobs and then takes the implementation down. The scheduler also keeps a few settings of its
 * own, which the Initialize overloads without Parameters copy into a fresh set. The time-out and
 * print callbacks are globals, shared by all schedulers in the process.
 */
#include "audio/jobs/JobScheduler.h"

#include <cstdio>
#include <new>

#include "audio/jobs/Job.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobContext.h"
#include "audio/jobs/JobInstance.h"
#include "audio/jobs/JobSchedulerImpl.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Jobs {

namespace {
TimeOutCallback gTimeOutCallback = nullptr;
// Never null: the setter puts the default back when given null, so the result of
// GetSpuPrintCallback can be called without a test.
SpuPrintCallback sSpuPrintCallback = &DefaultSpuPrintCallback;
}  // namespace

// ---- Parameters ----

JobScheduler::Parameters::Parameters()
    : mpAllocator(nullptr),
      mbDeferred(false),
      mbImmediate(false),
      mAffinityErrorHandling(kJobAffinityErrorIgnore),
      mbProfilingEnabled(false),
      mpProfilingCallback(nullptr),
      mpProfilingContext(nullptr),
      mPriorityJobQueueSize(128),
      mEnablableJobQueueSize(0),
      mThreadYieldTimeUs(20),
      mThreadSleepTimeoutMs(33),
      mInitialSleepOnSemaphoreCount(0),
      mAtomicAllocatorParameters{{64, 256}, {2, 128}, {32, 32}, {32, 32}} {}

void JobScheduler::Parameters::SetProfilingParameters(bool enabled, ProfilingCallback callback, void* context) {
    mbProfilingEnabled = enabled;
    mpProfilingCallback = callback;
    mpProfilingContext = context;
}

void JobScheduler::Parameters::SetPriorityJobQueueSize(JobEnvironment environment, int size) {
    // A size for another environment is dropped without a message, and the getter returns 0 for
    // it.
    if (environment == kJobEnvironmentLocal) mPriorityJobQueueSize = size;
}

int JobScheduler::Parameters::GetPriorityJobQueueSize(JobEnvironment environment) const {
    return environment == kJobEnvironmentLocal ? mPriorityJobQueueSize : 0;
}

void JobScheduler::Parameters::SetEnablableJobQueueSize(JobEnvironment environment, int size) {
    if (environment == kJobEnvironmentLocal) mEnablableJobQueueSize = size;
}

int JobScheduler::Parameters::GetEnablableJobQueueSize(JobEnvironment environment) const {
    return environment == kJobEnvironmentLocal ? mEnablableJobQueueSize : 0;
}

void JobScheduler::Parameters::SetAtomicAllocatorParameters(Allocator allocator, unsigned initialBytes,
                                                            unsigned growthBytes) {
    // Sizes are kept as whole chunks, rounded down: with a chunk of 64 bytes, 1000 bytes would
    // become 15 chunks, and less than one chunk becomes 0. The allocator value indexes both arrays
    // unchecked, so it must be a valid one.
    const unsigned chunk = Detail::JobSchedulerImpl::kAllocatorChunkSize[allocator];
    mAtomicAllocatorParameters[allocator] = {initialBytes / chunk, growthBytes / chunk};
}

unsigned JobScheduler::Parameters::GetAtomicAllocatorInitialSize(Allocator allocator) const {
    // A count of chunks, although the setter takes bytes.
    return mAtomicAllocatorParameters[allocator].mInitialCount;
}

unsigned JobScheduler::Parameters::GetAtomicAllocatorGrowthDelta(Allocator allocator) const {
    return mAtomicAllocatorParameters[allocator].mGrowthCount;
}

// ---- Life cycle ----

JobScheduler::JobScheduler()
    : mpImpl(nullptr),
      mbProfiling(true),
      mThreadYieldTimeUs(100),
      mThreadSleepTimeoutMs(1),
      mpProfilingCallback(nullptr),
      mpProfilingContext(nullptr) {}

JobScheduler::~JobScheduler() {
    if (IsInitialized()) Destroy();
}

bool JobScheduler::Initialize(const Parameters& parameters) {
    // A copy, so that the default allocator can be filled in without changing the caller's
    // parameters.
    Parameters p = parameters;
    if (!p.GetAllocator()) p.SetAllocator(GetAllocatorPtr());
    Qel::Allocator::ICoreAllocator* a = p.GetAllocator();
    if (!a) {
        Qel::Log::Error("jobs: no allocator for the scheduler (set the jobs allocator first)");
        return false;
    }
    void* memory = a->Alloc(sizeof(Detail::JobSchedulerImpl), "JobSchedulerImpl", 1, 128, 0);
    if (!memory) {
        Qel::Log::Error("jobs: no memory for the scheduler");
        return false;
    }
    auto* impl = new (memory) Detail::JobSchedulerImpl(this, p);
    // A constructor cannot return a failure, so the object is asked. Placement new built it, so it
    // is destroyed by hand and its memory goes back to the allocator separately; mpImpl is not set
    // on this path.
    if (!impl->IsUsable()) {
        impl->~JobSchedulerImpl();
        a->Free(memory, 0);
        return false;
    }
    mpImpl = impl;
    return true;
}

bool JobScheduler::Initialize() {
    // The scheduler's own settings replace the Parameters defaults: unless changed, a yield of 100
    // us, a sleep time-out of 1 ms and profiling on, where a default Parameters has 20 us, 33 ms
    // and profiling off.
    Parameters p;
    p.SetProfilingCallback(mpProfilingCallback);
    p.SetProfilingContext(mpProfilingContext);
    p.SetProfilingEnabled(mbProfiling);
    p.SetThreadYieldTimeUs(mThreadYieldTimeUs);
    p.SetThreadSleepTimeoutMs(mThreadSleepTimeoutMs);
    if (!Initialize(p)) return false;
    // Only possible now, because the callback list belongs to the implementation that
    // Initialize(p) has just created.
    if (mpProfilingCallback) AddProfilingCallback(mpProfilingCallback, mpProfilingContext);
    return true;
}

bool JobScheduler::Initialize(int priorityJobQueueSize) {
    Parameters p;
    p.SetProfilingEnabled(mbProfiling);
    p.SetThreadYieldTimeUs(mThreadYieldTimeUs);
    p.SetThreadSleepTimeoutMs(mThreadSleepTimeoutMs);
    p.SetPriorityJobQueueSize(0, priorityJobQueueSize);
    if (!Initialize(p)) return false;
    if (mpProfilingCallback) AddProfilingCallback(mpProfilingCallback, mpProfilingContext);
    return true;
}

// The second number has no effect.
bool JobScheduler::Initialize(int priorityJobQueueSize, int) {
    return Initialize(priorityJobQueueSize);
}

void JobScheduler::Destroy() {
    Detail::JobSchedulerImpl* impl = mpImpl;
    if (!impl) return;
    // Comes before mpImpl is cleared, so that jobs still running can use this scheduler, for
    // instance to add further jobs.
    impl->WaitOnAllJobs(nullptr, nullptr, -1);
    mpImpl = nullptr;
    // Read before the destructor runs, since the implementation cannot be asked for its allocator
    // afterwards.
    Qel::Allocator::ICoreAllocator* a = impl->GetAllocatorPtr();
    impl->~JobSchedulerImpl();
    a->Free(impl, 0);
}

// ---- Submission ----

JobInstanceHandle JobScheduler::Add(const EntryPoint& e, JobParam p0, JobParam p1, JobParam p2, JobParam p3) {
    const JobParam params[4] = {p0, p1, p2, p3};
    return Add(e, params);
}

JobInstanceHandle JobScheduler::Add(const EntryPoint& e, const JobParam params[4]) {
    Detail::JobInstance* i = mpImpl->Create(e, params);
    if (!i) return JobInstanceHandle();
    // Must come before AddReady. With immediate dispatch the job may run to completion inside that
    // call and its record be reused, and a handle made afterwards could record the generation of a
    // later job.
    JobInstanceHandle h(i);
    mpImpl->AddReady(i);
    return h;
}

JobInstanceHandle JobScheduler::AddNotReady(const EntryPoint& e, JobParam p0, JobParam p1, JobParam p2, JobParam p3) {
    const JobParam params[4] = {p0, p1, p2, p3};
    return AddNotReady(e, params);
}

JobInstanceHandle JobScheduler::AddNotReady(const EntryPoint& e, const JobParam params[4]) {
    return JobInstanceHandle(mpImpl->Create(e, params));
}

JobInstanceHandle JobScheduler::Add(Job& job) {
    // The instance is added not ready and enabled only in the last step, so it cannot start before
    // its events and dependencies are in place.
    job.INTERNAL_AddNotReady(*this);
    job.INTERNAL_SubmitEventsAndDeps();
    job.INTERNAL_EnableIfZeroDeps();
    return *job.GetJobInstanceHandle();
}

void JobScheduler::AddJobs(Job* pJobs, int count) {
    // Each step finishes for the whole array before the next begins, so pJobs[0] may depend on
    // pJobs[2]: the instances are added before the first dependency is submitted, and enabling
    // waits until the last one is.
    for (int i = 0; i < count; ++i) pJobs[i].INTERNAL_AddNotReady(*this);
    for (int i = 0; i < count; ++i) pJobs[i].INTERNAL_SubmitEventsAndDeps();
    for (int i = 0; i < count; ++i) pJobs[i].INTERNAL_EnableIfZeroDeps();
}

void JobScheduler::AddTree(Job& root) {
    mpImpl->AddTree(root);
}

// ---- Running and waiting ----

bool JobScheduler::JoinLocalQueueForOneJob(JobAffinity mask) {
    return mpImpl->JoinLocalQueueForOneJob(mask);
}

void JobScheduler::WaitOnAllJobs(WaitOnControlFunction pControl, void* pContext, int sleepMs) {
    mpImpl->WaitOnAllJobs(pControl, pContext, sleepMs);
}

JobContext* JobScheduler::AcquireContext() {
    return mpImpl->AllocJobContext();
}

void JobScheduler::ReleaseContext(JobContext* pContext) {
    // Only for contexts obtained from AcquireContext: the cast is not checked.
    mpImpl->FreeJobContext(static_cast<Detail::JobContextImpl*>(pContext));
}

SyncWaiter* JobScheduler::AllocSyncWaiter(unsigned) {
    return mpImpl->AllocSyncWaiter();
}

void JobScheduler::SleepOn(SyncObject* pObject) {
    mpImpl->SleepOn(pObject);
}

void JobScheduler::SleepOn(const JobInstanceHandle& handle) {
    mpImpl->SleepOn(handle);
}

// ---- Threads ----

JobThreadHandle JobScheduler::AddThread(const JobThreadParameters& parameters) {
    return mpImpl->AddThread(parameters);
}

JobThreadHandle JobScheduler::GetThreadHandle(JobEnvironment environment, int index) const {
    return mpImpl->GetThreadHandle(environment, index);
}

int JobScheduler::GetNumThreads(JobEnvironment environment) const {
    return mpImpl->GetNumThreads(environment);
}

void JobScheduler::WakeThreads(JobEnvironment environment) {
    mpImpl->WakeThreads(environment);
}

int JobScheduler::GetRunningJobNames(const char** ppNames, int capacity) const {
    return mpImpl->GetRunningJobNames(ppNames, capacity);
}

void JobScheduler::WaitForStart(const JobThreadHandle& handle) {
    mpImpl->WaitForStart(handle);
}

void JobScheduler::RequestEnd(const JobThreadHandle& handle) {
    mpImpl->RequestEnd(handle);
}

void JobScheduler::WaitForEnd(const JobThreadHandle& handle) {
    mpImpl->WaitForEnd(handle);
}

uint64_t JobScheduler::GetThreadId(const JobThreadHandle& handle) const {
    return mpImpl->GetThreadId(handle);
}

// ---- Settings ----

void JobScheduler::SetYieldTime(unsigned us) {
    // Kept in both places: the implementation takes the change at once, and the scheduler's copy
    // serves a later Initialize(), even after Destroy.
    mThreadYieldTimeUs = us;
    if (mpImpl) mpImpl->mThreadYieldTimeUs = us;
}

unsigned JobScheduler::GetYieldTime() const {
    return mpImpl ? mpImpl->mThreadYieldTimeUs : mThreadYieldTimeUs;
}

void JobScheduler::SetJobThreadSleepTimeoutMS(JobEnvironment, unsigned ms) {
    mThreadSleepTimeoutMs = ms;
    if (mpImpl) mpImpl->mThreadSleepTimeoutMs = ms;
}

unsigned JobScheduler::GetJobThreadSleepTimeoutMS(JobEnvironment) const {
    return mpImpl ? mpImpl->mThreadSleepTimeoutMs : mThreadSleepTimeoutMs;
}

void JobScheduler::SetCallingThreadMayRunJobsDeferred(bool b) {
    // Unlike the yield time, this setting has no copy in the scheduler, so setting or reading it
    // needs an initialised scheduler.
    mpImpl->mbDeferred = b;
}
bool JobScheduler::GetCallingThreadMayRunJobsDeferred() const {
    return mpImpl->mbDeferred;
}
void JobScheduler::SetCallingThreadMayRunJobsImmediate(bool b) {
    mpImpl->mbImmediate = b;
}
bool JobScheduler::GetCallingThreadMayRunJobsImmediate() const {
    return mpImpl->mbImmediate;
}
void JobScheduler::SetProfilingEnabled(bool b) {
    // Changes the implementation only; the scheduler's own mbProfiling keeps its value, and the
    // next Initialize() starts from that.
    mpImpl->mbProfiling = b;
}
bool JobScheduler::GetProfilingEnabled() const {
    return mpImpl->mbProfiling;
}

void JobScheduler::AddProfilingCallback(ProfilingCallback pCallback, void* pContext) {
    // A null callback is kept out because Invoke calls an enabled entry without testing its
    // pointer.
    if (pCallback) mpImpl->GetCallbackList().Add(pCallback, pContext);
}

void JobScheduler::DisableProfilingCallback(ProfilingCallback pCallback, void* pContext) {
    mpImpl->GetCallbackList().Disable(pCallback, pContext);
}

void JobScheduler::FlushProfile() {
    mpImpl->FlushProfile();
}

void JobScheduler::PrintQueues() const {
    // The order is the reverse of urgency, and the last part shows only the plain slots of the
    // priority queue.
    Qel::Log::Note("low priority local");
    mpImpl->GetLowPriorityQueue().Print();
    Qel::Log::Note("normal local");
    mpImpl->GetNormalQueue().Print();
    Qel::Log::Note("high priority local");
    mpImpl->GetPriorityQueue().Print();
}

// ---- Free functions ----

void SetTimeOutCallback(TimeOutCallback pCallback) {
    gTimeOutCallback = pCallback;
}

TimeOutCallback GetTimeOutCallback() {
    return gTimeOutCallback;
}

void SetSpuPrintCallback(SpuPrintCallback pCallback) {
    sSpuPrintCallback = pCallback ? pCallback : &DefaultSpuPrintCallback;
}

SpuPrintCallback GetSpuPrintCallback() {
    return sSpuPrintCallback;
}

void DefaultSpuPrintCallback(const char* text) {
    // Passed through "%s" so that a percent sign in the text is printed and not read as a format.
    if (text) Qel::Log::Note("%s", text);
}

void StartWithDefaultThreads(JobScheduler& scheduler) {
    // Adds one thread for processor 0 and one for processor 1, with the other parameters at their
    // defaults. The returned handles are not kept here; GetThreadHandle is the way to get at a
    // thread later.
    for (int processor = 0; processor < 2; ++processor) {
        JobThreadParameters p;
        p.mProcessor = processor;
        scheduler.AddThread(p);
    }
}

}  // namespace Qel::Jobs
