/*
 * Checks a time value made of seconds and nanoseconds, and the atomic integer and pointer
 * wrappers. The time tests build values, apply the operators and compare both fields with worked
 * results. The atomic tests first fix what each operation returns, then let several threads work
 * on one object to show that no update is lost and no value is seen half written. Some promises
 * are checked by the compiler instead, through static_assert and constinit, because they concern
 * what holds before the program starts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "runtime/thread/Atomic.h"
#include "runtime/thread/ThreadTime.h"

using namespace Qel::Thread;

namespace {

struct Expect {
    long long sec;
    long long nsec;
};

// Compares the fields one by one, so the split matters as well as the total: 0 s and 1000000000 ns
// would not pass for 1 s and 0 ns.
void ExpectTime(const ThreadTime& t, Expect e) {
    EXPECT_EQ(t.tv_sec, e.sec);
    EXPECT_EQ(t.tv_nsec, e.nsec);
}

}  // namespace

TEST(ThreadTime, MillisecondConstructionTruncatesTowardsZero) {
    ExpectTime(ThreadTime(1500LL), {1, 500000000});
    // Both fields carry the sign. Rounding down instead would give -2 s and +500000000 ns, the
    // same instant but not the same fields.
    ExpectTime(ThreadTime(-1500LL), {-1, -500000000});
    ExpectTime(ThreadTime(999LL), {0, 999000000});
    ExpectTime(ThreadTime(), {0, 0});
    ExpectTime(ThreadTime(7, 1234), {7, 1234});
}

// One carry or borrow is enough because whole seconds are split off the milliseconds first: 2500
// ms adds 2 s and 500000000 ns. In the second row below, 100 - 1000000 is negative, so one second
// is borrowed and 999000100 ns remain. A sum of exactly 1000000000 ns must carry too, as 600000000
// ns plus 400 ms shows.
TEST(ThreadTime, AddingCarriesOrBorrowsOnce) {
    struct Case {
        ThreadTime start;
        long long ms;
        Expect result;
    } cases[] = {
        {ThreadTime(0, 999999999), 1, {1, 999999}},   {ThreadTime(0, 999999999), 0, {0, 999999999}},
        {ThreadTime(3, 100), -1, {2, 999000100}},      // a past time-out stays a valid time
        {ThreadTime(0, 5000000), -10, {0, -5000000}},  // nothing to borrow from
        {ThreadTime(2, 0), 2500, {4, 500000000}},     {ThreadTime(0, 600000000), 400, {1, 0}},
    };
    for (const Case& c : cases) {
        ThreadTime t = c.start;
        t += c.ms;
        ExpectTime(t, c.result);
        // The start value is used again because t has already changed; both operators must agree.
        ExpectTime(c.start + c.ms, c.result);
    }
}

TEST(ThreadTime, SubtractingBorrowsOnce) {
    // 0 - 1 ns is negative, so a second is borrowed: 5 - 2 - 1 = 2 s and 999999999 ns.
    ExpectTime(ThreadTime(5, 0) - ThreadTime(2, 1), {2, 999999999});
    ExpectTime(ThreadTime(5, 10) - ThreadTime(2, 3), {3, 7});
    ThreadTime t(1, 0);
    t -= ThreadTime(1, 0);
    ExpectTime(t, {0, 0});
}

// Locks taken by static initialisers compare against these, so they must not wait for dynamic initialisation.
static_assert(kTimeoutNone.tv_sec == 2147483647 && kTimeoutNone.tv_nsec == 2147483647);
static_assert(ThreadTime(1500LL).tv_nsec == 500000000);

TEST(ThreadTime, ComparisonsAndConstants) {
    // The two constants hold the same value, so a comparison cannot tell a yield from an immediate
    // time-out.
    EXPECT_TRUE(kTimeoutYield == kTimeoutImmediate);
    EXPECT_TRUE(ThreadTime(0, 0) == kTimeoutImmediate);  // recognised by value
    ExpectTime(kTimeoutNone, {2147483647, 2147483647});
    const ThreadTime now = GetThreadTime();
    EXPECT_TRUE(kTimeoutNone > now);
    EXPECT_TRUE(now < kTimeoutNone);
    EXPECT_TRUE(ThreadTime(1, 5) < ThreadTime(1, 6));
    // Seconds decide first; nanoseconds count only when the seconds are equal.
    EXPECT_TRUE(ThreadTime(1, 999999999) < ThreadTime(2, 0));
    EXPECT_FALSE(ThreadTime(2, 0) < ThreadTime(2, 0));
    EXPECT_TRUE(ThreadTime(2, 0) >= ThreadTime(2, 0));
    EXPECT_TRUE(ThreadTime(3, 0) > ThreadTime(2, 999999999));
}

TEST(ThreadTime, ClockIsTheRealTimeClock) {
    // The reference is read first, so the later reading should not have fewer seconds. The extra
    // second allowed below covers a second that turns over between the two reads.
    timespec ref;
    clock_gettime(CLOCK_REALTIME, &ref);
    const ThreadTime t = GetThreadTime();
    EXPECT_GE(t.tv_sec, ref.tv_sec);
    EXPECT_LE(t.tv_sec, ref.tv_sec + 1);
    EXPECT_GE(t.tv_nsec, 0);
    EXPECT_LE(t.tv_nsec, 999999999);
}

// Static counters and pool flags are ready before any static initialiser runs.
constinit AtomicInt<int> gConstantCounter(3);
// No initialiser is given, so the default constructor itself must be usable at compile time, or
// constinit rejects the line.
constinit AtomicInt<unsigned long long> gConstantFlags;
constinit AtomicPointer gConstantPointer;

template <typename T>
class AtomicIntTyped : public ::testing::Test {};
using AtomicTypes = ::testing::Types<int, unsigned int, long long, unsigned long long>;
TYPED_TEST_SUITE(AtomicIntTyped, AtomicTypes);

// The steps form one chain on a single object, so each expected value depends on the lines before
// it.
TYPED_TEST(AtomicIntTyped, OperationsReturnTheDocumentedValues) {
    AtomicInt<TypeParam> a(5);
    EXPECT_EQ(a.GetValue(), TypeParam(5));
    EXPECT_EQ(a.SetValue(9), TypeParam(5));  // exchange gives the previous value
    EXPECT_EQ(TypeParam(a), TypeParam(9));
    EXPECT_EQ(a.Increment(), TypeParam(10));
    EXPECT_EQ(++a, TypeParam(11));
    EXPECT_EQ(a++, TypeParam(11));  // postfix gives the previous value
    EXPECT_EQ(a.GetValue(), TypeParam(12));
    EXPECT_EQ(a.Decrement(), TypeParam(11));
    EXPECT_EQ(--a, TypeParam(10));
    EXPECT_EQ(a.Add(5), TypeParam(15));
    EXPECT_EQ(a += 5, TypeParam(20));
    EXPECT_EQ(a -= 3, TypeParam(17));
    // Assignment yields the new value, unlike SetValue, which yields the old one.
    EXPECT_EQ(a = TypeParam(4), TypeParam(4));
    // The new value comes first and the expected one second. The object holds 4, not 5, so nothing
    // is stored.
    EXPECT_FALSE(a.SetValueConditional(8, 5));
    EXPECT_EQ(a.GetValue(), TypeParam(4));
    EXPECT_TRUE(a.SetValueConditional(8, 4));
    EXPECT_EQ(a.GetValue(), TypeParam(8));
}

TEST(AtomicInt, UnsignedWrapsAndWideValuesStayWhole) {
    AtomicInt<unsigned int> u(1);
    // 1 - 2 wraps round to UINT_MAX, and the next increment wraps back to 0.
    EXPECT_EQ(u -= 2u, UINT_MAX);
    EXPECT_EQ(u.Increment(), 0u);

    // Two threads store values whose halves differ; a reader must only ever see one of the two.
    const unsigned long long kA = 0x00000000FFFFFFFFull, kB = 0xFFFFFFFF00000000ull;
    AtomicInt<unsigned long long> w(kA);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i) w.SetValue((i & 1) ? kA : kB);
        stop = true;
    });
    bool torn = false;
    while (!stop) {
        const unsigned long long v = w.GetValue();
        // A mix of the two halves would read as 0 or as all ones, and neither equals kA or kB.
        torn |= v != kA && v != kB;
    }
    writer.join();
    EXPECT_FALSE(torn);
}

TEST(AtomicInt, ConcurrentIncrementsAndCompareAndSwapLoseNothing) {
    AtomicInt<long long> counter(0);
    AtomicInt<int> casCounter(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50000; ++i) {
                counter.Increment();
                int v;
                do {
                    // The value is read afresh on each attempt, because a failed exchange means
                    // another thread changed it after the last read.
                    v = casCounter.GetValue();
                } while (!casCounter.SetValueConditional(v + 1, v));
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter.GetValue(), 200000);
    EXPECT_EQ(casCounter.GetValue(), 200000);
}

TEST(AtomicPointer, ExchangesPointers) {
    int x = 0, y = 0;
    AtomicPointer p(&x);
    EXPECT_EQ(p.GetValue(), &x);
    EXPECT_EQ(p.SetValue(&y), &x);
    EXPECT_EQ(p.GetValue(), &y);
    EXPECT_EQ(AtomicPointer().GetValue(), nullptr);
    EXPECT_EQ(gConstantPointer.GetValue(), nullptr);
    EXPECT_EQ(gConstantCounter.Increment(), 4);
    EXPECT_EQ(gConstantFlags.GetValue(), 0u);
    static_assert(sizeof(AtomicPointer) == sizeof(void*));
}
