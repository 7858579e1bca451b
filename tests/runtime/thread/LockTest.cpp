#include <gtest/gtest.h>
#include <sys/single_threaded.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "runtime/thread/Condition.h"
#include "runtime/thread/Futex.h"
#include "runtime/thread/Mutex.h"
#include "runtime/thread/Semaphore.h"
#include "runtime/thread/Thread.h"
#include "runtime/thread/ThreadAllocator.h"
#include "tests/runtime/thread/CountingAllocator.h"
#include "tests/support/Eventually.h"

using namespace Qel::Thread;
using qv_test::Eventually;

TEST(Futex, KeepsMutualExclusionUnderContention) {
    Futex futex;
    long long counter = 0;  // deliberately plain: the futex alone must protect it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200000; ++i) {
                futex.Lock();
                if ((i + t) % 7 == 0) {  // some recursive levels mixed in
                    futex.Lock();
                    ++counter;
                    futex.Unlock();
                } else {
                    ++counter;
                }
                futex.Unlock();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, 800000);
    EXPECT_EQ(futex.GetLockCount(), 0);
}

TEST(Futex, RecursiveOwnerHandsOverOnlyAfterTheLastUnlock) {
    Futex futex;
    futex.Lock();
    futex.Lock();
    futex.Lock();
    EXPECT_EQ(futex.GetLockCount(), 3);

    std::atomic<bool> entered{false};
    std::thread other([&] {
        AutoFutex hold(futex);
        entered = true;
    });
    // The other thread is waiting for the lock: the first two unlocks leave it waiting, the last lets it in.
    ASSERT_TRUE(Eventually([&] { return futex.GetWaiterCount() == 1; }));
    EXPECT_FALSE(entered);
    futex.Unlock();
    EXPECT_FALSE(entered);
    futex.Unlock();
    EXPECT_FALSE(entered);
    EXPECT_EQ(futex.GetLockCount(), 1);
    EXPECT_EQ(futex.GetWaiterCount(), 1u);
    futex.Unlock();
    EXPECT_TRUE(Eventually([&] { return entered.load(); }));
    other.join();
    // Free again: an uncontended lock succeeds at once.
    futex.Lock();
    EXPECT_EQ(futex.GetLockCount(), 1);
    futex.Unlock();
}

// A lock taken while the process had one thread (plain stores, no waiter count read) must still hand over to a
// thread started while it is held. Run in a fresh process, the only way to be single-threaded again.
TEST(FutexDeathTest, LockTakenWhileSingleThreadedWakesALaterThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(20);  // a lost wake-up hangs: end the child instead
            if (!__libc_single_threaded) _exit(2);
            Futex futex;
            futex.Lock();
            futex.Lock();
            std::atomic<bool> entered{false};
            std::thread other([&] {
                AutoFutex hold(futex);
                entered = true;
            });
            while (futex.GetWaiterCount() == 0) std::this_thread::yield();  // the alarm bounds the wait
            const bool early = entered;
            futex.Unlock();
            futex.Unlock();
            other.join();
            _exit(!early && entered ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Mutex, CountsRecursiveLevels) {
    Mutex m;
    EXPECT_FALSE(m.HasLock());
    EXPECT_EQ(m.Lock(), 1);
    EXPECT_EQ(m.Lock(kTimeoutImmediate), 2);  // the holder's try succeeds
    EXPECT_TRUE(m.HasLock());
    EXPECT_EQ(m.Unlock(), 1);
    EXPECT_EQ(m.Unlock(), 0);
    EXPECT_FALSE(m.HasLock());
}

TEST(Mutex, TimeOutsWhileAnotherThreadHoldsIt) {
    Mutex m;
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        m.Lock();
        held = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m.Unlock();
    });
    ASSERT_TRUE(Eventually([&] { return held.load(); }));

    EXPECT_EQ(m.Lock(kTimeoutImmediate), -2);
    EXPECT_EQ(m.Lock(GetThreadTime() + (-1000LL)), -2);  // a past time-out: one try only
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(m.Lock(GetThreadTime() + 30LL), -2);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
#if !defined(QV_SANITIZER_THREAD)  // the thread sanitizer reports the misuse itself
    // Not the holder: the native release fails and the count stays.
    EXPECT_EQ(m.Unlock(), 1);
    EXPECT_EQ(m.GetLockCount(), 1);
#endif

    release = true;
    EXPECT_EQ(m.Lock(GetThreadTime() + 5000LL), 1);  // polls until the holder lets go
    EXPECT_EQ(m.Unlock(), 0);
    holder.join();
}

TEST(Mutex, UninitialisedUntilOwnerCallsInit) {
    Mutex m(nullptr, false);
    EXPECT_FALSE(m.Init(nullptr));
    MutexParameters p(true, "named");
    EXPECT_TRUE(m.Init(&p));
    EXPECT_EQ(m.Lock(), 1);
    EXPECT_EQ(m.Unlock(), 0);
}

TEST(Condition, PastTimeOutReturnsWithTheMutexHeldAgain) {
    Mutex m;
    Condition c;
    ASSERT_EQ(m.Lock(), 1);
    EXPECT_EQ(c.Wait(&m, GetThreadTime() + (-10LL)), -2);
    EXPECT_EQ(m.GetLockCount(), 1);
    // Still held by us: another thread cannot take it.
    std::atomic<int> otherResult{0};
    std::thread([&] { otherResult = m.Lock(kTimeoutImmediate); }).join();
    EXPECT_EQ(otherResult, -2);
    EXPECT_EQ(m.Unlock(), 0);
}

