// The thread pool, the read-write lock, the barrier and thread-local storage, single-threaded edge cases first,
// then the same objects under load from many threads (these also run in the thread sanitizer pass).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/thread/Barrier.h"
#include "runtime/thread/RWMutex.h"
#include "runtime/thread/ThreadLocalStorage.h"
#include "runtime/thread/ThreadPool.h"
#include "tests/runtime/thread/CountingAllocator.h"
#include "tests/support/Eventually.h"

using namespace Qel::Thread;
using qv_test::Eventually;

namespace {

// Deadlines in this file are points on the GetThreadTime clock, not spans, so In(20) means "now
// plus 20". It has to be evaluated at the call that waits, because a stored result keeps running
// out.
ThreadTime In(long long milliseconds) {
    return GetThreadTime() + milliseconds;
}

// A job that blocks until released, so that tests control when pool threads are busy.
struct Gate {
    // A flag rather than a counted signal: one store releases every job that polls it, so forty
    // jobs can share a gate.
    std::atomic<bool> open{false};
    // Never lowered, so it counts jobs that have started, not jobs still inside.
    std::atomic<int> entered{0};
    static int Run(void* context) {
        Gate* gate = static_cast<Gate*>(context);
        // Raised before the polling loop, so a test that sees the count knows that a pool thread
        // is held from then on.
        gate->entered.fetch_add(1);
        while (!gate->open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
};

int CountJob(void* context) {
    static_cast<std::atomic<int>*>(context)->fetch_add(1);
    return 0;
}

// The default idle time of a minute keeps idle threads from leaving while a test is still checking
// the thread count.
ThreadPoolParameters Parameters(int maxCount, int idleMilliseconds = 60000) {
    ThreadPoolParameters p;
    p.mnMaxCount = maxCount;
    p.mnIdleTimeoutMilliseconds = idleMilliseconds;
    return p;
}

}  // namespace

TEST(ThreadPool, StartsThreadsOnDemandAndNumbersJobs) {
    ThreadPool pool;
    EXPECT_EQ(pool.GetThreadCount(), 0);
    std::atomic<int> runs{0};
    Thread dummy;
    // Starts out non-null, so the null expected below can only have been written by Begin.
    Thread* thread = &dummy;
    EXPECT_EQ(pool.Begin(CountJob, &runs, &thread), 1);
    EXPECT_EQ(thread, nullptr);
    EXPECT_EQ(pool.GetThreadCount(), 1);
    EXPECT_EQ(pool.Begin(CountJob, &runs), 2);
    // Job -1 stands for no particular job, so this waits for both. A result of 0 means finished,
    // -2 means the deadline passed.
    EXPECT_EQ(pool.WaitForJobCompletion(-1, ThreadPool::kJobWaitAll, In(10000)), 0);
    EXPECT_EQ(runs, 2);
    // An unknown number counts as finished even with no time to wait. The shutdown test below
    // relies on this to see a job leave the queue.
    EXPECT_EQ(pool.WaitForJobCompletion(12345, ThreadPool::kJobWaitAll, kTimeoutImmediate), 0);  // never queued
    EXPECT_TRUE(pool.Shutdown());
    EXPECT_EQ(pool.Begin(CountJob, &runs), -1);
    EXPECT_EQ(pool.GetThreadCount(), 0);

    // Constructed without initialising: Begin refuses with the same -1 as after a shutdown, and
    // Init without parameters does not bring the pool to life.
    ThreadPool uninitialised(nullptr, false);
    EXPECT_EQ(uninitialised.Begin(CountJob, &runs), -1);
    EXPECT_FALSE(uninitialised.Init(nullptr));
}

TEST(ThreadPool, MaximumIsCappedAtSixteen) {
    const ThreadPoolParameters p = Parameters(40);
    ThreadPool pool(&p);
    Gate gate;
    // No job can finish while the gate is closed, so no thread is ever free for the next one and
    // each Begin has reason to ask for another thread. The count still stops at 16, leaving 24
    // jobs queued.
    for (int i = 0; i < 40; ++i) pool.Begin(Gate::Run, &gate);
    EXPECT_EQ(pool.GetThreadCount(), 16);
    ASSERT_TRUE(Eventually([&] { return gate.entered.load() == 16; }));
    // Has to come before the Shutdown below, which waits for all jobs and would otherwise sit on
    // the closed gate until its deadline.
    gate.open = true;
    EXPECT_TRUE(pool.Shutdown(ThreadPool::kJobWaitAll, In(20000)));
    EXPECT_EQ(gate.entered, 40);
}

TEST(ThreadPool, IdleThreadLeavesAfterTheTimeOut) {
    const ThreadPoolParameters p = Parameters(4, 30);
    ThreadPool pool(&p);
    std::atomic<int> runs{0};
    pool.Begin(CountJob, &runs);
    // Polled, since the thread leaves by itself some time after its 30 idle milliseconds.
    EXPECT_TRUE(Eventually([&] { return pool.GetThreadCount() == 0; }));
    EXPECT_EQ(runs, 1);
    // An emptied pool starts a thread again for the next job.
    EXPECT_EQ(pool.Begin(CountJob, &runs), 2);
    // The number 2 shows that emptying the pool does not restart the numbering.
    EXPECT_EQ(pool.WaitForJobCompletion(2, ThreadPool::kJobWaitAll, In(10000)), 0);
    EXPECT_TRUE(Eventually([&] { return runs.load() == 2; }));
}

TEST(ThreadPool, WaitForOneJobAndTimeOuts) {
    // With a single thread, the second job has to stay queued for as long as the first one is
    // blocked.
    const ThreadPoolParameters p = Parameters(1);
    ThreadPool pool(&p);
    Gate gate;
    const int blocker = pool.Begin(Gate::Run, &gate);
    std::atomic<int> runs{0};
    const int queued = pool.Begin(CountJob, &runs);
    ASSERT_TRUE(Eventually([&] { return gate.entered.load() == 1; }));
    // A running job, a queued job and the set of current jobs all report -2 while the gate is
    // closed. kJobWaitNone has nothing to wait for and gives 0 although both jobs are unfinished.
    EXPECT_EQ(pool.WaitForJobCompletion(blocker, ThreadPool::kJobWaitAll, kTimeoutImmediate), -2);
    EXPECT_EQ(pool.WaitForJobCompletion(queued, ThreadPool::kJobWaitAll, In(20)), -2);
    EXPECT_EQ(pool.WaitForJobCompletion(-1, ThreadPool::kJobWaitCurrent, In(20)), -2);
    EXPECT_EQ(pool.WaitForJobCompletion(-1, ThreadPool::kJobWaitNone, kTimeoutImmediate), 0);
    gate.open = true;
    // The only thread reaches this job after the blocker has returned. That matters for lifetime
    // too: the gate is declared after the pool and is destroyed before it, so no job may still be
    // polling it when the test ends.
    EXPECT_EQ(pool.WaitForJobCompletion(queued, ThreadPool::kJobWaitAll, In(10000)), 0);
    EXPECT_EQ(runs, 1);
}

TEST(ThreadPool, ShutdownWithoutWaitingDropsQueuedJobs) {
    const ThreadPoolParameters p = Parameters(1);
    ThreadPool pool(&p);
    Gate gate;
    pool.Begin(Gate::Run, &gate);
    std::atomic<int> runs{0};
    const int dropped = pool.Begin(CountJob, &runs);
    pool.Begin(CountJob, &runs);
    // The blocking job must have left the queue before the shutdown starts, or it could be dropped
    // along with the other two and the gate would hold nothing.
    ASSERT_TRUE(Eventually([&] { return gate.entered.load() == 1; }));
    // Runs on its own thread so that the test can watch the queue and open the gate while Shutdown
    // may still be blocked on the held worker.
    std::thread shutdown([&] { EXPECT_TRUE(pool.Shutdown(ThreadPool::kJobWaitNone)); });
    // The only thread is held by the gate, so the queued jobs can only leave the queue by being dropped.
    ASSERT_TRUE(Eventually(
        [&] { return pool.WaitForJobCompletion(dropped, ThreadPool::kJobWaitAll, kTimeoutImmediate) == 0; }));
    gate.open = true;
    shutdown.join();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(pool.GetThreadCount(), 0);
}

TEST(ThreadPool, PausedJobsRunAfterTheResume) {
    ThreadPoolParameters p = Parameters(2);
    p.mnInitialCount = 2;
    ThreadPool pool(&p);
    ASSERT_EQ(pool.GetThreadCount(), 2);
    pool.Pause(true);
    std::atomic<int> runs{0};
    // Begin still accepts jobs during a pause. Five jobs for two threads must all be kept and
    // counted once the pool resumes.
    for (int i = 0; i < 5; ++i) pool.Begin(CountJob, &runs);
    pool.Pause(false);
    EXPECT_EQ(pool.WaitForJobCompletion(-1, ThreadPool::kJobWaitAll, In(10000)), 0);
    EXPECT_EQ(runs, 5);
}

TEST(ThreadPool, EightThreadsQueueAHundredThousandJobsThatEachRunOnce) {
    constexpr int kThreads = 8;
    constexpr int kJobsEach = 12500;
    // The short idle time lets threads leave and be replaced during the run, so the job counts
    // must also hold across such changes.
    const ThreadPoolParameters p = Parameters(8, 200);
    ThreadPool pool(&p);
    // One counter per job, because a single total could hide a lost job behind another that ran
    // twice.
    std::unique_ptr<std::atomic<int>[]> runs(new std::atomic<int>[kThreads * kJobsEach]);
    // Before C++20 a default-constructed atomic holds no defined value, so each counter is set by
    // hand.
    for (int i = 0; i < kThreads * kJobsEach; ++i) runs[i] = 0;
    std::vector<std::thread> queuers;
    std::atomic<int> badIds{0};
    for (int t = 0; t < kThreads; ++t) {
        queuers.emplace_back([&, t] {
            // Every job gets its own slot: thread 3 with i = 5 uses index 3 * 12500 + 5 = 37505,
            // which no other pair produces.
            for (int i = 0; i < kJobsEach; ++i)
                if (pool.Begin(CountJob, &runs[t * kJobsEach + i]) <= 0) badIds.fetch_add(1);
        });
    }
    for (auto& q : queuers) q.join();
    EXPECT_EQ(badIds, 0);
    EXPECT_EQ(pool.WaitForJobCompletion(-1, ThreadPool::kJobWaitAll, In(120000)), 0);
    int wrong = 0;
    for (int i = 0; i < kThreads * kJobsEach; ++i) wrong += runs[i] != 1;
    EXPECT_EQ(wrong, 0);
    // An upper bound only, since some of the eight threads may already have left as idle.
    EXPECT_LE(pool.GetThreadCount(), 8);
    EXPECT_TRUE(pool.Shutdown());
}

TEST(RWMutex, ReadersCountAndTimeOutsLeaveTheCountsAsTheyWere) {
    RWMutex rw;
    // Lock returns the number of read locks now held, and Unlock the number left. kLockTypeNone
    // takes nothing and returns 0, so the two read locks need exactly two unlocks.
    EXPECT_EQ(rw.Lock(RWMutex::kLockTypeRead), 1);
    EXPECT_EQ(rw.Lock(RWMutex::kLockTypeRead), 2);
    EXPECT_EQ(rw.GetLockCount(RWMutex::kLockTypeRead), 2);
    EXPECT_EQ(rw.Lock(RWMutex::kLockTypeNone), 0);
    EXPECT_EQ(rw.Unlock(), 1);
    EXPECT_EQ(rw.Unlock(), 0);

    // Readers held, a writer gives up; a writer held, readers give up.
    ASSERT_EQ(rw.Lock(RWMutex::kLockTypeRead), 1);
    int writerResult = 0;
    // The temporary thread is joined within the same statement, so the plain int can be read right
    // after it without a race.
    std::thread([&] { writerResult = rw.Lock(RWMutex::kLockTypeWrite, In(10)); }).join();
    EXPECT_EQ(writerResult, -2);
    // A writer that gives up must take itself off the waiter count, or the mutex would go on
    // accounting for a thread that is gone.
    EXPECT_EQ(rw.GetPlatformData()->mnWriteWaiters, 0);
    EXPECT_EQ(rw.Unlock(), 0);

    ASSERT_EQ(rw.Lock(RWMutex::kLockTypeWrite), 1);
    EXPECT_EQ(rw.GetLockCount(RWMutex::kLockTypeWrite), 1);
    int results[3] = {};
    std::thread([&] {
        results[0] = rw.Lock(RWMutex::kLockTypeRead, kTimeoutImmediate);
        // A deadline one second in the past has to time out at once, like kTimeoutImmediate, and
        // not be taken for an endless wait.
        results[1] = rw.Lock(RWMutex::kLockTypeRead, GetThreadTime() + (-1000LL));
        results[2] = rw.Lock(RWMutex::kLockTypeWrite, In(10));
    }).join();
    EXPECT_EQ(results[0], -2);
    EXPECT_EQ(results[1], -2);
    EXPECT_EQ(results[2], -2);
    EXPECT_EQ(rw.GetPlatformData()->mnReadWaiters, 0);
    EXPECT_EQ(rw.GetPlatformData()->mnWriteWaiters, 0);
    EXPECT_EQ(rw.Unlock(), 0);
    EXPECT_EQ(rw.GetLockCount(RWMutex::kLockTypeWrite), 0);

    RWMutexIP ip;
    EXPECT_FALSE(ip.Init(nullptr));
    // Without a successful Init the lock answers 0, which is neither a granted count nor the -2 of
    // a time-out.
    EXPECT_EQ(ip.Lock(RWMutexIP::kLockTypeWrite), 0);
    EXPECT_EQ(ip.GetLockCount(RWMutexIP::kLockTypeWrite), 0);
}

TEST(RWMutex, ReadersAndAWriterNeverOverlap) {
    RWMutex rw;
    std::atomic<int> readers{0};
    std::atomic<bool> writing{false};
    std::atomic<int> overlaps{0};
    std::atomic<int> writes{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                ASSERT_GE(rw.Lock(RWMutex::kLockTypeRead), 1);
                // Each side announces itself before it looks for the other: a reader raises the
                // count and then checks the flag, the writer sets the flag and then checks the
                // count. With sequentially consistent atomics at least one side notices an
                // overlap. Checking first would let both miss it.
                readers.fetch_add(1);
                if (writing.load()) overlaps.fetch_add(1);
                // Undone before the unlock. Otherwise the writer could enter and count a reader
                // that has already finished, reporting an overlap that never happened. The writer
                // clears its flag early for the same reason.
                readers.fetch_sub(1);
                rw.Unlock();
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(rw.Lock(RWMutex::kLockTypeWrite, In(30000)), 1);
            writing = true;
            if (readers.load() != 0) overlaps.fetch_add(1);
            writing = false;
            writes.fetch_add(1);
            rw.Unlock();
        }
        // The readers have no loop limit of their own and stop only when the writer is through.
        stop = true;
    });
    for (auto& t : threads) t.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(writes, 2000);
}

