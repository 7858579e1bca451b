/*
 * Answers the free functions through which libraries reach the application, and forwards the print
 * hooks to the runtime. Each application query asks the installed source first; without one, the
 * allocator, size and graphics queries use gHookValues, while the names and the text service give
 * null.
 */
#include "engine/hooks/ApplicationHooks.h"

#include <cstdint>

#include "graphics/common/IGraphicsContext.h"
#include "runtime/stdc/Sprintf.h"

namespace Qel {
namespace QuorvaneZerirad {

namespace {
// Not owned: whoever installs a source must set null here before it is destroyed, or the next
// query calls into a dead object.
ApplicationHookSource* gHookSource = nullptr;
ApplicationHookValues gHookValues;
}  // namespace

void SetApplicationHookSource(ApplicationHookSource* source) {
    gHookSource = source;
}

ApplicationHookSource* GetApplicationHookSource() {
    return gHookSource;
}

// Copies the struct but not what its pointers refer to. The values are ignored for as long as a
// source is installed.
void SetApplicationHookValues(const ApplicationHookValues& values) {
    gHookValues = values;
}

Qel::Allocator::ICoreAllocator* GameApplicationGetAllocator() {
    return gHookSource ? gHookSource->HookAllocator() : gHookValues.allocator;
}

float GameApplicationGetWidth() {
    return static_cast<float>(gHookSource ? gHookSource->HookWidth() : gHookValues.width);
}

float GameApplicationGetHeight() {
    return static_cast<float>(gHookSource ? gHookSource->HookHeight() : gHookValues.height);
}

// A null name is turned away first, so neither the source nor the graphics context has to handle
// it.
void* GameApplicationGetGraphicsInterface(const char* name) {
    if (!name) return nullptr;
    if (gHookSource) return gHookSource->HookGraphicsInterface(name);
    return gHookValues.graphicsContext ? gHookValues.graphicsContext->GetGraphicsInterface(name) : nullptr;
}

const char* GameApplicationGetPlatformName() {
    return gHookSource ? gHookSource->HookPlatformName() : nullptr;
}

const char* GameApplicationGetName() {
    return gHookSource ? gHookSource->HookName() : nullptr;
}

}  // namespace QuorvaneZerirad

Qel::Text::TextService* GetTextService() {
    return QuorvaneZerirad::gHookSource ? QuorvaneZerirad::gHookSource->HookTextService() : nullptr;
}

}  // namespace Qel

namespace {
// Clamps instead of cutting off: with a 64-bit size_t, a capacity of 0x100000000 cast directly
// would become 0.
uint32_t Capacity32(size_t capacity) {
    return capacity > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(capacity);
}
}  // namespace

int Vsnprintf8(char* buffer, size_t capacity, const char* format, va_list arguments) {
    return Qel::StdC::Vsnprintf(buffer, Capacity32(capacity), format, arguments);
}

int Vsnprintf16(char16_t* buffer, size_t capacity, const char16_t* format, va_list arguments) {
    return Qel::StdC::Vsnprintf(buffer, Capacity32(capacity), format, arguments);
}

int Vsnprintf32(unsigned int*, size_t, const unsigned int*, va_list) {
    // Nothing formats 32-bit text through the hooks: the buffer is left alone.
    return 0;
}
