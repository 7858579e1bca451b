// The program entry. The product's main (and the platform demo's) is one line:
//     int main(int argc, char** argv) { return Qel::Vimble::Main(argc, argv); }
// Main is inline so that the platform library itself refers to no application hook: only a program that
// has an entry links the application's hooks and the trace set-up.
#pragma once

#include "platform/core/PlatformTrace.h"

namespace Qel {
namespace Messaging {
class Server;
}
namespace Vimble {

// The system's message server while the main loop runs; only Run and the loop use it.
extern Qel::Messaging::Server* gMessageDispatcher;

// The application's hooks, defined by the application.
void PreInit();
void Init();
void Shutdown();

class System;

// The platform main routine: builds the system, runs the main loop until the lifecycle has exited, shuts the
// services down and returns the exit code.
int Run();

// One pass of the main loop (exposed for tests).
void RunMainLoopPass(class SystemQnx& system);

void SetApplicationInitHook(void (*hook)());

inline int Main(int, char**) {
    SetApplicationInitHook(&Init);
    PreInit();
    InitTraceSystem();
    int result = Run();
    Shutdown();
    ShutdownTraceSystem();
    return result;
}

}  // namespace Vimble
}  // namespace Qel
