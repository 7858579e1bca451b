// The hooks the platform layer calls around its main routine, the application's answer to how large the root
// heap's first core should be, and the free functions through which libraries that know nothing of the game
// reach the application: its allocator, its display's size and its graphics interfaces.
#pragma once

namespace Qel {
namespace Allocator {
class ICoreAllocator;
}
namespace Graphics {
class IGraphicsContext;
}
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

namespace Qel {
namespace QuorvaneZerirad {

// The process allocator that libraries hand their asset streams and fonts; null before there is one.
Qel::Allocator::ICoreAllocator* GameApplicationGetAllocator();
// The display's current width and height in pixels; 0 without a display.
float GameApplicationGetWidth();
float GameApplicationGetHeight();
// The interface the display's graphics context exposes under that name (for example
// "Qel::Graphics::IOpenGLES20"), or null when there is no context or it does not know the name.
void* GameApplicationGetGraphicsInterface(const char* name);

// What the hooks answer until the application module exists: whoever stands in for it (a test, a tool) sets the
// allocator, the display size and the graphics context. Everything starts empty.
struct ApplicationHookValues {
    Qel::Allocator::ICoreAllocator* allocator = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    Qel::Graphics::IGraphicsContext* graphicsContext = nullptr;
};
void SetApplicationHookValues(const ApplicationHookValues& values);

}  // namespace QuorvaneZerirad
}  // namespace Qel