TEST(Barrier, EdgeHeightsAndATimedOutWaiterGivesItsPlaceBack) {
    Barrier one(1);
    // With a height of 1 each caller completes a cycle alone and is its primary, the one that gets
    // 0. Other waiters of a cycle get 1.
    EXPECT_EQ(one.Wait(), 0);
    EXPECT_EQ(one.Wait(), 0);

    Barrier three(3);
    // -9 is not a result that Wait gives in these tests, so it marks a thread that has not come
    // back yet.
    std::atomic<int> results[2] = {{-9}, {-9}};
    std::thread a([&] { results[0] = three.Wait(In(20000)); });
    std::thread b([&] { results[1] = three.Wait(In(20000)); });
    // Two of three cannot be released, however long they wait; whichever thread comes last completes the cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(results[0], -9);
    EXPECT_EQ(results[1], -9);
    const int mine3 = three.Wait();
    a.join();
    b.join();
    const int all[3] = {mine3, results[0].load(), results[1].load()};
    // Which thread becomes primary depends on timing, so the three results are counted instead of
    // compared one by one.
    EXPECT_EQ(std::count(all, all + 3, 0), 1);
    EXPECT_EQ(std::count(all, all + 3, 1), 2);

    Barrier two(2);
    EXPECT_EQ(two.Wait(In(10)), -2);
    // Had the first waiter kept its place, this one would complete the cycle alone.
    EXPECT_EQ(two.Wait(In(10)), -2);
    int other = -9;
    std::thread c([&] { other = two.Wait(In(20000)); });
    const int mine = two.Wait(In(20000));
    c.join();
    // A sum of 1 means one waiter got 0 and the other 1, in either order. It also shows that the
    // barrier still works after two time-outs.
    EXPECT_EQ(mine + other, 1);

    Barrier invalid(nullptr, false);
    EXPECT_EQ(invalid.Wait(kTimeoutImmediate), -1);
    EXPECT_FALSE(invalid.Init(nullptr));
    const BarrierParameters p(2, true, "a name longer than fifteen");
    // The name is cut to 15 characters; the 26 given here end after the first letter of "than".
    EXPECT_STREQ(p.mName, "a name longer t");
    EXPECT_TRUE(invalid.Init(&p));
    // A barrier that is already initialised refuses a second Init.
    EXPECT_FALSE(invalid.Init(&p));
}

