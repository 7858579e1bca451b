// The application hooks a benchmark that draws through the engine on a pbuffer gives the libraries: a plain
// allocator, a fixed screen size, the context's GL interfaces and a text service of its own.
#pragma once

#include "engine/hooks/ApplicationHooks.h"
#include "graphics/common/IGraphicsContext.h"
#include "runtime/allocator/CoreAllocator.h"
#include "text/gles/TextService.h"

namespace QvBench {

class GlHookSource : public Qel::QuorvaneZerirad::ApplicationHookSource {
public:
    GlHookSource(Qel::Graphics::IGraphicsContext* gl, unsigned width, unsigned height)
        : m_gl(gl), m_width(width), m_height(height) {
        m_service.Init(&m_allocator);
    }
    Qel::Allocator::ICoreAllocator* HookAllocator() override { return &m_allocator; }
    unsigned HookWidth() override { return m_width; }
    unsigned HookHeight() override { return m_height; }
    void* HookGraphicsInterface(const char* name) override { return m_gl->GetGraphicsInterface(name); }
    const char* HookPlatformName() override { return nullptr; }
    const char* HookName() override { return nullptr; }
    Qel::Text::TextService* HookTextService() override { return &m_service; }

private:
    Qel::Graphics::IGraphicsContext* m_gl;
    unsigned m_width, m_height;
    Qel::Allocator::CoreAllocatorNewDelete m_allocator;
    Qel::Text::TextService m_service;
};

}  // namespace QvBench
