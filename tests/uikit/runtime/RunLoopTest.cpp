// Timers on a stepped clock: whole-second firing, actions that change the timer set during a check, delayed
// actions and their cancellation; and the one thread object with its run loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dCriticalSection.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dThread.h"

using namespace Kestrin;

namespace {

// Drives the run loop's timers by hand: g_now is the time, and steppedClock hands it to the code
// under test once installed as the time source. Each Ticker action appends its name to one list
// shared by all tickers, and checkAt moves the clock, empties that list, runs one timer check and
// returns what fired. The Timers fixture installs the clock before any timer is scheduled and puts
// the previous one back at the end. Tests outside that fixture that schedule timers must do both
// themselves.
double g_now = 0;
double steppedClock() {
    return g_now;
}

// Counts its actions by name; an action can also run a test's hook.
class Ticker : public dObject {
    D_DECLARE_CLASS(Ticker, dObject)

public:
    // The caller owns the reference that comes with the new object and must release it; the
    // fixture's ticker method does so through m_tickers.
    static Ticker* make(const char* name) {
        Ticker* ticker = _alloc_impl();
        ticker->init();
        ticker->name = name;
        return ticker;
    }
    // Tells a null argument array (-1) from an empty one (0); lastArguments starts at -2, meaning
    // no action has run. Only the first argument is kept, as a bare pointer without a reference,
    // so a test must keep that object alive while comparing.
    dObject* tick(dArray* arguments) {
        fired().push_back(name);
        lastArguments = arguments ? arguments->count() : -1;
        lastArgument = arguments && arguments->count() ? arguments->objectAtIndex(0) : nullptr;
        // Runs last, so the name and arguments are already recorded if the hook ends the timer or
        // cancels the action.
        if (hook) hook(this);
        return nullptr;
    }
    static std::vector<std::string>& fired() {
        static std::vector<std::string> names;
        return names;
    }

    std::string name;
    int32_t lastArguments = -2;
    dObject* lastArgument = nullptr;
    void (*hook)(Ticker*) = nullptr;
    // Neither pointer holds a reference. A hook that ends the timer behind other has to clear the
    // pointer before a later firing reads it.
    dTimer* timer = nullptr;
    dTimer* other = nullptr;
};

}  // namespace

D_IMPLEMENT_CLASS(Ticker);
// Lets the tests name this action by the string "tick" when they schedule it.
D_INSTALL_SELECTOR(Ticker, tick);

