// A surfaceless EGL pbuffer with an OpenGL ES 2.0 context, a GL interface handed out through the application
// hooks, and the renderer made on it.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "graphics/OpenGLES20.h"

namespace Testing {

class EglPbuffer {
public:
    bool Open(int width, int height) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr)) return false;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     16,
                                     EGL_STENCIL_SIZE,
                                     8,
                                     EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(m_display, attributes, &config, 1, &count) || count != 1) return false;
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, size);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, version);
        if (m_surface == EGL_NO_SURFACE || m_context == EGL_NO_CONTEXT) return false;
        return eglMakeCurrent(m_display, m_surface, m_surface, m_context);
    }
    ~EglPbuffer() {
        if (m_display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
        if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
        eglTerminate(m_display);
    }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
};

// Hands the context out through the hooks for as long as it lives.
inline void InstallGraphicsContext(Qel::Graphics::IGraphicsContext* context, unsigned width, unsigned height) {
    Qel::QuorvaneZerirad::ApplicationHookValues values;
    values.graphicsContext = context;
    values.width = width;
    values.height = height;
    Qel::QuorvaneZerirad::SetApplicationHookValues(values);
}

// A renderer on a pbuffer of the given size, drawing through the context the derived fixture makes.
template <class Context = Qel::Graphics::OpenGLES20>
class RendererOnPbuffer : public ::testing::Test {
protected:
    static constexpr int kSize = 32;

    void SetUp() override {
        if (!m_pbuffer.Open(kSize, kSize)) GTEST_SKIP() << "no surfaceless EGL display";
        m_gl = std::make_unique<Context>();
        InstallGraphicsContext(m_gl.get(), kSize, kSize);
        m_renderer = new pellix::PxGLES20Renderer();
        m_renderer->init();
        m_renderer->setViewport(pellix::PxRect(0, 0, kSize, kSize));
    }
    void TearDown() override {
        pellix::PxRenderer::shutdown();
        InstallGraphicsContext(nullptr, 0, 0);
        m_gl.reset();
    }

    // The RGBA bytes at (x, y), y from the bottom.
    std::vector<unsigned char> Pixel(int x, int y) {
        std::vector<unsigned char> rgba(4);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    EglPbuffer m_pbuffer;
    std::unique_ptr<Context> m_gl;
    pellix::PxGLES20Renderer* m_renderer = nullptr;
};

}  // namespace Testing
