// Accelerometer module over the device layer: record validation, orientation codes, the reading transform,
// rate and enable state as the device sees them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "compat/accel/Accel.h"
#include "platform/core/Message.h"
#include "platform/sensors/Accelerometer.h"
#include "tests/platform/core/FakeSystem.h"

using namespace Qel::Vimble;

namespace {

// The layout of one record in a recording: four doubles, 32 bytes, with the orientation code last.
// The tests write it to the file byte for byte, so adding or reordering members changes the
// format.
struct Record {
    double x, y, z, code;
};

// Collects orientation codes and raw readings as a message handler, and the transformed readings
// as a listener.
struct Heard : Qel::Messaging::IHandler, IAccelerationListener {
    bool HandleMessage(uint32_t id, void* data) override {
        const Message* message = static_cast<const Message*>(static_cast<Qel::Messaging::IMessageRC*>(data));
        if (id == Message::kMsgRawDeviceOrientationChanged)
            codes.push_back(message->GetInt(0));
        else if (id == Message::kMsgRawAcceleration)
            ++rawReadings;
        return true;
    }
    void OnAcceleration(void*, float x, float y, float z) override { readings.push_back({x, y, z}); }
    std::vector<int> codes;
    int rawReadings = 0;
    std::vector<std::vector<float>> readings;
};

class AccelerometerQnxTest : public ::testing::Test {
protected:
    // The environment outlives a test, so both variables are cleared here; a leftover one would
    // change the device seen by the next test.
    void TearDown() override {
        unsetenv("QUORVANE_ACCEL_FILE");
        unsetenv("QUORVANE_ACCEL");
        if (!path.empty()) unlink(path.c_str());
    }
    // A recording of whole records, optionally followed by a torn one of `tail` bytes.
    void Record(const std::vector<struct Record>& records, size_t tail = 0) {
        char name[] = "/tmp/qv-accel-XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        path = name;
        for (const auto& record : records) ASSERT_EQ(write(fd, &record, sizeof(record)), 32);
        if (tail) {
            struct Record torn = {1, 1, 1, 0};
            ASSERT_EQ(write(fd, &torn, tail), static_cast<ssize_t>(tail));
        }
        close(fd);
        // Read by the device layer, so a test makes its recording before it constructs the module.
        setenv("QUORVANE_ACCEL_FILE", path.c_str(), 1);
    }
    // The message handlers are added before Init, so nothing sent during it is missed; the
    // listener goes to the module itself and is added afterwards.
    void Start(AccelerometerQnx& accelerometer) {
        system.server.AddHandler(&heard, Message::kMsgRawDeviceOrientationChanged);
        system.server.AddHandler(&heard, Message::kMsgRawAcceleration);
        accelerometer.Init(&system, &info, &system.allocator);
        accelerometer.AddAccelerationListener(&heard);
    }
    // One frame: the update lets the module read the device, and ProcessQueue then delivers the
    // messages it posted. Without the second step they would stay in the queue.
    void Frame() {
        system.server.MessageSend(Message::kMsgStdUpdate, nullptr);
        system.server.ProcessQueue();
    }
    QvTest::FakeSystem system;
    ModuleInfo info{0, "Accelerometer", "accelerometer", kModuleTypeIdAccelerometer, nullptr};
    Heard heard;
    std::string path;
};

TEST_F(AccelerometerQnxTest, OnlyWholeRecordsWithAValidCodeCount) {
    const double nan = std::nan("");
    // The first 6 is silent because it equals the state the module starts in. The change to 0 is
    // posted and the last 5 is posted; what lies between is rejected or repeats the 0. The torn
    // record stops after 20 of 32 bytes, before its code. Were it accepted with a zero there, a
    // third entry would appear.
    Record({{0, 0, 0, 6},
            {0, 0, 0, 6},  // "none" repeated: nothing
            {0, 0, 0, 0},  // a change: posted
            {0, 0, 0, 7},
            {0, 0, 0, -1},
            {0, 0, 0, 2.5},
            {0, 0, 0, nan},
            {0, 0, 0, INFINITY},
            {1e300, 0, 0, 3},  // out of float range
            {0, 0, 0, 0},      // no change
            {0, 0, 0, 5}},
           20);  // and a torn record with code 0
    AccelerometerQnx accelerometer;
    Start(accelerometer);
    // More frames than there are records, so the torn end of the file is reached as well.
    for (int i = 0; i < 16; ++i) Frame();
    EXPECT_EQ(heard.codes, (std::vector<int>{0, 5}));
    // Never enabled: no readings and zeros.
    EXPECT_EQ(heard.rawReadings, 0);
    // Set to ones, so that zeros afterwards must have come from the call.
    float x = 1, y = 1, z = 1;
    accelerometer.GetAcceleration(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({0, 0, 0}));
    accelerometer.Shutdown();
    EXPECT_FALSE(system.server.IsHandlerRegistered(&accelerometer, Qel::Messaging::kMessageIdNone));
}

TEST_F(AccelerometerQnxTest, ReadingsFollowTheDisplayOrientationAndTheRate) {
    Record({{1, 2, 3, 6}, {1, 2, 3, 6}, {1, 2, 3, 6}, {1, 2, 3, 6}});
    AccelerometerQnx accelerometer;
    Start(accelerometer);
    Message display;
    // The device turns the opposite way to the display: a display at 90 degrees gives a device
    // orientation of 270.
    display.SetInt(0, kOrientationRotate90);
    system.server.MessageSend(Message::kMsgStdDisplayOrientationChanged, &display);
    EXPECT_EQ(accelerometer.GetOrientation(), kOrientationRotate270);
    accelerometer.SetEnabled(true);
    // Frames until the 25 ms period has passed (within a deadline): one reading, never before the period.
    using Clock = std::chrono::steady_clock;
    // Taken before the rate is set, so the elapsed time cannot understate the wait: 1000 / 40 = 25
    // ms.
    const Clock::time_point enabled = Clock::now();
    accelerometer.SetUpdateFrequency(40.0f);  // 25 ms
    Clock::time_point beforeReading = enabled;
    while (heard.readings.empty() && Clock::now() < enabled + std::chrono::seconds(20)) {
        std::this_thread::yield();
        // Noted before each frame, so it is no later than the reading that the frame may bring. If
        // less than 25 ms have passed since then, less have passed since the reading too.
        beforeReading = Clock::now();
        Frame();
    }
    ASSERT_EQ(heard.readings.size(), 1u);
    EXPECT_GE(Clock::now() - enabled, std::chrono::milliseconds(25));
    // The next frame: no reading while the period cannot have passed again since that one (on a busy machine it
    // may well have, and then a second reading is right).
    Frame();
    if (Clock::now() - beforeReading < std::chrono::milliseconds(25)) {
        ASSERT_EQ(heard.readings.size(), 1u);
    }
    // Drops a second reading that a slow machine may rightly have produced, leaving the first for
    // the comparison.
    heard.readings.resize(1);
    // The rotation by 270 turns (1, 2) into (-2, 1). The sign of z is changed as well, which is
    // not part of the rotation: the transform test below leaves z alone.
    EXPECT_EQ(heard.readings[0], (std::vector<float>{-2, 1, -3}));
    float x, y, z;
    accelerometer.GetAcceleration(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({-2, 1, -3}));
    // The records all carry code 6, the starting state, so no orientation change is posted.
    EXPECT_TRUE(heard.codes.empty());

    system.server.MessageSend(Message::kMsgStdHide, nullptr);
    EXPECT_FALSE(accelerometer.IsEnabled());
    // Disabling clears the last reading; a caller gets zeros and not a stale value.
    accelerometer.GetAcceleration(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({0, 0, 0}));
    accelerometer.Shutdown();
}

TEST_F(AccelerometerQnxTest, DevicePeriodFollowsTheEnableStateAndBadRatesAreIgnored) {
    AccelerometerQnx accelerometer;  // the resting device
    Start(accelerometer);
    int fd = -1;
    // The module's descriptor is the only device open: find it through the period it was given.
    for (int candidate = 3; candidate < 1024 && fd < 0; ++candidate)
        if (accel_last_period(candidate) != 0.0f) fd = candidate;
    ASSERT_GE(fd, 0);
    EXPECT_EQ(accel_last_period(fd), 250.0f);  // disabled: slowed down, never off
    // The period asked for is kept apart from the one in force: 100 ms is remembered while the
    // disabled device runs at 250.
    EXPECT_EQ(accelerometer.GetUpdatePeriodMs(), 100u);
    accelerometer.SetEnabled(true);
    EXPECT_EQ(accel_last_period(fd), 100.0f);

    // The order matters. 3 Hz sets 333 ms, and each bad rate after it must leave that value in
    // place. 1e-9 Hz would need 10^12 ms and is capped at 4294967295, the largest 32-bit value;
    // 1000 Hz gives 1 ms.
    const struct {
        float hertz;
        unsigned periodMs;
    } rates[] = {{10, 100}, {3, 333}, {0, 333}, {-5, 333}, {NAN, 333}, {INFINITY, 333}, {1e-9f, 4294967295u},
                 {1000, 1}};
    for (const auto& rate : rates) {
        accelerometer.SetUpdateFrequency(rate.hertz);
        EXPECT_EQ(accelerometer.GetUpdatePeriodMs(), rate.periodMs) << rate.hertz;
        // Written as a comparison so that a NaN frequency fails too.
        EXPECT_TRUE(accelerometer.GetUpdateFrequency() > 0.0f) << rate.hertz;
    }
    EXPECT_EQ(accel_last_period(fd), 1.0f);
    system.server.MessageSend(Message::kMsgStdHide, nullptr);
    // Hiding slows the device to its disabled rate, and showing brings back the last rate set, not
    // the default of 100.
    EXPECT_EQ(accel_last_period(fd), 250.0f);
    system.server.MessageSend(Message::kMsgStdShow, nullptr);
    EXPECT_EQ(accel_last_period(fd), 1.0f);

    // Lying flat at rest: face up, gravity along the screen's normal.
    Frame();
    EXPECT_EQ(heard.codes, (std::vector<int>{4}));
    accelerometer.Shutdown();
}

TEST_F(AccelerometerQnxTest, SupportAndFactory) {
    EXPECT_TRUE(AccelerometerQnx::IsSupported());
    setenv("QUORVANE_ACCEL", "none", 1);
    EXPECT_FALSE(AccelerometerQnx::IsSupported());
    {
        AccelerometerQnx absent;  // no device: updates do nothing
        Start(absent);
        Frame();
        EXPECT_TRUE(heard.codes.empty());
        absent.Shutdown();
    }
    // Refused because the accelerometer count is not set. The variable still says "none" when the
    // second call succeeds, so the factory goes by the property and not by IsSupported.
    EXPECT_EQ(AllocAccelerometerModule(&system.allocator, &system, nullptr), nullptr);
    system.properties["sys.accelerometerCount"] = "1";
    Module* module = AllocAccelerometerModule(&system.allocator, &system, nullptr);
    ASSERT_NE(module, nullptr);
    SafeDelete(&system.allocator, module);
}

// The portable part alone, fed raw readings directly.
struct TestAccelerometer : Accelerometer {
    // Logs each state requested of the sensor, so the tests can see what Init and Shutdown ask
    // for.
    void SensorSetEnabled(bool enabled) override { sensorStates.push_back(enabled); }
    // Calls the handler directly, without server or queue, so listeners have run by the time it
    // returns.
    void Raw(float x, float y, float z) {
        Message message;
        message.SetFloat(0, x);
        message.SetFloat(1, y);
        message.SetFloat(2, z);
        HandleMessage(Message::kMsgRawAcceleration, &message);
    }
    std::vector<bool> sensorStates;
};

TEST(Accelerometer, OrientationTransforms) {
    // The quarter turns swap, display 2 to device 8 and 8 to 2, while 1 and 4 map to themselves.
    // Values that are not a single known orientation (0, 3, 16) map to 0, which leaves the reading
    // unrotated.
    const struct {
        int display;
        int device;
        float x, y;
    } cases[] = {{1, 1, 1, 2}, {2, 8, -2, 1}, {4, 4, -1, -2}, {8, 2, 2, -1}, {0, 0, 1, 2}, {3, 0, 1, 2}, {16, 0, 1, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(Accelerometer::DisplayToDeviceOrientation(static_cast<Orientation>(c.display)), c.device);
        // Fresh values for each case, because the transform changes its arguments in place.
        float x = 1, y = 2, z = 3;
        Accelerometer::TransformToOrientation(x, y, z, static_cast<Orientation>(c.device));
        EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({c.x, c.y, 3})) << c.display;
    }
}

TEST(Accelerometer, FixedOrientationAndListenerRemovalDuringAPass) {
    QvTest::FakeSystem system;
    TestAccelerometer accelerometer;
    ModuleInfo info(0, "Accelerometer", "accelerometer", kModuleTypeIdAccelerometer, nullptr);
    accelerometer.Init(&system, &info, &system.allocator);
    // Init tells the sensor once that it is disabled, so hardware and module start in agreement.
    EXPECT_EQ(accelerometer.sensorStates, (std::vector<bool>{false}));
    accelerometer.SetEnabled(true);

    // Removes another listener from inside the callback, which changes the list while the module
    // is walking through it.
    struct Remover : IAccelerationListener {
        void OnAcceleration(void*, float, float, float) override {
            ++calls;
            if (owner && victim) owner->RemoveAccelerationListener(victim);
        }
        Accelerometer* owner = nullptr;
        IAccelerationListener* victim = nullptr;
        int calls = 0;
    } first, second;
    first.owner = &accelerometer;
    first.victim = &second;
    accelerometer.AddAccelerationListener(&first);
    accelerometer.AddAccelerationListener(&second);
    accelerometer.AddAccelerationListener(&first);  // duplicates are ignored
    accelerometer.Raw(1, 2, 3);
    EXPECT_EQ(first.calls, 1);
    // The second listener was removed before its turn came, so it must not be called even in the
    // pass already under way.
    EXPECT_EQ(second.calls, 0);

    float x, y, z;
    accelerometer.SetOrientation(kOrientationRotate180);
    accelerometer.GetAcceleration(x, y, z);
    // Changing the orientation discards the last reading, since it was expressed in the old axes;
    // zeros are returned until a new one arrives.
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({0, 0, 0}));
    accelerometer.Raw(1, 2, 3);
    accelerometer.GetAcceleration(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({-1, -2, 3}));
    accelerometer.SetOrientation(kOrientationRotate180);  // unchanged: the reading stays
    accelerometer.GetAcceleration(x, y, z);
    EXPECT_EQ(x, -1);
    // A fixed orientation ignores the display; back to following it, the display's counts again.
    Message display;
    display.SetInt(0, kOrientationRotate90);
    accelerometer.HandleMessage(Message::kMsgStdDisplayOrientationChanged, &display);
    EXPECT_EQ(accelerometer.GetOrientation(), kOrientationRotate180);
    accelerometer.SetOrientation(Accelerometer::kOrientationFollowDisplay);
    // The display message was remembered while the orientation was fixed at 180, so following the
    // display again gives 270 without a new message.
    EXPECT_EQ(accelerometer.GetOrientation(), kOrientationRotate270);
    accelerometer.Shutdown();
    // Shutdown leaves the sensor switched off, although it was enabled until then.
    EXPECT_EQ(accelerometer.sensorStates.back(), false);
}

}  // namespace
