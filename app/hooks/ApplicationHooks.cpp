#include "app/hooks/ApplicationHooks.h"

#include "graphics/IGraphicsContext.h"
#include "runtime/trace/LogInterfaces.h"
#include "runtime/trace/Trace.h"

namespace Qel {
namespace Vimble {

namespace {
// The name under which the game's application module traces.
constexpr const char* kGameApplicationModuleName = "GameApplication";
}  // namespace

unsigned GetRootAllocatorInitialCoreSize() {
    return 0x1000000;
}

// The game's application module registers here once it is part of the program.
void Init() {}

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

namespace Qel {
namespace QuorvaneZerirad {

namespace {
ApplicationHookValues gHookValues;
}  // namespace

void SetApplicationHookValues(const ApplicationHookValues& values) {
    gHookValues = values;
}

Qel::Allocator::ICoreAllocator* GameApplicationGetAllocator() {
    return gHookValues.allocator;
}

float GameApplicationGetWidth() {
    return static_cast<float>(gHookValues.width);
}

float GameApplicationGetHeight() {
    return static_cast<float>(gHookValues.height);
}

void* GameApplicationGetGraphicsInterface(const char* name) {
    if (!gHookValues.graphicsContext || !name) return nullptr;
    return gHookValues.graphicsContext->GetGraphicsInterface(name);
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
