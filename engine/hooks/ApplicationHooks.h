// The hooks the platform layer calls around its main routine, the application's answer to how large the root
// heap's first core should be, and the free functions through which libraries that know nothing of the game
// reach the application: its allocator, its display's size, its graphics interfaces, the device's names and the
// shared text service.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace Qel {
namespace Allocator {
class ICoreAllocator;
}
namespace Graphics {
class IGraphicsContext;
}
namespace Text {
class TextService;
}
namespace Vimble {

// The size the application asks for the root heap's first core: 16 MiB.
unsigned GetRootAllocatorInitialCoreSize();

// Application initialisation: registers the game's application module, when the program has one (a program
// has it when it links the application library and refers to the module, as the game's entry does).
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
// The device's platform name ("sys.os.stdname") and name ("sys.dev.name"); null without a device.
const char* GameApplicationGetPlatformName();
const char* GameApplicationGetName();

// What the application module answers the hooks with. The module installs itself as the source when it is made
// and removes itself when it goes.
class ApplicationHookSource {
public:
    virtual Qel::Allocator::ICoreAllocator* HookAllocator() = 0;
    virtual unsigned HookWidth() = 0;
    virtual unsigned HookHeight() = 0;
    virtual void* HookGraphicsInterface(const char* name) = 0;
    virtual const char* HookPlatformName() = 0;
    virtual const char* HookName() = 0;
    virtual Qel::Text::TextService* HookTextService() = 0;

protected:
    ~ApplicationHookSource() = default;
};
void SetApplicationHookSource(ApplicationHookSource* source);
ApplicationHookSource* GetApplicationHookSource();

// What the hooks answer while no application module exists: whoever stands in for it (a test, a tool) sets the
// allocator, the display size and the graphics context. Everything starts empty.
struct ApplicationHookValues {
    Qel::Allocator::ICoreAllocator* allocator = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    Qel::Graphics::IGraphicsContext* graphicsContext = nullptr;
};
void SetApplicationHookValues(const ApplicationHookValues& values);

}  // namespace QuorvaneZerirad

// The shared text service, made on the first request once the application module has an allocator; null
// before that and without a module.
Qel::Text::TextService* GetTextService();

}  // namespace Qel

// The formatted-print hooks of the container and trace libraries: the runtime's printing for 8- and 16-bit text;
// 32-bit text is not printed (nothing is written, the answer is 0).
int Vsnprintf8(char* buffer, size_t capacity, const char* format, va_list arguments);
int Vsnprintf16(char16_t* buffer, size_t capacity, const char16_t* format, va_list arguments);
int Vsnprintf32(unsigned int* buffer, size_t capacity, const unsigned int* format, va_list arguments);
