/*
 * Runs as a module inside the platform's main loop and reports on standard output what the
 * platform does to it. Register enters the factory in the module registry, and Init then
 * subscribes the object to lifecycle, update and, if wanted, battery events. OnUpdate does the
 * work for each frame: it counts, times the running stretch and asks for the exit. Pause, exit and
 * Shutdown close the stretch through EndSegment, and Shutdown turns the sums into a frame rate.
 * The settings come from the one Options object behind GetOptions, which has to be filled in
 * before Init reads it.
 */
#include "DemoApplication.h"

#include <cstdarg>
#include <cstdio>

#include "platform/core/ModuleRegistry.h"
#include "platform/launchers/Launchers.h"
#include "platform/launchers/Vibrator.h"

using namespace Qel::Vimble;

namespace PlatformDemo {

namespace {
// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stdout, format, arguments);
    va_end(arguments);
    fputc('\n', stdout);
    // Flushed after each line, so that a reader at the other end of a pipe sees events as they
    // happen.
    fflush(stdout);
}
}  // namespace

// The object is created at the first call and lives until the program ends, so the command line
// code and the module share it.
Options& GetOptions() {
    static Options options;
    return options;
}

Module* DemoApplication::Alloc(Qel::Allocator::ICoreAllocator* allocator, ISystem*) {
    return CreateObject<DemoApplication>(allocator, kModuleName, 0, 8);
}

void DemoApplication::Register() {
    ModuleRegistry::AddEntry(kModuleName, ModuleRegistryEntry(&Alloc, kTypeId, kModuleName, "Platform demo application",
                                                              ModuleRegistryEntry::kInstantiationModeAutomatic));
}

// Returns the base class's result; a battery, vibrator or browser module that is not available is
// no failure.
bool DemoApplication::Init(ISystem* system, const ModuleInfo* info, Qel::Allocator::ICoreAllocator* allocator) {
    bool ok = Application::Init(system, info, allocator);
    // Registered ahead of the GetModule calls below, which look the modules up by type id.
    RegisterBatteryModule();
    RegisterVibratorModule();
    RegisterWebBrowserLauncherModule();
    RegisterEmailLauncherModule();
    Log("init: version \"%s\", locale \"%s\", os \"%s\", fps limit %u", GetVersion(),
        system->GetPropertyAsString("sys.locale"), system->GetPropertyAsString("sys.os.stdname"),
        system->GetFpsLimit());
    // Requested only if there is a URI, so a non-null mBrowser also tells OnUpdate that there is
    // something to launch.
    if (!GetOptions().launchUri.empty()) mBrowser = mModuleManager->GetModule(kModuleTypeIdWebBrowserLauncher, 0);
    if (GetOptions().battery) {
        mBattery = static_cast<IBattery*>(mModuleManager->GetModule(kModuleTypeIdBattery, 0));
        Log("battery: %s", mBattery ? "available" : "not available");
        if (mBattery) mBattery->AddBatteryListener(this);
    }
    // Fetched just to report whether it exists, hence released at once.
    IModule* vibrator = mModuleManager->GetModule(kModuleTypeIdVibrator, 0);
    Log("vibrator: %s", vibrator ? "available" : "not available");
    if (vibrator) mModuleManager->ReleaseModule(vibrator);
    AddLifeCycleListener(this);
    AddUpdateListener(this);
    return ok;
}

bool DemoApplication::Shutdown() {
    // Closes a stretch that is still open, so that its frames count in the rate below.
    EndSegment();
    RemoveUpdateListener(this);
    RemoveLifeCycleListener(this);
    if (mBattery) {
        // The listener goes before the module is released, while the pointer is still ours to use.
        mBattery->RemoveBatteryListener(this);
        mModuleManager->ReleaseModule(mBattery);
        mBattery = nullptr;
    }
    if (mBrowser) {
        mModuleManager->ReleaseModule(mBrowser);
        mBrowser = nullptr;
    }
    // Intervals are counted, not frames: 121 frames spaced 16 ms apart give 120 intervals in 1.92
    // s, so 62.5. Without a stretch of two frames the rate is 0.
    double fps = mMeasuredNs ? static_cast<double>(mMeasuredIntervals) * 1e9 / static_cast<double>(mMeasuredNs) : 0.0;
    unsigned limit = mSystem ? mSystem->GetFpsLimit() : 0;
    // The limiter's budget is whole milliseconds, so a limit of 60 allows up to 1000 / 16 = 62.5 frames.
    unsigned budgetMs = limit ? 1000 / limit : 0;
    double ceiling = budgetMs ? 1000.0 / budgetMs : 0.0;
    Log("fps: %.2f measured over %.2f s of frames (%llu frames; budget %u ms, ceiling %.2f, %+.2f%%)", fps,
        static_cast<double>(mMeasuredNs) / 1e9, static_cast<unsigned long long>(mMeasuredIntervals + 1), budgetMs,
        ceiling, ceiling > 0 ? (fps - ceiling) * 100.0 / ceiling : 0.0);
    Log("shutdown: %llu frames", static_cast<unsigned long long>(mFrames));
    return Application::Shutdown();
}

