/*
 * Drives callback managers in two ways: by calling Update by hand, so that ticks and user events
 * can be counted exactly, and with a worker thread, where the tests wait for a result up to a
 * deadline. A callback enters a manager through Start, fires from a pass once its period in ticks,
 * nanoseconds or user events is up, and leaves through Stop, Remove or Shutdown. The static Fn
 * functions run on the thread that makes the pass and reach the test's data through the context
 * pointer, so that data has to outlive the last firing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/stdc/TimedCallback.h"

namespace {

using namespace Qel::StdC;
using Clock = std::chrono::steady_clock;

// value is the tick, time or event count at the firing, and delta how far it has moved on since
// the previous one.
struct Firing {
    uint64_t value, delta;
};

// Collects firings under a lock because a worker may be adding to them. Tests with a worker read
// through Count; those that call Update themselves have no second thread and look at the vector
// directly.
struct Recorder {
    std::mutex mutex;
    std::vector<Firing> firings;
    static void Fn(Callback*, void* ctx, uint64_t value, uint64_t delta) {
        auto* r = static_cast<Recorder*>(ctx);
        std::lock_guard<std::mutex> g(r->mutex);
        r->firings.push_back({value, delta});
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(mutex);
        return firings.size();
    }
};

TEST(TimedCallback, TickCallbackFiresEveryThirdPass) {
    CallbackManager m;
    ASSERT_TRUE(m.Init(false, false));
    Recorder rec;
    Callback cb(&Recorder::Fn, &rec, 3, 0, Callback::kCallbackTypeTick);
    ASSERT_TRUE(cb.Start(&m));
    EXPECT_TRUE(cb.IsStarted());
    for (int i = 0; i < 10; ++i) m.Update();
    // Ten passes with a period of 3 fire at ticks 3, 6 and 9. The tenth leaves the callback one
    // tick into its next period, which the second Add below must not disturb.
    ASSERT_EQ(rec.firings.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rec.firings[i].value, 3u * (i + 1));
        EXPECT_EQ(rec.firings[i].delta, 3u);
    }
    // Adding it again keeps one slot and its schedule.
    EXPECT_TRUE(m.Add(&cb, false));
    m.Update();
    m.Update();
    // A schedule begun afresh at tick 10 would not be due before 13, and a second slot would have
    // fired twice here.
    EXPECT_EQ(rec.firings.size(), 4u);  // at tick 12, as scheduled
    EXPECT_EQ(rec.firings.back().value, 12u);
    cb.Stop();
    EXPECT_FALSE(cb.IsStarted());
    for (int i = 0; i < 6; ++i) m.Update();
    EXPECT_EQ(rec.firings.size(), 4u);
}

TEST(TimedCallback, TimeCallbackDueOnePeriodAfterEachFiring) {
    CallbackManager m;
    m.Init();
    Recorder rec;
    Callback cb(&Recorder::Fn, &rec, 1000000, 0, Callback::kCallbackTypeTime);
    const int64_t added = m.GetTime();
    cb.Start(&m);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (rec.firings.size() < 5 && Clock::now() < deadline) m.Update();
    ASSERT_GE(rec.firings.size(), 5u);
    EXPECT_GE(static_cast<int64_t>(rec.firings[0].value), added + 1000000);
    for (size_t i = 1; i < rec.firings.size(); ++i) {
        // The next due time counts from the actual firing, not from the planned one, so a late
        // pass pushes later firings back and causes no burst to catch up.
        EXPECT_GE(rec.firings[i].value, rec.firings[i - 1].value + 1000000);
        EXPECT_EQ(rec.firings[i].delta, rec.firings[i].value - rec.firings[i - 1].value);
    }
    cb.Stop();
}

TEST(TimedCallback, UserEventCallbackEveryTwoEvents) {
    CallbackManager m;
    m.Init();
    Recorder rec;
    Callback cb(&Recorder::Fn, &rec, 2, 0, Callback::kCallbackTypeUserEvent);
    cb.Start(&m);
    m.OnUserEvent();
    m.Update();
    EXPECT_EQ(rec.firings.size(), 0u);
    m.OnUserEvent();
    m.Update();
    ASSERT_EQ(rec.firings.size(), 1u);
    EXPECT_EQ(rec.firings[0].value, 2u);
    // The callback fired at event 2 and is next due at 4. This third event is too early, and the
    // two that follow are seen by one pass at count 5, which gives a single firing with delta 5 -
    // 2 = 3.
    m.OnUserEvent();
    m.Update();
    m.OnUserEvent();
    m.OnUserEvent();
    m.Update();
    ASSERT_EQ(rec.firings.size(), 2u);
    EXPECT_EQ(rec.firings[1].value, 5u);
    EXPECT_EQ(rec.firings[1].delta, 3u);
}

TEST(TimedCallback, FireOnceAndDefaultFunctionStopThemselves) {
    CallbackManager m;
    m.Init();
    Recorder rec;
    Callback once(&Recorder::Fn, &rec, 1, 0, Callback::kCallbackTypeTick);
    once.Start(&m, true);
    // A null function is replaced by a default one that gets the callback itself as its context
    // and stops it at its first firing, here at tick 2.
    Callback noFunction(nullptr, nullptr, 2, 0, Callback::kCallbackTypeTick);
    noFunction.Start(&m);
    for (int i = 0; i < 5; ++i) m.Update();
    EXPECT_EQ(rec.firings.size(), 1u);
    EXPECT_FALSE(once.IsStarted());
    EXPECT_FALSE(noFunction.IsStarted());
    CallbackFunctionType fn;
    void* ctx;
    noFunction.GetFunctionInfo(fn, ctx);
    EXPECT_EQ(ctx, &noFunction);
}

struct SelfRemover {
    Callback* self = nullptr;
    int calls = 0;
    static void Fn(Callback* cb, void* ctx, uint64_t, uint64_t) {
        auto* s = static_cast<SelfRemover*>(ctx);
        ++s->calls;
        cb->Stop();  // removes it from the manager during the pass
    }
};

TEST(TimedCallback, RemovalDuringAPassAndSlotGrowth) {
    CallbackManager m;
    m.Init();
    SelfRemover remover;
    Recorder rec;
    Callback first(&SelfRemover::Fn, &remover, 1, 0, Callback::kCallbackTypeTick);
    std::vector<std::unique_ptr<Callback>> others;
    // Started first so that its slot lies ahead of the others: if removal closed the gap during
    // the pass, the callback after it would be skipped.
    first.Start(&m);
    for (int i = 0; i < 20; ++i) {  // past the 8 inline slots
        others.push_back(std::make_unique<Callback>(&Recorder::Fn, &rec, 1, 0, Callback::kCallbackTypeTick));
        ASSERT_TRUE(others.back()->Start(&m));
    }
    m.Update();
    EXPECT_EQ(remover.calls, 1);
    EXPECT_FALSE(first.IsStarted());
    EXPECT_EQ(rec.firings.size(), 20u);  // the callbacks after the removed one ran in the same pass
    m.Update();                          // compacts the emptied slot
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(rec.firings.size(), 40u);
    EXPECT_FALSE(m.Remove(&first));
    EXPECT_TRUE(m.Remove(others[3].get()));
    EXPECT_FALSE(others[3]->IsStarted());
    m.Update();
    // 40 firings so far, and 19 of the 20 callbacks are left.
    EXPECT_EQ(rec.firings.size(), 59u);
}

// Tells reference messages from firings by their numbers: delta 0 with value 0 is an add, delta 0
// with value 1 a release. A real first firing at tick 1 also has value 1, but its delta is 1, so
// delta has to be part of the test.
struct RefCounter {
    std::atomic<int> adds{0}, releases{0}, fires{0};
    static void Fn(Callback*, void* ctx, uint64_t value, uint64_t delta) {
        auto* r = static_cast<RefCounter*>(ctx);
        if (delta == 0 && value == 0)
            ++r->adds;
        else if (delta == 0 && value == 1)
            ++r->releases;
        else
            ++r->fires;
    }
};

TEST(TimedCallback, ReferenceMessagesOncePerStop) {
    CallbackManager m;
    m.Init();
    RefCounter refs;
    {
        // The last argument turns the reference messages on, and the add arrives from the
        // constructor, before any Start.
        Callback cb(&RefCounter::Fn, &refs, 1, 0, Callback::kCallbackTypeTick, true);
        EXPECT_EQ(refs.adds, 1);
        cb.Start(&m);
        m.Update();
        EXPECT_EQ(refs.fires, 1);
        cb.Stop();
        cb.Stop();
        // A release belongs to the change from started to stopped, so the second Stop sends none.
        EXPECT_EQ(refs.releases, 1);
        EXPECT_FALSE(m.Remove(&cb));
        cb.Start(&m);
        EXPECT_TRUE(m.Remove(&cb));  // the remove stops it: one more release
        EXPECT_EQ(refs.releases, 2);
        cb.Start(&m);
        m.Shutdown();  // stops every callback
        EXPECT_FALSE(cb.IsStarted());
        EXPECT_EQ(refs.releases, 3);
    }
    EXPECT_EQ(refs.releases, 3);  // the destructor of a stopped callback sends nothing
}

TEST(TimedCallback, ManagersThatDoNotRunRefuseCallbacks) {
    Recorder rec;
    Callback cb(&Recorder::Fn, &rec, 1, 0, Callback::kCallbackTypeTick);
    CallbackManager idle;
    EXPECT_FALSE(cb.Start(&idle));
    EXPECT_FALSE(cb.IsStarted());
    // The process-wide manager is cleared first, so the result does not depend on what an earlier
    // test left there. A null argument to Start means that manager.
    SetCallbackManager(nullptr);
    EXPECT_FALSE(cb.Start(nullptr));
    CallbackManager m;
    m.Init();
    SetCallbackManager(&m);
    EXPECT_EQ(GetCallbackManager(), &m);
    EXPECT_TRUE(cb.Start(nullptr));
    m.Update();
    EXPECT_EQ(rec.firings.size(), 1u);
    // cb was declared before m and so outlives it; it has to leave the manager, and the global
    // pointer has to be cleared, before m is destroyed.
    cb.Stop();
    SetCallbackManager(nullptr);
    m.Shutdown();
    EXPECT_FALSE(m.Add(&cb, false));
}

TEST(TimedCallback, WorkerThreadFiresAndShutsDownPromptly) {
    CallbackManager m;
    ASSERT_TRUE(m.Init(true, true));
    Recorder rec;
    Callback fast(&Recorder::Fn, &rec, 2000000, 0, Callback::kCallbackTypeTime);         // every 2 ms
    Callback slow(&Recorder::Fn, &rec, 60000000000ull, 0, Callback::kCallbackTypeTime);  // a minute
    // The one-minute callback goes in first, so the worker may already be in a long wait when the
    // fast one arrives. The add has to cut that wait short, or the five seconds below run out.
    ASSERT_TRUE(slow.Start(&m));
    ASSERT_TRUE(fast.Start(&m));
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (rec.Count() < 10 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(rec.Count(), 10u);
    fast.Stop();  // from another thread while the worker runs
    // With only a far-off callback left the worker sleeps long; shutting down must still end at once, not when
    // the minute is up (the bound leaves a loaded machine seconds to wake and join the worker).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto before = Clock::now();
    m.Shutdown();
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
    EXPECT_FALSE(slow.IsStarted());
}

struct ShutdownFromInside {
    CallbackManager* manager;
    std::atomic<int> calls{0};
    static void Fn(Callback*, void* ctx, uint64_t, uint64_t) {
        auto* s = static_cast<ShutdownFromInside*>(ctx);
        ++s->calls;
        s->manager->Shutdown();
    }
};

// Shutdown runs here on the worker itself, which cannot join its own thread. It can only mark the
// end, and the thread is waited for later, when the manager is destroyed.
TEST(TimedCallback, ShutdownFromACallbackOnTheWorker) {
    auto m = std::make_unique<CallbackManager>();
    ShutdownFromInside ctx{m.get()};
    Callback cb(&ShutdownFromInside::Fn, &ctx, 1, 0, Callback::kCallbackTypeTick);
    ASSERT_TRUE(m->Init(true, false));
    ASSERT_TRUE(cb.Start(m.get()));  // starts the worker on demand
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (cb.IsStarted() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(cb.IsStarted());
    // The period is one tick, so a single further pass after the shutdown would show as a second
    // call.
    EXPECT_EQ(ctx.calls, 1);
    m.reset();  // waits for the worker's way out
}

// A manager whose worker, once a callback has stopped it, waits after its pass until another thread has started
// a worker again (or two seconds have gone by): the moment a restart meets the old worker on its way out.
class HeldWorkerManager : public CallbackManager {
public:
    // Atomic because the old worker sets and clears it while a newly started one may be reading it
    // at the end of its own pass.
    std::atomic<bool> holdAfterStop{false};

protected:
    // Without the hold, the old worker would usually be gone before the other thread adds its
    // callback, and the overlap would hardly ever be met. Clearing the flag at the end lets later
    // passes through without waiting.
    void PassEnded() override {
        if (!holdAfterStop) return;
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (mThreadActive.GetValue() == 0 && Clock::now() < deadline) std::this_thread::yield();
        holdAfterStop = false;
    }
};

// Context of the callback that stops the worker, and also the meeting point of the three threads:
// the worker reports stopped, the adding thread reports added, and the test waits for either
// through WaitFor.
struct StopWorkerFromInside {
    explicit StopWorkerFromInside(HeldWorkerManager* m) : manager(m) {}
    HeldWorkerManager* manager;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false, added = false;
    static void Fn(Callback*, void* ctx, uint64_t, uint64_t) {
        auto* s = static_cast<StopWorkerFromInside*>(ctx);
        // Set before StopThread so that the hook at the end of this very pass finds it.
        s->manager->holdAfterStop = true;
        s->manager->StopThread();
        // Reported only after StopThread has returned, so the test cannot begin its add while the
        // worker still counts as active.
        std::lock_guard<std::mutex> g(s->mutex);
        s->stopped = true;
        s->changed.notify_all();
    }
    template <typename Condition>
    bool WaitFor(Condition condition, std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex);
        // Returns the condition's last value, so false means that the limit passed with the
        // condition still unmet. The condition is evaluated with the mutex held and may read the
        // flags directly.
        return changed.wait_for(lock, limit, condition);
    }
};

// A callback stops the worker while another thread adds a callback: the add starts a new worker, which fires it.
TEST(TimedCallback, AnAddWhileACallbackStopsTheWorkerStartsANewOne) {
    // On the heap: should the add never return, the threads that still hold them are left with them.
    auto* m = new HeldWorkerManager;
    auto* ctx = new StopWorkerFromInside(m);
    auto* stopper = new Callback(&StopWorkerFromInside::Fn, ctx, 1, 0, Callback::kCallbackTypeTick);
    auto* rec = new Recorder;
    auto* later = new Callback(&Recorder::Fn, rec, 1, 0, Callback::kCallbackTypeTick);
    ASSERT_TRUE(m->Init(true, true));
    ASSERT_TRUE(stopper->Start(m, true));
    ASSERT_TRUE(ctx->WaitFor([&] { return ctx->stopped; }, std::chrono::seconds(10)));
    // The add gets a thread of its own so that the test can give up on it if it blocks.
    std::thread adder([&] {
        const bool ok = later->Start(m);
        std::lock_guard<std::mutex> g(ctx->mutex);
        ctx->added = ok;
        ctx->changed.notify_all();
    });
    // Twenty seconds outlast the two-second hold, so an add that is merely delayed by it does not
    // count as stuck.
    if (!ctx->WaitFor([&] { return ctx->added; }, std::chrono::seconds(20))) {
        // Destroying a thread object that is still joinable ends the process, and joining a stuck
        // one would hang the test.
        adder.detach();
        FAIL() << "the add did not return: it waits for the old worker, which waits for the add's lock";
    }
    adder.join();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (rec->Count() == 0 && Clock::now() < deadline) std::this_thread::yield();
    EXPECT_GT(rec->Count(), 0u) << "no worker fires the added callback";
    // The worker has to be stopped before anything is freed. The callbacks then go before their
    // manager, and the contexts they point to go last.
    m->Shutdown();
    delete later;
    delete stopper;
    delete m;
    delete rec;
    delete ctx;
}

TEST(TimedCallback, WorkerWakesForUserEvents) {
    CallbackManager m;
    ASSERT_TRUE(m.Init(true, true));
    Recorder rec;
    Callback cb(&Recorder::Fn, &rec, 1, 0, Callback::kCallbackTypeUserEvent);
    cb.Start(&m);
    // Nothing else calls for a pass here, so the firing shows that the event itself wakes the
    // worker; one event with a period of 1 gives exactly one firing.
    m.OnUserEvent();
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (rec.Count() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(rec.Count(), 1u);
    cb.Stop();
    m.Shutdown();
    m.Shutdown();  // a second shutdown does nothing
}

TEST(TimedCallback, ProcessClock) {
    EXPECT_EQ(GetTimePrecision(), 1000000000);
    const int64_t wall = static_cast<int64_t>(time(nullptr)) * 1000000000;
    const int64_t t = GetTime();
    // time() drops the fraction of a second, so the two clocks can differ by almost a second even
    // when they agree; three seconds leave room for that.
    EXPECT_NEAR(static_cast<double>(t), static_cast<double>(wall), 3e9);
    EXPECT_GE(GetTime(), t);
}

}  // namespace
