// The scheduler, handles, jobs, contexts, threads and profiling, in the configurations the audio engine and the
// worker setups use.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/jobs/Job.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobContext.h"
#include "audio/jobs/JobInstance.h"
#include "audio/jobs/JobProfiling.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/jobs/JobSchedulerImpl.h"
#include "audio/jobs/Wait.h"
#include "tests/audio/support/TestAllocator.h"

using namespace Qel::Jobs;
using Qel::Jobs::Detail::JobInstance;
using Qel::Jobs::Detail::JobSchedulerImpl;

namespace {

// A log of job runs: each job appends its first parameter.
std::vector<JobParam> gRuns;

void Append(JobParam p0, JobParam, JobParam, JobParam) {
    gRuns.push_back(p0);
}

struct JobSchedulerFixture : ::testing::Test {
    QvTest::TestAllocator allocator;
    JobScheduler scheduler;
    Qel::Allocator::ICoreAllocator* saved = nullptr;

    void SetUp() override {
        saved = SetAllocatorPtr(&allocator);
        gRuns.clear();
    }
    void TearDown() override {
        scheduler.Destroy();
        SetAllocatorPtr(saved);
        EXPECT_EQ(allocator.LiveBlocks(), 0);
        EXPECT_EQ(allocator.BadFrees(), 0);
    }
    void Start(bool immediate, bool deferred, bool profiling = false, int enablable = 0) {
        JobScheduler::Parameters p;
        p.SetCallingThreadMayRunJobsImmediate(immediate);
        p.SetCallingThreadMayRunJobsDeferred(deferred);
        p.SetProfilingEnabled(profiling);
        p.SetEnablableJobQueueSize(0, enablable);
        ASSERT_TRUE(scheduler.Initialize(p));
    }
    JobSchedulerImpl& Impl() { return *scheduler.GetImpl(); }
};

const EntryPoint kAppend("Append", &Append);

}  // namespace

TEST(JobScheduler, DefaultParametersAndFacade) {
    JobScheduler::Parameters p;
    EXPECT_EQ(p.GetPriorityJobQueueSize(0), 128);
    EXPECT_EQ(p.GetPriorityJobQueueSize(1), 0);
    EXPECT_EQ(p.GetEnablableJobQueueSize(0), 0);
    EXPECT_EQ(p.GetThreadYieldTimeUs(), 20u);
    EXPECT_EQ(p.GetThreadSleepTimeoutMs(), 33u);
    EXPECT_FALSE(p.GetCallingThreadMayRunJobsDeferred());
    EXPECT_FALSE(p.GetCallingThreadMayRunJobsImmediate());
    EXPECT_FALSE(p.GetProfilingEnabled());
    const unsigned pairs[4][2] = {{64, 256}, {2, 128}, {32, 32}, {32, 32}};
    for (int i = 0; i < 4; ++i) {
        const auto a = static_cast<JobScheduler::Parameters::Allocator>(i);
        EXPECT_EQ(p.GetAtomicAllocatorInitialSize(a), pairs[i][0]);
        EXPECT_EQ(p.GetAtomicAllocatorGrowthDelta(a), pairs[i][1]);
    }
    // Bytes become whole chunks of that allocator.
    p.SetAtomicAllocatorParameters(JobScheduler::Parameters::kAllocatorJobMetrics, 1000, 200);
    EXPECT_EQ(p.GetAtomicAllocatorInitialSize(JobScheduler::Parameters::kAllocatorJobMetrics),
              1000u / JobSchedulerImpl::kAllocatorChunkSize[1]);
    EXPECT_EQ(p.GetAtomicAllocatorGrowthDelta(JobScheduler::Parameters::kAllocatorJobMetrics),
              200u / JobSchedulerImpl::kAllocatorChunkSize[1]);
    JobScheduler facade;
    EXPECT_FALSE(facade.IsInitialized());
    EXPECT_EQ(facade.GetYieldTime(), 100u);
    EXPECT_EQ(facade.GetJobThreadSleepTimeoutMS(0), 1u);
}

// The chunk sizes are those of the records they hold, and the strides follow from the alignments.
TEST(JobScheduler, ChunkSizesFollowTheRecords) {
    EXPECT_EQ(JobSchedulerImpl::kAllocatorChunkSize[0], sizeof(JobInstance));
    EXPECT_EQ(JobSchedulerImpl::kAllocatorChunkSize[1], sizeof(JobMetrics));
    EXPECT_EQ(JobSchedulerImpl::kAllocatorChunkSize[3], sizeof(Detail::JobContextImpl));
    EXPECT_EQ(JobSchedulerImpl::kAllocatorLinkPosition[0], offsetof(JobInstance, mQueueLink));
    EXPECT_EQ(JobSchedulerImpl::kAllocatorLinkPosition[1], offsetof(JobMetrics, mLink));
    EXPECT_GE(kSyncWaiterChunkSize, sizeof(JobInstanceHandle::EventSyncWaiter));
    EXPECT_EQ(offsetof(JobInstance, mDoneList) % 16, 0u);
    EXPECT_EQ(offsetof(JobInstance, mStartList) % 16, 0u);
}

