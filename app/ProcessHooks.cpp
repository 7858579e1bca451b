// The hooks of the program's entry. A unit of the shell, apart from the library hooks, so that a program which
// brings its own entry hooks (the platform demos) can still link libraries that ask the application for its
// display.

#include "engine/hooks/ApplicationHooks.h"
#include "platform/core/MemoryLogger.h"
#include "runtime/allocator/SharedAllocator.h"
#include "runtime/trace/LogFilterGroupLevels.h"
#include "runtime/trace/LogInterfaces.h"
#include "runtime/trace/Trace.h"

namespace Qel {
namespace QuorvaneZerirad {
void RegisterGameApplicationModule(int instantiationMode);
}  // namespace QuorvaneZerirad

namespace Vimble {

namespace {
// The name under which the game's application module traces.
constexpr const char* kGameApplicationModuleName = "GameApplication";
// The module manager creates and initialises the module itself at start.
constexpr int kInstantiationModeAutomatic = 1;
}  // namespace

unsigned GetRootAllocatorInitialCoreSize() {
    return 0x1000000;
}

void Init() {
    Qel::QuorvaneZerirad::RegisterGameApplicationModule(kInstantiationModeAutomatic);
}

// The memory logger follows the root heap for the whole run (it writes no log in this system); asking for the
// trace server brings the trace package into use (site table and default tracer).
void PreInit() {
    MemoryLogger::Init(nullptr, nullptr, 0);
    MemoryLogger::AddAllocator(GetRootAllocator());
    InitTrace();
}

void Shutdown() {
    ShutdownTrace();
    MemoryLogger::RemoveAllocator(GetRootAllocator());
    MemoryLogger::Shutdown();
}

void InitTrace() {
    Qel::Trace::IServer* server = Qel::Trace::GetServer();
    if (!server) return;
    // The debugger's reporter shows everything of the game's own group and of the unnamed one.
    Qel::Trace::ILogReporter* reporter = nullptr;
    if (!server->GetLogReporter("AppDebugger", &reporter) || !reporter) return;
    Qel::Trace::ILogFilter* filter = reporter->GetFilter();
    auto* levels = filter ? static_cast<Qel::Trace::LogFilterGroupLevels*>(
                                filter->AsInterface(Qel::Trace::LogFilterGroupLevels::kIID))
                          : nullptr;
    if (levels) {
        levels->AddGroupLevel("", 1);
        levels->AddGroupLevel(kGameApplicationModuleName, 1);
    }
    reporter->Release();
}

void ShutdownTrace() {
    Qel::Trace::GetServer();
}

}  // namespace Vimble
}  // namespace Qel