// A stretch of n frames holds n - 1 intervals, so a single frame adds nothing. The flag makes a
// second call do nothing, as when a pause is followed by Shutdown.
void DemoApplication::EndSegment() {
    if (!mInSegment) return;
    mInSegment = false;
    if (mSegmentFrames > 1) {
        mMeasuredNs += mSegmentLastNs - mSegmentStartNs;
        mMeasuredIntervals += mSegmentFrames - 1;
    }
}

void DemoApplication::OnLifeCycleStart() {
    Log("lifecycle: start");
}
void DemoApplication::OnLifeCycleResume() {
    Log("lifecycle: resume");
}
void DemoApplication::OnLifeCycleFocusGained() {
    Log("lifecycle: focus gained (frames %llu)", static_cast<unsigned long long>(mFrames));
}
void DemoApplication::OnLifeCycleFocusLost() {
    Log("lifecycle: focus lost (frames %llu)", static_cast<unsigned long long>(mFrames));
}

void DemoApplication::OnLifeCyclePause() {
    EndSegment();
    Log("lifecycle: pause (frames %llu)", static_cast<unsigned long long>(mFrames));
}

void DemoApplication::OnLifeCycleExit() {
    EndSegment();
    Log("lifecycle: exit (frames %llu)", static_cast<unsigned long long>(mFrames));
}

void DemoApplication::OnUpdate(void*) {
    uint64_t now = GetTimeNanoseconds();
    // A stretch opens at the first update after a pause, not at the resume event, so the idle time
    // between them is left out.
    if (!mInSegment) {
        mInSegment = true;
        mSegmentStartNs = now;
        mSegmentFrames = 0;
    }
    // This sum grows with every interval because --run-seconds needs it live; mMeasuredNs grows
    // only when a stretch closes. The first frame of a stretch is skipped, or the pause before it
    // would count.
    if (mSegmentFrames > 0) mRunningNs += now - mSegmentLastNs;
    mSegmentLastNs = now;
    ++mSegmentFrames;
    ++mFrames;
    const Options& options = GetOptions();
    if (mFrames == 1 && mBrowser) {
        int result = static_cast<IWebBrowserLauncher*>(mBrowser)->Launch(options.launchUri.c_str());
        Log("launch: \"%s\" -> %d", options.launchUri.c_str(), result);
    }
    // Testing tickFrames first also keeps a 0 from becoming a division by zero.
    if (options.tickFrames && mFrames % options.tickFrames == 0)
        Log("frames: %llu", static_cast<unsigned long long>(mFrames));
    // Updates that still arrive after the request are counted and timed, but do not call Exit
    // again.
    if (mExitRequested) return;
    // With both limits set, the one reached first ends the run; if both fall on one frame, the
    // exit code wins.
    if (options.exitCode >= 0 && mFrames >= options.afterFrames) {
        mExitRequested = true;
        Log("exit: code %d after %llu frames", options.exitCode, static_cast<unsigned long long>(mFrames));
        Exit(options.exitCode);
    } else if (options.runSeconds > 0 && static_cast<double>(mRunningNs) / 1e9 >= options.runSeconds) {
        mExitRequested = true;
        Log("exit: after %.2f s of frames", static_cast<double>(mRunningNs) / 1e9);
        Exit(0);
    }
}

void DemoApplication::OnBatteryLevelChange(void*, float level) {
    Log("battery: level %.2f", level);
}
void DemoApplication::OnBatteryLevelLow(void*, float level) {
    Log("battery: low at %.2f", level);
}
void DemoApplication::OnPowerStateChange(void*, IBattery::PowerState state) {
    Log("battery: power state %d", static_cast<int>(state));
}

}  // namespace PlatformDemo