TEST_F(JobSchedulerFixture, JobSchedulerImmediateAddHasRunBeforeItReturns) {
    Start(true, true);
    JobInstanceHandle h = scheduler.Add(kAppend, 7);
    EXPECT_EQ(gRuns, (std::vector<JobParam>{7}));
    EXPECT_TRUE(h.Valid());
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(Impl().GetAtomicAllocator(0).Used(), 0u);
}

TEST_F(JobSchedulerFixture, JobSchedulerQueuedJobsWaitForADeferredRunner) {
    Start(false, true);
    JobInstanceHandle a = scheduler.Add(kAppend, 1);
    JobInstanceHandle b = scheduler.Add(kAppend, 2);
    EXPECT_TRUE(gRuns.empty());
    EXPECT_FALSE(a.IsDone());
    EXPECT_TRUE(scheduler.JoinLocalQueueForOneJob(63));
    EXPECT_EQ(gRuns, (std::vector<JobParam>{2}));  // the normal queue is last in, first out
    scheduler.WaitOnAllJobs(nullptr, nullptr, -1);
    EXPECT_EQ(gRuns, (std::vector<JobParam>{2, 1}));
    EXPECT_TRUE(a.IsDone() && b.IsDone());
    EXPECT_FALSE(scheduler.JoinLocalQueueForOneJob(63));
}

namespace {
int gControlCalls = 0;
WaitOnControl StopAfterThree(void*) {
    return ++gControlCalls >= 3 ? kWaitOnControlStop : kWaitOnControlContinue;
}
}  // namespace

TEST_F(JobSchedulerFixture, JobSchedulerWithoutDeferredWaitsUntilTheControlEndsIt) {
    Start(false, false);
    scheduler.Add(kAppend, 1);
    gControlCalls = 0;
    scheduler.WaitOnAllJobs(&StopAfterThree, nullptr, -1);
    EXPECT_EQ(gControlCalls, 3);
    EXPECT_TRUE(gRuns.empty());
    scheduler.SetCallingThreadMayRunJobsDeferred(true);  // so that Destroy can finish the job
}

namespace {
WaitOnControl CountAndContinue(void*) {
    ++gControlCalls;
    return kWaitOnControlContinue;
}
}  // namespace

// The done test comes at the end of each pass, after one queued job has run and the control has been asked.
TEST_F(JobSchedulerFixture, JobSchedulerWaitsTestTheirItemsAtTheEndOfEachPass) {
    Start(false, true);
    JobInstanceHandle handles[2] = {scheduler.Add(kAppend, 1), scheduler.Add(kAppend, 2)};
    gControlCalls = 0;
    // Pass 1: nothing done, job 2 runs; pass 2: job 2 is done, job 1 still runs before the wait ends.
    WaitOnAny(handles, 2, &CountAndContinue, nullptr, -1);
    EXPECT_EQ(gRuns, (std::vector<JobParam>{2, 1}));
    EXPECT_EQ(gControlCalls, 2);
    struct Row {
        const char* name;
        bool all;
        int count;
        bool nullItems;
        int calls;  // control calls before the wait ends (StopAfterThree ends it at the third)
    } rows[] = {
        {"all of two done", true, 2, false, 1},     {"all of none", true, 0, false, 1},
        {"any of none", false, 0, false, 3},        {"any of null pointers", false, 2, true, 3},
        {"all of null pointers", true, 2, true, 1},
    };
    const JobInstanceHandle* nulls[2] = {nullptr, nullptr};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        gControlCalls = 0;
        if (r.nullItems)
            r.all ? WaitOnAll(nulls, r.count, &StopAfterThree, nullptr, 0)
                  : WaitOnAny(nulls, r.count, &StopAfterThree, nullptr, 0);
        else
            r.all ? WaitOnAll(handles, r.count, &StopAfterThree, nullptr, 0)
                  : WaitOnAny(handles, r.count, &StopAfterThree, nullptr, 0);
        EXPECT_EQ(gControlCalls, r.calls);
    }
    // The helper goes on until the control answers stop.
    gControlCalls = 0;
    bool skip = false;
    const uint64_t start = GetTicks();
    EXPECT_TRUE(Detail::WaitOnYieldHelper(&StopAfterThree, nullptr, -1, start, skip));
    EXPECT_TRUE(Detail::WaitOnYieldHelper(&StopAfterThree, nullptr, 0, start, skip));
    EXPECT_FALSE(Detail::WaitOnYieldHelper(&StopAfterThree, nullptr, 5, start, skip));
}

TEST_F(JobSchedulerFixture, JobSchedulerHighAndLowPriorityJobsGoToTheirQueues) {
    Start(false, true);
    EntryPoint high("high", &Append), low("low", &Append);
    high.SetPriority(10);
    low.SetPriority(200);
    scheduler.Add(low, 3);
    scheduler.Add(kAppend, 2);
    scheduler.Add(high, 1);
    EXPECT_EQ(Impl().GetNumPriorityJobsInFlight(0), 1);
    scheduler.WaitOnAllJobs(nullptr, nullptr, -1);
    EXPECT_EQ(gRuns, (std::vector<JobParam>{1, 2, 3}));
}

