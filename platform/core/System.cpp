/*
 * Brings the platform services up and down in a fixed order and answers queries from them. PreInit
 * must succeed first, because it provides the allocator and message server that Init relies on;
 * Init then fills the properties and creates the remaining services. When a step fails, the
 * services made so far stay in their members until Shutdown, which checks for the absent ones.
 * Calls that depend on the power manager or frame limiter fall back to a default or do nothing
 * while that service does not exist.
 */
#include "platform/core/System.h"

#include <cstdio>

#include "platform/core/Message.h"
#include "platform/core/ModuleRegistry.h"
#include "runtime/trace/Log.h"

namespace Qel {
namespace Vimble {

namespace {
// Shared by the whole process rather than held per System, so it can be set before a system object
// exists.
ApplicationInitHook gApplicationInitHook = nullptr;
}

void SetApplicationInitHook(ApplicationInitHook hook) {
    gApplicationInitHook = hook;
}

System::System() : mStopwatch(0, false) {}

// Releases no service. The members are plain pointers freed by Shutdown, which has to run before
// destruction.
System::~System() {}

int System::GetLaunchOptions() const {
    return mProperties.GetPropertyAsInt(kPropertyPlatformLaunchOptions);
}

uint64_t System::GetTimeNanoseconds() const {
    // Counts from the start of Init, where the unit is set to nanoseconds and the clock is
    // started.
    return mStopwatch.GetElapsedTime();
}

// Asks for an exit and returns to the caller; the process is not ended here. Before PreInit there
// is no message server, and just the code is recorded for GetExitCode.
void System::Exit(int exitCode) {
    if (mMessageDispatcher) mMessageDispatcher->MessagePost(Message::kMsgRawExit, nullptr, 0, nullptr);
    mExitCode = exitCode;
}

bool System::IsKeepAwakeEnabled() const {
    // The answer also depends on focus: after SetKeepAwakeEnabled(true) it is still false while
    // the application lacks the focus.
    return mPowerManager && mPowerManager->IsKeepAwakeEnabled();
}

void System::SetKeepAwakeEnabled(bool enabled) {
    // A wish made before Init has created the power manager is dropped, not remembered.
    if (mPowerManager) mPowerManager->SetKeepAwakeEnabled(enabled);
}

unsigned System::GetFpsLimit() {
    // The 0 stands for a limiter that does not exist yet or any more.
    return mFpsLimiter ? mFpsLimiter->GetFpsLimit() : 0;
}

void System::SetFpsLimit(unsigned framesPerSecond) {
    if (mFpsLimiter) mFpsLimiter->SetFpsLimit(framesPerSecond);
}

const char* System::GetProcessorArchitecture() const {
    return GetPropertyAsString(kPropertyProcessorArchitecture);
}

bool System::IsHardwareFloatingPointSupported() const {
    return GetPropertyAsBool(kPropertyHardwareFloatingPointSupport);
}

void System::FpsLimiterEndOfFrame() {
    if (mFpsLimiter) mFpsLimiter->OnEndOfFrame();
}

int System::LaunchUri(const char*) {
    // The portable system has no way to launch anything; SystemQnx asks the navigator.
    return 4;
}

// A derived class may supply its own limiter here. Init treats false as a failure and stops.
bool System::CreateFpsLimiter() {
    mFpsLimiter = CreateObject<FpsLimiter>(mMemoryAllocator, "QelmCore::System::FpsLimiter", kFlagPermanent, 8, 60u);
    return mFpsLimiter != nullptr;
}

void System::ReleaseFpsLimiter() {
    // Shutdown calls this without a check, so the pointer may be null after an incomplete Init.
    SafeDelete(mMemoryAllocator, mFpsLimiter);
}

bool System::IsAlive() const {
    // False before Init has created the lifecycle, as well as after it has reached the exited
    // state.
    return mLifeCycle && mLifeCycle->GetState() != ILifeCycle::kStateExited;
}

bool System::PreInit(const Properties* launchProperties) {
    mMemoryAllocator = ICoreAllocator::GetDefaultAllocator();
    // The allocator must be in place before the launch values are added below.
    mProperties.SetAllocator(mMemoryAllocator);
    if (launchProperties) {
        // Three launch values are taken over and the rest ignored. A missing number is stored as
        // "0" and missing text as empty, so all three names exist whenever launch properties were
        // given.
        mProperties.AddProperty(kPropertyPushNotificationCount,
                                launchProperties->GetPropertyAsInt(kPropertyPushNotificationCount));
        mProperties.AddProperty(kPropertyPushNotificationData,
                                launchProperties->GetPropertyAsString(kPropertyPushNotificationData));
        mProperties.AddProperty(kPropertyPlatformLaunchOptions,
                                launchProperties->GetPropertyAsInt(kPropertyPlatformLaunchOptions));
    }
    mMessageDispatcher = CreateObject<Qel::Messaging::Server>(mMemoryAllocator, "QelmCore::System::mMessageDispatcher",
                                                              kFlagPermanent, 8, mMemoryAllocator);
    if (!mMessageDispatcher) {
        Qel::Log::Error("platform: no memory for the message server");
        return false;
    }
    mMessageDispatcher->Init();
    return true;
}

bool System::Init() {
    mStopwatch.SetUnits(Qel::StdC::Stopwatch::kUnitNanoseconds);
    // Started ahead of the services, so the clock covers the time their creation takes.
    mStopwatch.Start();
    ModuleRegistry::Init(mMemoryAllocator);
    // The properties are filled before the services are created, because those receive this object
    // and can query it.
    InitProperties();

    mLifeCycle = LifeCycle::Create(mMemoryAllocator, this);
    if (!mLifeCycle) {
        Qel::Log::Error("platform: no memory for the lifecycle");
        return false;
    }
    mLifeCycle->Init(this, mMemoryAllocator);

    if (!CreateFpsLimiter()) {
        Qel::Log::Error("platform: no memory for the frame limiter");
        return false;
    }

    mPowerManager = PowerManager::Create(mMemoryAllocator);
    if (!mPowerManager) {
        Qel::Log::Error("platform: no memory for the power manager");
        return false;
    }
    mPowerManager->Init(this, mMemoryAllocator);

    // At this point the lifecycle, limiter and power manager exist and the module registry is
    // initialised, but GetModuleManager still returns null.
    if (gApplicationInitHook) gApplicationInitHook();

    mModuleManager =
        CreateObject<ModuleManager>(mMemoryAllocator, "QelmCore::System::mModuleManager", kFlagPermanent, 4);
    if (!mModuleManager) {
        Qel::Log::Error("platform: no memory for the module manager");
        return false;
    }
    mModuleManager->Init(mMemoryAllocator, this);
    return true;
}

bool System::Shutdown() {
    // The services are released in the reverse of their creation order. The message server goes
    // after them, and the allocator pointer is dropped last because each SafeDelete needs it.
    if (mModuleManager) {
        mModuleManager->Shutdown();
        SafeDelete(mMemoryAllocator, mModuleManager);
    }
    if (mPowerManager) {
        mPowerManager->Shutdown();
        SafeDelete(mMemoryAllocator, mPowerManager);
    }
    ReleaseFpsLimiter();
    if (mLifeCycle) {
        mLifeCycle->Shutdown();
        SafeDelete(mMemoryAllocator, mLifeCycle);
    }
    if (mMessageDispatcher) {
        mMessageDispatcher->Shutdown();
        SafeDelete(mMemoryAllocator, mMessageDispatcher);
    }
    ShutdownProperties();
    ModuleRegistry::Shutdown();
    mMemoryAllocator = nullptr;
    return true;
}

void System::InitProperties() {
    // Later steps override earlier ones. On SystemQnx the camera count is "0" after the defaults
    // and "2" after the OS step.
    InitDefaultProperties();
    InitOsProperties();
    InitModuleProperties();
}

void System::ShutdownProperties() {
    // Clearing first leaves SetAllocator nothing to copy into the map built on the null allocator.
    mProperties.Clear();
    mProperties.SetAllocator(nullptr);
}

void System::InitDefaultProperties() {
    struct Default {
        const char* name;
        const char* value;
    };
    // The launch options and push notification values are left out on purpose of order: PreInit
    // has already stored them, and an entry here would overwrite them. The total RAM of -1 stays
    // in force on SystemQnx, whose OS step does not set it.
    static const Default kDefaults[] = {
        {kPropertyAccelerometerCount, "0"},
        {kPropertyApplicationVersion, ""},
        {kPropertyBatteryStateReadable, "0"},
        {kPropertyCameraCount, "0"},
        {kPropertyChipset, ""},
        {kPropertyCompassCount, "0"},
        {kPropertyDeviceFirmware, ""},
        {kPropertyDeviceManufacturer, ""},
        {kPropertyDeviceModel, ""},
        {kPropertyDeviceName, ""},
        {kPropertyDevicePhoneNumber, ""},
        {kPropertyDeviceUniqueId, ""},
        {kPropertyDisplayCount, "1"},
        {kPropertyGyroscopeCount, "0"},
        {kPropertyHardwareFloatingPointSupport, "true"},
        {kPropertyLocationAvailable, "false"},
        {kPropertyMicrophoneCount, "0"},
        {kPropertyOsRawName, ""},
        {kPropertyOsStdName, ""},
        {kPropertyOsVersion, ""},
        {kPropertyPhysicalKeyboardCount, "0"},
        {kPropertyProcessorArchitecture, ""},
        {kPropertySystemLanguage, "en"},
        {kPropertySystemLocale, "en_US"},
        {kPropertySystemTotalRam, "-1"},
        {kPropertyTouchPadCount, "0"},
        {kPropertyTouchScreenCount, "0"},
        {kPropertyTrackBallCount, "0"},
        {kPropertyVibratorCount, "0"},
        {kPropertyVirtualKeyboardCount, "0"},
    };
    for (const Default& entry : kDefaults) mProperties.AddProperty(entry.name, entry.value);
}

void System::InitModuleProperties() {
    // The second spelling is tried when the first call returns false, which matters where file
    // names are case-sensitive.
    if (!LoadProperties("QelmCore.ini")) LoadProperties("qelmcore.ini");
}

}  // namespace Vimble
}  // namespace Qel
