// The system object: owns the platform services (message server, lifecycle, frame limiter, power manager,
// module manager, properties and a nanosecond clock) and implements ISystem for every module.
#pragma once

#include "platform/core/FpsLimiter.h"
#include "platform/core/ISystem.h"
#include "platform/core/LifeCycle.h"
#include "platform/core/MessagingServer.h"
#include "platform/core/ModuleManager.h"
#include "platform/core/PowerManager.h"
#include "platform/core/Properties.h"
#include "runtime/stdc/Stopwatch.h"

namespace Qel {
namespace Vimble {

// The application's initialisation hook, run by System::Init before the module manager starts. The entry
// sets it (see MainQnx.h); a test may set its own.
using ApplicationInitHook = void (*)();
void SetApplicationInitHook(ApplicationInitHook hook);

class System : public ISystem {
public:
    System();
    ~System() override;

    System(const System&) = delete;
    System& operator=(const System&) = delete;

    int GetLaunchOptions() const override;
    uint64_t GetTimeNanoseconds() const override;
    bool HasProperty(const char* name) const override { return mProperties.HasProperty(name); }
    const char* GetPropertyAsString(const char* name) const override { return mProperties.GetPropertyAsString(name); }
    int GetPropertyAsInt(const char* name) const override { return mProperties.GetPropertyAsInt(name); }
    bool GetPropertyAsBool(const char* name) const override { return mProperties.GetPropertyAsBool(name); }
    ILifeCycle* GetLifeCycle() const override { return mLifeCycle; }
    IModuleManager* GetModuleManager() override { return mModuleManager; }
    Qel::Messaging::Server* GetMessageDispatcher() override { return mMessageDispatcher; }
    ICoreAllocator* GetMemoryAllocator() override { return mMemoryAllocator; }
    void* GetJavaVM() const override { return nullptr; }  // No Java machine on this platform.
    int GetJniVersion() const override { return 0; }      // No Java machine on this platform.
    void Exit(int exitCode) override;
    bool IsKeepAwakeEnabled() const override;
    void SetKeepAwakeEnabled(bool enabled) override;
    unsigned GetFpsLimit() override;
    void SetFpsLimit(unsigned framesPerSecond) override;
    const char* GetProcessorArchitecture() const override;
    bool IsHardwareFloatingPointSupported() const override;

    // Returns false when the allocator cannot provide a service; Shutdown then releases what was made.
    virtual bool PreInit(const Properties* launchProperties);
    virtual bool Init();
    virtual bool Shutdown();
    virtual void FpsLimiterEndOfFrame();
    virtual int LaunchUri(const char* uri);
    virtual void InitOsProperties() = 0;
    virtual bool CreateFpsLimiter();
    virtual void ReleaseFpsLimiter();

    int GetExitCode() const { return mExitCode; }
    bool IsAlive() const;
    void InitProperties();
    void ShutdownProperties();
    void InitDefaultProperties();
    bool LoadProperties(const char* fileName);
    void InitModuleProperties();
    Properties& GetProperties() { return mProperties; }

protected:
    ICoreAllocator* mMemoryAllocator = nullptr;
    Qel::Messaging::Server* mMessageDispatcher = nullptr;
    FpsLimiter* mFpsLimiter = nullptr;
    LifeCycle* mLifeCycle = nullptr;
    ModuleManager* mModuleManager = nullptr;
    PowerManager* mPowerManager = nullptr;
    Properties mProperties;
    Qel::StdC::Stopwatch mStopwatch;
    int mExitCode = 0;
};

}  // namespace Vimble
}  // namespace Qel