// A priority queue of no slots still has its two one-element arrays: the scheduler gives them back on destruction
// (the fixture's tear-down counts the blocks left).
TEST_F(JobSchedulerFixture, JobSchedulerWithAnEmptyPriorityQueueRunsJobsAndLeavesNoMemory) {
    JobScheduler::Parameters p;
    p.SetCallingThreadMayRunJobsDeferred(true);
    p.SetPriorityJobQueueSize(0, 0);
    ASSERT_TRUE(scheduler.Initialize(p));
    EXPECT_TRUE(Impl().GetPriorityQueue().IsInitialized());
    scheduler.Add(kAppend, 1);
    scheduler.WaitOnAllJobs(nullptr, nullptr, -1);
    EXPECT_EQ(gRuns, (std::vector<JobParam>{1}));
}

TEST_F(JobSchedulerFixture, JobSchedulerThreadTableInThisConfiguration) {
    Start(true, true);
    JobThreadParameters foreign;
    foreign.mEnvironment = 1;
    JobThreadHandle h = scheduler.AddThread(foreign);
    EXPECT_EQ(h.Handle(), -1);
    EXPECT_EQ(h.GetImpl(), nullptr);
    EXPECT_EQ(scheduler.GetNumThreads(0), 0);
    EXPECT_EQ(scheduler.GetRunningJobNames(nullptr, 0), 32);
    const char* names[40];
    for (auto& n : names) n = "untouched";
    EXPECT_EQ(scheduler.GetRunningJobNames(names, 40), 32);
    EXPECT_EQ(names[31], nullptr);
    EXPECT_STREQ(names[32], "untouched");
}

TEST_F(JobSchedulerFixture, JobSchedulerYieldTimeBeforeAndAfterInitialize) {
    scheduler.SetYieldTime(5);
    ASSERT_TRUE(scheduler.Initialize());
    EXPECT_EQ(Impl().mThreadYieldTimeUs, 5u);
    scheduler.SetYieldTime(9);
    EXPECT_EQ(scheduler.GetYieldTime(), 9u);
    EXPECT_TRUE(scheduler.GetProfilingEnabled());  // the facade's flag, true by default
}

TEST_F(JobSchedulerFixture, JobSchedulerRefusedMemoryLeavesItUninitialised) {
    allocator.RefuseAll(true);
    JobScheduler::Parameters p;
    EXPECT_FALSE(scheduler.Initialize(p));
    EXPECT_FALSE(scheduler.IsInitialized());
    allocator.RefuseAll(false);
    // Memory that runs out later: the job is refused with an invalid handle, never run from no record.
    Start(true, true);
    allocator.RefuseAll(true);
    std::vector<JobInstanceHandle> handles;
    for (int i = 0; i < 70; ++i) handles.push_back(scheduler.AddNotReady(kAppend, i));
    EXPECT_FALSE(handles.back().Valid());
    EXPECT_TRUE(handles.front().Valid());
    allocator.RefuseAll(false);
    for (auto& h : handles)
        if (h.Valid()) h.Enable();
    EXPECT_EQ(gRuns.size(), 64u);
}

TEST_F(JobSchedulerFixture, JobSchedulerInitialSemaphoreCountFillsThePool) {
    // Each of the initial semaphores is a block of its own in the pool, so a larger count adds that many blocks.
    const auto blocksWith = [&](unsigned semaphores) {
        JobScheduler::Parameters p;
        p.SetInitialSleepOnSemaphoreCount(semaphores);
        EXPECT_TRUE(scheduler.Initialize(p));
        const int live = allocator.LiveBlocks();
        scheduler.Destroy();
        return live;
    };
    EXPECT_EQ(blocksWith(3) - blocksWith(0), 3);
}

TEST(JobScheduler, SpuPrintCallbackNullRestoresTheDefault) {
    SetSpuPrintCallback([](const char*) {});
    EXPECT_NE(GetSpuPrintCallback(), &DefaultSpuPrintCallback);
    SetSpuPrintCallback(nullptr);
    EXPECT_EQ(GetSpuPrintCallback(), &DefaultSpuPrintCallback);
}

TEST_F(JobSchedulerFixture, JobHandlesDefaultHandleIsInertAndDone) {
    Start(true, true);
    JobInstanceHandle a, b;
    EXPECT_FALSE(a.Valid());
    EXPECT_TRUE(a.IsDone());
    EXPECT_EQ(a.GetId(), 0u);
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(a != b);
    uint32_t out = 0;
    a.AddEvent(Event(Event::kTypeWriteUint, 1u, &out, nullptr), Event::kWhenDone);
    a.SleepOn();
    a.WaitOn(nullptr, nullptr, -1);
    EXPECT_EQ(out, 0u);
}

namespace {

struct IdProbe {
    JobInstanceHandle* mpSelf;
    uint64_t mIdInside;
};
void ReadOwnId(JobParam p, JobParam, JobParam, JobParam) {
    auto* probe = reinterpret_cast<IdProbe*>(p);
    probe->mIdInside = probe->mpSelf->GetId();
}

}  // namespace