namespace {

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = CFAbsoluteTimeSetSource(&steppedClock);
        g_now = 0;
        Ticker::fired().clear();
        m_pool.reset(dAutoPool::_alloc_impl()->init());
    }
    // Pending delayed actions and timers go before the tickers they target are released, and the
    // clock is restored last, so that nothing left over can fire into a later test.
    void TearDown() override {
        dObject::ReleaseDelayedSelectors();
        // The set is read afresh on each turn because uninstalling a timer changes it.
        dRunLoop* loop = dRunLoop::mainThreadRunLoop();
        while (loop->timers() && loop->timers()->count() > 0) loop->_uninstallTimer(loop->timers()->anyObject());
        for (Ticker* ticker : m_tickers) ticker->release();
        m_pool.reset();
        CFAbsoluteTimeSetSource(m_previous);
    }
    Ticker* ticker(const char* name) {
        m_tickers.push_back(Ticker::make(name));
        return m_tickers.back();
    }
    // The returned timer is not the test's to release. A test that reads it after it has ended
    // must retain it first.
    dTimer* schedule(Ticker* target, double seconds, bool repeats) {
        return dTimer::scheduledTimerWithTimeInterval(seconds, target, "tick", nullptr, repeats);
    }
    // Steps the clock to t and checks; the names fired by that check.
    std::vector<std::string> checkAt(double t) {
        // Names are sorted because timers due in the same check have no fixed order; a test can
        // therefore compare sets of names but not their sequence.
        g_now = t;
        Ticker::fired().clear();
        dRunLoop::mainThreadRunLoop()->checkTimers();
        std::vector<std::string> names = Ticker::fired();
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<Ticker*> m_tickers;
    dobj_ptr<dAutoPool> m_pool;
    CFAbsoluteTimeSource m_previous = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(Timers, FireAtTheFirstCheckAfterTheirWholeSecondIntervalHasPassed) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, double>> timers;  // repeating, scheduled at the start time
        double start;
        std::vector<std::pair<double, Names>> checks;
    };
    // Expected times follow from cutting both interval and clock to whole seconds. Scheduled at
    // 10.2, a1.0 fires at 11.0 after only 0.8 s, since 11 - 10 = 1, and b1.5 joins it because 1.5
    // counts as 1. At 11.6 nothing is due, as 11 - 11 = 0; at 12.0 the 2.0 and 2.5 timers reach 12
    // - 10 = 2. An interval of 0.6 counts as 0 and is due at every check.
    const Case cases[] = {
        {"under a second fires at every check", {{"p", 0.6}}, 3.0, {{3.1, {"p"}}, {3.2, {"p"}}, {3.9, {"p"}}}},
        {"1.0 and 1.5 together, 2.0 and 2.5 a second later",
         {{"a1.0", 1.0}, {"b1.5", 1.5}, {"c2.0", 2.0}, {"d2.5", 2.5}},
         10.2,
         {{10.9, {}}, {11.0, {"a1.0", "b1.5"}}, {11.6, {}}, {12.0, {"a1.0", "b1.5", "c2.0", "d2.5"}}}},
        {"a 5 s gap fires once and counts on from that check",
         {{"s", 1.0}},
         100.0,
         {{105.3, {"s"}}, {105.9, {}}, {106.0, {"s"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_now = c.start;
        std::vector<dTimer*> made;
        for (const auto& [name, seconds] : c.timers) made.push_back(schedule(ticker(name), seconds, true));
        for (const auto& [t, expected] : c.checks) EXPECT_EQ(checkAt(t), expected) << "at " << t;
        // Timers of one case must end here, or they would fire in the next case, whose clock
        // starts later.
        for (dTimer* timer : made) timer->invalidate();
    }
}

TEST_F(Timers, AOneShotFiresOnceThenIsNoLongerValid) {
    // The extra reference keeps the timer readable after its only firing. The count of 1 further
    // down shows that no other holder is left and that the second invalidate released nothing.
    dTimer* timer = schedule(ticker("once"), 2.0, false)->retain();
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(checkAt(1.0), Names{});
    EXPECT_EQ(checkAt(2.0), Names{"once"});
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(checkAt(4.0), Names{});
    EXPECT_EQ(checkAt(9.0), Names{});
    timer->invalidate();  // changes nothing now
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(timer->retainCount, 1);
    timer->release();
}

TEST_F(Timers, InvalidateInItsOwnActionEndsItWithoutASecondFiring) {
    Ticker* t = ticker("self");
    t->hook = [](Ticker* self) {
        self->timer->invalidate();
        // Still alive: fire holds it until the action returns.
        EXPECT_GE(self->timer->retainCount, 1);
        EXPECT_FALSE(self->timer->isValid());
    };
    // An interval of 0.5 counts as 0 whole seconds, so the timer is due at once, with the clock
    // still at 0.
    t->timer = schedule(t, 0.5, true);
    EXPECT_EQ(checkAt(0.0), Names{"self"});
    EXPECT_EQ(checkAt(0.1), Names{});
    EXPECT_EQ(dRunLoop::mainThreadRunLoop()->timers()->count(), 0);
}

TEST_F(Timers, ActionsMayEndOtherTimersAndScheduleNewOnesDuringACheck) {
    // Each of a and b, whichever fires first, ends the other and schedules a third timer; the walk must not
    // trip over the freed timer nor fire the new one in the same check.
    Ticker* a = ticker("a");
    Ticker* b = ticker("b");
    Ticker* n = ticker("new");
    // Static so that the lambda can name it without a capture; only a captureless lambda converts
    // to the plain function pointer in hook.
    static Ticker* s_new;
    s_new = n;
    auto hook = [](Ticker* self) {
        if (self->other && self->other->isValid()) self->other->invalidate();
        // The other timer may be freed by now, and this ticker fires again in the second check, so
        // the pointer must not be read again.
        self->other = nullptr;
        for (int i = 0; i < 40; ++i) dTimer::scheduledTimerWithTimeInterval(0.1, s_new, "tick", nullptr, false);
    };
    a->hook = hook;
    b->hook = hook;
    a->timer = schedule(a, 0.2, true);
    b->timer = schedule(b, 0.2, true);
    a->other = b->timer;
    b->other = a->timer;
    Names first = checkAt(0.0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0] == "a" || first[0] == "b");
    // The surviving repeating timer fires again and schedules forty more. Only the forty from the
    // first check may fire, so the count is 40 and not 80.
    Names second = checkAt(0.1);
    EXPECT_EQ(std::count(second.begin(), second.end(), "new"), 40);
    EXPECT_EQ(std::count(second.begin(), second.end(), first[0]), 1);
}

// The interval counts as 0 whole seconds, so the timer is due at each check even with the clock
// standing still; isValid reports false all the same.
TEST_F(Timers, NegativeIntervalIsInvalidYetFiresAtEveryCheck) {
    dTimer* timer = schedule(ticker("neg"), -3.0, true);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(checkAt(0.0), Names{"neg"});
    EXPECT_EQ(checkAt(0.0), Names{"neg"});
}

TEST_F(Timers, TheUserDictionaryIsTheActionsOnlyArgumentAndUserInfoStaysNull) {
    Ticker* t = ticker("dict");
    dDict* info = dDict::_alloc_impl();
    info->init();
    // The test keeps its own reference to info until the end, so the pointer comparison still
    // refers to a live object after the one-shot timer is gone.
    dTimer* timer = dTimer::scheduledTimerWithTimeInterval(0.0, t, "tick", info, false);
    EXPECT_EQ(timer->userInfo(), nullptr);
    checkAt(0.0);
    EXPECT_EQ(t->lastArguments, 1);
    EXPECT_EQ(t->lastArgument, info);

    Ticker* plain = ticker("plain");
    schedule(plain, 0.0, false);
    checkAt(0.0);
    // Without a dictionary the action receives an empty array, not a null one, which would have
    // recorded -1.
    EXPECT_EQ(plain->lastArguments, 0);
    info->release();
}

TEST_F(Timers, TheIdentifierKeepsTheEntrysWholeAddress) {
    dTimer* timer = schedule(ticker("id"), 1.0, true);
    ASSERT_NE(timer->timerID(), nullptr);
    EXPECT_EQ(timer->timerID()->kind(), dValue::kPointer);
    auto* entry = static_cast<TimerInfo*>(timer->timerID()->ptrValue());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->interval, 1u);
    // Processing by identifier skips the due test: the clock has not moved since scheduling, yet
    // the one-second timer fires.
    EXPECT_TRUE(dRunLoop::mainThreadRunLoop()->_processTimer(timer->timerID()));
    EXPECT_EQ(Ticker::fired(), Names{"id"});
}

TEST_F(Timers, WholeSecondsCutFractionsAndClampTheRest) {
    // Negative values and NaN give 0, and values past the 32-bit range give its maximum, because
    // converting an out-of-range double to an integer is undefined in C++. The last row lies just
    // under the limit and is cut, not rounded up.
    const std::pair<double, uint32_t> cases[] = {{0.6, 0},
                                                 {2.5, 2},
                                                 {-1.0, 0},
                                                 {NAN, 0},
                                                 {1e300, 0xFFFFFFFF},
                                                 {4294967295.5, 0xFFFFFFFF},
                                                 {4294967294.9, 4294967294u}};
    for (const auto& [seconds, whole] : cases) EXPECT_EQ(dWholeSeconds(seconds), whole) << seconds;
}

TEST_F(Timers, DelayedActionsRunOnceAfterTheirDelay) {
    Ticker* t = ticker("later");
    Ticker* argument = ticker("arg");
    t->performSelector("tick", argument, 2.0);
    EXPECT_EQ(_delayedSelectorCount(), 1);
    EXPECT_EQ(checkAt(1.0), Names{});
    EXPECT_EQ(checkAt(2.0), Names{"later"});
    EXPECT_EQ(t->lastArgument, argument);
    EXPECT_EQ(checkAt(5.0), Names{});

    // The firing record stays until a later action (or ReleaseDelayedSelectors) sweeps it.
    EXPECT_EQ(_delayedSelectorCount(), 1);
    // Despite its name, the action runs in the next timer check on this thread, not at the call.
    t->performSelectorInBackground("tick", nullptr);
    EXPECT_EQ(checkAt(5.1), Names{"later"});
    EXPECT_EQ(t->lastArgument, nullptr);  // no object, no arguments
    // Still 1: the new action swept the record of the first, and its own record now stays behind.
    EXPECT_EQ(_delayedSelectorCount(), 1);
}

TEST_F(Timers, ACancelledDelayedActionDoesNotRun) {
    Ticker* t = ticker("t");
    Ticker* keep = ticker("keep");
    Ticker* x = ticker("x");
    // One pointer serves both scheduling and cancelling, since selectors are matched by address
    // and two equal literals need not share one.
    static const char* const kTick = "tick";
    t->performSelector(kTick, x, 1.0);
    t->performSelector(kTick, nullptr, 1.0);
    keep->performSelector(kTick, nullptr, 1.0);
    ASSERT_EQ(_delayedSelectorCount(), 3);

    // Selector pointer and argument must both match.
    dObject::cancelPreviousPerformRequestsWithTarget(t, kTick, keep);
    EXPECT_EQ(_delayedSelectorCount(), 3);
    dObject::cancelPreviousPerformRequestsWithTarget(t, kTick, x);
    EXPECT_EQ(_delayedSelectorCount(), 2);
    // Without a selector, every request left for the target goes, here the one with a null
    // argument; the request of keep is untouched.
    dObject::cancelPreviousPerformRequestsWithTarget(t);
    ASSERT_EQ(_delayedSelectorCount(), 1);
    EXPECT_EQ(_delayedSelectorAt(0)->target.get(), keep);

    EXPECT_EQ(checkAt(1.0), Names{"keep"});
    EXPECT_EQ(checkAt(3.0), Names{});
}

TEST_F(Timers, AnActionMayCancelItselfWhileItRuns) {
    Ticker* t = ticker("selfcancel");
    t->hook = [](Ticker* self) { dObject::cancelPreviousPerformRequestsWithTarget(self); };
    t->performSelector("tick", nullptr, 0.0);
    EXPECT_EQ(checkAt(0.0), Names{"selfcancel"});
    // Cancelling from inside the action removes its record at once, whereas an action that merely
    // finishes leaves one behind.
    EXPECT_EQ(_delayedSelectorCount(), 0);
    EXPECT_EQ(checkAt(1.0), Names{});
}

TEST(Thread, OneThreadObjectWithOneRunLoopMadeBeforeMain) {
    dThread* main = dThread::mainThread();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(dThread::mainThread(), main);
    EXPECT_EQ(dThread::currentThread(), main);
    EXPECT_TRUE(main->isMainThread());
    EXPECT_EQ(main->threadIdentifier(), int32_t(0xDEADBEAF));
    dRunLoop* loop = main->runLoop();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(main->runLoop(), loop);
    EXPECT_EQ(dRunLoop::mainThreadRunLoop(), loop);
    EXPECT_EQ(loop->ownerThread(), main);
}

TEST(Thread, ShutdownEndsTheRemainingTimersAndAThreadIsMadeAgainOnDemand) {
    const CFAbsoluteTimeSource previous = CFAbsoluteTimeSetSource(&steppedClock);
    g_now = 0;
    Ticker* t = Ticker::make("left");
    // Retained so that isValid can still be asked after the shutdown has dropped the run loop's
    // timers.
    dTimer* timer = dTimer::scheduledTimerWithTimeInterval(5.0, t, "tick", nullptr, true)->retain();
    EXPECT_EQ(t->retainCount, 2);  // the timer's invocation holds it
    shutdown_dThread();
    EXPECT_FALSE(timer->isValid());
    timer->release();
    // Releasing the timer has also let go of its invocation, leaving only the reference from make.
    EXPECT_EQ(t->retainCount, 1);
    t->release();
    // Asking for the main thread after a shutdown builds a new one with a run loop, so tests that
    // run later still have one to use.
    dThread* again = dThread::mainThread();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->runLoop(), nullptr);
    CFAbsoluteTimeSetSource(previous);
}

TEST(Lock, LockingAlwaysSucceeds) {
    dobj_ptr<dCriticalSection> section(dCriticalSection::_alloc_impl()->init());
    EXPECT_TRUE(section->trylock());
    // Asking without waiting must succeed just as waiting does.
    for (bool wait : {true, false}) {
        dCriticalSection::StLocker locker(section.get(), wait);
        EXPECT_TRUE(locker.wasLocked());
    }
    // A locker without a section is allowed and reports that it holds no lock.
    dCriticalSection::StLocker none(nullptr, true);
    EXPECT_FALSE(none.wasLocked());
}

}  // namespace
