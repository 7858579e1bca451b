// The hooks the platform layer calls around its main routine, and the application's answer to how large the root
// heap's first core should be.
#pragma once

namespace Qel {
namespace Vimble {

// The size the application asks for the root heap's first core: 16 MiB.
unsigned GetRootAllocatorInitialCoreSize();

// Application initialisation: registers the game's application module.
void Init();
// Run by the entry before the trace system is set up.
void PreInit();
// Run by the entry before the trace system is shut down.
void Shutdown();

void InitTrace();
void ShutdownTrace();

}  // namespace Vimble
}  // namespace Qel