TEST_F(JobSchedulerFixture, JobHandlesIdIsKnownOnlyBeforeTheJobStarts) {
    Start(true, true);
    IdProbe probe{};
    JobInstanceHandle h = scheduler.AddNotReady(EntryPoint("id", &ReadOwnId), reinterpret_cast<JobParam>(&probe));
    probe.mpSelf = &h;
    const uint64_t id = h.GetId();
    EXPECT_NE(id, 0u);
    // The high half names the record among the pool's records, never by its address.
    EXPECT_NE(id >> 32, reinterpret_cast<uintptr_t>(h.GetInstance()) & 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(id), h.GetInstance()->mStartList.GetSequence());
    h.Enable();
    EXPECT_EQ(probe.mIdInside, 0u);
    EXPECT_EQ(h.GetId(), 0u);
}

TEST_F(JobSchedulerFixture, JobHandlesEventsAfterTheMomentRunAtOnce) {
    Start(false, true);
    uint32_t started = 0, done = 0;
    JobInstanceHandle h = scheduler.Add(kAppend, 1);
    h.AddEvent(Event(Event::kTypeWriteUint, 1u, &done, nullptr), Event::kWhenDone);
    EXPECT_EQ(done, 0u);
    scheduler.WaitOnAllJobs(nullptr, nullptr, -1);
    EXPECT_EQ(done, 1u);
    h.AddEvent(Event(Event::kTypeWriteUint, 2u, &done, nullptr), Event::kWhenDone);
    h.AddEvent(Event(Event::kTypeWriteUint, 3u, &started, nullptr), Event::kWhenStart);
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(started, 3u);
}

namespace {
// Appends the released-by id of the job whose handle its parameter points at, read while the job runs.
void AppendReleasedBy(JobParam p, JobParam, JobParam, JobParam) {
    gRuns.push_back(reinterpret_cast<JobInstanceHandle*>(p)->GetInstance()->mReleasedById);
}
}  // namespace

TEST_F(JobSchedulerFixture, JobHandlesChainedJobRunsInsideEnableWithItsReleaser) {
    Start(true, true);
    JobInstanceHandle a = scheduler.AddNotReady(kAppend, 1);
    JobInstanceHandle b = scheduler.AddNotReady(EntryPoint("probe", &AppendReleasedBy));
    b.GetParamRef(0) = reinterpret_cast<JobParam>(&b);
    const uint64_t idA = a.GetId();
    a.AddEvent(b.AddBarrier(), Event::kWhenDone);
    EXPECT_TRUE(gRuns.empty());
    a.Enable();
    ASSERT_EQ(gRuns.size(), 2u);
    EXPECT_EQ(gRuns[0], 1u);
    EXPECT_EQ(gRuns[1], idA);
    EXPECT_TRUE(b.IsDone());
}

TEST_F(JobSchedulerFixture, JobHandlesLaterChainedJobRunsFirstWithAllItReleases) {
    Start(true, true);
    JobInstanceHandle a = scheduler.AddNotReady(kAppend, 1);
    JobInstanceHandle b = scheduler.AddNotReady(kAppend, 2);
    JobInstanceHandle c = scheduler.AddNotReady(kAppend, 3);
    JobInstanceHandle d = scheduler.AddNotReady(kAppend, 4);
    a.AddEvent(b.AddBarrier(), Event::kWhenDone);
    a.AddEvent(c.AddBarrier(), Event::kWhenDone);
    c.AddEvent(d.AddBarrier(), Event::kWhenDone);  // released by C, so it runs before B
    a.Enable();
    EXPECT_EQ(gRuns, (std::vector<JobParam>{1, 3, 4, 2}));
}

TEST_F(JobSchedulerFixture, JobHandlesHoldsAndDependencies) {
    Start(true, true);
    JobInstanceHandle a = scheduler.AddNotReady(kAppend, 1);
    Event first = a.AddBarrier(), second = a.AddBarrier();
    first.Run();
    EXPECT_TRUE(gRuns.empty());
    second.Run();
    EXPECT_EQ(gRuns, (std::vector<JobParam>{1}));
    EXPECT_EQ(a.GetInstance()->mReleasedById, 0u);
    // A dependency on a completed job is settled inside DependsOn.
    JobInstanceHandle b = scheduler.AddNotReady(kAppend, 2);
    Event hold = b.AddBarrier();
    b.DependsOn(a);
    hold.Run();
    EXPECT_EQ(gRuns, (std::vector<JobParam>{1, 2}));
    // An invalid handle counts as satisfied, alone and in an array.
    JobInstanceHandle c = scheduler.AddNotReady(kAppend, 3);
    Event holdC = c.AddBarrier();
    JobInstanceHandle none[2];
    c.DependsOn(JobInstanceHandle());
    c.DependsOn(none, 2, Event::kWhenDone);
    holdC.Run();
    EXPECT_EQ(gRuns.back(), 3u);
}

TEST_F(JobSchedulerFixture, JobHandlesUniqueDependsOnAddsOneHoldOnce) {
    Start(true, true);
    JobInstanceHandle a = scheduler.AddNotReady(kAppend, 1);
    JobInstanceHandle b = scheduler.AddNotReady(kAppend, 2);
    Event holdA = a.AddBarrier();
    EXPECT_FALSE(b.UniqueDependsOn(a, Event::kWhenDone));
    EXPECT_TRUE(b.UniqueDependsOn(a, Event::kWhenDone));
    EXPECT_EQ(b.GetInstance()->GetBarrierCount(), 1u);
    holdA.Run();
    EXPECT_EQ(gRuns, (std::vector<JobParam>{1, 2}));
}

