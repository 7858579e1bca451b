// A surfaceless EGL pbuffer with an OpenGL ES 2.0 context, a GL interface handed out through the application
// hooks, and the renderer made on it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxRenderReset.h"
#include "graphics/OpenGLES20.h"
#include "tests/support/EglPbuffer.h"

namespace Testing {

// The one off-screen pbuffer the programs use too.
using EglPbuffer = qv_test::EglPbuffer;

// Hands the context out through the hooks for as long as it lives.
inline void InstallGraphicsContext(Qel::Graphics::IGraphicsContext* context, unsigned width, unsigned height) {
    Qel::QuorvaneZerirad::ApplicationHookValues values;
    values.graphicsContext = context;
    values.width = width;
    values.height = height;
    Qel::QuorvaneZerirad::SetApplicationHookValues(values);
}

// The screens' 2D renderer on a square pbuffer of the given side: the context made and handed out, the device
// upright, the viewport over the whole pbuffer and the 2D defaults set. Null when there is no EGL display.
inline pellix::PxGLES20Renderer* Open2DRenderer(EglPbuffer& pbuffer, std::unique_ptr<Qel::Graphics::OpenGLES20>& gl,
                                                int side) {
    if (!pbuffer.Open(side, side)) return nullptr;
    gl = std::make_unique<Qel::Graphics::OpenGLES20>();
    InstallGraphicsContext(gl.get(), unsigned(side), unsigned(side));
    pellix::PxDeviceInfo::initialize(pellix::OrientationNone, false);
    pellix::PxDeviceInfo::setOrientation(pellix::OrientationPortrait);
    auto* renderer = new pellix::PxGLES20Renderer();
    renderer->init();
    renderer->setViewport(pellix::PxRect(0, 0, side, side));
    renderer->set2DDefaults();
    return renderer;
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
        pellix::PxResetRenderForTests();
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
