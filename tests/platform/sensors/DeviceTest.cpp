// Device module: particulars from the properties, the device name in the module-name slot, and the owned
// orientation handler fed by the accelerometer's orientation codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Message.h"
#include "platform/sensors/Accelerometer.h"
#include "platform/sensors/Device.h"
#include "tests/platform/core/FakeSystem.h"

using namespace Qel::Vimble;

namespace {

// Stores every orientation in order, so comparing the whole vector catches extra or repeated
// notifications as well as wrong values.
struct Heard : IDeviceOrientationListener {
    void OnDeviceOrientationChange(void*, Orientation o) override { orientations.push_back(o); }
    std::vector<int> orientations;
};

// Covers the module's whole life on one allocator: allocated, initialised, queried, shut down and
// deleted, after which the count of live allocations must be back at zero.
TEST(Device, AnswersFromTheProperties) {
    QvTest::FakeSystem system;
    system.properties = {{"sys.dev.manufacturer", "Tablet Maker"},
                         {"sys.dev.name", "Tablet"},
                         {"sys.os.stdname", "QNX"},
                         {"sys.os.version", "2.1"},
                         {"sys.language", "en"},
                         {"sys.locale", "en_GB"}};
    Module* module = AllocDeviceModule(&system.allocator, &system, nullptr);
    ASSERT_NE(module, nullptr);
    Device* device = static_cast<Device*>(module);
    ModuleInfo info(0, "Device", "device hardware", kModuleTypeIdDevice, nullptr);
    device->Init(&system, &info, &system.allocator);
    IDevice* view = device;
    EXPECT_STREQ(view->GetManufacturer(), "Tablet Maker");
    EXPECT_STREQ(view->GetName(), "Tablet");
    // The module answers with the device name once Init has run, while the ModuleInfo passed to
    // Init keeps its own "Device"; the two names must not overwrite each other.
    EXPECT_STREQ(module->AsIModule()->GetName(), "Tablet");
    EXPECT_STREQ(info.GetName(), "Device");
    EXPECT_STREQ(view->GetPlatformName(), "QNX");
    EXPECT_STREQ(view->GetPlatformVersion(), "2.1");
    EXPECT_STREQ(view->GetLanguage(), "en");
    EXPECT_STREQ(view->GetLocale(), "en_GB");
    // These three have no entry in the properties above. Callers may use the result as a C string
    // without a check, so an unset property must read as an empty string and not as null.
    for (const char* unset : {view->GetModel(), view->GetUniqueId(), view->GetPhoneNumber()}) {
        ASSERT_NE(unset, nullptr);
        EXPECT_STREQ(unset, "");
    }
    device->Shutdown();
    // The getter still has to return a valid string after Shutdown, which is why this comes before
    // the module is deleted.
    EXPECT_STREQ(view->GetModel(), "");
    SafeDelete(&system.allocator, module);
    EXPECT_EQ(system.allocator.live.load(), 0);
}

TEST(Device, OrientationHandlerLivesBetweenInitAndShutdown) {
    QvTest::FakeSystem system;
    QvTest::FixedLifeCycle lifeCycle;  // in the foreground: the handler reports at once
    system.lifeCycle = &lifeCycle;
    Heard heard;
    DeviceQnx device;
    device.AddDeviceOrientationListener(&heard);  // no handler yet: nothing happens
    EXPECT_EQ(device.GetDeviceOrientation(), kOrientationNone);
    ModuleInfo info(0, "Device", "device hardware", kModuleTypeIdDevice, nullptr);
    device.Init(&system, &info, &system.allocator);
    // The same listener is added again because the call made before Init was dropped, not kept for
    // later.
    device.AddDeviceOrientationListener(&heard);

    // An accelerometer record with code 0 turns into one change to 90 degrees.
    char name[] = "/tmp/qv-accel-XXXXXX";
    // mkstemp replaces the X characters in name itself, so name must be a writable array;
    // afterwards it holds the real path that setenv and unlink use.
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // Two records of four doubles take 2 * 4 * 8 = 64 bytes. They are identical, so the second one
    // must not produce another notification.
    const double records[2][4] = {{0, 0, 9.8, 0}, {0, 0, 9.8, 0}};
    ASSERT_EQ(write(fd, records, sizeof(records)), 64);
    close(fd);
    setenv("QUORVANE_ACCEL_FILE", name, 1);
    {
        AccelerometerQnx accelerometer;
        ModuleInfo accelInfo(0, "Accelerometer", "accelerometer", kModuleTypeIdAccelerometer, nullptr);
        accelerometer.Init(&system, &accelInfo, &system.allocator);
        // Each pass posts one update and then drains the queue. Three passes cover both records
        // and one pass more.
        for (int i = 0; i < 3; ++i) {
            system.server.MessageSend(Message::kMsgStdUpdate, nullptr);
            system.server.ProcessQueue();
        }
        accelerometer.Shutdown();
    }
    unsetenv("QUORVANE_ACCEL_FILE");
    unlink(name);
    EXPECT_EQ(heard.orientations, (std::vector<int>{kOrientationRotate90}));
    // The accelerometer is already gone here; the device's handler holds the last orientation by
    // itself until Shutdown, after which the answer is none again.
    EXPECT_EQ(device.GetDeviceOrientation(), kOrientationRotate90);

    device.RemoveDeviceOrientationListener(&heard);
    device.Shutdown();
    EXPECT_EQ(device.GetDeviceOrientation(), kOrientationNone);
    device.RemoveDeviceOrientationListener(&heard);  // no handler any more: nothing happens
}

}  // namespace