TEST_F(JobSchedulerFixture, JobHandlesOldHandleOfAReusedRecordReadsDone) {
    Start(true, true);
    JobInstanceHandle old = scheduler.Add(kAppend, 1);
    JobInstanceHandle fresh = scheduler.AddNotReady(kAppend, 2);
    ASSERT_EQ(fresh.GetInstance(), old.GetInstance());  // the pool hands the same record back
    EXPECT_TRUE(old.IsDone());
    EXPECT_FALSE(fresh.IsDone());
    EXPECT_FALSE(old.Equals(fresh));
    EXPECT_EQ(old.GetId(), 0u);
    EXPECT_EQ(fresh.GetId() >> 32, old.GetInstance()->GetRecordNumber());
    fresh.Enable();
    EXPECT_TRUE(fresh.IsDone());
    old.SleepOn();  // done: returns at once
}

TEST_F(JobSchedulerFixture, JobHandlesEnablerWordMakesTheJobRunnable) {
    Start(false, true, false, 2);
    JobInstanceHandle h = scheduler.AddNotReady(kAppend, 9);
    uint32_t* address = nullptr;
    uint32_t value = 0;
    h.GetEnabler(address, value);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(value & 0xFFu, 63u);
    EXPECT_FALSE(scheduler.JoinLocalQueueForOneJob(63));  // affinity 0: not taken
    __atomic_store_n(address, value, __ATOMIC_RELEASE);
    scheduler.WaitOnAllJobs(nullptr, nullptr, -1);
    EXPECT_EQ(gRuns, (std::vector<JobParam>{9}));
}

TEST_F(JobSchedulerFixture, JobJobsAddedTogetherRunInDependencyOrder) {
    Start(true, true);
    Job jobs[2];
    Job& b = jobs[0];
    Job& a = jobs[1];
    a.SetEntryPoint(kAppend);
    b.SetEntryPoint(EntryPoint("probe", [](JobParam, JobParam p1, JobParam, JobParam) {
        gRuns.push_back(reinterpret_cast<Job*>(p1)->GetJobInstanceHandle()->GetInstance()->mReleasedById);
    }));
    a.SetParams(1, 0, 0, 0);
    b.SetData(&b, 0);
    b.DependsOn(&a, Event::kWhenDone);
    uint64_t idA = 0;
    a.AddEvent(Event(
                   Event::kTypeCallback, [](void* p) { *static_cast<uint64_t*>(p) = 1; }, &idA, nullptr),
               Event::kWhenStart);
    scheduler.AddJobs(jobs, 2);
    ASSERT_EQ(gRuns.size(), 2u);
    EXPECT_EQ(gRuns[0], 1u);
    EXPECT_NE(gRuns[1], 0u);  // B was released by A
    EXPECT_EQ(idA, 1u);
    EXPECT_TRUE(a.IsDone() && b.IsDone());
}

TEST_F(JobSchedulerFixture, JobJobsListsOverflowIntoNodesAndClearFreesThem) {
    Start(true, true);
    Job j, others[11];
    for (Job& o : others) j.DependsOn(&o, Event::kWhenDone);
    EXPECT_EQ(j.GetNumDependencies(), 11);
    EXPECT_EQ(j.GetDependency(10), &others[10]);
    Job root, dependents[7];
    for (Job& d : dependents) d.DependsOn(&root, Event::kWhenDone);
    EXPECT_EQ(root.GetNumDependents(), 7);
    EXPECT_EQ(root.GetDependent(6), &dependents[6]);
    const long live = allocator.LiveBlocks();
    j.Clear();
    root.Clear();
    EXPECT_EQ(j.GetNumDependencies(), 0);
    EXPECT_EQ(allocator.LiveBlocks(), live - 2);
    Job h;
    h.DependsOn(JobInstanceHandle(), Event::kWhenDone);
    h.DependsOn(static_cast<SyncObject*>(nullptr));
    EXPECT_EQ(h.GetDependency(0), nullptr);
    EXPECT_EQ(h.GetDependency(1), nullptr);
    Detail::BucketListNode<int, 3> empty;
    EXPECT_FALSE(empty.GetIterator().Next());
    for (Job& o : others) o.Clear();
    for (Job& d : dependents) d.Clear();
}

TEST_F(JobSchedulerFixture, JobJobsNeverSubmittedIsDoneAndDataGoesToParameters) {
    Start(true, true);
    Job j("never");
    EXPECT_TRUE(j.IsDone());
    j.WaitOn(nullptr, nullptr, -1);
    j.SleepOn();
    static JobParam seen[4];
    j.SetEntryPoint(EntryPoint("data", [](JobParam a, JobParam b, JobParam c, JobParam d) {
        seen[0] = a;
        seen[1] = b;
        seen[2] = c;
        seen[3] = d;
    }));
    int payload = 0;
    j.SetParams(1, 2, 3, 4);
    j.SetData(&payload, 12);
    scheduler.Add(j);
    EXPECT_EQ(seen[0], 1u);
    EXPECT_EQ(seen[1], reinterpret_cast<JobParam>(&payload));
    EXPECT_EQ(seen[2], 12u);
    EXPECT_EQ(seen[3], 4u);
}