TEST(Condition, SignalWakesAWaiterAndBroadcastWakesAll) {
    Mutex m;
    Condition c;
    int ready = 0;  // guarded by m
    int woken = 0;  // guarded by m
    bool go = false;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            AutoMutex lock(m);
            ++ready;
            while (!go) EXPECT_GE(c.Wait(&m, GetThreadTime() + 10000LL), 0);
            ++woken;
        });
    }
    ASSERT_TRUE(Eventually([&] {
        AutoMutex lock(m);
        return ready == 3;
    }));
    {
        AutoMutex lock(m);
        go = true;
    }
    EXPECT_TRUE(c.Signal(true));
    for (auto& w : waiters) w.join();
    EXPECT_EQ(woken, 3);
    EXPECT_TRUE(c.Signal(false));  // no waiter left: still succeeds
}

TEST(Semaphore, PostRespectsTheMaximum) {
    SemaphoreParameters p(2);
    p.mMaxCount = 3;
    Semaphore s(&p);
    EXPECT_EQ(s.GetCount(), 2);
    EXPECT_EQ(s.Post(5), 3);  // lowered to the one unit of room left
    EXPECT_EQ(s.Post(1), 0);  // full: nothing to post
    EXPECT_EQ(s.Post(-1), -1);
    EXPECT_EQ(s.Wait(kTimeoutImmediate), 2);
    EXPECT_EQ(s.Wait(kTimeoutImmediate), 1);
    EXPECT_EQ(s.Wait(kTimeoutImmediate), 0);
    EXPECT_EQ(s.Wait(kTimeoutImmediate), -2);
    EXPECT_EQ(s.Wait(GetThreadTime() + 20LL), -2);
    EXPECT_EQ(s.Post(0), 0);
}

TEST(Semaphore, InitialCountsOutsideTheRange) {
    SemaphoreParameters negative(-4);
    Semaphore s1(&negative);
    EXPECT_EQ(s1.GetCount(), 0);
    EXPECT_EQ(s1.Wait(kTimeoutImmediate), -2);

    SemaphoreParameters above(5);
    above.mMaxCount = 3;
    Semaphore s2(&above);
    EXPECT_EQ(s2.GetCount(), 5);
    EXPECT_EQ(s2.Post(1), -1);  // no room at all
    EXPECT_EQ(s2.GetCount(), 5);

    Semaphore s3(1);
    EXPECT_EQ(s3.Wait(kTimeoutImmediate), 0);
}

TEST(Semaphore, WaitWakesOnAPostFromAnotherThread) {
    Semaphore s(0);
    std::atomic<int> result{-100};
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        waiting = true;
        result = s.Wait();
    });
    ASSERT_TRUE(Eventually([&] { return waiting.load(); }));
    EXPECT_EQ(result, -100);  // nothing to take before the post
    EXPECT_GE(s.Post(1), 0);
    waiter.join();
    EXPECT_EQ(result, 0);

    waiting = false;
    std::thread poller([&] {
        waiting = true;
        result = s.Wait(GetThreadTime() + 30000LL);
    });
    ASSERT_TRUE(Eventually([&] { return waiting.load(); }));
    s.Post(1);
    poller.join();
    EXPECT_EQ(result, 0);
}

TEST(LockFactories, UseThePackageAllocatorWhenSet) {
    EXPECT_EQ(GetAllocator(), nullptr);
    // Without an allocator: the global operators.
    Mutex* m = MutexFactory::CreateMutex();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Lock(), 1);
    EXPECT_EQ(m->Unlock(), 0);
    MutexFactory::DestroyMutex(m);
    MutexFactory::DestroyMutex(nullptr);

    QvTest::CountingAllocator counting;
    SetAllocator(&counting);
    Futex* f = FutexFactory::CreateFutex();
    Mutex* m2 = MutexFactory::CreateMutex();
    Condition* c = ConditionFactory::CreateCondition();
    Semaphore* s = SemaphoreFactory::CreateSemaphore();
    Thread* t = ThreadFactory::CreateThread();
    EXPECT_EQ(counting.mAllocs, 5);
    EXPECT_EQ(s->Post(1), 1);
    FutexFactory::DestroyFutex(f);
    MutexFactory::DestroyMutex(m2);
    ConditionFactory::DestroyCondition(c);
    SemaphoreFactory::DestroySemaphore(s);
    ThreadFactory::DestroyThread(t);
    SemaphoreFactory::DestroySemaphore(nullptr);
    EXPECT_EQ(counting.mFrees, 5);
    SetAllocator(nullptr);

    alignas(Mutex) unsigned char storage[sizeof(Mutex)];
    ASSERT_EQ(MutexFactory::GetMutexSize(), sizeof(Mutex));
    Mutex* placed = MutexFactory::ConstructMutex(storage);
    EXPECT_EQ(placed->Lock(), 1);
    EXPECT_EQ(placed->Unlock(), 0);
    MutexFactory::DestructMutex(placed);
}
