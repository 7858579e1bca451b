/*
 * Checks the application base, the frame limiter and the power manager, the first and last against
 * a fake system with a message server. Counter is registered as handler or listener and records
 * what reaches it. Posted messages wait until ProcessQueue runs while sent ones arrive at once,
 * and the tests use this to fix the order of events. The object under test is shut down before the
 * server, and only then must the count of live blocks be zero. The limiter accepts a clock from
 * outside, so its sleeps can be checked to the millisecond.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "FakeSystem.h"
#include "platform/core/Application.h"
#include "platform/core/FpsLimiter.h"
#include "platform/core/Message.h"
#include "platform/core/PowerManager.h"

using namespace Qel::Vimble;

namespace {

// Records all three ways news can arrive, as a server message, an update call or a memory call, so
// a test can compare them.
struct Counter : Qel::Messaging::IHandler, IUpdateListener, IMemoryListener {
    bool HandleMessage(uint32_t id, void* data) override {
        ids.push_back(id);
        // The void pointer is first turned back into IMessageRC and only then cast down to
        // Message. A direct cast would give a wrong address if that base did not lie at the start
        // of the object.
        if (id == Message::kMsgStdKeepAwakeChanged && data)
            keepAwake.push_back(static_cast<Message*>(static_cast<Qel::Messaging::IMessageRC*>(data))->GetBool(0));
        return true;
    }
    void OnUpdate(void* sender) override {
        ++updates;
        lastSender = sender;
    }
    void OnMemoryLow(void*) override { ++memoryLows; }
    std::vector<uint32_t> ids;
    std::vector<bool> keepAwake;
    int updates = 0, memoryLows = 0;
    void* lastSender = nullptr;
};

struct TestApplication : Application {};

}  // namespace

TEST(ApplicationBase, UpdatesAreSkippedWhilePausedAndMemoryLowAlwaysPasses) {
    QvTest::FakeSystem system;
    QvTest::FixedLifeCycle lifeCycle;
    system.lifeCycle = &lifeCycle;
    Counter counter;
    // The counter handles only the standard ids while the test issues only raw ones, so each
    // recorded id was produced by the application.
    system.server.AddHandler(&counter, Message::kMsgStdUpdate);
    system.server.AddHandler(&counter, Message::kMsgStdMemoryLow);

    TestApplication application;
    application.AddMemoryListener(&counter);  // before Init: no handler yet, nothing happens
    ModuleInfo info(0, "App", "", 1000000, nullptr);
    application.Init(&system, &info, &system.allocator);
    EXPECT_EQ(application.GetLifeCycle(), &lifeCycle);
    application.AddUpdateListener(&counter);
    // Added a second time; the single memoryLows count further down shows that the call before
    // Init left nothing behind.
    application.AddMemoryListener(&counter);

    system.server.MessagePost(Message::kMsgRawUpdate, nullptr);
    system.server.ProcessQueue();
    EXPECT_EQ(counter.ids, (std::vector<uint32_t>{Message::kMsgStdUpdate}));
    EXPECT_EQ(counter.updates, 1);
    // The sender is the address of the IApplication part, which can differ from that of the whole
    // object, hence the inner cast before the comparison.
    EXPECT_EQ(counter.lastSender, static_cast<void*>(static_cast<IApplication*>(&application)));

    // While paused, a raw update reaches neither the listener nor the handlers: updates stays 1
    // and ids gains only the memory message.
    lifeCycle.state = ILifeCycle::kStatePaused;
    system.server.MessageSend(Message::kMsgRawUpdate, nullptr);
    system.server.MessageSend(Message::kMsgRawMemoryLow, nullptr);
    EXPECT_EQ(counter.updates, 1);
    EXPECT_EQ(counter.memoryLows, 1);
    EXPECT_EQ(counter.ids, (std::vector<uint32_t>{Message::kMsgStdUpdate, Message::kMsgStdMemoryLow}));

    // Set after Init, so the version cannot have been read and fixed there.
    system.properties["sys.applicationVersion"] = "1.0.2";
    EXPECT_STREQ(application.GetVersion(), "1.0.2");
    application.Exit(3);
    EXPECT_EQ(system.exitCode, 3);
    application.Shutdown();
    EXPECT_FALSE(system.server.IsHandlerRegistered(nullptr, 0));
    system.server.MessageSend(Message::kMsgRawUpdate, nullptr);
    EXPECT_EQ(counter.updates, 1);
    system.server.Shutdown();
    EXPECT_EQ(system.allocator.live, 0);
}

TEST(FpsLimiter, BudgetAndClamping) {
    struct Case {
        unsigned set;
        uint64_t budget;
        unsigned readBack;
    };
    // The budget is 1000 / limit in whole milliseconds, and the limit is read back as 1000 /
    // budget: 60 gives 16, which reads back as 62. A limit of 0 counts as 1 and 5000 as 1000, so
    // the budget stays between 1 and 1000 and neither division meets a zero.
    const Case cases[] = {
        {60, 16, 62}, {30, 33, 30}, {1, 1000, 1}, {1000, 1, 1000}, {0, 1000, 1}, {5000, 1, 1000}, {61, 16, 62},
    };
    FpsLimiter limiter(60);
    for (const Case& c : cases) {
        limiter.SetFpsLimit(c.set);
        EXPECT_EQ(limiter.GetFrameTimeMs(), c.budget) << c.set;
        EXPECT_EQ(limiter.GetFpsLimit(), c.readBack) << c.set;
    }
    limiter.SetFpsLimit(60);
    // 16 - 10 leaves 6. For a frame of 40 the unsigned difference would wrap to a huge sleep, so a
    // used-up budget has to give 0.
    EXPECT_EQ(limiter.SleepForElapsed(10), 6u);
    EXPECT_EQ(limiter.SleepForElapsed(16), 0u);
    EXPECT_EQ(limiter.SleepForElapsed(40), 0u);
}

// On a clock of the test's own: the sleep after each frame is exactly the rest of the 16 ms budget, and an
// over-budget frame is followed by none.
TEST(FpsLimiter, EndOfFrameSleepsTheRestOfTheBudget) {
    // Time moves only through the frames of the loop and the sleeps the limiter asks for. The
    // functions are static and take self because SetClock wants plain function pointers with a
    // context.
    struct FakeClock {
        uint64_t now = 1000;
        std::vector<uint64_t> sleeps;
        static uint64_t Read(void* self) { return static_cast<FakeClock*>(self)->now; }
        static void Sleep(void* self, uint64_t ms) {
            auto* c = static_cast<FakeClock*>(self);
            c->sleeps.push_back(ms);
            c->now += ms;
        }
    } clock;
    FpsLimiter limiter(60);
    limiter.SetClock(&FakeClock::Read, &FakeClock::Sleep, &clock);
    // Frames of 5, 0 and 15 sleep 11, 16 and 1; those of 16, 20 and 1000 sleep not at all. The
    // next frame is measured from after the sleep: the clock goes 1000, 1005, 1016, and the empty
    // frame still gets its full 16.
    for (uint64_t frame : {5, 0, 16, 20, 15, 1000}) {
        clock.now += frame;
        limiter.OnEndOfFrame();
    }
    EXPECT_EQ(clock.sleeps, (std::vector<uint64_t>{11, 16, 1}));

    // The real clock and sleep: a short frame is followed by a sleep of at least the rest of the budget (a busy
    // machine only sleeps longer).
    limiter.SetClock(nullptr, nullptr, nullptr);
    const auto start = std::chrono::steady_clock::now();
    limiter.OnEndOfFrame();
    using Milliseconds = std::chrono::duration<double, std::milli>;
    // The bound is 15 and not 16 because the frame began slightly before start was read and the
    // budget counts whole milliseconds.
    EXPECT_GE(Milliseconds(std::chrono::steady_clock::now() - start).count(), 15.0);
}

TEST(PowerManager, EachChangeOfTheCombinedValueIsAnnouncedOnce) {
    QvTest::FakeSystem system;
    Counter counter;
    system.server.AddHandler(&counter, Message::kMsgStdKeepAwakeChanged);
    PowerManager* power = PowerManager::Create(&system.allocator);
    ASSERT_NE(power, nullptr);
    power->Init(&system, &system.allocator);
    // Delivers the queue, then returns and clears the values heard, so each check sees only the
    // changes since the one before.
    auto drain = [&] {
        system.server.ProcessQueue();
        std::vector<bool> seen = counter.keepAwake;
        counter.keepAwake.clear();
        return seen;
    };
    // Init itself announces the first value.
    EXPECT_EQ(drain(), (std::vector<bool>{true}));
    power->SetKeepAwakeEnabled(false);
    power->SetKeepAwakeEnabled(false);
    EXPECT_EQ(drain(), (std::vector<bool>{false}));
    power->SetKeepAwakeEnabled(true);
    // Hide takes effect at once, but the true announced just before is still queued. Each message
    // carries its own value, so the drain yields both, in order.
    system.server.MessageSend(Message::kMsgStdHide, nullptr);
    EXPECT_FALSE(power->IsKeepAwakeEnabled());
    EXPECT_EQ(drain(), (std::vector<bool>{true, false}));
    power->SetKeepAwakeEnabled(true);  // no focus: the combined value stays false
    EXPECT_EQ(drain(), (std::vector<bool>{}));
    // The setting made while hidden was remembered, so regaining focus alone turns the combined
    // value true.
    system.server.MessageSend(Message::kMsgStdShow, nullptr);
    EXPECT_EQ(drain(), (std::vector<bool>{true}));
    power->Shutdown();
    // Shutdown queues a last false, which has to be drained while the server still runs.
    EXPECT_EQ(drain(), (std::vector<bool>{false}));
    SafeDelete(&system.allocator, power);
    system.server.Shutdown();
    EXPECT_EQ(system.allocator.live, 0);
}