TEST_F(JobSchedulerFixture, JobJobsInstancePropertiesFromTheEntryPoint) {
    Start(true, true);
    EntryPoint e("p", &Append);
    e.SetPriority(300);
    JobInstanceHandle h = scheduler.AddNotReady(e);
    EXPECT_EQ(h.GetInstance()->mPriority, 44);
    JobInstanceHandle normal = scheduler.AddNotReady(kAppend);
    EXPECT_FALSE(normal.GetInstance()->IsHighPriorityJob());
    EXPECT_FALSE(normal.GetInstance()->IsLowPriorityJob());
    // Sequence numbers are the low 16 bits of the scheduler's counter, one per binding.
    EXPECT_EQ(uint16_t(normal.GetInstance()->mSequence), uint16_t(h.GetInstance()->mSequence + 1));
    h.Enable();
    normal.Enable();
}

// AddTree gathers the whole graph, each job once even through a cycle of dependents, and a tree larger than the
// 1024 jobs it keeps on the stack is collected whole.
TEST_F(JobSchedulerFixture, JobJobsAddTreeSubmitsEveryReachableJobOnce) {
    Start(true, true);
    constexpr int kChain = 1500;
    std::vector<Job> chain(kChain);
    for (int i = 0; i < kChain; ++i) {
        chain[i].SetEntryPoint(kAppend);
        chain[i].SetParams(static_cast<JobParam>(i), 0, 0, 0);
        if (i > 0) chain[i].DependsOn(&chain[i - 1], Event::kWhenDone);
    }
    scheduler.AddTree(chain[kChain / 2]);
    ASSERT_EQ(gRuns.size(), size_t(kChain));
    for (int i = 0; i < kChain; ++i) ASSERT_EQ(gRuns[i], JobParam(i));
    for (Job& j : chain) EXPECT_FALSE(j.INTERNAL_IsSeen());

    gRuns.clear();
    Job x, y;
    x.SetEntryPoint(kAppend);
    y.SetEntryPoint(kAppend);
    x.SetParams(1, 0, 0, 0);
    y.SetParams(2, 0, 0, 0);
    x.DependsOn(&y, Event::kWhenStart);
    y.DependsOn(&x, Event::kWhenStart);  // a cycle: neither can start, but each is submitted once
    scheduler.AddTree(x);
    EXPECT_TRUE(gRuns.empty());
    // Both wait for ever; Destroy does not wait for them and returns their records with the pool.
    EXPECT_EQ(Impl().GetAtomicAllocator(0).Used(), 2u);
}

namespace {

struct Nest {
    JobInstanceHandle inner;
    bool continuedInside = true;
    bool outerRecordBack = false;
    std::vector<int> order;
};
void InnerJob(JobContext& c, JobParam p, JobParam, JobParam, JobParam) {
    auto* n = reinterpret_cast<Nest*>(p);
    n->order.push_back(2);
    n->continuedInside = c.IsContinued();
}
void OuterJob(JobContext& c, JobParam p, JobParam, JobParam, JobParam) {
    auto* n = reinterpret_cast<Nest*>(p);
    n->order.push_back(1);
    c.SetContinuationToSelf(p, 1, 0, 0);  // marks the outer record continued...
    n->inner = c.Add(EntryPoint("inner", &InnerJob), p);
    n->order.push_back(3);
    n->outerRecordBack = c.IsContinued();  // ...and it is current again after the nested job
}
void OuterAgain(JobContext& c, JobParam p, JobParam phase, JobParam, JobParam) {
    if (phase == 0) OuterJob(c, p, 0, 0, 0);
}

}  // namespace

