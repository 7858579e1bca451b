/*
 * Drives the battery module through small text files that stand for the battery and charger
 * objects, and checks the level, the power state and what a listener hears. Changes reach the
 * listener when the fake system's message queue is processed, so each step writes a file, polls or
 * posts an update, and then drains the queue. The charge level and the charger are read on
 * separate paths, which is why the test can change one and show that the other keeps its result.
 */
#include <gtest/gtest.h>

#include "SystemTestEnvironment.h"
#include "platform/core/Message.h"
#include "platform/sensors/Battery.h"
#include "tests/platform/core/FakeSystem.h"

using namespace Qel::Vimble;
using QvTest::Paths;

namespace {

struct Listener : IBatteryListener {
    void OnBatteryLevelChange(void*, float level) override { levels.push_back(level); }
    void OnBatteryLevelLow(void*, float) override {}
    void OnPowerStateChange(void*, IBattery::PowerState state) override { states.push_back(state); }
    std::vector<float> levels;
    std::vector<int> states;
};

}  // namespace

TEST(BatteryQnx, ReadsThePowerServiceObjects) {
    const std::string battery = Paths().ppsRoot + "/pps/services/power/battery";
    const std::string charger = Paths().ppsRoot + "/pps/services/power/charger";
    QvTest::WriteFile(battery, "@battery\nStateOfCharge:n:55\n");
    QvTest::WriteFile(charger, "@charger\nChargerInfo::PLUGGED\n");

    QvTest::FakeSystem system;
    // Without the availability property the allocation yields null; the same call succeeds once
    // the property is "true".
    EXPECT_EQ(AllocBatteryModule(&system.allocator, &system, nullptr), nullptr);  // not available
    system.properties["sys.batteryStateAvailable"] = "true";
    Module* module = AllocBatteryModule(&system.allocator, &system, nullptr);
    ASSERT_NE(module, nullptr);
    auto* qnx = static_cast<BatteryQnx*>(module);
    Listener listener;
    ModuleInfo info(0, "Battery", "battery", kModuleTypeIdBattery, nullptr);
    qnx->Init(&system, &info, &system.allocator);
    // The listener is added after Init but before the queue is drained, and it still hears the
    // first level: a charge of 55 becomes 0.55.
    qnx->AddBatteryListener(&listener);
    system.server.ProcessQueue();
    EXPECT_FLOAT_EQ(qnx->GetLevel(), 0.55f);
    EXPECT_EQ(qnx->GetPowerState(), IBattery::kPowerStateCharging);  // the state was worked out before any level
    EXPECT_EQ(listener.levels, (std::vector<float>{0.55f}));
    listener.levels.clear();
    listener.states.clear();

    // One pass of the main loop: post the standard update, then deliver whatever is queued.
    auto frame = [&] {
        system.server.MessageSend(Message::kMsgStdUpdate, nullptr);
        system.server.ProcessQueue();
    };
    frame();  // nothing changed: no news, no notification
    EXPECT_TRUE(listener.levels.empty());
    EXPECT_TRUE(listener.states.empty());

    QvTest::WriteFile(battery, "@battery\nStateOfCharge:n:100\n");
    qnx->PollPlatformBatteryLevel();  // the level is otherwise read once a minute
    system.server.ProcessQueue();
    EXPECT_EQ(listener.levels, (std::vector<float>{1.0f}));
    EXPECT_EQ(qnx->GetPowerState(), IBattery::kPowerStateCharging);  // a level change alone keeps the state
    // The extra attribute changes the object's content while ChargerInfo stays PLUGGED. That is
    // enough to have the state worked out again, now with the level at 1.0, so charging becomes
    // full.
    QvTest::WriteFile(charger, "@charger\nChargerInfo::PLUGGED\nx::1\n");
    frame();
    EXPECT_EQ(listener.states, (std::vector<int>{IBattery::kPowerStateFull}));
    // The level is still 1.0 here, so a missing charger outranks a full battery.
    QvTest::WriteFile(charger, "@charger\nChargerInfo::NONE\n");
    frame();
    EXPECT_EQ(listener.states, (std::vector<int>{IBattery::kPowerStateFull, IBattery::kPowerStateUnplugged}));
    // Objects without the attribute report nothing.
    QvTest::WriteFile(charger, "@charger\nOther::1\n");
    QvTest::WriteFile(battery, "@battery\nOther:n:3\n");
    qnx->PollPlatformBatteryLevel();
    frame();
    // Neither object carries its expected attribute, so nothing may be left in the queue, and the
    // last level and the two recorded states stay as they were.
    EXPECT_EQ(system.server.GetQueuedMessageCount(), 0u);
    EXPECT_EQ(listener.states.size(), 2u);
    EXPECT_FLOAT_EQ(qnx->GetLevel(), 1.0f);

    qnx->Shutdown();
    SafeDelete(&system.allocator, module);
    system.server.Shutdown();
    EXPECT_EQ(system.allocator.live, 0);
}
