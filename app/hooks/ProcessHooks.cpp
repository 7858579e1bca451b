// The hooks of the program's entry. A separate unit from the library hooks, so that a program which brings its
// own entry hooks (the platform demos) can still link libraries that ask the application for its display.

#include "app/hooks/ApplicationHooks.h"
#include "runtime/trace/LogInterfaces.h"
#include "runtime/trace/Trace.h"

namespace Qel {
namespace QuorvaneZerirad {
// The module lives in the application library, above this one; a program that does not link it has no module
// to register.
void RegisterGameApplicationModule(int instantiationMode) __attribute__((weak));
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
    if (Qel::QuorvaneZerirad::RegisterGameApplicationModule)
        Qel::QuorvaneZerirad::RegisterGameApplicationModule(kInstantiationModeAutomatic);
}

// The memory logger has no output in this system, so there is nothing to start for it; asking for the trace
// server brings the trace package into use (site table and default tracer).
void PreInit() {
    InitTrace();
}

void Shutdown() {
    ShutdownTrace();
}

void InitTrace() {
    Qel::Trace::IServer* server = Qel::Trace::GetServer();
    if (!server) return;
    server->SetOutputLevel("AppDebugger", "", 1, 0);
    server->SetOutputLevel("AppDebugger", kGameApplicationModuleName, 1, 0);
}

void ShutdownTrace() {
    Qel::Trace::GetServer();
}

}  // namespace Vimble
}  // namespace Qel
