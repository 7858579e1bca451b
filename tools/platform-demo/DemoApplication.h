// A test application module for the platform: it registers the platform modules, logs every lifecycle
// callback and the frame count, and measures the frame rate of its running stretches.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Application.h"
#include "platform/sensors/Battery.h"

namespace PlatformDemo {

struct Options {
    int exitCode = -1;  // Exit with this code after afterFrames frames (-1: never)
    unsigned afterFrames = 10;
    double runSeconds = 0;     // Exit(0) after this many seconds of frames (0: never)
    unsigned tickFrames = 30;  // a "frames" line every this many frames
    std::string launchUri;     // handed to the web browser launcher at the first frame
    bool battery = false;      // request the battery module and log what it reports
};

Options& GetOptions();

class DemoApplication : public Qel::Vimble::Application,
                        public Qel::Vimble::ILifeCycleListener,
                        public Qel::Vimble::IUpdateListener,
                        public Qel::Vimble::IBatteryListener {
public:
    static constexpr const char* kModuleName = "PlatformDemoApplication";
    static constexpr int kTypeId = 1000000;

    static Qel::Vimble::Module* Alloc(Qel::Allocator::ICoreAllocator* allocator, Qel::Vimble::ISystem* system);
    static void Register();

    bool Init(Qel::Vimble::ISystem* system, const Qel::Vimble::ModuleInfo* info,
              Qel::Allocator::ICoreAllocator* allocator) override;
    bool Shutdown() override;

    void OnLifeCycleStart() override;
    void OnLifeCycleResume() override;
    void OnLifeCycleFocusGained() override;
    void OnLifeCycleFocusLost() override;
    void OnLifeCyclePause() override;
    void OnLifeCycleExit() override;
    void OnUpdate(void* sender) override;

    void OnBatteryLevelChange(void* sender, float level) override;
    void OnBatteryLevelLow(void* sender, float level) override;
    void OnPowerStateChange(void* sender, Qel::Vimble::IBattery::PowerState state) override;

private:
    void EndSegment();

    Qel::Vimble::IModule* mBrowser = nullptr;
    Qel::Vimble::IBattery* mBattery = nullptr;
    uint64_t mFrames = 0;
    bool mExitRequested = false;
    // The frame-rate measurement: running stretches between a pause and the next focus.
    bool mInSegment = false;
    uint64_t mSegmentStartNs = 0;
    uint64_t mSegmentLastNs = 0;
    uint64_t mSegmentFrames = 0;
    uint64_t mMeasuredNs = 0;
    uint64_t mMeasuredIntervals = 0;
    uint64_t mRunningNs = 0;
};

}  // namespace PlatformDemo
