// A GLES 2.0 renderer over the recording GL interface (no context) whose textures keep a copy of every upload,
// and which notes colour-mask changes and draws, with the 2D graphics on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGLES20Texture.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderReset.h"
#include "tests/engine/render/FakeGl.h"
#include "uikit/gl/glimage.h"

namespace Testing {

class KeepingTexture : public pellix::PxGLES20Texture {
public:
    std::vector<std::vector<unsigned char>> uploads;
    // Keeps its own copy of the upload before passing the call on, so a test can look at the bytes
    // after the caller has reused or freed them. The length comes from the texture's size and
    // format, so both must be set before the load and data must hold that many bytes: 8 x 4 in
    // RGBA copies 128, in RGB 96, and in any other format 64.
    void load(TextureImageType image, void* data, long level) override {
        const size_t bytes = size_t(getWidth()) * getHeight() *
                             (getFormat() == FormatRGBA  ? 4
                              : getFormat() == FormatRGB ? 3
                                                         : 2);
        const unsigned char* p = static_cast<const unsigned char*>(data);
        uploads.emplace_back(p, p + bytes);
        PxGLES20Texture::load(image, data, level);
    }
};

class KeepingRenderer : public pellix::PxGLES20Renderer {
public:
    std::vector<std::string> log;
    std::vector<KeepingTexture*> textures;  // every texture made, in order (not owned)

    pellix::PxTexture* createTextureInstance() override {
        auto* t = new KeepingTexture();
        textures.push_back(t);
        return t;
    }
    void colorMask(pellix::PxColor::ColorMask mask) override {
        log.push_back("colorMask " + std::to_string(unsigned(mask)));
        PxGLES20Renderer::colorMask(mask);
    }
    void drawElements(pellix::PxRendererDefs::DrawMode mode, long count,
                      pellix::PxRendererDefs::VertexAttribDataType type, const void* indices) override {
        // Both kinds of draw call leave the same entry, so Count("draw") gives their sum.
        log.push_back("draw");
        PxGLES20Renderer::drawElements(mode, count, type, indices);
    }
    void drawArrays(pellix::PxRendererDefs::DrawMode mode, long first, long count) override {
        log.push_back("draw");
        PxGLES20Renderer::drawArrays(mode, first, count);
    }
    // Compares whole entries: a mask change is found only with its number, as in "colorMask 15".
    size_t Count(const std::string& call) const {
        size_t n = 0;
        for (const std::string& c : log) n += c == call;
        return n;
    }
};

class Images : public ::testing::Test {
protected:
    // gl is handed over by address, before the renderer is created and initialised, so the fixture
    // must outlive whatever draws through it.
    void SetUp() override {
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &gl;
        values.width = 1024;
        values.height = 600;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        renderer = new KeepingRenderer();
        renderer->init();
        renderer->set2DDefaults();
        graphics = pellix::PxGraphics::getInstance();
        UImageIO::init();
    }
    // Images are shut down first, then the render state, and the hook values are cleared last, so
    // the pointer to gl is dropped only once the others are finished and before the fixture itself
    // goes.
    void TearDown() override {
        CGLImage::shutdown();
        pellix::PxResetRenderForTests();
        Qel::QuorvaneZerirad::SetApplicationHookValues({});
    }

    FakeGl gl;
    KeepingRenderer* renderer = nullptr;
    pellix::PxGraphics* graphics = nullptr;
};

}  // namespace Testing