TEST_F(JobSchedulerFixture, JobContextsAddFromInsideAJobRunsItNested) {
    Start(true, true);
    Nest n;
    scheduler.Add(EntryPoint("outer", &OuterAgain), reinterpret_cast<JobParam>(&n));
    EXPECT_EQ(n.order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(n.continuedInside);
    EXPECT_TRUE(n.outerRecordBack);
}

namespace {

struct Rerun {
    std::vector<JobParam> params;
    uint32_t starts = 0;
    bool doneInside = true;
    JobInstanceHandle self;
};
void RerunJob(JobContext& c, JobParam p, JobParam round, JobParam, JobParam) {
    auto* r = reinterpret_cast<Rerun*>(p);
    r->params.push_back(round);
    r->doneInside = r->doneInside && !r->self.IsDone();
    if (round < 3) c.SetContinuationToSelf(p, round + 1, 0, 0);
}

}  // namespace

TEST_F(JobSchedulerFixture, JobContextsContinuationToSelfRerunsWithNewParameters) {
    Start(true, true);
    Rerun r;
    const EntryPoint e("rerun", &RerunJob);
    r.self = scheduler.AddNotReady(e, reinterpret_cast<JobParam>(&r), 0);
    r.self.AddEvent(Event(
                        Event::kTypeCallback, [](void* p) { ++*static_cast<uint32_t*>(p); }, &r.starts, nullptr),
                    Event::kWhenStart);
    const char* name = r.self.GetInstance()->mpName;
    r.self.Enable();
    EXPECT_EQ(r.params, (std::vector<JobParam>{0, 1, 2, 3}));
    EXPECT_EQ(r.starts, 1u);
    EXPECT_TRUE(r.doneInside);
    EXPECT_TRUE(r.self.IsDone());
    // The continuation kept the entry point's own name text, not a copy that has gone.
    EXPECT_EQ(name, e.GetName());
}

namespace {
struct Waits {
    JobInstanceHandle other;
    int runs = 0;
};
}  // namespace

TEST_F(JobSchedulerFixture, JobContextsContinuationWaitsForAHoldItsCodeAdded) {
    Start(true, true);
    Waits w;
    w.other = scheduler.AddNotReady(kAppend, 5);
    EntryPoint e("waits", [](JobContext& c, JobParam p, JobParam phase, JobParam, JobParam) {
        auto* state = reinterpret_cast<Waits*>(p);
        ++state->runs;
        if (phase != 0) return;
        c.SetContinuationToSelf(p, 1, 0, 0);
        JobInstanceHandle(static_cast<Detail::JobContextImpl&>(c).GetCurrentInstance()).DependsOn(state->other);
    });
    JobInstanceHandle h = scheduler.Add(e, reinterpret_cast<JobParam>(&w));
    EXPECT_EQ(w.runs, 1);
    EXPECT_FALSE(h.IsDone());
    w.other.Enable();
    EXPECT_EQ(w.runs, 2);
    EXPECT_TRUE(h.IsDone());
}

namespace {
struct YieldCase {
    int priority;
    JobContext::JobQueueScanPolicy policy;
    bool fillPriority, fillNormal;
    bool expected;
};
struct YieldState {
    const YieldCase* c;
    bool result;
};
void TryYield(JobContext& c, JobParam p, JobParam phase, JobParam, JobParam) {
    auto* s = reinterpret_cast<YieldState*>(p);
    if (phase == 0) s->result = c.TryYieldAndContinueToSelf(p, 1, 0, 0, s->c->policy);
}
}  // namespace

TEST_F(JobSchedulerFixture, JobContextsTryYieldAndContinue) {
    Start(false, true);
    const YieldCase cases[] = {
        {0, JobContext::kJobQueueScanPriority, true, true, false},
        {200, JobContext::kJobQueueScanNormal, false, true, true},
        {100, JobContext::kJobQueueScanPriority, true, false, true},
        {100, JobContext::kJobQueueScanNormal, true, true, false},
    };
    for (const YieldCase& c : cases) {
        SCOPED_TRACE(c.priority);
        EntryPoint high("high", &Append), normal("normal", &Append);
        high.SetPriority(10);
        if (c.fillPriority) scheduler.Add(high, JobParam(0));
        if (c.fillNormal) scheduler.Add(normal, JobParam(0));
        YieldState s{&c, false};
        EntryPoint e("yield", &TryYield);
        e.SetPriority(c.priority);
        JobInstanceHandle h = scheduler.AddNotReady(e, reinterpret_cast<JobParam>(&s));
        // Run the job itself on a context, as a worker would.
        JobContext* ctx = scheduler.AcquireContext();
        static_cast<Detail::JobContextImpl*>(ctx)->DispatchJob(h.GetInstance());
        scheduler.ReleaseContext(ctx);
        EXPECT_EQ(s.result, c.expected);
        scheduler.WaitOnAllJobs(nullptr, nullptr, -1);
        EXPECT_TRUE(h.IsDone());
    }
}

TEST_F(JobSchedulerFixture, JobContextsRunOneJobAndRunUntil) {
    Start(false, true);
    JobContext* ctx = scheduler.AcquireContext();
    EXPECT_FALSE(ctx->RunOneJob());
    Detail::SyncEvent stop;
    stop.Set();
    scheduler.Add(kAppend, 1);
    ctx->RunUntil(&stop);  // already signalled: returns without dispatching
    EXPECT_TRUE(gRuns.empty());
    scheduler.ReleaseContext(ctx);
    EXPECT_EQ(Detail::ToJobThreadId(5), 5u);
    EXPECT_EQ(Detail::ToJobThreadId(-1), 0xFFFFFFFFull);
    scheduler.WaitOnAllJobs(nullptr, nullptr, -1);
}

TEST_F(JobSchedulerFixture, JobThreadsWorkerRunsQueuedJobsAndEnds) {
    Start(false, false);
    JobThreadParameters p;
    EXPECT_EQ(p.mEnvironment, 0);
    EXPECT_EQ(p.mProcessor, -1);
    EXPECT_EQ(p.mAffinity, 63u);
    EXPECT_STREQ(p.mpName, "Job Manager - Job Thread");
    JobThreadHandle h = scheduler.AddThread(p);
    ASSERT_EQ(h.Handle(), 0);
    scheduler.WaitForStart(h);
    EXPECT_EQ(scheduler.GetNumThreads(0), 1);
    std::atomic<int> ran{0};
    EntryPoint count("count", [](JobParam p, JobParam, JobParam, JobParam) {
        reinterpret_cast<std::atomic<int>*>(p)->fetch_add(1);
    });
    std::vector<JobInstanceHandle> handles;
    for (int i = 0; i < 100; ++i) handles.push_back(scheduler.Add(count, reinterpret_cast<JobParam>(&ran)));
    WaitOnAll(handles.data(), int(handles.size()), nullptr, nullptr, 0);
    EXPECT_EQ(ran.load(), 100);
    scheduler.RequestEnd(h);
    scheduler.WaitForEnd(h);
    EXPECT_EQ(scheduler.GetNumThreads(0), 0);
    Detail::LocalJobThread never;
    never.WaitForEnd();  // never started: returns at once
    EXPECT_TRUE(never.NotInUse());
    JobThreadHandle invalid;
    EXPECT_EQ(invalid.Handle(), -1);
    EXPECT_EQ(invalid.GetImpl(), nullptr);
}

TEST_F(JobSchedulerFixture, JobThreadsSyncEventAndTerminationBarrier) {
    Start(true, true);
    std::vector<int> log;
    struct Tag {
        std::vector<int>* log;
        int id;
    } tags[4] = {{&log, 1}, {&log, 2}, {&log, 3}, {&log, 4}};
    auto make = [&](int i) {
        SyncWaiter* w = Impl().AllocSyncWaiter();
        w->SetCallback(
            [](void* u, SyncWaiter*, SyncObject*) {
                auto* t = static_cast<Tag*>(u);
                t->log->push_back(t->id);
            },
            &tags[i]);
        return w;
    };
    Detail::SyncEvent e;
    e.AddWaiter(make(0));
    EXPECT_TRUE(log.empty());
    e.Set();
    EXPECT_EQ(log, (std::vector<int>{1}));
    e.Set();               // no second run
    e.AddWaiter(make(1));  // already set: runs at once
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    Detail::TerminationBarrier b(0);
    b.AddWaiter(make(2));
    EXPECT_EQ(log.back(), 3);
    b.SetActive(true);
    b.AddWaiter(make(3));
    EXPECT_EQ(log.size(), 3u);
    b.SetActive(false);
    EXPECT_EQ(log.back(), 4);
}

namespace {

struct Batches {
    std::vector<std::vector<JobParam>> calls;
};
void Collect(const JobMetrics* m, int count, void* ctx) {
    auto* b = static_cast<Batches*>(ctx);
    std::vector<JobParam> batch;
    for (int i = 0; i < count; ++i) batch.push_back(static_cast<JobParam>(m[i].mTimeAdded));
    b->calls.push_back(batch);
}

}  // namespace

TEST_F(JobSchedulerFixture, JobProfilingDeliversBatchesOfThirtyTwoNewestFirst) {
    Start(true, true, true);
    Batches b;
    scheduler.AddProfilingCallback(&Collect, &b);
    // Enough metrics records from the start: a pool that runs dry flushes the completed records early.
    ASSERT_TRUE(Impl().GetAtomicAllocator(1).Grow(100));
    // The records are told apart by their time added, overwritten with the run's number before completion.
    EntryPoint mark("mark", [](JobParam, JobParam, JobParam, JobParam) {});
    struct Case {
        int jobs;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {{33, {32, 1}}, {32, {32}}, {1, {1}}};
    for (const Case& c : cases) {
        b.calls.clear();
        // The context's destructor flushes after each job; hold the flush back by disabling profiling during
        // the runs and enabling it for the flush only.
        for (int i = 0; i < c.jobs; ++i) {
            JobInstanceHandle h = scheduler.AddNotReady(mark);
            h.GetInstance()->mpMetrics->mTimeAdded = uint64_t(i);
            scheduler.SetProfilingEnabled(false);
            h.Enable();
            scheduler.SetProfilingEnabled(true);
        }
        scheduler.FlushProfile();
        ASSERT_EQ(b.calls.size(), c.sizes.size()) << c.jobs;
        for (size_t k = 0; k < c.sizes.size(); ++k) EXPECT_EQ(b.calls[k].size(), c.sizes[k]);
        if (c.jobs == 33) {
            // The first call has the 32 most recent in completion order, the second the oldest one.
            for (int i = 0; i < 32; ++i) EXPECT_EQ(b.calls[0][i], JobParam(i + 1));
            EXPECT_EQ(b.calls[1][0], 0u);
        }
    }
    // With profiling off, a flush leaves the records waiting.
    b.calls.clear();
    JobInstanceHandle h = scheduler.AddNotReady(mark);
    scheduler.SetProfilingEnabled(false);
    h.Enable();
    scheduler.FlushProfile();
    EXPECT_TRUE(b.calls.empty());
    scheduler.SetProfilingEnabled(true);
    scheduler.FlushProfile();
    EXPECT_EQ(b.calls.size(), 1u);
}

TEST_F(JobSchedulerFixture, JobProfilingCallbackListEntries) {
    Start(true, true);
    Detail::ProfilingCallbackList& list = Impl().GetCallbackList();
    Batches b;
    JobMetrics m{};
    int ctx = 0;
    auto count = [&] {
        b.calls.clear();
        list.Invoke(&m, 1);
        return b.calls.size();
    };
    scheduler.AddProfilingCallback(nullptr, &ctx);
    EXPECT_EQ(count(), 0u);
    list.Add(&Collect, &b);
    list.Disable(&Collect, &b);
    list.Add(&Collect, &b);
    EXPECT_EQ(count(), 1u);  // one entry, enabled again
    list.Add(&Collect, &b);
    EXPECT_EQ(count(), 2u);  // an enabled pair added again runs twice
    list.Disable(&Collect, &b);
    EXPECT_EQ(count(), 1u);
}
