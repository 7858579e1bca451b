/*
 * Runs the Thread class against real native threads, from start, wait and return value through
 * names, stacks and priorities to the process-wide settings. Several tests park a body on a
 * semaphore gate, poll until it has entered, check the running state, then post the gate and
 * collect the result with WaitForEnd. A Thread is a handle to a record that copies share and that
 * still answers after the native thread has ended. The record pool, allocator, wrapper and
 * assertion hook belong to the whole process, so what one test leaves in them reaches the next.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/thread/Semaphore.h"
#include "runtime/thread/Thread.h"
#include "runtime/thread/ThreadAllocator.h"
#include "tests/runtime/thread/CountingAllocator.h"
#include "tests/support/Eventually.h"

using namespace Qel::Thread;
using qv_test::Eventually;

namespace {

// Makes the absolute deadline that WaitForEnd expects. ThreadSleep takes a span instead and must
// not be given this.
ThreadTime In(long long ms) {
    return GetThreadTime() + ms;
}

// A thread body that blocks on a gate and then returns its code.
struct Gate {
    // Starts at 0 and lets one waiter through per count posted, so a gate shared by 32 threads
    // needs Post(32).
    Semaphore open{0};
    std::atomic<int> entered{0};
    // Has to be set before Begin, because the body copies it as soon as it starts.
    int code = 0;
};

// Nothing of the gate is read after the wait: a test may end (and its gate go) once the wait has returned.
int WaitAtGate(void* p) {
    Gate* g = static_cast<Gate*>(p);
    const int code = g->code;
    // Comes after the copy of the code and before the wait: once a test sees the count, the body
    // has read all it needs and is at the semaphore or about to reach it.
    ++g->entered;
    g->open.Wait();
    return code;
}

int ReturnSeven(void*) {
    return 7;
}

// Asks the system and not the Thread record, which keeps a longer name. Linux stores at most 15
// characters and a terminator, so the buffer is ample.
std::string NativeName() {
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

}  // namespace

TEST(Thread, WaitForEndReportsRunningThenEndedWithTheReturnValue) {
    Gate gate;
    gate.code = 42;
    Thread t;
    ASSERT_NE(t.Begin(WaitAtGate, &gate), kThreadIdInvalid);
    ASSERT_TRUE(Eventually([&] { return gate.entered == 1; }));
    EXPECT_EQ(t.GetStatus(), Thread::kStatusRunning);

    int rv = -1;
    EXPECT_EQ(t.WaitForEnd(kTimeoutImmediate, &rv), Thread::kStatusRunning);
    // A wait that finds the thread still running leaves the return value alone, so the -1
    // survives.
    EXPECT_EQ(rv, -1);
    EXPECT_EQ(t.WaitForEnd(In(20), &rv), Thread::kStatusRunning);

    gate.open.Post(1);
    EXPECT_EQ(t.WaitForEnd(kTimeoutNone, &rv), Thread::kStatusEnded);
    EXPECT_EQ(rv, 42);
    EXPECT_EQ(t.GetId(), kThreadIdInvalid);  // cleared by the wait
    rv = 0;
    // The status and return value live in the record, so they can be read again after the wait has
    // cleared the id.
    EXPECT_EQ(t.GetStatus(&rv), Thread::kStatusEnded);
    EXPECT_EQ(rv, 42);
}

TEST(Thread, NeverBegunAnswersNone) {
    Thread t;
    EXPECT_EQ(t.GetStatus(), Thread::kStatusNone);
    EXPECT_EQ(t.GetId(), kThreadIdInvalid);
    EXPECT_STREQ(t.GetName(), "");
    // INT_MIN tells a handle that was never begun from an ended thread, which answers 0 in the
    // priority test below.
    EXPECT_EQ(t.GetPriority(), INT_MIN);
    EXPECT_FALSE(t.SetPriority(3));
    t.SetName("ignored");
    EXPECT_STREQ(t.GetName(), "");
    EXPECT_EQ(t.WaitForEnd(kTimeoutImmediate), Thread::kStatusNone);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(t.WaitForEnd(In(30)), Thread::kStatusNone);  // keeps looking until the time-out
    // Asks for a little less than the 30 ms deadline, to allow for rounding and for the two clocks
    // not agreeing exactly.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
}

TEST(Thread, WaitForEndFindsAThreadBegunMeanwhile) {
    Thread t;
    std::atomic<int> status{-1};
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        // Set just before the wait, so Begin may come slightly earlier or later than the wait
        // itself. Both orders must end in kStatusEnded: the waiter either finds the thread there
        // or notices it on a later look.
        waiting = true;
        status = t.WaitForEnd(In(30000));
    });
    ASSERT_TRUE(Eventually([&] { return waiting.load(); }));
    t.Begin(ReturnSeven);
    waiter.join();
    EXPECT_EQ(status, Thread::kStatusEnded);
}

TEST(Thread, RunnableObjectAndCopiesShareTheRecord) {
    struct Adder : IRunnable {
        int Run(void* pContext) override { return 100 + *static_cast<int*>(pContext); }
    } adder;
    int context = 5;
    Thread t;
    // The runnable and its context are passed by pointer and are locals here, so the thread has to
    // end before the test does. The wait below sees to that.
    const ThreadId id = t.Begin(&adder, &context);
    ASSERT_NE(id, kThreadIdInvalid);
    Thread copy(t);
    Thread assigned;
    assigned = t;
    EXPECT_EQ(copy.GetId(), id);
    int rv = 0;
    EXPECT_EQ(copy.WaitForEnd(kTimeoutNone, &rv), Thread::kStatusEnded);
    EXPECT_EQ(rv, 105);
    EXPECT_EQ(t.GetStatus(&rv), Thread::kStatusEnded);  // the same record
    // The wait went through another handle, yet the id is cleared here too, because all three
    // share one record.
    EXPECT_EQ(assigned.GetId(), kThreadIdInvalid);
}

TEST(Thread, BeginAgainWhileTheEarlierThreadRuns) {
    Gate first;
    first.code = 1;
    Thread t;
    ASSERT_NE(t.Begin(WaitAtGate, &first), kThreadIdInvalid);
    ASSERT_TRUE(Eventually([&] { return first.entered == 1; }));
    // Begin on a handle in use moves it to a new record. The wait that follows therefore returns
    // 7, not the 1 of the thread still parked at the gate.
    const ThreadId second = t.Begin(ReturnSeven);
    ASSERT_NE(second, kThreadIdInvalid);
    EXPECT_EQ(t.GetId(), second);
    int rv = 0;
    EXPECT_EQ(t.WaitForEnd(kTimeoutNone, &rv), Thread::kStatusEnded);
    EXPECT_EQ(rv, 7);
    // The earlier thread still ends normally on its own record.
    first.open.Post(1);
    // The handle no longer leads to the first thread, so the test watches the semaphore: a count
    // back at 0 means the body has taken its post.
    ASSERT_TRUE(Eventually([&] { return first.open.GetCount() == 0; }));
}

TEST(Thread, RecordsBeyondThePoolComeFromTheAllocatorAndThreadEndFindsThem) {
    // Earlier threads of this process give their records back as they finish.
    ASSERT_TRUE(Eventually([] { return GetThreadRecordsInUse() == 0; }));
    QvTest::CountingAllocator counting;
    SetAllocator(&counting);

    Gate gate;
    gate.code = 3;
    std::vector<std::unique_ptr<Thread>> threads;
    // All 32 threads stay parked so that their records are in use at the same time. If they could
    // finish, slots would be reused and the 33rd thread would not need the heap.
    for (int i = 0; i < 32; ++i) {
        threads.push_back(std::make_unique<Thread>());
        ASSERT_NE(threads.back()->Begin(WaitAtGate, &gate), kThreadIdInvalid);
    }
    EXPECT_EQ(counting.mAllocs, 0);

    // The 33rd record is a heap one; ending that thread early must still mark it ended and free its run mutex.
    Semaphore ending(0);
    auto endEarly = [](void* p) -> int {
        static_cast<Semaphore*>(p)->Wait();
        // Ends the thread from inside the body, so the lambda never returns and needs its int
        // result type spelled out to match the expected function type.
        ThreadEnd(11);
    };
    Thread heapThread;
    ASSERT_NE(heapThread.Begin(endEarly, &ending), kThreadIdInvalid);
    EXPECT_EQ(counting.mAllocs, 1);
    ending.Post(1);
    int rv = 0;
    EXPECT_EQ(heapThread.WaitForEnd(In(30000), &rv), Thread::kStatusEnded);
    EXPECT_EQ(rv, 11);
    // The handle keeps the record alive after the thread has ended, so it is emptied first. The
    // free is then polled for, as the finishing thread may let go of the record a moment later.
    heapThread = Thread();
    EXPECT_TRUE(Eventually([&] { return counting.mFrees == 1; }));  // back to where it came from

    gate.open.Post(32);
    for (auto& t : threads) {
        EXPECT_EQ(t->WaitForEnd(kTimeoutNone, &rv), Thread::kStatusEnded);
        EXPECT_EQ(rv, 3);
    }
    // The handles must go before the number of records in use can drop to 0, since an ended
    // thread's record stays with its handle.
    threads.clear();
    ASSERT_TRUE(Eventually([] { return GetThreadRecordsInUse() == 0; }));
    // A freed pool slot is used before the heap.
    Thread again;
    ASSERT_NE(again.Begin(ReturnSeven), kThreadIdInvalid);
    EXPECT_EQ(again.WaitForEnd(), Thread::kStatusEnded);
    EXPECT_EQ(counting.mAllocs, 1);
    SetAllocator(nullptr);
}

TEST(Thread, NamesAreKeptTo31AndCutTo15ForTheSystem) {
    struct Seen {
        std::string atStart;
    } seen;
    ThreadParameters tp;
    tp.mpName = "QelAudioCore Submit";
    Thread named;
    ASSERT_NE(named.Begin(
                  [](void* p) -> int {
                      // Read at the start of the body, so the name has to be in place before the
                      // body runs. The 19 characters are cut to the 15 of "QelAudioCore Su".
                      static_cast<Seen*>(p)->atStart = NativeName();
                      return 0;
                  },
                  &seen, &tp),
              kThreadIdInvalid);
    EXPECT_STREQ(named.GetName(), "QelAudioCore Submit");
    EXPECT_EQ(named.WaitForEnd(), Thread::kStatusEnded);
    EXPECT_EQ(seen.atStart, "QelAudioCore Su");

    Gate gate;
    Thread t;
    ASSERT_NE(t.Begin(WaitAtGate, &gate), kThreadIdInvalid);
    ASSERT_TRUE(Eventually([&] { return t.GetStatus() == Thread::kStatusRunning; }));
    const char* forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    t.SetName(forty);
    // The record keeps 31 of the 40 characters while the system gets the first 15, so the two
    // names differ from here on.
    EXPECT_EQ(std::string(t.GetName()), std::string(forty, 31));
    char native[64] = {};
    ASSERT_EQ(pthread_getname_np(t.GetId(), native, sizeof(native)), 0);
    EXPECT_STREQ(native, "0123456789abcde");
    // A null name is ignored and does not clear the one already kept.
    t.SetName(nullptr);
    EXPECT_EQ(std::string(t.GetName()), std::string(forty, 31));
    gate.open.Post(1);
    EXPECT_EQ(t.WaitForEnd(), Thread::kStatusEnded);
    t.SetName("after the end");  // no native thread any more: the record only
    EXPECT_STREQ(t.GetName(), "after the end");
}

TEST(Thread, StackParametersAndPriorityStillStartTheThread) {
    // Static because two megabytes are too much to put on the test's own stack. Only one thread
    // uses it, and the loop waits for that thread to end before going on.
    alignas(64) static char stack[2 * 1024 * 1024];  // roomy enough for sanitizer run-times
    ThreadParameters own;
    own.mpStack = stack;
    own.mnStackSize = sizeof(stack);
    ThreadParameters sized;
    sized.mnStackSize = 1024 * 1024;
    ThreadParameters priority;  // refused or not, the thread runs
    priority.mnPriority = 10;
    for (const ThreadParameters* tp : {&own, &sized, &priority}) {
        Thread t;
        ASSERT_NE(t.Begin(ReturnSeven, nullptr, tp), kThreadIdInvalid);
        int rv = 0;
        EXPECT_EQ(t.WaitForEnd(In(30000), &rv), Thread::kStatusEnded);
        EXPECT_EQ(rv, 7);
    }
}

// The expected values put priority 0 in the middle of the range and clamp at its ends: for 1 to 63
// the middle is 32, so 5 gives 37 and 100 gives 63. In the reversed range 5 counts downwards, 32 -
// 5 = 27. The INT_MIN and INT_MAX cases need the clamping to hold without integer overflow.
TEST(ThreadPriority, MapsOntoTheFifoRange) {
    struct Case {
        int priority, lo, hi, native;
    } cases[] = {
        {0, 1, 63, 32},
        {5, 1, 63, 37},
        {100, 1, 63, 63},
        {-100, 1, 63, 1},
        {0, 1, 99, 50},
        {5, 1, 99, 55},
        {100, 1, 99, 99},
        {-100, 1, 99, 1},
        {5, 63, 1, 27},  // a reversed range runs the other
                         // way
        {INT_MIN, 1, 99, 1},
        {INT_MAX, 1, 99, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertToNativePriority(c.priority, c.lo, c.hi), c.native)
            << c.priority << " in " << c.lo << ".." << c.hi;
    }
    // The way back subtracts the same middle: 40 - 32 = 8, and in the reversed range 32 - 27 = 5.
    EXPECT_EQ(ConvertFromNativePriority(40, 1, 63), 8);
    EXPECT_EQ(ConvertFromNativePriority(27, 63, 1), 5);
    EXPECT_EQ(ConvertFromNativePriority(50, 1, 99), 0);
    EXPECT_EQ(sched_get_priority_min(SCHED_FIFO), 1);
    EXPECT_EQ(sched_get_priority_max(SCHED_FIFO), 99);
}

TEST(ThreadPriority, SetOnTheCallingThreadWorksOrFailsCleanly) {
    struct Result {
        int before = -1, after = -1;
        bool set = false;
    } r;
    Thread t;
    ASSERT_NE(t.Begin(
                  [](void* p) -> int {
                      Result* r = static_cast<Result*>(p);
                      r->before = GetThreadPriority();
                      r->set = SetThreadPriority(5);  // needs the right to real-time scheduling
                      r->after = GetThreadPriority();
                      if (r->set) {
                          // Puts the thread back to time-sharing, for which the zero priority in
                          // sp is the only valid one, so that it does not finish as a real-time
                          // thread.
                          sched_param sp{};
                          pthread_setschedparam(pthread_self(), SCHED_OTHER, &sp);
                      }
                      return 0;
                  },
                  &r),
              kThreadIdInvalid);
    EXPECT_EQ(t.WaitForEnd(In(30000)), Thread::kStatusEnded);
    EXPECT_EQ(r.before, 0);  // time-sharing threads report 0
    EXPECT_EQ(r.after, r.set ? 5 : 0);

    Gate gate;
    Thread other;
    ASSERT_NE(other.Begin(WaitAtGate, &gate), kThreadIdInvalid);
    ASSERT_TRUE(Eventually([&] { return gate.entered == 1; }));
    EXPECT_EQ(other.GetPriority(), 0);
    // Whether this succeeds depends on the rights of the process, so the test accepts both
    // outcomes and only requires that the reported priority agrees with the result.
    const bool set = other.SetPriority(-3);
    EXPECT_EQ(other.GetPriority(), set ? -3 : 0);
    gate.open.Post(1);
    EXPECT_EQ(other.WaitForEnd(), Thread::kStatusEnded);
    EXPECT_FALSE(other.SetPriority(1));  // no native thread any more
    EXPECT_EQ(other.GetPriority(), 0);
}

TEST(ThreadSleep, SleepsRelativeTimeAndYieldsOnZero) {
    const auto t0 = std::chrono::steady_clock::now();
    ThreadSleep(ThreadTime(20LL));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(20));
    const auto t1 = std::chrono::steady_clock::now();
    ThreadSleep(kTimeoutYield);
    ThreadSleep(kTimeoutImmediate);
    // A generous limit that a loaded machine can still meet; it only rules out that zero or yield
    // is taken for a long wait.
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(500));  // no real sleep
}

namespace {
std::atomic<int> gWrapperCalls{0};
int CountingWrapper(RunnableFunction f, void* context) {
    ++gWrapperCalls;
    // The added 1000 shows in the thread's return value, which proves that the result passes
    // through the wrapper: 7 becomes 1007.
    return f(context) + 1000;
}
int OtherWrapper(RunnableFunction f, void* context) {
    return f(context);
}
}  // namespace

TEST(ThreadGlobals, FirstWrapperWinsAndWrapsTheBody) {
    // Nothing takes the wrapper out again, so threads begun later in this process with the default
    // argument also return 1000 more. Tests that check plain return values therefore have to run
    // before this one.
    Thread::SetGlobalRunnableFunctionUserWrapper(CountingWrapper);
    Thread::SetGlobalRunnableFunctionUserWrapper(OtherWrapper);
    EXPECT_EQ(Thread::GetGlobalRunnableFunctionUserWrapper(), &CountingWrapper);
    Thread t;
    t.Begin(ReturnSeven);  // the default wrapper argument is the global one
    int rv = 0;
    EXPECT_EQ(t.WaitForEnd(kTimeoutNone, &rv), Thread::kStatusEnded);
    EXPECT_EQ(rv, 1007);
    EXPECT_EQ(gWrapperCalls, 1);
}

TEST(ThreadGlobals, VersionProcessorsAndAssertionHook) {
    // The check asks for at least the given version: 1.16.4 is satisfied, 1.16.5 is already too
    // new.
    EXPECT_TRUE(CheckVersion(1, 16, 4));
    EXPECT_FALSE(CheckVersion(1, 16, 5));
    EXPECT_EQ(GetVersion()->mMinor, 16);
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_EQ(GetThreadProcessor(), 0);
    EXPECT_EQ(GetThreadStackBase(), nullptr);
    // pthread_t is an opaque type, so ids are compared with pthread_equal and not with ==.
    EXPECT_TRUE(pthread_equal(GetThreadId(), pthread_self()));
    EXPECT_EQ(Thread::sDefaultProcessor.GetValue(), -2);
    EXPECT_EQ(Thread::sDefaultProcessorMask.GetValue(), ~0ull);

    AssertionFailure("nothing stored: no effect");
    std::string seen;
    // The lambda captures nothing, so that it converts to a plain function pointer; the string
    // reaches it through the context argument.
    SetAssertionFailureFunction([](const char* text, void* ctx) { *static_cast<std::string*>(ctx) = text; }, &seen);
    AssertionFailure("x > 0");
    EXPECT_EQ(seen, "x > 0");
    // The hook points at the local string and has to be removed before that string is destroyed.
    SetAssertionFailureFunction(nullptr, nullptr);
}
