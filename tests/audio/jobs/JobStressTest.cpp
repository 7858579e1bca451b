// Random dependency graphs on worker threads, with immediate dispatch on and off: every job runs once, after all
// of its dependencies, with its start events before its code; waits and the scheduler's end return; every record
// goes back to its pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobContext.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/jobs/JobSchedulerImpl.h"
#include "audio/jobs/Wait.h"
#include "tests/audio/support/TestAllocator.h"

using namespace Qel::Jobs;

namespace {

struct Dag;

// One job of the graph. mDeps holds indexes into Dag::mNodes, and just the first mDepCount entries
// are set. The counters are atomics because pool workers and the two releasing threads may run the
// jobs that change them.
struct Node {
    int mDeps[4];
    int mDepCount = 0;
    bool mbContinued = false;
    JobInstanceHandle mHandle;
    Event mRelease;
    std::atomic<int> mRuns{0};
    std::atomic<int> mDone{0};
    std::atomic<int> mStarted{0};
    std::atomic<int> mCompleted{0};
};

struct Dag {
    std::vector<Node> mNodes;
    std::atomic<int> mViolations{0};
    // Sized once and not grown afterwards: jobs and event callbacks carry raw addresses of the
    // nodes, and the atomics make Node neither copyable nor movable.
    explicit Dag(int n) : mNodes(n) {}
};

// Counts violations instead of asserting, since it runs inside jobs; RunDag checks the total. The
// acquire load of mDone pairs with the release store at the end of StressJob.
void CheckDependencies(Node& n, Dag& d) {
    for (int k = 0; k < n.mDepCount; ++k)
        if (d.mNodes[n.mDeps[k]].mDone.load(std::memory_order_acquire) != 1) d.mViolations.fetch_add(1);
    // A continued job comes through here in both phases, so this also demands that its start event
    // does not fire again for the second one.
    if (n.mStarted.load(std::memory_order_acquire) != 1) d.mViolations.fetch_add(1);
}

void StressJob(JobContext& c, JobParam pn, JobParam phase, JobParam pd, JobParam) {
    Node& n = *reinterpret_cast<Node*>(pn);
    Dag& d = *reinterpret_cast<Dag*>(pd);
    CheckDependencies(n, d);
    // The first pass of a continued job touches neither mRuns nor mDone. It comes back with phase
    // 1, so mRuns still ends at 1 and dependents must wait for the second pass.
    if (n.mbContinued && phase == 0) {
        c.SetContinuationToSelf(pn, 1, pd, 0);
        return;
    }
    n.mRuns.fetch_add(1);
    n.mDone.store(1, std::memory_order_release);
}

void CountUp(void* p) {
    static_cast<std::atomic<int>*>(p)->fetch_add(1, std::memory_order_acq_rel);
}

// Builds a graph in which barriers hold each job back, releases the holds from two threads, waits,
// and checks the counters. The jobs carry the address of the local dag, so they must have finished
// before it goes away.
void RunDag(JobScheduler& s, std::mt19937& rng, int jobs) {
    Dag dag(jobs);
    const EntryPoint normal("stress", &StressJob);
    EntryPoint high("stress-high", &StressJob), low("stress-low", &StressJob);
    high.SetPriority(10);
    low.SetPriority(200);
    std::vector<Event> releases;
    for (int i = 0; i < jobs; ++i) {
        Node& n = dag.mNodes[i];
        const int kind = static_cast<int>(rng() % 10);
        const EntryPoint& e = kind == 0 ? high : kind == 1 ? low : normal;
        n.mbContinued = rng() % 8 == 0;
        n.mHandle = s.AddNotReady(e, reinterpret_cast<JobParam>(&n), 0, reinterpret_cast<JobParam>(&dag), 0);
        ASSERT_TRUE(n.mHandle.Valid());
        releases.push_back(n.mHandle.AddBarrier());
        if (rng() % 10 == 0) releases.push_back(n.mHandle.AddBarrier());  // a second hold, released from outside
        // Node 0 has no earlier node to depend on, and rng() % 0 would be undefined. The others
        // draw 0 to 4 dependencies from lower indexes, which rules out cycles but allows
        // duplicates: node 1 with three dependencies lists node 0 three times.
        n.mDepCount = i == 0 ? 0 : static_cast<int>(rng() % 5);
        for (int k = 0; k < n.mDepCount; ++k) {
            n.mDeps[k] = static_cast<int>(rng() % i);
            n.mHandle.DependsOn(dag.mNodes[n.mDeps[k]].mHandle, Event::kWhenDone);
        }
        n.mHandle.AddEvent(Event(Event::kTypeCallback, &CountUp, &n.mStarted, nullptr), Event::kWhenStart);
        n.mHandle.AddEvent(Event(Event::kTypeCallback, &CountUp, &n.mCompleted, nullptr), Event::kWhenDone);
    }
    // In shuffled order a job can lose its own holds before its dependencies lose theirs, so that
    // the dependency alone has to keep it back.
    std::shuffle(releases.begin(), releases.end(), rng);
    // The caller and a second outside thread release the holds; with immediate dispatch each runs the jobs it
    // releases nested in the release.
    const size_t half = releases.size() / 2;
    // The two loops share no element: with 5 releases half is 2, the caller runs 0 and 1, and this
    // thread runs 2 to 4.
    std::thread helper([&] {
        for (size_t i = half; i < releases.size(); ++i) releases[i].Run();
    });
    for (size_t i = 0; i < half; ++i) releases[i].Run();
    std::vector<JobInstanceHandle> handles;
    for (Node& n : dag.mNodes) handles.push_back(n.mHandle);
    WaitOnAll(handles.data(), static_cast<int>(handles.size()), nullptr, nullptr, 0);
    // The last job has already been waited for, so this covers a sleep on a job that is done.
    dag.mNodes.back().mHandle.SleepOn();
    // The helper uses releases by reference and must end before that vector does.
    helper.join();
    s.WaitOnAllJobs(nullptr, nullptr, -1);
    for (int i = 0; i < jobs; ++i) {
        Node& n = dag.mNodes[i];
        ASSERT_EQ(n.mRuns.load(), 1) << i;
        ASSERT_EQ(n.mStarted.load(), 1) << i;
        ASSERT_EQ(n.mCompleted.load(), 1) << i;
    }
    EXPECT_EQ(dag.mViolations.load(), 0);
    EXPECT_EQ(s.GetImpl()->GetAtomicAllocator(0).Used(), 0u);
}

void RunStress(bool immediate, int dags, int jobs) {
    QvTest::TestAllocator allocator;
    Qel::Allocator::ICoreAllocator* saved = SetAllocatorPtr(&allocator);
    {
        // The scheduler lives in an inner scope so that it and the thread handles are gone before
        // the allocator's live blocks are counted.
        JobScheduler s;
        JobScheduler::Parameters p;
        p.SetCallingThreadMayRunJobsImmediate(immediate);
        p.SetCallingThreadMayRunJobsDeferred(true);
        p.SetProfilingEnabled(false);
        ASSERT_TRUE(s.Initialize(p));
        std::vector<JobThreadHandle> threads;
        for (int t = 0; t < 4; ++t) threads.push_back(s.AddThread(JobThreadParameters()));
        for (auto& t : threads) s.WaitForStart(t);
        ASSERT_EQ(s.GetNumThreads(0), 4);
        // Fixed seeds repeat the same graphs on each run; the interleaving of the threads still
        // varies.
        std::mt19937 rng(immediate ? 84 : 48);
        for (int d = 0; d < dags; ++d) {
            RunDag(s, rng, jobs);
            // A failed ASSERT inside RunDag leaves just that function, so the loop has to look for
            // it here.
            if (::testing::Test::HasFatalFailure()) break;
        }
        for (auto& t : threads) s.RequestEnd(t);
        for (auto& t : threads) s.WaitForEnd(t);
        // Wake-up waiters the workers armed stay in the queues' lists until those run them.
        Detail::JobSchedulerImpl& impl = *s.GetImpl();
        impl.GetPriorityQueue().RunWaiters();
        impl.GetNormalQueue().RunWaiters();
        impl.GetLowPriorityQueue().RunWaiters();
        EXPECT_EQ(impl.GetAtomicAllocator(0).Used(), 0u);
        EXPECT_EQ(impl.GetAtomicAllocator(2).Used(), 0u);
        EXPECT_EQ(impl.GetAtomicAllocator(3).Used(), 4u);  // each worker keeps its context until destroyed
        s.Destroy();
        EXPECT_FALSE(s.IsInitialized());
    }
    EXPECT_EQ(allocator.LiveBlocks(), 0);
    EXPECT_EQ(allocator.BadFrees(), 0);
    SetAllocatorPtr(saved);
}

}  // namespace

TEST(JobStress, RandomGraphsOnWorkersWithImmediateDispatch) {
    RunStress(true, 50, 2000);
}

TEST(JobStress, RandomGraphsOnWorkersWithQueuedDispatch) {
    RunStress(false, 50, 2000);
}
