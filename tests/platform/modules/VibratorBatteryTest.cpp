/*
 * Drives the vibrator and the battery through a fake system's message server, with subclasses
 * standing in for the hardware. Show and hide messages switch the vibrator on and off, and update
 * messages let it notice that its time is up. Raw battery messages are converted to a level and
 * then passed on as standard messages and listener calls, which a log records in order. The tests
 * send messages synchronously, so results can be checked right after a call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Message.h"
#include "platform/launchers/Vibrator.h"
#include "platform/sensors/Battery.h"
#include "tests/platform/core/FakeSystem.h"

using namespace Qel::Vimble;

namespace {

// Replaces the motor with a record of calls. Claiming to need a timer makes the base class end a
// vibration itself, from the update messages.
struct TimedVibrator : Vibrator {
    void PlatformSpecific() override {}
    void PlatformStart(int durationMs) override { starts.push_back(durationMs); }
    void PlatformStop() override { ++stops; }
    bool PlatformNeedsTimer() override { return true; }
    std::vector<int> starts;
    int stops = 0;
};

}  // namespace

TEST(Vibrator, FollowsTheFocusAndTimesItsVibrations) {
    QvTest::FakeSystem system;
    QvTest::FixedLifeCycle lifeCycle;
    // Starts in the background, so the vibrator comes out of Init disabled.
    lifeCycle.state = ILifeCycle::kStateRunningInBackground;
    system.lifeCycle = &lifeCycle;
    EXPECT_EQ(AllocVibratorModule(&system.allocator, &system, nullptr), nullptr);  // "sys.vibratorCount" is 0
    system.properties["sys.vibratorCount"] = "1";
    EXPECT_EQ(AllocVibratorModule(&system.allocator, &system, nullptr), nullptr);  // and no motor here

    TimedVibrator vibrator;
    ModuleInfo info(0, "Vibrator", "vibrator", kModuleTypeIdVibrator, nullptr);
    vibrator.Init(&system, &info, &system.allocator);
    vibrator.Start(100);
    EXPECT_FALSE(vibrator.IsVibrating());  // disabled without the focus
    // Show stands for gaining the focus and enables the vibrator; the start refused above is not
    // made up for.
    system.server.MessageSend(Message::kMsgStdShow, nullptr);
    vibrator.Start(500);
    // Taken before the second Start, so the time measured from here cannot come out shorter than
    // the vibration itself.
    const auto started = std::chrono::steady_clock::now();
    vibrator.Start(200);  // stops the first, starts the new one
    // With the timer on the module's side the platform is given -1 in place of 500 and 200, and
    // PlatformStop ends the vibration.
    EXPECT_EQ(vibrator.starts, (std::vector<int>{-1, -1}));
    EXPECT_EQ(vibrator.stops, 1);
    EXPECT_TRUE(vibrator.IsVibrating());
    // The vibration ends at the first update after its 200 ms, and never before: updates are sent until it ends,
    // with a deadline, and the end must not come early.
    const auto deadline = started + std::chrono::seconds(30);
    while (vibrator.IsVibrating() && std::chrono::steady_clock::now() < deadline) {
        system.server.MessageSend(Message::kMsgStdUpdate, nullptr);
        // A short pause between updates keeps the loop from spinning at full speed; it is left out
        // once the vibration has ended.
        if (vibrator.IsVibrating()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto ended = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(vibrator.IsVibrating());
    EXPECT_EQ(vibrator.stops, 2);
    EXPECT_GE(ended, std::chrono::milliseconds(199));  // a millisecond for the clocks' rounding
    // The update handler is registered just while a vibration is being timed, so an idle vibrator
    // costs nothing per frame.
    EXPECT_FALSE(system.server.IsHandlerRegistered(&vibrator, Message::kMsgStdUpdate));

    vibrator.Start(1000);
    system.server.MessageSend(Message::kMsgStdHide, nullptr);
    EXPECT_FALSE(vibrator.IsVibrating());
    EXPECT_FALSE(vibrator.IsEnabled());
    system.server.MessageSend(Message::kMsgStdShow, nullptr);
    EXPECT_TRUE(vibrator.IsEnabled());
    // Regaining the focus enables the vibrator again but does not resume the 1000 ms vibration
    // that hiding cut off.
    EXPECT_FALSE(vibrator.IsVibrating());
    vibrator.Shutdown();
    EXPECT_FALSE(system.server.IsHandlerRegistered(&vibrator, Qel::Messaging::kMessageIdNone));
}

namespace {

// The portable battery logic fed with raw messages directly.
struct TestBattery : Battery {
    void PollPlatformBatteryLevel() override { ++levelPolls; }
    void PollPlatformPowerState() override {}
    // Raw levels are percentages and standard ones fractions: 50 becomes 0.50.
    float RawToStdBatteryLevel(float raw) const override { return raw / 100.0f; }
    int levelPolls = 0;
};

// Hears of the battery in both ways, as message handler and as listener, and writes both into one
// list so that their relative order can be checked.
struct BatteryLog : Qel::Messaging::IHandler, IBatteryListener {
    bool HandleMessage(uint32_t id, void* data) override {
        const Message* message = static_cast<const Message*>(data);
        char text[64];
        if (id == Message::kMsgStdBatteryStateChanged)
            snprintf(text, sizeof(text), "msg state %d", message->GetInt(0));
        else
            snprintf(text, sizeof(text), "msg %s %.2f", id == Message::kMsgStdBatteryLevelLow ? "low" : "level",
                     message->GetFloat(0));
        entries.push_back(text);
        return true;
    }
    void OnBatteryLevelChange(void*, float level) override { Add("level", level); }
    void OnBatteryLevelLow(void*, float level) override { Add("low", level); }
    void OnPowerStateChange(void*, IBattery::PowerState state) override {
        entries.push_back("state " + std::to_string(state));
    }
    void Add(const char* what, float value) {
        char text[64];
        snprintf(text, sizeof(text), "%s %.2f", what, value);
        entries.push_back(text);
    }
    std::vector<std::string> entries;
    std::vector<std::string> Lows() const {
        std::vector<std::string> lows;
        for (const auto& entry : entries)
            if (entry.rfind("low ", 0) == 0) lows.push_back(entry);
        return lows;
    }
};

// Sends the raw message as the platform side would, with the percentage in field 0.
void SendLevel(Qel::Messaging::Server& server, float percent) {
    Message message;
    message.SetFloat(0, percent);
    server.MessageSend(Message::kMsgRawBatteryLevelChanged, &message);
}

}  // namespace

TEST(Battery, LowLevelWarningFiresOncePerDescent) {
    QvTest::FakeSystem system;
    TestBattery battery;
    BatteryLog log;
    ModuleInfo info(0, "Battery", "battery", kModuleTypeIdBattery, nullptr);
    battery.Init(&system, &info, &system.allocator);
    // Init polls once by itself, so a level is asked for without waiting a whole period.
    EXPECT_EQ(battery.levelPolls, 1);
    EXPECT_FLOAT_EQ(battery.GetLowLevelThreshold(), 0.1f);
    battery.AddBatteryListener(&log);
    system.server.AddHandler(&log, Message::kMsgStdBatteryLevelChanged);
    system.server.AddHandler(&log, Message::kMsgStdBatteryLevelLow);

    // With the threshold at 0.1, 50 is above it, 9 warns, 8 is still the same descent, 20 rises
    // above and re-arms the warning, and 5 warns again.
    for (float percent : {50.0f, 9.0f, 8.0f, 20.0f, 5.0f}) SendLevel(system.server, percent);
    EXPECT_EQ(log.Lows(), (std::vector<std::string>{"low 0.09", "low 0.05"}));
    // The standard message reaches handlers before the listeners hear of it.
    EXPECT_EQ(log.entries[0], "msg level 0.50");
    EXPECT_EQ(log.entries[1], "level 0.50");

    log.entries.clear();
    SendLevel(system.server, 5.0f);  // the same level: nothing
    EXPECT_TRUE(log.entries.empty());
    // Going up to 0.30 re-arms the warning that the 5 had used up; otherwise raising the threshold
    // would stay silent.
    SendLevel(system.server, 30.0f);
    battery.SetLowLevelThreshold(0.3f);  // raising the threshold above the level fires at once
    battery.SetLowLevelThreshold(0.4f);  // but only once for this descent
    EXPECT_EQ(log.Lows(), (std::vector<std::string>{"low 0.30"}));

    log.entries.clear();
    // Lowering the threshold puts the current 0.30 above it again, which re-arms the warning for
    // the next message.
    battery.SetLowLevelThreshold(0.1f);
    SendLevel(system.server, 10.0f);  // equal to the threshold counts as low
    EXPECT_EQ(log.Lows(), (std::vector<std::string>{"low 0.10"}));
    battery.Shutdown();
}

TEST(Battery, PollPeriodAndFrequency) {
    QvTest::FakeSystem system;
    TestBattery battery;
    ModuleInfo info(0, "Battery", "battery", kModuleTypeIdBattery, nullptr);
    battery.Init(&system, &info, &system.allocator);
    EXPECT_EQ(battery.GetLevelPollPeriodMs(), 60000u);
    // The period is 1000 divided by the frequency: 0.5 per second gives 2000 ms.
    battery.SetLevelPollFrequency(0.5f);
    EXPECT_EQ(battery.GetLevelPollPeriodMs(), 2000u);
    EXPECT_FLOAT_EQ(battery.GetLevelPollFrequency(), 0.5f);
    // A period of zero means no polling: the module counts as disabled and the frequency reads 0
    // instead of dividing by zero.
    battery.SetLevelPollPeriodMs(0);
    EXPECT_FALSE(battery.IsEnabled());
    EXPECT_FLOAT_EQ(battery.GetLevelPollFrequency(), 0.0f);
    // The count is kept as a baseline, so the check does not depend on how many polls came before.
    int polls = battery.levelPolls;
    system.server.MessageSend(Message::kMsgStdUpdate, nullptr);
    EXPECT_EQ(battery.levelPolls, polls);
    // A rate that is not a positive number switches polling off rather than dividing into garbage.
    battery.SetLevelPollFrequency(4.0f);
    EXPECT_EQ(battery.GetLevelPollPeriodMs(), 250u);
    battery.SetLevelPollFrequency(-1.0f);
    EXPECT_EQ(battery.GetLevelPollPeriodMs(), 0u);
    battery.Shutdown();
}
