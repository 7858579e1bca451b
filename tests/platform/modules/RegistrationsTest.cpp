/*
 * Registers four modules and checks both what the registry records about them and what their
 * factories produce on a system with no properties set. The manager looks a module up by type and
 * index, creates it on request and unloads it on release. The registry, the manager and the
 * message server draw on one counting allocator, so all three are shut down before its live count
 * is read.
 */
#include <gtest/gtest.h>

#include "platform/core/ModuleManager.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/launchers/Launchers.h"
#include "platform/launchers/Vibrator.h"
#include "platform/sensors/Battery.h"
#include "tests/platform/core/FakeSystem.h"

using namespace Qel::Vimble;

TEST(PlatformRegistrations, NamesTypesAndWhatTheFactoriesMake) {
    QvTest::FakeSystem system;
    ModuleRegistry::Init(&system.allocator);
    RegisterBatteryModule();
    RegisterVibratorModule();
    RegisterWebBrowserLauncherModule();
    RegisterEmailLauncherModule();
    struct Case {
        const char* name;
        int type;
        const char* description;
    };
    const Case cases[] = {
        {"Battery", 200, "battery"},
        {"EmailLauncher", 1800, "email launcher"},
        {"Vibrator", 1200, "vibrator"},
        {"WebBrowserLauncher", 1700, "web browser launcher"},
    };
    // The table is in alphabetical order although the modules were registered in another one:
    // entries come back sorted by name, not by time of registration.
    ASSERT_EQ(ModuleRegistry::GetEntryCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(ModuleRegistry::GetEntryNameAt(i), cases[i].name);
        const ModuleRegistryEntry* entry = ModuleRegistry::GetEntryAt(i);
        EXPECT_EQ(entry->mInfo.GetTypeId(), cases[i].type);
        EXPECT_EQ(entry->mInfo.GetIndex(), 0u);
        EXPECT_STREQ(entry->mInfo.GetDescription(), cases[i].description);
        EXPECT_EQ(entry->mInstantiationMode, ModuleRegistryEntry::kInstantiationModeOnRequest);
        EXPECT_NE(entry->mFactoryParametrized, nullptr);
    }

    ModuleManager manager;
    system.moduleManager = &manager;
    manager.Init(&system.allocator, &system);
    // Being registered does not mean being available: with no vibrator count among the properties
    // the manager returns null.
    EXPECT_EQ(manager.GetModule(kModuleTypeIdVibrator, 0), nullptr);
    EXPECT_EQ(manager.GetModule(kModuleTypeIdBattery, 0), nullptr);  // "sys.batteryStateAvailable" unset
    IModule* browser = manager.GetModule(kModuleTypeIdWebBrowserLauncher, 0);
    IModule* email = manager.GetModule(kModuleTypeIdEmailLauncher, 0);
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(email, nullptr);
    EXPECT_STREQ(browser->GetName(), "WebBrowserLauncher");
    EXPECT_EQ(email->GetTypeId(), kModuleTypeIdEmailLauncher);
    manager.ReleaseModule(browser);
    manager.ReleaseModule(email);
    // One reference was taken on each of the two modules, so the two releases unload both.
    EXPECT_EQ(manager.GetLoadedModuleCount(), 0u);
    manager.Shutdown();
    ModuleRegistry::Shutdown();
    system.server.Shutdown();
    EXPECT_EQ(system.allocator.live, 0);
}