TEST(Barrier, HeightFourOverTenThousandCyclesHasOnePrimaryPerCycle) {
    constexpr int kCycles = 10000;
    Barrier barrier(4);
    std::unique_ptr<std::atomic<int>[]> primaries(new std::atomic<int>[kCycles]);
    for (int i = 0; i < kCycles; ++i) primaries[i] = 0;
    std::atomic<int> errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int cycle = 0; cycle < kCycles; ++cycle) {
                // The loop index can stand for the barrier's cycle because no thread gets past
                // cycle n before all four have arrived there. A thread released too early would
                // put its result under the wrong index and leave some cycle with no primary or
                // with two.
                const int r = barrier.Wait(In(60000));
                if (r == 0)
                    primaries[cycle].fetch_add(1);
                else if (r != 1)
                    errors.fetch_add(1);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(errors, 0);
    int wrong = 0;
    for (int i = 0; i < kCycles; ++i) wrong += primaries[i] != 1;
    EXPECT_EQ(wrong, 0);
}

TEST(ThreadLocalStorage, EachThreadReadsBackItsOwnValue) {
    ThreadLocalStorage slot;
    EXPECT_EQ(slot.GetValue(), nullptr);
    int mine = 0;
    ASSERT_TRUE(slot.SetValue(&mine));
    std::vector<int> values(8);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // The main thread has already stored &mine, so a null here shows that the value does
            // not leak into new threads.
            if (slot.GetValue() != nullptr) mismatches.fetch_add(1);
            for (int i = 0; i < 1000; ++i) {
                // The stored address moves on each round: thread 3 stores &values[3] at i = 0 and
                // &values[1] at i = 6. Only addresses are used and the ints are never touched, so
                // sharing the vector is no race.
                if (!slot.SetValue(&values[(t + i) % 8])) mismatches.fetch_add(1);
                // Gives other threads a chance to store between this thread's write and its read,
                // which is when a shared slot would show.
                std::this_thread::yield();
                if (slot.GetValue() != &values[(t + i) % 8]) mismatches.fetch_add(1);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(slot.GetValue(), &mine);
}

TEST(ThreadPoolFactories, TakeMemoryFromThePackageAllocator) {
    QvTest::CountingAllocator counting;
    // Installed before the first factory call, so that whatever is freed later was also allocated
    // here and the two counts can be compared.
    SetAllocator(&counting);
    ThreadPool* pool = ThreadPoolFactory::CreateThreadPool();
    RWMutex* rw = RWMutexFactory::CreateRWMutex();
    RWMutexIP* ip = RWMutexIPFactory::CreateRWMutexIP();
    Barrier* barrier = BarrierFactory::CreateBarrier();
    ThreadLocalStorage* tls = ThreadLocalStorageFactory::CreateThreadLocalStorage();
    // One allocation per object: creating the pool takes nothing beyond the pool itself until a
    // job arrives.
    EXPECT_EQ(counting.mAllocs, 5);
    std::atomic<int> runs{0};
    EXPECT_EQ(pool->Begin(CountJob, &runs), 1);  // list nodes, a thread record and its Thread come from it too
    EXPECT_EQ(pool->WaitForJobCompletion(-1, ThreadPool::kJobWaitAll, In(10000)), 0);
    EXPECT_EQ(rw->Lock(RWMutex::kLockTypeWrite), 1);
    EXPECT_EQ(rw->Unlock(), 0);
    ThreadPoolFactory::DestroyThreadPool(pool);
    RWMutexFactory::DestroyRWMutex(rw);
    RWMutexIPFactory::DestroyRWMutexIP(ip);
    BarrierFactory::DestroyBarrier(barrier);
    ThreadLocalStorageFactory::DestroyThreadLocalStorage(tls);
    ThreadPoolFactory::DestroyThreadPool(nullptr);
    EXPECT_EQ(counting.mAllocs, counting.mFrees);
    // The counting allocator is a local, so it must be uninstalled before it goes out of scope.
    SetAllocator(nullptr);

    // The caller supplies aligned memory of the size the factory reports. Since it lies on the
    // stack, the object is only destructed at the end and never handed to an allocator.
    alignas(ThreadLocalStorage) unsigned char storage[sizeof(ThreadLocalStorage)];
    ASSERT_EQ(ThreadLocalStorageFactory::GetThreadLocalStorageSize(), sizeof(ThreadLocalStorage));
    ThreadLocalStorage* placed = ThreadLocalStorageFactory::ConstructThreadLocalStorage(storage);
    EXPECT_TRUE(placed->SetValue(storage));
    EXPECT_EQ(placed->GetValue(), storage);
    ThreadLocalStorageFactory::DestructThreadLocalStorage(placed);
}
